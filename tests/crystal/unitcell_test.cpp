// The cell model: construction and reset, accessors and the lattice names.

#include "crystal/unitcell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void set_cell_degrees(UnitCell& cell, double a, double b, double c, double alpha, double beta,
                      double gamma)
{
    cell.setCellParameters(a, b, c, alpha * CELL_DEG_TO_RAD, beta * CELL_DEG_TO_RAD,
                           gamma * CELL_DEG_TO_RAD);
}

}  // namespace

TEST(UnitCellModel, ConstructedCellIsEmptyWithUsableStart)
{
    UnitCell cell;
    EXPECT_EQ(cell.getA(), 0.0);
    EXPECT_EQ(cell.getGamma(), 0.0);
    EXPECT_EQ(cell.getSpaceGroupNum(), 1);
    EXPECT_EQ(cell.getLatticeType(), 0);
    EXPECT_EQ(cell.get_number_cifatoms(), 0u);
    EXPECT_TRUE(cell.fullOccupancy);
    EXPECT_TRUE(cell.f2cMatrix.isIdentity());
    // A new cell has zero constants, so its edges are equal but its angles are not 90 degrees, and
    // the name comes out as this rather than Cubic.
    EXPECT_EQ(cell.getLatticeName(), "Rhombohedral");
}

TEST(UnitCellModel, InitResetsConstantsAndSitesButKeepsSymbolsAndMatrices)
{
    UnitCell cell;
    set_cell_degrees(cell, 5, 6, 7, 80, 85, 95);
    cell.setHMType("P21/c:b1");
    cell.setHallType("-P 2ybc");
    cell.setSpaceGroupNum(14);
    cell.setSpaceGroup("P 21/c");
    cell.make_cifAtom("C", 0.1, 0.2, 0.3, 1.0);
    ASSERT_EQ(cell.buildCifMatrices(), "");
    ASSERT_EQ(cell.buildTransformMatrices({"x,y,z", "-x,-y,-z"}), "");
    const Eigen::Matrix3f matrix = cell.f2cMatrix;

    cell.init();
    // After init the cell is a cube of edge 1, not the zero constants of a newly constructed one.
    EXPECT_EQ(cell.getA(), 1.0);
    EXPECT_EQ(cell.getC(), 1.0);
    // The stored angle uses pi cut to eight decimals. Full pi would differ by about 2e-9, far more
    // than this comparison allows.
    EXPECT_DOUBLE_EQ(cell.getBeta(), 90.0 * 3.14159265 / 180.0);
    EXPECT_EQ(cell.getSpaceGroupNum(), 1);
    EXPECT_EQ(cell.spaceGroup, "");
    EXPECT_EQ(cell.get_number_cifatoms(), 0u);
    EXPECT_EQ(cell.getLatticeName(), "Cubic");
    // Symbols, matrix and operators survive init, so whoever reuses a cell has to replace them or
    // will work with those of the previous crystal.
    EXPECT_EQ(cell.getHMName(), "P21/c:b1");
    EXPECT_EQ(cell.getHallName(), "-P 2ybc");
    EXPECT_EQ(cell.f2cMatrix, matrix);
    EXPECT_EQ(cell.transformMatrices.size(), 2u);
}

TEST(UnitCellModel, SpaceGroupNumberOutsideOneTo230IsIgnored)
{
    const struct {
        int given;
        int stored;
    } cases[] = {{1, 1}, {230, 230}, {0, 14}, {231, 14}, {-5, 14}};
    for (const auto& c : cases) {
        UnitCell cell;
        // Starting from 14 tells an ignored number from one that falls back to the default of 1.
        cell.setSpaceGroupNum(14);
        cell.setSpaceGroupNum(c.given);
        EXPECT_EQ(cell.getSpaceGroupNum(), c.stored) << c.given;
    }
}

TEST(UnitCellModel, SitesComeBackAsStoredAndOutsideIndicesGiveZeros)
{
    UnitCell cell;
    cell.make_cifAtom("Na", 0.0, 0.5, 1.25, 0.75);
    // A repeated site is stored twice, and 1.25 comes back as given, with no wrapping into the
    // cell.
    cell.make_cifAtom("Na", 0.0, 0.5, 1.25, 0.75);
    ASSERT_EQ(cell.get_number_cifatoms(), 2u);
    std::string name;
    double x, y, z, occupancy;
    cell.get_cifAtom(1, name, &x, &y, &z, &occupancy);
    EXPECT_EQ(name, "Na");
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.5);
    EXPECT_EQ(z, 1.25);
    EXPECT_EQ(occupancy, 0.75);
    // One index is just past the end and the other below zero. The outputs still hold the last
    // site, whose numbers add up to 2.5, so the zero sum shows that they were overwritten.
    for (int index : {2, -1}) {
        cell.get_cifAtom(index, name, &x, &y, &z, &occupancy);
        EXPECT_EQ(name, "");
        EXPECT_EQ(x + y + z + occupancy, 0.0);
    }
}

TEST(UnitCellModel, LatticeNamesFromTheMetric)
{
    // The tolerances differ by lattice. Cubic accepts neighbouring lengths 0.008 apart, even with
    // 0.016 between the ends, but hexagonal rejects 3 against 3.005 and the cell falls to
    // Monoclinic. An angle of 90.05 counts as 90 and 90.15 does not. Equal edges give Rhombohedral
    // even for angles of 90, 80 and 80.
    const struct {
        double a, b, c, alpha, beta, gamma;
        const char* name;
    } cases[] = {
        {5, 5, 5, 90, 90, 90, "Cubic"},
        {5, 5.008, 5.016, 90, 90, 90, "Cubic"},  // neighbouring pairs only
        {4, 4, 6, 90, 90, 90, "Tetragonal"},
        {4, 6, 6, 90, 90, 90, "Tetragonal"},
        {6, 4, 6, 90, 90, 90, "Tetragonal"},  // unique axis along b
        {4, 5, 6, 90, 90, 90, "Orthorhombic"},
        {4.5, 7.8, 7.33, 90, 90, 90, "Orthorhombic"},
        {4, 5, 6, 90.05, 89.95, 90, "Orthorhombic"},
        {3, 3, 5, 90, 90, 120, "Hexagonal"},
        {3, 3.005, 5, 90, 90, 120, "Monoclinic"},
        {3, 4, 5, 90, 100, 90, "Monoclinic"},
        {3, 4, 5, 90, 90.15, 90, "Monoclinic"},
        {4, 4, 4, 80, 80, 80, "Rhombohedral"},
        {4, 4, 4, 90, 80, 80, "Rhombohedral"},
        {3, 4, 5, 80, 85, 95, "Triclinic"},
    };
    for (const auto& c : cases) {
        UnitCell cell;
        // Only the constants are set: the name needs no matrices, sites or space group.
        set_cell_degrees(cell, c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
        EXPECT_EQ(cell.getLatticeName(), c.name)
            << c.a << " " << c.b << " " << c.c << " " << c.alpha << " " << c.beta << " " << c.gamma;
    }
}
