#include "compute/compute.h"
#include "compute/symname.h"
#include "tests/compute/compute_job.h"

#include "perception/ptgrp.h"

#include <gtest/gtest.h>

namespace {

using Coords = std::vector<Eigen::Vector3d>;

// Three atoms (O, H, H) in the z = 0 plane: centrosymmetric, or bent.
const Coords centrosymmetric = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
const Coords bent_in_plane = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const Coords bent_out_of_plane = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.3}};

struct Water {
    Water() { job.read("water.sdf"); }

    std::string label(const std::string& group, const std::string& displaced, const Coords& xyz)
    {
        int species = -1;
        job.compute.assign_vibsym(group, displaced, &species, xyz, &finder);
        return species >= 0 && species < NSYMNAME ? symname[species] : "out of range";
    }

    Job job;
    Ptgrp finder{std::vector<double>{15.999, 1.008, 1.008}};
};

struct Case {
    const char* group;
    const char* displaced;
    const Coords* xyz;
    const char* label;
};

}  // namespace

TEST(SymmetrySpecies, TableHasItsFortySixLabels)
{
    EXPECT_STREQ(symname[0], "A");
    EXPECT_STREQ(symname[2], "A''");
    EXPECT_STREQ(symname[10], "A2''");
    EXPECT_STREQ(symname[27], "E");
    EXPECT_STREQ(symname[36], "E1''");
    EXPECT_STREQ(symname[45], "Tu");
}

// The structure's own group for the displaced structure (centrosymmetric and
// planar, so that the tests of the rows pass) gives the totally symmetric
// label of each of the forty groups.
TEST(SymmetrySpecies, UndisturbedGroupGivesTheTotallySymmetricLabel)
{
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"Cs", "A'"},   {"Ci", "Ag"},  {"C1", "A"},    {"C2", "A"},    {"C3", "A"},
        {"C4", "A"},    {"C5", "A"},   {"C6", "A"},    {"C2v", "A1"},  {"C3v", "A1"},
        {"C4v", "A1"},  {"C5v", "A1"}, {"C6v", "A1"},  {"C2h", "Ag"},  {"C3h", "A'"},
        {"C4h", "Ag"},  {"C5h", "A'"}, {"C6h", "Ag"},  {"D2", "A"},    {"D3", "A1"},
        {"D4", "A1"},   {"D5", "A1"},  {"D6", "A1"},   {"D2h", "Ag"},  {"D3h", "A1'"},
        {"D4h", "A1g"}, {"D5h", "A1'"}, {"D6h", "A1g"}, {"D2d", "A1"}, {"D3d", "A1g"},
        {"D4d", "A1"},  {"D5d", "A1g"}, {"D6d", "A1"}, {"S4", "A"},    {"S6", "Ag"},
        {"S8", "A"},    {"T", "A"},    {"Th", "Ag"},   {"Td", "A1"},   {"O", "A1"}};
    Water w;
    for (const auto& [group, label] : rows)
        EXPECT_EQ(w.label(group, group, centrosymmetric), label) << group;
}

TEST(SymmetrySpecies, RulesTestsAndFallbacks)
{
    const Case cases[] = {
        {"D3h", "D3", &bent_in_plane, "A1''"},
        {"D3h", "C3v", &bent_in_plane, "A2''"},
        {"D3h", "C3h", &bent_in_plane, "A2'"},
        {"D3h", "C1", &bent_in_plane, "E''"},
        // The z-mirror test on the displaced structure.
        {"C2v", "Cs", &bent_in_plane, "B1"},
        {"C2v", "Cs", &bent_out_of_plane, "B2"},
        {"C2v", "C2", &bent_out_of_plane, "A2"},
        {"D2", "C1", &bent_in_plane, "A"},
        {"D4", "C1", &bent_in_plane, "E"},
        {"D4", "Cs", &bent_in_plane, "B2"},
        // The inversion test.
        {"S6", "S6", &bent_in_plane, "Eu"},
        {"S6", "C3", &bent_in_plane, "Au"},
        {"D3d", "D3", &bent_in_plane, "A1u"},
        {"D3d", "S6", &centrosymmetric, "A2g"},
        {"D4h", "D2h", &centrosymmetric, "B1g"},
        {"D4h", "D2d", &bent_in_plane, "B1u"},
        {"D4h", "C1", &bent_in_plane, "Eu"},
        {"C4h", "Ci", &centrosymmetric, "Eg"},
        {"C6h", "C2", &centrosymmetric, "E2g"},
        {"C6h", "C2", &bent_in_plane, "E2u"},
        {"D6h", "C2h", &bent_in_plane, "E2u"},
        {"D6h", "Cs", &centrosymmetric, "E1g"},
        {"Th", "D2", &centrosymmetric, "Eg"},
        {"Th", "C2", &bent_in_plane, "Eu"},
        {"Th", "C3", &centrosymmetric, "Tg"},
        {"Td", "D2d", &bent_in_plane, "E"},
        {"Td", "C3v", &bent_in_plane, "T"},
        {"T", "C3", &bent_in_plane, "A"},
        // The finder's names of groups without a proper axis.
        {"D3h", "C1h", &bent_in_plane, "E'"},
        {"C1h", "C1h", &bent_in_plane, "A'"},
        {"C1h", "C1", &bent_out_of_plane, "A''"},
        {"Cs", "C1v", &bent_in_plane, "A'"},
        {"S2", "S2", &centrosymmetric, "Ag"},
        {"D1h", "D1", &bent_in_plane, "A2"},
        // Groups outside the table, and names of another case.
        {"Oh", "Oh", &centrosymmetric, "A"},
        {"C*v", "C*v", &bent_in_plane, "A"},
        {"D*h", "C2v", &centrosymmetric, "A"},
        {"Ih", "Ih", &centrosymmetric, "A"},
        {"C7v", "C7v", &bent_in_plane, "A"},
        {"c2v", "c2v", &bent_in_plane, "A"},
        {"C2v", "c2v", &bent_out_of_plane, "B2"},
    };
    Water w;
    for (const Case& c : cases)
        EXPECT_EQ(w.label(c.group, c.displaced, *c.xyz), c.label)
            << c.group << " displaced " << c.displaced;
}

// A finder made for another number of atoms cannot test the coordinates:
// the mode is left "A" rather than read out of bounds.
TEST(SymmetrySpecies, AFinderOfAnotherSizeLeavesA)
{
    Water w;
    Ptgrp two(std::vector<double>{1.0, 1.0});
    int species = -1;
    w.job.compute.assign_vibsym("C2v", "Cs", &species, bent_in_plane, &two);
    EXPECT_EQ(species, 0);
    w.job.compute.assign_vibsym("C2v", "Cs", &species, {{0, 0, 0}}, &w.finder);
    EXPECT_EQ(species, 0);
}
