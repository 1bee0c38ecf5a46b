/*
 * Derives bonds from coordinates and tests the model for atoms that lie too close. make_all_bonds
 * first joins pairs by their radii, then raises orders by length, so its second pass depends on
 * the slots that the first one filled through make_bond. bump_check leaves the model unchanged and
 * answers by its return value, while hadd runs typing and hydrogen addition in a fixed order.
 */
#include "model/atom.h"

#include "forcefield/forcefield.h"
#include "model/messages.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"

#include <QCoreApplication>
#include <QString>
#include <cmath>
#include <iostream>

namespace {
bool is_multiple_bond_element(int n)
{
    return n == 6 || n == 7 || n == 8 || n == 15 || n == 16;
}
}  // namespace

// The range is half-open, without last. make_bond adds to a bond that is already there, so pairs
// bonded beforehand can come out with a higher order.
void Atom::make_all_bonds(int first, int last)
{
    for (int i = first; i < last; ++i) {
        for (int j = i + 1; j < last; ++j) {
            const double dx = x[i] - x[j];
            const double dy = y[i] - y[j];
            const double dz = z[i] - z[j];
            if (std::fabs(dx) >= 4.0 || std::fabs(dy) >= 4.0 || std::fabs(dz) >= 4.0)
                continue;
            // Radii of 0.8 and 0.7 give a bond below 1.6. A distance that is not a number fails
            // the comparison and makes none.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < radius[i] + radius[j] + 0.1)
                make_bond(i, j, 1);
        }
    }

    // Raises bonds between C, N, O, P and S by their lengths; the first rule
    // whose pair and distance match decides, also when its condition fails.
    for (int i = first; i < last - 1; ++i) {
        if (!is_multiple_bond_element(atomnum[i]))
            continue;
        for (const Partner p : partners(i)) {
            const int j = p.atom;
            // Each bond is seen from both ends; without j <= i it could be raised twice.
            if (j <= i || !is_multiple_bond_element(atomnum[j]))
                continue;
            const double dx = x[i] - x[j];
            const double dy = y[i] - y[j];
            const double dz = z[i] - z[j];
            if (std::fabs(dx) > 2.3 || std::fabs(dy) > 2.3 || std::fabs(dz) > 2.3)
                continue;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const int a = atomnum[i];
            const int b = atomnum[j];
            auto pair = [a, b](int p, int q) { return (a == p && b == q) || (a == q && b == p); };
            const int carbon = a == 6 ? i : j;
            const int nitrogen = a == 7 ? i : j;
            // The order passed is added to the single bond of the first pass: C-C at 1.20 gets 1 +
            // 2 = 3, C-O at 1.22 gets 1 + 1 = 2. For the same pair the shorter limit must come
            // first; with the 1.42 rule ahead, C-C at 1.20 would end at 2.
            if (pair(6, 8) && d < 1.41) {
                make_bond(i, j, 1);
            } else if (pair(6, 6) && d < 1.25) {
                make_bond(i, j, 2);
            } else if (pair(6, 7) && d < 1.18) {
                make_bond(i, j, 2);
            } else if (pair(6, 7) && d < 1.37) {
                if (count_attachments(nitrogen) <= 2 && count_attachments(carbon) <= 3)
                    make_bond(i, j, 1);
            } else if (pair(7, 8) && d < 1.26) {
                if (count_attachments(nitrogen) <= 3)
                    make_bond(i, j, 1);
            } else if (pair(6, 6) && d < 1.42) {
                if (count_attachments(i) <= 3 && count_attachments(j) <= 3)
                    make_bond(i, j, 1);
            }
        }
    }
}

// Looks for atoms closer than 0.5 by the sum of the absolute coordinate
// differences; past ten such pairs the structure is refused with a box.
// Atoms without finite coordinates are close to nothing, as in bond perception.
bool Atom::bump_check()
{
    std::vector<std::string> pairs;
    for (int j = 0; j < natom; ++j) {
        if (!has_finite_coord(j))
            continue;
        for (int k = j + 1; k < natom; ++k) {
            if (!has_finite_coord(k))
                continue;
            const double dx = std::fabs(x[j] - x[k]);
            if (dx >= 0.5)
                continue;
            // The sum is never below the true distance: offsets of 0.3 and 0.3 give 0.6 and pass,
            // though the atoms are about 0.42 apart.
            const double measure = dx + std::fabs(y[j] - y[k]) + std::fabs(z[j] - z[k]);
            if (measure >= 0.5)
                continue;
            pairs.push_back("Atoms: " + std::to_string(j) + " : " + std::to_string(k));
            std::cout << "bad pair " << j << " " << k << " " << measure << std::endl;
            // The eleventh pair ends the search, so the three entries quoted in the text exist.
            if (pairs.size() > 10) {
                const QString text = QCoreApplication::translate(
                    "Atom",
                    "More than 10 atoms are too close for this structure to be processed! "
                    "See %1\n %2\n %3\n")
                    .arg(QString::fromStdString(pairs[0]), QString::fromStdString(pairs[1]),
                         QString::fromStdString(pairs[2]));
                message_box(MSG_INFORMATION,
                            QCoreApplication::translate("Atom", "Atoms too Close").toStdString(),
                            text.toStdString(), MSG_OK);
                return false;
            }
        }
    }
    // One to ten pairs also give false, but without the box.
    return pairs.empty();
}

void Atom::hadd()
{
    if (forcefield->get_type() == 8)
        return;
    // Typing runs again after nhadd so that it covers the atoms added there.
    atomtyper->quick_type();
    addhydrogen->nhadd();
    atomtyper->type();
}
