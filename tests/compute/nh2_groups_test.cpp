// NH2 and NHR groups on polar centres keep open angles at their nitrogen
// under MMX and MM3 from every start. The in-plane angles of a trigonal
// nitrogen leave a pyramid of it free of bending energy, so that an
// attraction between its hydrogens and the group's own oxygen could fold
// both hydrogens onto that oxygen: under MMX, whose 1-4 charge pair H...O
// counted without the H...C and N...O pairs of the same dipoles, that folded
// minimum was the lowest (benzenesulfonamide's H-N-H 56 degrees, urea's 68,
// benzamide's 73), and both fields kept folded local minima from some starts
// (MM3 urea 78 degrees, MMX methylurea, methyl carbamate, semicarbazide
// 85-90). An amino group on an aromatic ring stays no wider than an amide's
// (MMX 2-aminopyrimidine's H-N-H was 131-135 degrees), and pyramidal as
// aniline's, also beside a ring nitrogen (MMX held 2-aminopyridine's,
// 2-aminopyrimidine's and 2-aminothiazole's flat; MP2 puts the angles at
// 2-aminopyrimidine's nitrogen at 342 degrees together).

#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr Field MMX = Field::MMX;
constexpr Field MM3 = Field::MM3;
const char* const FILE_NAME = "nh2_groups.sdf";

std::vector<std::string> titles() { return sdf_titles(test_data_dir() + "/compute/" + FILE_NAME); }

// The angles at nitrogens with a hydrogen, between the hydrogen and another
// neighbour, as "angle at atoms" text with the smallest and the widest H-N-H.
struct NitrogenAngles {
    double smallest = 180.0, widest = 0.0;
    std::string small_at, wide_at;
};

std::string at_text(double angle, int a, int n, int b)
{
    std::ostringstream text;
    text << angle << " at " << a + 1 << "-" << n + 1 << "-" << b + 1;
    return text.str();
}

double angle_at(const Atom& atom, int a, int n, int b)
{
    const Eigen::Vector3d u = (atom.get_coord(a) - atom.get_coord(n)).normalized();
    const Eigen::Vector3d v = (atom.get_coord(b) - atom.get_coord(n)).normalized();
    return std::acos(std::max(-1.0, std::min(1.0, u.dot(v)))) * 180.0 / M_PI;
}

std::vector<int> neighbours(const Atom& atom, int n)
{
    std::vector<int> around;
    for (const Partner p : atom.partners(n))
        if (atom.get_atomnum(p.atom) > 0 && atom.get_atomnum(p.atom) < 100)
            around.push_back(p.atom);
    return around;
}

NitrogenAngles nitrogen_angles(const Atom& atom)
{
    NitrogenAngles r;
    for (int n = 0; n < atom.get_natom(); ++n) {
        if (atom.get_atomnum(n) != 7)
            continue;
        const std::vector<int> around = neighbours(atom, n);
        for (size_t i = 0; i < around.size(); ++i)
            for (size_t k = i + 1; k < around.size(); ++k) {
                const bool hi = atom.get_atomnum(around[i]) == 1;
                const bool hk = atom.get_atomnum(around[k]) == 1;
                if (!hi && !hk)
                    continue;
                const double angle = angle_at(atom, around[i], n, around[k]);
                if (angle < r.smallest) {
                    r.smallest = angle;
                    r.small_at = at_text(angle, around[i], n, around[k]);
                }
                if (hi && hk && angle > r.widest) {
                    r.widest = angle;
                    r.wide_at = at_text(angle, around[i], n, around[k]);
                }
            }
    }
    return r;
}

// The shortest distance from a hydrogen on a nitrogen to an oxygen on the
// nitrogen's neighbour (H-N-X-O), as "distance at atoms" text.
double shortest_own_oxygen(const Atom& atom, std::string* where)
{
    double shortest = 99.0;
    for (int n = 0; n < atom.get_natom(); ++n) {
        if (atom.get_atomnum(n) != 7)
            continue;
        for (const int h : neighbours(atom, n)) {
            if (atom.get_atomnum(h) != 1)
                continue;
            for (const int x : neighbours(atom, n))
                for (const int o : neighbours(atom, x)) {
                    if (atom.get_atomnum(o) != 8)
                        continue;
                    const double r = (atom.get_coord(h) - atom.get_coord(o)).norm();
                    if (r < shortest) {
                        shortest = r;
                        std::ostringstream text;
                        text << r << " at " << h + 1 << "..." << o + 1;
                        *where = text.str();
                    }
                }
        }
    }
    return shortest;
}

// Every start's minimum keeps the angles at its nitrogens open, no H-N-H
// wider than an amide's, and no N-H of the group folded onto its own oxygen.
void expect_open_nitrogens(Field field)
{
    const std::vector<std::string> records = titles();
    ASSERT_GT(records.size(), 100u);
    for (size_t r = 0; r < records.size(); ++r) {
        Job job;
        job.minimise(FILE_NAME, field, static_cast<int>(r) + 1);
        const NitrogenAngles a = nitrogen_angles(job.atom);
        EXPECT_GT(a.smallest, 100.0) << records[r] << ": " << a.small_at;
        EXPECT_LT(a.widest, 126.0) << records[r] << ": " << a.wide_at;
        std::string where;
        EXPECT_GT(shortest_own_oxygen(job.atom, &where), 2.3) << records[r] << ": " << where;
    }
}

// The three angles at every NH2 nitrogen bound to a ring carbon of the aryl
// amines sum to those of a pyramid, as aniline's (about 340 degrees), from
// every start.
void expect_pyramidal_aryl_amines(Field field)
{
    const std::vector<std::string> aryl_amines = {"aniline ", "2-aminopyrimidine ",
                                                  "2-aminopyridine ", "2-aminothiazole "};
    const std::vector<std::string> records = titles();
    int checked = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        if (std::none_of(aryl_amines.begin(), aryl_amines.end(),
                         [&](const std::string& a) { return records[r].rfind(a, 0) == 0; }))
            continue;
        Job job;
        job.minimise(FILE_NAME, field, static_cast<int>(r) + 1);
        for (int n = 0; n < job.atom.get_natom(); ++n) {
            const std::vector<int> around = neighbours(job.atom, n);
            if (job.atom.get_atomnum(n) != 7 || around.size() != 3)
                continue;
            double sum = 0.0;
            for (size_t i = 0; i < 3; ++i)
                sum += angle_at(job.atom, around[i], n, around[(i + 1) % 3]);
            EXPECT_GT(sum, 320.0) << records[r];
            EXPECT_LT(sum, 350.0) << records[r];
            ++checked;
        }
    }
    EXPECT_EQ(checked, 16);
}

}  // namespace

TEST(Nh2Groups, MmxEveryMinimumKeepsTheAnglesAtTheNitrogenOpen) { expect_open_nitrogens(MMX); }

TEST(Nh2Groups, Mm3EveryMinimumKeepsTheAnglesAtTheNitrogenOpen) { expect_open_nitrogens(MM3); }

TEST(Nh2Groups, AminoGroupsOnAromaticRingsArePyramidal)
{
    expect_pyramidal_aryl_amines(MMX);
    expect_pyramidal_aryl_amines(MM3);
}
