// The checks that keep a moved structure the same compound and stereoisomer:
// stereocentres, square-planar metals, double-bond configurations, short 1,5
// carbon contacts and atoms pushed into one another. Mode 0 records the
// reference of the starting structure, mode 1 tests the current one.

#include "confsearch/vorn.h"

#include "compute/compute.h"
#include "energy/torsions.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/rings.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr int LONE_PAIR = 20;
// Both bits must be set in an atom's flags, hence the comparison with the whole mask where it is
// used.
constexpr int SQUARE_PLANAR = 32 | 128;

// A square-planar metal whose ligands form no two trans pairs.
void note_bent_planar_metal(double ac, double ad, double bc, double bd)
{
    std::ostringstream text;
    text << "did not find trans groups in sq planar metal, angles " << ac << " " << ad << " " << bc << " " << bd;
    message_note(text.str());
}

bool is_h_or_lp(const Atom& atom, int i)
{
    // Empty neighbour slots hold a negative index; the first test keeps them from being looked up
    // and counts them as neither.
    return i >= 0 && (atom.get_atomnum(i) == 1 || atom.get_mmx_type(i) == LONE_PAIR);
}

// Hydrogens and lone pairs among the first `nslot` neighbour slots.
int count_h_or_lp(const Atom& atom, int i, int nslot)
{
    int n = 0;
    for (int k = 0; k < nslot; ++k)
        n += is_h_or_lp(atom, atom.get_iat(i, k)) ? 1 : 0;
    return n;
}

// The sign of a stereocentre's neighbour torsion; the reference keeps a
// dead zone of 5 degrees, the test does not.
int torsion_sign(const Atom& atom, int i)
{
    const int t = static_cast<int>(
        atom.dihdrl(atom.get_iat(i, 0), atom.get_iat(i, 1), atom.get_iat(i, 2), atom.get_iat(i, 3)));
    return t > 0 ? 1 : -1;
}

// 2 (trans) or 1 (cis) from the torsion over a double bond.
int double_bond_code(const Atom& atom, int a, int b, int c, int d)
{
    const double t = atom.dihdrl(a, b, c, d);
    // A torsion of 175 or -120 gives 2, one of -10 gives 1, and exactly 90 still counts as cis.
    return (t > 90.0 || t < -90.0) ? 2 : 1;
}

}  // namespace

// Gives 1 when the structure passes. The references must have been recorded by mode 0 calls on the
// starting structure; an empty reference list passes. The two stereo tests can be switched off,
// the two distance tests cannot.
int Vorn::check_structure()
{
    if (check_chirality && !lepimer(1))
        return 0;
    if (check_double_bond && !bstereo(1))
        return 0;
    if (!check_bad15(1))
        return 0;
    if (!close_contact())
        return 0;
    return 1;
}

// Finds on which side of the plane through a, b and c the centre lies, from its signed height
// along the plane's normal. Exchanging two neighbours turns the normal round, so callers must pass
// them in the recorded order. The result is 0 when the neighbours lie in a line or the centre lies
// in their plane.
int Vorn::orientxy(int centre, int a, int b, int c) const
{
    const Eigen::Vector3d pa = atom->get_coord(a);
    const Eigen::Vector3d normal = (atom->get_coord(b) - pa).cross(atom->get_coord(c) - pa);
    if (normal.norm() < 1e-12)
        return 0;
    const double h = (atom->get_coord(centre) - pa).dot(normal.normalized());
    if (std::fabs(h) < 0.001)
        return 0;
    return h > 0.1 ? 1 : -1;
}

// Mode 0 sorts the centres into three lists by coordination and element, and mode 1 measures the
// same quantities again. Recording returns 0, which is no failure; only the result of mode 1 is a
// verdict.
int Vorn::lepimer(int mode)
{
    const int natom = atom->get_natom();
    if (mode == 0) {
        // One entry per atom, where 0 means that the atom is not tested.
        chiral_sign.assign(natom, 0);
        planar_metals.clear();
        pyramid_centres.clear();
        for (int i = 0; i < natom; ++i) {
            const int n = atom->count_attachments(i);
            const int z = atom->get_atomnum(i);
            auto slot = [this, i](int k) { return atom->get_iat(i, k); };
            if (n == 4) {
                static const int centres[] = {5, 6, 7, 13, 14, 15, 16, 31, 32, 33, 34};
                if (std::find(std::begin(centres), std::end(centres), z) != std::end(centres)) {
                    // Two hydrogens or lone pairs make the centre superposable on its mirror
                    // image, so it has no configuration to keep.
                    if (count_h_or_lp(*atom, i, 4) >= 2)
                        continue;
                    if (slot(0) < 0 || slot(1) < 0 || slot(2) < 0 || slot(3) < 0)
                        continue;
                    // The neighbours in slot order give a torsion whose sign flips when the centre
                    // inverts. The cast drops the fraction: 60.4 records 1, -60.4 records -1, and
                    // 5.8 becomes 5 and leaves the centre untested.
                    const int t = static_cast<int>(atom->dihdrl(slot(0), slot(1), slot(2), slot(3)));
                    if (t > 5)
                        chiral_sign[i] = 1;
                    else if (t < -5)
                        chiral_sign[i] = -1;
                } else if (atom->get_mmx_type(i) > 300
                           && (atom->get_flags(i) & SQUARE_PLANAR) == SQUARE_PLANAR) {
                    // Four ligands can be paired in three ways, and the first way with both angles
                    // near 180 is taken. With a-i-c at 175 and b-i-d at 172 the entry is metal, a,
                    // c, b, d, so that trans partners stand side by side for the test in mode 1. A
                    // metal that fits none is noted and not recorded.
                    const int a = slot(0), b = slot(1), c = slot(2), d = slot(3);
                    const double ab = atom->angljm(a, i, b), cd = atom->angljm(c, i, d);
                    const double ac = atom->angljm(a, i, c), bd = atom->angljm(b, i, d);
                    const double ad = atom->angljm(a, i, d), bc = atom->angljm(b, i, c);
                    if (ab >= 160.0 && cd >= 160.0)
                        planar_metals.push_back({i, a, b, c, d});
                    else if (ac >= 160.0 && bd >= 160.0)
                        planar_metals.push_back({i, a, c, b, d});
                    else if (ad > 160.0 && bc > 160.0)
                        planar_metals.push_back({i, a, d, b, c});
                    else
                        note_bent_planar_metal(ac, ad, bc, bd);
                }
            } else if (n == 3 && z > 10) {
                // Three-coordinate centres count only beyond neon: phosphorus and sulphur hold
                // their pyramid, whereas amine nitrogen inverts easily.
                if (count_h_or_lp(*atom, i, 3) >= 2)
                    continue;
                // A flat centre has no side to keep and is left out. In mode 1 a recorded centre
                // that has become flat gives 0, which differs from its stored side and fails.
                const int w = orientxy(i, slot(0), slot(1), slot(2));
                if (w != 0)
                    pyramid_centres.push_back({i, slot(0), slot(1), slot(2), w});
            }
        }
        return 0;
    }
    if (mode != 1)
        return 0;
    // The smaller count keeps the loop inside both the table and the model if the number of atoms
    // has changed since recording.
    const int nsign = std::min(static_cast<int>(chiral_sign.size()), natom);
    for (int i = 0; i < nsign; ++i) {
        if (chiral_sign[i] != 0 && torsion_sign(*atom, i) != chiral_sign[i])
            return 0;
    }
    for (const PENTAD& p : pyramid_centres) {
        if (orientxy(p.a, p.b, p.c, p.d) != p.e)
            return 0;
    }
    // The limit is the one used for recording, so either trans pair bending below 160 degrees
    // rejects the structure.
    for (const PENTAD& m : planar_metals) {
        if (atom->angljm(m.b, m.a, m.c) < 160.0 || atom->angljm(m.d, m.a, m.e) < 160.0)
            return 0;
    }
    return 1;
}

// Mode 0 stores four atoms and a cis or trans code for each double bond that must keep its
// configuration; mode 1 computes the code again from the same atoms and fails on the first
// difference.
int Vorn::bstereo(int mode)
{
    if (mode == 0) {
        // The bond list read below has to match the current structure, so it is rebuilt first.
        atom->generate_bonds();
        double_bond_stereo.clear();
        for (int k = 0; k < atom->get_nbond(); ++k) {
            const BondList bond = atom->get_bond(k);
            const int a = bond.i, b = bond.j;
            if (atom->bond_order(a, b) != 2)
                continue;
            if (atom->rings && atom->rings->is_ring62(a, b))
                continue;
            // A double bond that the search itself turns may change its configuration, so it is
            // not held; the list may name its atoms in either order.
            const bool searched = std::any_of(search_bonds.begin(), search_bonds.end(), [a, b](const TRIPLE& t) {
                return (t.a == a && t.b == b) || (t.a == b && t.b == a);
            });
            if (searched)
                continue;
            const int na = atom->count_attachments(a), nb = atom->count_attachments(b);
            int ha = 0, hb = 0;
            for (const Partner p : atom->partners(a))
                ha += p.order != 9 && is_h_or_lp(*atom, p.atom) ? 1 : 0;
            for (const Partner p : atom->partners(b))
                hb += p.order != 9 && is_h_or_lp(*atom, p.atom) ? 1 : 0;
            // An end without another neighbour gives no torsion, and an end with two hydrogens or
            // lone pairs, such as =CH2, has no cis or trans form.
            if (na < 2 || nb < 2 || ha >= 2 || hb >= 2)
                continue;
            int a1 = -1, b1 = -1;
            // Whichever substituent comes first will do, because mode 1 measures the stored atoms
            // and does not choose again.
            for (const Partner p : atom->partners(a, na)) {
                if (p.atom != b) {
                    a1 = p.atom;
                    break;
                }
            }
            for (const Partner p : atom->partners(b, nb)) {
                if (p.atom != a) {
                    b1 = p.atom;
                    break;
                }
            }
            if (a1 < 0 || b1 < 0) {
                message_note("Error setting double bond stereochemistry " + std::to_string(a1) + "  " + std::to_string(a) +
                             " " + std::to_string(b) + "  " + std::to_string(b1));
                continue;
            }
            double_bond_stereo.push_back({a1, a, b, b1, double_bond_code(*atom, a1, a, b, b1)});
        }
        return 1;
    }
    if (mode != 1)
        return 1;
    for (const PENT& p : double_bond_stereo) {
        if (double_bond_code(*atom, p.a, p.b, p.c, p.d) != p.e)
            return 0;
    }
    return 1;
}

// Mode 0 lists the carbon pairs four bonds apart and counts those already closer than bad15_dist;
// mode 1 fails only when more pairs than that are close. With a count of 2, the third close pair
// rejects. The count holds only for the bad15_dist it was taken with.
int Vorn::check_bad15(int mode)
{
    if (mode == 0) {
        bad15_pairs.clear();
        bad15_count = 0;
        const Torsions* torsions = compute ? compute->get_torsions() : nullptr;
        const int ntor = torsions ? torsions->get_ntor() : 0;
        // Extends a torsion by one bond past its far end; skip is the atom before that end, so the
        // path does not turn back.
        auto add_pairs = [this](int end, int far, int skip) {
            if (atom->get_atomnum(end) != 6)
                return;
            for (const Partner p : atom->partners(far)) {
                const int m = p.atom;
                if (m == skip || atom->get_atomnum(m) != 6)
                    continue;
                // Smaller index first makes both directions one pair. In a carbon chain 0-1-2-3-4,
                // torsions 0-1-2-3 and 1-2-3-4 both lead to (0, 4); a second entry would be
                // counted twice.
                const std::pair<int, int> pair(std::min(end, m), std::max(end, m));
                if (std::find(bad15_pairs.begin(), bad15_pairs.end(), pair) != bad15_pairs.end())
                    continue;
                bad15_pairs.push_back(pair);
                if (atom->distjm(pair.first, pair.second) < bad15_dist)
                    ++bad15_count;
            }
        };
        for (int n = 0; n < ntor; ++n) {
            const QUAD t = torsions->get_i14(n);
            add_pairs(t.a, t.d, t.c);
            add_pairs(t.d, t.a, t.b);
        }
        return 1;
    }
    if (mode != 1)
        return 1;
    int close = 0;
    for (const auto& [i, j] : bad15_pairs) {
        if (atom->distjm(i, j) < bad15_dist && ++close > bad15_count)
            return 0;
    }
    return 1;
}

int Vorn::close_contact(int)
{
    const int natom = atom->get_natom();
    for (int i = 0; i < natom; ++i) {
        const Eigen::Vector3d pi = atom->get_coord(i);
        for (int j = i + 1; j < natom; ++j) {
            // The sum of the coordinate differences is never less than the distance, so a rejected
            // pair is closer than 0.6. Differences of 0.3, 0.2 and 0.05 sum to 0.55 and fail;
            // three of 0.3 sum to 0.9 and pass, at a distance of 0.52.
            if ((pi - atom->get_coord(j)).cwiseAbs().sum() < 0.6)
                return 0;
        }
    }
    return 1;
}
