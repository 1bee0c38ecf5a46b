/*
 * Exercises the bookkeeping of OrbData: grid limits and storage, coefficient matrices, shell and
 * Slater record lists, and the reset by clear(). The tests build a small model, set counts,
 * allocate, fill, and read back through the getters. Setting a count and allocating storage are
 * separate steps, and several tests probe what happens between them or when an index falls
 * outside. Capacity and filled length of the Slater list are likewise separate numbers.
 */
#include "model/orbdata.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct GridCase {
    const char* name;
    std::vector<ModelAtom> atoms;
    double step;
    int nx, ny, nz;
    // Compared when nx is above 0; the rows with empty grids carry 0.0 as a filler.
    double xori;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class OrbDataGrid : public testing::TestWithParam<GridCase> {};

}  // namespace

TEST_P(OrbDataGrid, SetLimitsTruncatesTheCountsOfTheWidenedBox)
{
    const GridCase& c = GetParam();
    auto m = build_model(c.atoms);
    OrbData o(&m->atom);
    o.set_limits(c.step);
    // Starting from -1 shows that get_limits writes all three counts, even when they are 0.
    int nx = -1, ny = -1, nz = -1;
    o.get_limits(&nx, &ny, &nz);
    EXPECT_EQ(nx, c.nx);
    EXPECT_EQ(ny, c.ny);
    EXPECT_EQ(nz, c.nz);
    if (c.nx > 0) {
        EXPECT_DOUBLE_EQ(o.get_xori(), c.xori);
        // The y and z origins are fixed here because the atoms of the cases all have y = z = 0; a
        // case with other values would need its own expected origins.
        EXPECT_DOUBLE_EQ(o.get_yori(), -2.5);
        EXPECT_DOUBLE_EQ(o.get_zori(), -2.5);
        EXPECT_DOUBLE_EQ(o.get_xinc(), c.step);
        EXPECT_DOUBLE_EQ(o.get_zinc(), c.step);
    }
}

// The box reaches 2.5 angstrom past the outermost atoms on either side. One atom gives 5 / 0.3 =
// 16.67, cut to 16, and 5 / 0.08 = 62.5, cut to 62; a span of 1 gives 6 / 0.5 = 12 with the origin
// at -3. Without atoms or with a step of 0 the counts are 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrbDataGrid,
    testing::Values(GridCase{"OneAtomHalf", {{"C", 0, 0, 0}}, 0.5, 10, 10, 10, -2.5},
                    GridCase{"OneAtomMedium", {{"C", 0, 0, 0}}, 0.3, 16, 16, 16, -2.5},
                    GridCase{"OneAtomVeryHigh", {{"C", 0, 0, 0}}, 0.08, 62, 62, 62, -2.5},
                    GridCase{"SpanOfOneAngstrom", {{"C", -0.5, 0, 0}, {"O", 0.5, 0, 0}}, 0.5, 12, 10, 10, -3.0},
                    GridCase{"NoAtoms", {}, 0.5, 0, 0, 0, 0.0},
                    GridCase{"StepZero", {{"C", 0, 0, 0}}, 0.0, 0, 0, 0, 0.0}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(OrbData, IndependentCountDecidesTheOrbitalCount)
{
    struct Case {
        int nbasis, nindependent, norb;
    } cases[] = {{10, 9, 9}, {10, 10, 10}, {0, 9, 7}};
    // The preset of 7 survives when there is no basis count; otherwise the independent count
    // replaces it, even where it equals nbasis.
    for (const Case& c : cases) {
        auto m = build_model({{"H", 0, 0, 0}});
        OrbData o(&m->atom);
        o.set_norb(7);
        if (c.nbasis)
            o.set_nbasis(c.nbasis);
        o.set_nindependent(c.nindependent);
        EXPECT_EQ(o.get_norb(), c.norb) << c.nbasis << " " << c.nindependent;
    }
}

TEST(OrbData, SetCoefOutsideTheMatrixChangesNothing)
{
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    o.set_nbasis(3);
    o.set_nindependent(2);
    o.allocate_mo_coef();
    // The matrix has 3 rows and 2 columns, so (2, 1) is its last cell and the three calls after it
    // miss. Stored row by row, (1, 2) would fall on offset 4, the cell of (2, 0), which is why the
    // loop checks every cell and not just the targets.
    o.set_coef(2, 1, 5.0);
    o.set_coef(1, 2, 7.0);
    o.set_coef(3, 0, 7.0);
    o.set_coef(-1, 0, 7.0);
    for (int b = 0; b < 3; ++b)
        for (int mo = 0; mo < 2; ++mo)
            EXPECT_EQ(o.get_coef(b, mo), b == 2 && mo == 1 ? 5.0 : 0.0);
}

TEST(OrbData, SpinCoefficientsHaveOneRowPerBasisFunction)
{
    // Fewer independent functions than basis functions: rows are basis
    // functions, and every one of them is copied.
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    o.set_nbasis(4);
    o.set_nindependent(2);
    o.allocate_mo_coef();
    o.allocate_mo_bcoef();
    for (int b = 0; b < 4; ++b)
        for (int mo = 0; mo < 2; ++mo) {
            // The values run from 1 to 32 without repeats or zeros, so a skipped or misplaced cell
            // shows up. The -1 in the other matrix shows that the copy leaves it alone.
            o.set_coef(b, mo, 10 * b + mo + 1);
            o.set_bcoef(b, mo, -1.0);
        }
    o.copy_coef_to_acoef();
    for (int b = 0; b < 4; ++b)
        for (int mo = 0; mo < 2; ++mo) {
            EXPECT_EQ(o.get_acoef(b, mo), 10 * b + mo + 1);
            EXPECT_EQ(o.get_bcoef(b, mo), -1.0);
        }
}

TEST(OrbData, GridAccessOutsideTheGridIsRefused)
{
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    o.set_limits(2, 3, 4);
    o.allocate_array();
    // The upper bound in the message is the count itself and is excluded, so 2 is refused for x.
    // Axes are reported in the order x, y, z and just the first bad one is named, as (5, 5, 5)
    // shows.
    struct Case {
        int i, j, k;
        const char* line;
    } cases[] = {{-1, 0, 0, "Grid point x -1 lies outside 0 to 2\n"},
                 {2, 0, 0, "Grid point x 2 lies outside 0 to 2\n"},
                 {0, 3, 0, "Grid point y 3 lies outside 0 to 3\n"},
                 {0, 0, -2, "Grid point z -2 lies outside 0 to 4\n"},
                 {5, 5, 5, "Grid point x 5 lies outside 0 to 2\n"}};
    for (const Case& c : cases) {
        // A new capture for each case keeps the text down to the one line of that call.
        NoteCapture out;
        o.set_array(c.i, c.j, c.k, 9.0);
        EXPECT_EQ(out.text(), c.line);
    }
    // Had one of the refused writes of 9 landed in the grid, the maximum would show it.
    o.evaluate_array();
    EXPECT_EQ(o.get_maxval(), 0.0);
    EXPECT_EQ(o.get_minval(), 0.0);
    o.set_array(1, 2, 3, 4.0);
    EXPECT_EQ(o.get_array(1, 2, 3), 4.0);
    EXPECT_EQ(o.get_array(2, 0, 0), 0.0);
    EXPECT_EQ(o.get_array(0, -1, 0), 0.0);
}

TEST(OrbData, ScanOfAnEmptyGridKeepsItsStartValues)
{
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    // No limits have been set, so there are no points to scan.
    o.allocate_array();
    o.evaluate_array();
    EXPECT_EQ(o.get_maxval(), -100.0);
    EXPECT_EQ(o.get_minval(), 100.0);
    o.set_limits(1, 1, 2);
    o.allocate_array();
    // The minimum starts at 100 and neither 150 nor 120 is below it, so it stays 100 although no
    // point holds that value.
    o.set_array(0, 0, 0, 150.0);
    o.set_array(0, 0, 1, 120.0);
    o.evaluate_array();
    EXPECT_EQ(o.get_maxval(), 150.0);
    EXPECT_EQ(o.get_minval(), 100.0);
}

TEST(OrbData, ReallocationKeepsTheValuesThatSurvive)
{
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    o.set_limits(3, 3, 3);
    o.allocate_array();
    // Each value spells out its own indices, for instance 121 at (1, 2, 1), so a block copied by
    // flat offset instead of by index would be noticed.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                o.set_array(i, j, k, 100 * i + 10 * j + k);
    // x and z shrink while y grows: the points with j = 3 are new and read 0, the rest keep their
    // values.
    o.set_limits(2, 4, 2);
    o.allocate_array();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(o.get_array(i, j, k), j < 3 ? 100 * i + 10 * j + k : 0.0);
    // Counts raised without reallocating: nothing is stored past the grid.
    o.set_limits(5, 5, 5);
    // The index is within the new counts but outside the 2 by 4 by 2 array, so the check has to
    // use the allocated size.
    o.set_array(4, 4, 4, 1.0);
    EXPECT_EQ(o.get_array(4, 4, 4), 0.0);
}

TEST(OrbData, ClearResetsCountsAndFlagsAndKeepsTheRecords)
{
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    o.set_nbasis(1);
    // Each setting here differs from the value clear() leaves behind; completeMO and core go back
    // to true, the other flags to false.
    o.set_nelec(2);
    o.set_MO(3);
    o.set_abinitio(true);
    o.set_Density(true);
    o.set_completeMO(false);
    o.set_core(false);
    o.set_BspinData(true);
    o.set_bspin(true);
    o.allocate_gshell(1);
    o.add_gshell(0, "S", {1.0}, {1.0}, {}, 0);
    o.allocate_mo_coef();
    o.set_coef(0, 0, 1.0);
    o.set_limits(2, 2, 2);
    o.allocate_array();
    o.compute_gauss(0);
    EXPECT_GT(o.get_maxval(), 0.0);
    o.clear();
    EXPECT_EQ(o.get_norb(), 0);
    EXPECT_EQ(o.get_nbasis(), 0);
    EXPECT_EQ(o.get_nelec(), 0);
    EXPECT_EQ(o.get_MO(), 0);
    EXPECT_FALSE(o.get_abinitio());
    EXPECT_FALSE(o.get_Density());
    EXPECT_FALSE(o.get_BspinData());
    EXPECT_FALSE(o.get_bspin());
    EXPECT_TRUE(o.get_completeMO());
    EXPECT_TRUE(o.get_core());
    EXPECT_EQ(o.get_maxval(), 0.0);
    // The shell and the grid limits outlast clear(), while the count of basis functions does not.
    EXPECT_EQ(o.get_ngshell(), 1);
    EXPECT_EQ(o.get_gshell(0).atom, 0);
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    EXPECT_EQ(nx, 2);
    // No record is visited after clear.
    o.compute_gauss(0);
    EXPECT_EQ(o.get_maxval(), 0.0);
    EXPECT_EQ(o.get_minval(), 0.0);
    EXPECT_EQ(o.compute_gauss_value(0, 0, 0), 0.0);
}

TEST(OrbData, SlaterListRestartsWithEveryAllocation)
{
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    // nslater is the room allocated, slater_count the records filled in so far.
    o.allocate_slater(12);
    EXPECT_EQ(o.get_nslater(), 12);
    EXPECT_EQ(o.get_slater_count(), 0);
    // Two reads of a MOPAC file without File New in between.
    for (int read = 0; read < 2; ++read) {
        o.allocate_slater(3);
        // The fourth record finds no room and is dropped, so the count stays at 3.
        for (int t = 0; t < 4; ++t)
            o.addSlater(0, 1, t + 5, 1.5 + read, t);
        EXPECT_EQ(o.get_nslater(), 3);
        EXPECT_EQ(o.get_slater_count(), 3);
        // Record 0 reads 2.5 after the second pass, which shows that filling began again at the
        // front instead of appending.
        EXPECT_EQ(o.get_slater(0).zeta, 1.5 + read);
    }
}

TEST(OrbData, AddSlaterWritesTheAngularCodes)
{
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    // Powers of x, y and z by type code, so type 5 is xz. The -2 entries mark types 4 and 6, which
    // are differences of squares and not a single product.
    const int codes[9][3] = {{0, 0, 0}, {1, 0, 0},  {0, 1, 0}, {0, 0, 1}, {0, -2, 0},
                             {1, 0, 1}, {-2, 0, 0}, {0, 1, 1}, {1, 1, 0}};
    o.allocate_slater(9);
    for (int t = 0; t < 9; ++t)
        o.addSlater(2, 3, t, 0.5, t);
    for (int t = 0; t < 9; ++t) {
        const OrbData::SLATTER& s = o.get_slater(t);
        EXPECT_EQ(s.xpow, codes[t][0]);
        EXPECT_EQ(s.ypow, codes[t][1]);
        EXPECT_EQ(s.zpow, codes[t][2]);
        EXPECT_EQ(s.rpow, 3);
        EXPECT_EQ(s.atom, 2);
        EXPECT_EQ(static_cast<int>(s.index), t);
    }
    o.clear();
    EXPECT_EQ(o.get_slater_count(), 0);
    EXPECT_EQ(o.get_nslater(), 9);
}

TEST(OrbData, MopacDataSizesTheExponentsAndTheOrbitals)
{
    auto m = build_model({{"H", 0, 0, 0}});
    OrbData o(&m->atom);
    // Set first because the energies and the matrix take their size from it, making 4 the last
    // valid index; the argument of allocate_mopac_data sizes the exponents, here for 2 atoms.
    o.set_nbasis(5);
    o.allocate_mopac_data(2);
    o.set_zeta_s(1, 1.5);
    o.set_zeta_p(1, 2.5);
    o.set_energy(4, -1.0);
    o.set_coef(4, 4, 2.0);
    EXPECT_EQ(o.get_zs(1), 1.5);
    EXPECT_EQ(o.get_zp(1), 2.5);
    EXPECT_EQ(o.get_zs(0), 0.0);
    EXPECT_EQ(o.get_energy(4), -1.0);
    EXPECT_EQ(o.get_coef(4, 4), 2.0);
}
