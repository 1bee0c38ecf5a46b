// NH2 groups on polar centres keep open angles at their nitrogen under MMX
// and MM3. The in-plane angles of a trigonal nitrogen leave a pyramid of it
// free of bending energy, so that an attraction between its hydrogens and
// the group's own oxygen could fold both hydrogens onto that oxygen: under
// MMX, whose 1-4 charge pair H...O counted without the H...C and N...O
// pairs of the same dipoles, that folded minimum was the lowest
// (benzenesulfonamide's H-N-H 56 degrees, urea's 68, benzamide's 73).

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

// The smallest angle at a nitrogen that carries a hydrogen, between the
// hydrogen and another neighbour, as "angle at atoms" text.
double smallest_nh_angle(const Atom& atom, std::string* where)
{
    double smallest = 180.0;
    for (int n = 0; n < atom.get_natom(); ++n) {
        if (atom.get_atomnum(n) != 7)
            continue;
        std::vector<int> around;
        for (const Partner p : atom.partners(n))
            if (atom.get_atomnum(p.atom) > 0 && atom.get_atomnum(p.atom) < 100)
                around.push_back(p.atom);
        for (size_t i = 0; i < around.size(); ++i)
            for (size_t k = i + 1; k < around.size(); ++k) {
                if (atom.get_atomnum(around[i]) != 1 && atom.get_atomnum(around[k]) != 1)
                    continue;
                const Eigen::Vector3d u = (atom.get_coord(around[i]) - atom.get_coord(n)).normalized();
                const Eigen::Vector3d v = (atom.get_coord(around[k]) - atom.get_coord(n)).normalized();
                const double angle = std::acos(std::max(-1.0, std::min(1.0, u.dot(v)))) * 180.0 / M_PI;
                if (angle < smallest) {
                    smallest = angle;
                    std::ostringstream text;
                    text << angle << " at " << around[i] + 1 << "-" << n + 1 << "-" << around[k] + 1;
                    *where = text.str();
                }
            }
    }
    return smallest;
}

// Each molecule's lowest minimum over its starts (records "name start"
// in a row) keeps the angles at its nitrogens open.
void expect_open_nitrogens(Field field)
{
    const std::vector<std::string> records = titles();
    ASSERT_GT(records.size(), 30u);
    size_t r = 0;
    while (r < records.size()) {
        const std::string name = records[r].substr(0, records[r].rfind(' '));
        double lowest = 0.0;
        std::string where, start;
        double angle = 180.0;
        for (; r < records.size() && records[r].rfind(name + " ", 0) == 0; ++r) {
            Job job;
            job.minimise(FILE_NAME, field, static_cast<int>(r) + 1);
            const double e = job.atom.get_struct_energy();
            if (start.empty() || e < lowest) {
                lowest = e;
                start = records[r];
                angle = smallest_nh_angle(job.atom, &where);
            }
        }
        EXPECT_GT(angle, 100.0) << start << ": " << where;
    }
}

}  // namespace

TEST(Nh2Groups, MmxLowestMinimumKeepsTheAnglesAtTheNitrogenOpen) { expect_open_nitrogens(MMX); }

TEST(Nh2Groups, Mm3LowestMinimumKeepsTheAnglesAtTheNitrogenOpen) { expect_open_nitrogens(MM3); }
