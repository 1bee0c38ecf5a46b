// Unit-cell generation: the listed sites become atoms, and coinciding sites of
// a partially occupied crystal form disorder groups.

#include "crystal/unitcell.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Site {
    const char* name;
    double x, y, z, occupancy;
};

UnitCell cubic_cell(const std::vector<Site>& sites)
{
    UnitCell cell;
    // With an edge of 10 A a fraction of 0.1 is 1 A, which lets the tests below read distances
    // straight off the fractions.
    cell.setCellParameters(10, 10, 10, 90 * CELL_DEG_TO_RAD, 90 * CELL_DEG_TO_RAD,
                           90 * CELL_DEG_TO_RAD);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(cell.buildCifMatrices(), "");
    for (const Site& s : sites)
        cell.make_cifAtom(s.name, s.x, s.y, s.z, s.occupancy);
    return cell;
}

std::vector<std::string> symbols(const Atom& atom)
{
    std::vector<std::string> out;
    for (int i = 0; i < atom.get_natom(); ++i)
        out.push_back(atom.get_atom_symbol(i));
    return out;
}

}  // namespace

TEST(UnitCellGeneration, DisorderGroupsAndTheAtomsMade)
{
    // Sites group when their fractions are close as listed: 0.005 and 0.008 apart do, 0.016 and
    // 0.02 do not. Faces are not crossed, so 0.001 and 0.999 stay apart. In the chained case O is
    // 0.008 from both C and N, which are 0.016 from each other, so O joins two groups and C and N
    // each lead one.
    const struct {
        const char* what;
        std::vector<Site> sites;
        // One partial site makes this false for the whole crystal, and only then are groups
        // formed. An occupancy of 0.99 still counts as full.
        bool full;
        // Indices into the site list, the leading site first. A site with no neighbour gets no
        // group, even if it is partial.
        std::vector<std::vector<int>> groups;
        // Running sums of the members' occupancies: 0.5, 0.3 and 0.2 become 0.5, 0.8 and 1.0.
        std::vector<std::vector<double>> cumulative;
        // Each group makes one atom, that of its leading site, and the other members make none.
        std::vector<std::string> atoms;
    } cases[] = {
        {"ordered, duplicates kept",
         {{"C", 0.1, 0.1, 0.1, 1.0}, {"C", 0.1, 0.1, 0.1, 0.99}},
         true, {}, {}, {"C", "C"}},
        {"lone half site",
         {{"C", 0.1, 0.1, 0.1, 0.5}, {"N", 0.5, 0.5, 0.5, 1.0}},
         false, {}, {}, {"C", "N"}},
        {"0.5/0.5",
         {{"C", 0.100, 0.2, 0.3, 0.5}, {"N", 0.105, 0.2, 0.3, 0.5}},
         false, {{0, 1}}, {{0.5, 1.0}}, {"C"}},
        {"0.5/0.3/0.2",
         {{"C", 0.1, 0.2, 0.3, 0.5}, {"N", 0.1, 0.2, 0.3, 0.3}, {"O", 0.1, 0.2, 0.3, 0.2}},
         false, {{0, 1, 2}}, {{0.5, 0.8, 1.0}}, {"C"}},
        {"0.02 apart",
         {{"C", 0.10, 0.2, 0.3, 0.5}, {"N", 0.12, 0.2, 0.3, 0.5}},
         false, {}, {}, {"C", "N"}},
        {"no periodic images",
         {{"C", 0.001, 0.2, 0.3, 0.5}, {"N", 0.999, 0.2, 0.3, 0.5}},
         false, {}, {}, {"C", "N"}},
        {"full sites grouped once any site is partial",
         {{"C", 0.1, 0.1, 0.1, 0.5}, {"Na", 0.5, 0.5, 0.5, 1.0}, {"Cl", 0.5, 0.5, 0.5, 1.0}},
         false, {{1, 2}}, {{1.0, 2.0}}, {"C", "Na"}},
        {"chained sites",
         {{"C", 0.100, 0.5, 0.5, 0.5}, {"N", 0.116, 0.5, 0.5, 0.5}, {"O", 0.108, 0.5, 0.5, 0.5}},
         false, {{0, 2}, {1, 2}}, {{0.5, 1.0}, {0.5, 1.0}}, {"C", "N"}},
        {"OH ordered",
         {{"OH", 0.1, 0.1, 0.1, 1.0}, {"C", 0.5, 0.5, 0.5, 1.0}},
         true, {}, {}, {"O", "C"}},
        {"OH disordered",
         {{"OH", 0.1, 0.1, 0.1, 1.0}, {"C", 0.5, 0.5, 0.5, 0.5}, {"N", 0.5, 0.5, 0.505, 0.5}},
         false, {{1, 2}}, {{0.5, 1.0}}, {"O", "C"}},
        {"unknown symbols make no atom",
         {{"Q", 0.1, 0.1, 0.1, 1.0}, {"C", 0.5, 0.5, 0.5, 1.0}},
         true, {}, {}, {"C"}},
    };
    for (const auto& c : cases) {
        UnitCell cell = cubic_cell(c.sites);
        auto model = build_model({});
        cell.make_unit_cell(&model->atom);
        EXPECT_EQ(cell.fullOccupancy, c.full) << c.what;
        EXPECT_EQ(cell.disorderGroups, c.groups) << c.what;
        ASSERT_EQ(cell.cumulativeOccupancy.size(), c.cumulative.size()) << c.what;
        // The three lists run in parallel, one entry per group.
        ASSERT_EQ(cell.groupOccupancy.size(), c.cumulative.size()) << c.what;
        for (std::size_t g = 0; g < c.cumulative.size(); ++g) {
            ASSERT_EQ(cell.cumulativeOccupancy[g].size(), c.cumulative[g].size()) << c.what;
            for (std::size_t k = 0; k < c.cumulative[g].size(); ++k)
                EXPECT_NEAR(cell.cumulativeOccupancy[g][k], c.cumulative[g][k], 1e-12) << c.what;
            // The total is the last running sum and is not capped: two full sites on one position
            // give 2.0.
            EXPECT_NEAR(cell.groupOccupancy[g], c.cumulative[g].back(), 1e-12) << c.what;
        }
        EXPECT_EQ(symbols(model->atom), c.atoms) << c.what;
        // Sites that make no atom, such as Q or the later members of a group, still stay in the
        // list.
        EXPECT_EQ(cell.get_number_cifatoms(), c.sites.size()) << c.what;
    }
}

TEST(UnitCellGeneration, HydroxylSiteIsOxygenOfMmxType42InBothKindsOfCell)
{
    // At 1.0 the cell is ordered and C, N and OH all become atoms. At 0.5 C and N share a group
    // and make one, so the hydroxyl comes through the disordered path.
    for (double occupancy : {1.0, 0.5}) {
        UnitCell cell = cubic_cell({{"C", 0.5, 0.5, 0.5, occupancy},
                                    {"N", 0.5, 0.5, 0.502, occupancy},
                                    {"OH", 0.1, 0.2, 0.3, 1.0}});
        auto model = build_model({});
        cell.make_unit_cell(&model->atom);
        // The hydroxyl is listed last and stays last, at index 2 in the ordered cell and index 1
        // in the other.
        const int last = model->atom.get_natom() - 1;
        ASSERT_EQ(model->atom.get_atom_symbol(last), "O") << occupancy;
        EXPECT_EQ(model->atom.get_mmx_type(last), 42) << occupancy;
        EXPECT_NEAR(model->atom.get_x(last), 1.0, 1e-5);
        EXPECT_NEAR(model->atom.get_y(last), 2.0, 1e-5);
        EXPECT_NEAR(model->atom.get_z(last), 3.0, 1e-5);
    }
}

TEST(UnitCellGeneration, SitesArePlacedAsListedWithBondsFromDistances)
{
    UnitCell cell = cubic_cell({{"C", 0.10, 0.1, 0.1, 1.0}, {"C", 0.25, 0.1, 0.1, 1.0},
                                {"C", 1.40, 0.1, 0.1, 1.0}});
    auto model = build_model({});
    cell.make_unit_cell(&model->atom);
    ASSERT_EQ(model->atom.get_natom(), 3);
    EXPECT_NEAR(model->atom.get_x(2), 14.0, 1e-5);  // no wrapping into the cell
    // The first two carbons are 1.5 A apart and bond. The third is 11.5 A from the nearer one, so
    // its first partner slot holds -1, the mark for no partner.
    EXPECT_EQ(model->atom.get_iat(0, 0), 1);
    EXPECT_EQ(model->atom.get_iat(2, 0), -1);
}

TEST(UnitCellGeneration, EmptySiteListRebondsTheAtomsAlreadyThere)
{
    // The starting bond joins atoms 0 and 2 across 9 A. Bonding by distance must remove it and
    // join 0 and 1, which are 1.53 A apart.
    auto model = build_model({{"C", 0, 0, 0}, {"C", 1.53, 0, 0}, {"C", 9, 0, 0}},
                             {{0, 2}});
    UnitCell cell = cubic_cell({});
    cell.make_unit_cell(&model->atom);
    EXPECT_EQ(model->atom.get_natom(), 3);
    EXPECT_EQ(model->atom.get_iat(0, 0), 1);
    EXPECT_EQ(model->atom.get_iat(1, 0), 0);
    EXPECT_EQ(model->atom.get_iat(2, 0), -1);
    EXPECT_TRUE(cell.fullOccupancy);
    EXPECT_TRUE(cell.disorderGroups.empty());
}
