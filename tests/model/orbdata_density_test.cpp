/*
 * Checks the electron density grid that OrbData computes, its handling of missing data and
 * unsuitable grids, and its cube text. A small made-up basis is loaded into a store, a grid is
 * sized and allocated, and calculate fills it. The expected density comes from a second route:
 * separate stores evaluate one orbital at a time at the same point, and the weighted squares are
 * summed. The order of basis, coefficients, limits, array and calculation matters, since each step
 * uses sizes set by an earlier one.
 */
#include "model/orbdata.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// S, L, D and P shells on two atoms (14 functions), every orbital with
// coefficients of both signs; beta orbitals differ from alpha ones.
constexpr int FUNCTIONS = 14;

// Fixed formulas give each run the same coefficients, without stored tables or random numbers.
double alpha_coefficient(int b, int mo) { return std::sin(1.0 + 3 * b + 7 * mo); }
double beta_coefficient(int b, int mo) { return std::cos(2.0 + 5 * b + 3 * mo); }

// atoms[s] is the atom of shell s, so the molecule can be renumbered.
void load_basis(OrbData& o, const int atoms[2], bool beta)
{
    // The count comes first because the later allocations take no size of their own. The last
    // argument of add_gshell is the shell's first function: S takes 0, L takes 1 to 4, D takes 5
    // to 10 and P takes 11 to 13, which makes 14. Only the L shell fills the second coefficient
    // list, as it carries an s and a p set over the same exponents.
    o.set_nbasis(FUNCTIONS);
    o.allocate_gshell(FUNCTIONS);
    o.add_gshell(atoms[0], "S", {5.0, 1.2, 0.3}, {0.2, 0.5, 0.4}, {}, 0);
    o.add_gshell(atoms[1], "L", {2.0, 0.4}, {-0.3, 0.8}, {0.4, 0.6}, 1);
    o.add_gshell(atoms[0], "D", {0.8}, {1.0}, {}, 5);
    o.add_gshell(atoms[1], "P", {1.1, 0.25}, {0.5, 0.6}, {}, 11);
    o.allocate_mo_energy();
    o.allocate_mo_coef();
    for (int b = 0; b < FUNCTIONS; ++b)
        for (int mo = 0; mo < FUNCTIONS; ++mo)
            o.set_coef(b, mo, alpha_coefficient(b, mo));
    // The ordinary coefficients stay loaded with the alpha values; the two spin tables are added
    // beside them.
    if (beta) {
        o.set_BspinData(true);
        o.allocate_mo_acoef();
        o.allocate_mo_bcoef();
        for (int b = 0; b < FUNCTIONS; ++b)
            for (int mo = 0; mo < FUNCTIONS; ++mo) {
                o.set_acoef(b, mo, alpha_coefficient(b, mo));
                o.set_bcoef(b, mo, beta_coefficient(b, mo));
            }
    }
    o.set_abinitio(true);
}

std::unique_ptr<TestModel> two_atoms()
{
    return build_model({{"O", 0.0, 0.1, -0.2}, {"N", 1.1, -0.3, 0.2}});
}

// Restricted stores of the alpha and of the beta coefficients: densities
// summed orbital by orbital through the point evaluator.
struct References {
    // Both are loaded as restricted stores, so the beta coefficients go into the ordinary table
    // that the point evaluator is checked with. Both keep to the same molecule, which must outlive
    // them.
    OrbData alpha, beta;
    explicit References(Atom* atom) : alpha(atom), beta(atom)
    {
        const int atoms[2] = {0, 1};
        load_basis(alpha, atoms, false);
        load_basis(beta, atoms, false);
        for (int b = 0; b < FUNCTIONS; ++b)
            for (int mo = 0; mo < FUNCTIONS; ++mo)
                beta.set_coef(b, mo, beta_coefficient(b, mo));
    }
    // Sum of w_k psi_k^2 over the alpha and the beta orbitals' weights.
    double density(double x, double y, double z, const std::vector<double>& a, const std::vector<double>& b)
    {
        // The position in a weight list is the orbital number. Weights can be 2 for a pair, 1 for
        // a single electron or -1 for the beta part of a spin density. An empty list adds nothing,
        // so two empty lists give 0.
        double sum = 0.0;
        for (int set = 0; set < 2; ++set) {
            OrbData& o = set ? beta : alpha;
            const std::vector<double>& w = set ? b : a;
            for (std::size_t mo = 0; mo < w.size(); ++mo) {
                // Selects the orbital for the evaluation that follows, so the call changes the
                // store and must come before it.
                o.set_MO(static_cast<int>(mo));
                const double v = o.compute_gauss_value(x, y, z);
                sum += w[mo] * v * v;
            }
        }
        return sum;
    }
};

// One electron count with the orbital occupations it must lead to. The occupations are written out
// by hand, so the test does not repeat the rule it checks.
struct Occupation {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    int nelec, naelec, nbelec;
    bool beta;
    std::vector<double> alpha;  // occupation of alpha (or restricted) orbitals 0, 1, ...
    std::vector<double> beta_occupied;
};

class DensityOccupations : public testing::TestWithParam<Occupation> {};

}  // namespace

TEST_P(DensityOccupations, DensityIsTheOccupiedOrbitalsSquaresTimesTheirOccupations)
{
    const Occupation& t = GetParam();
    auto m = two_atoms();
    const int atoms[2] = {0, 1};
    OrbData o(&m->atom);
    load_basis(o, atoms, t.beta);
    References references(&m->atom);
    o.set_nelec(t.nelec);
    o.set_naelec(t.naelec);
    o.set_nbelec(t.nbelec);
    // The one-argument form takes the grid step and works out the point counts, so the array can
    // be allocated only afterwards.
    o.set_limits(0.35);
    o.allocate_array();
    o.set_Density(true);
    o.calculate();

    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    double largest = 0.0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                // A grid index becomes a position as origin plus index times step, the same point
                // at which the references are evaluated.
                const double x = o.get_xori() + i * o.get_xinc(), y = o.get_yori() + j * o.get_yinc(),
                             z = o.get_zori() + k * o.get_zinc();
                const double expected = references.density(x, y, z, t.alpha, t.beta_occupied);
                // The tolerance is relative for large densities and absolute near zero, where a
                // purely relative one would shrink to nothing.
                ASSERT_NEAR(o.get_array(i, j, k), expected, 1e-12 * (1.0 + expected)) << i << " " << j << " " << k;
                ASSERT_GE(o.get_array(i, j, k), 0.0);
                largest = std::max(largest, expected);
            }
    // The stored maximum must belong to this grid, so it is compared with the largest reference
    // value met in the loop.
    EXPECT_NEAR(o.get_maxval(), largest, 1e-12 * (1.0 + largest));
    if (t.alpha.empty()) {
        EXPECT_EQ(o.get_maxval(), 0.0);
        EXPECT_EQ(o.get_minval(), 0.0);
    }
}

// Eleven electrons fill five orbitals twice and the sixth once. With 4 alpha and 3 beta electrons
// in a restricted set, three orbitals hold 2 and the fourth holds 1; in the unrestricted case, 3
// and 2 electrons go to separate orbital sets with weight 1 each.
INSTANTIATE_TEST_SUITE_P(
    Cases, DensityOccupations,
    testing::Values(Occupation{"TenElectrons", 10, 0, 0, false, {2, 2, 2, 2, 2}, {}},
                    Occupation{"ElevenElectrons", 11, 0, 0, false, {2, 2, 2, 2, 2, 1}, {}},
                    Occupation{"OneElectron", 1, 0, 0, false, {1}, {}},
                    Occupation{"NoElectrons", 0, 0, 0, false, {}, {}},
                    Occupation{"RestrictedOpenShell", 7, 4, 3, false, {2, 2, 2, 1}, {}},
                    Occupation{"Unrestricted", 5, 3, 2, true, {1, 1, 1}, {1, 1}}),
    [](const testing::TestParamInfo<Occupation>& info) { return std::string(info.param.name); });

TEST(OrbDataDensity, RenumberedMoleculeGivesTheSameDensity)
{
    auto m = two_atoms();
    auto r = build_model({{"N", 1.1, -0.3, 0.2}, {"O", 0.0, 0.1, -0.2}});
    OrbData a(&m->atom), b(&r->atom);
    // The second molecule lists nitrogen first, so the shells of oxygen must point to atom 1
    // there. With this mapping each shell keeps its position in space, and only the numbering
    // differs.
    const int first[2] = {0, 1}, swapped[2] = {1, 0};
    load_basis(a, first, false);
    load_basis(b, swapped, false);
    for (OrbData* o : {&a, &b}) {
        // An odd number, so the comparison covers a singly occupied orbital as well as pairs.
        o->set_nelec(9);
        o->set_limits(0.3);
        o->allocate_array();
        o->set_Density(true);
        o->calculate();
        o->calculate();  // twice: the same grid
    }
    int nx, ny, nz;
    a.get_limits(&nx, &ny, &nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                ASSERT_NEAR(a.get_array(i, j, k), b.get_array(i, j, k), 1e-12 * (1 + a.get_array(i, j, k)));
}

TEST(OrbDataDensity, WithoutOrbitalDataNothingIsEvaluated)
{
    auto m = two_atoms();
    const int atoms[2] = {0, 1};
    struct Case {
        const char* name;
        // Brings a fresh store into one incomplete state; the grid is made afterwards, the same
        // way for each case.
        std::function<void(OrbData&)> set_up;
    };
    // Orbitals run from 0 to 13, so FUNCTIONS itself is the first number past the end.
    const std::vector<Case> cases = {
        {"no orbitals", [](OrbData&) {}},
        {"orbital past the last", [&](OrbData& o) { load_basis(o, atoms, false); o.set_MO(FUNCTIONS); }},
        {"negative orbital", [&](OrbData& o) { load_basis(o, atoms, false); o.set_MO(-1); }},
        {"density after clear", [&](OrbData& o) { load_basis(o, atoms, false); o.clear(); o.set_Density(true); }},
        {"Gaussian data without records",
         [](OrbData& o) {
             // There are coefficients for three functions, but no shell was added that could say
             // what those functions are.
             o.set_nbasis(3);
             o.allocate_mo_coef();
             o.set_abinitio(true);
         }},
        {"minimal-basis data without exponents",
         [](OrbData& o) {
             // The ab initio flag stays unset here, which leads to the minimal-basis route instead
             // of the Gaussian one.
             o.set_nbasis(5);
             o.allocate_mo_coef();
         }},
    };
    for (const Case& c : cases) {
        OrbData o(&m->atom);
        c.set_up(o);
        o.set_limits(0.5);
        o.allocate_array();
        // Values of both signs are planted and the extremes taken from them, so a calculation that
        // returned early without clearing the grid would show in all four checks below.
        o.set_array(4, 4, 4, 3.0);
        o.set_array(1, 2, 3, -2.0);
        o.evaluate_array();
        // Both captures start after the set-up, so they hold only what calculate itself reports,
        // which must be nothing.
        MessageRecorder recorder;
        NoteCapture out;
        o.calculate();
        EXPECT_EQ(o.get_array(4, 4, 4), 0.0) << c.name;
        EXPECT_EQ(o.get_array(1, 2, 3), 0.0) << c.name;
        EXPECT_EQ(o.get_maxval(), 0.0) << c.name;
        EXPECT_EQ(o.get_minval(), 0.0) << c.name;
        EXPECT_TRUE(recorder.messages.empty()) << c.name;
        EXPECT_EQ(out.text(), "") << c.name;
    }
}

TEST(OrbDataDensity, AnEmptyGridIsReportedAndLeftAsItWas)
{
    auto m = two_atoms();
    const int atoms[2] = {0, 1};
    OrbData o(&m->atom);
    load_basis(o, atoms, false);
    o.set_nelec(10);
    o.set_limits(0.5);
    o.allocate_array();
    o.set_array(2, 2, 2, 7.0);
    o.evaluate_array();
    // The three-argument form changes the point counts and leaves the allocated array alone. Zero
    // planes in x make the grid empty while the 7.0 is still stored.
    o.set_limits(0, 5, 5);
    NoteCapture out;
    // Called directly, not through calculate, so the note and the untouched maximum are the work
    // of this function.
    o.compute_gauss_density();
    EXPECT_EQ(out.text(), "No grid to compute the orbital density on\n");
    EXPECT_EQ(o.get_maxval(), 7.0);
    // Counts that include (2, 2, 2) are put back before that element is read.
    o.set_limits(10, 10, 10);
    EXPECT_EQ(o.get_array(2, 2, 2), 7.0);
}

TEST(OrbDataDensity, GridsOfMoreThanFiftyMillionPointsAreRefused)
{
    auto m = build_model({{"C", 0.0, 0.0, 0.0}, {"C", 150.0, 0.0, 0.0}});
    OrbData o(&m->atom);
    o.set_limits(0.5);
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    // The atoms span 150 angstrom and the grid adds 5 in total, so 155 / 0.5 gives 310 points.
    EXPECT_EQ(nx, 310);
    MessageRecorder recorder;
    // The product is about 142 million points, well over the limit, so the request is turned down
    // with a box.
    o.set_limits(0.03);  // 5166 x 166 x 166 points
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "Processing Orbital Data");
    EXPECT_NE(recorder.messages[0].text.find("coarser"), std::string::npos);
    int ax, ay, az;
    // A refused step must leave the earlier grid whole: the old counts and the old step of 0.5,
    // not a mixture of both.
    o.get_limits(&ax, &ay, &az);
    EXPECT_EQ(ax, nx);
    EXPECT_EQ(ay, ny);
    EXPECT_EQ(az, nz);
    EXPECT_EQ(o.get_xinc(), 0.5);
    // About 1.1 million points, so the message count stays at 1.
    o.set_limits(0.15);  // 1033 x 33 x 33 points are fine
    EXPECT_EQ(recorder.messages.size(), 1u);
}

namespace {
// Two atoms, a 2 x 2 x nz grid from -2.5 angstrom in steps of 0.5 with
// values of both signs and several magnitudes.
void fill_cube(OrbData& o, int nz)
{
    o.set_xori(-2.5);
    o.set_yori(-2.5);
    o.set_zori(-2.5);
    o.set_xinc(0.5);
    o.set_yinc(0.5);
    o.set_zinc(0.5);
    o.set_limits(2, 2, nz);
    o.allocate_array();
    // The sign alternates along z and the size falls tenfold at each step: at i = j = 0 the values
    // run 12.5, -1.25, 0.125. The bracket is itself negative at i = 0, j = 1, where it is 0.125 -
    // 0.5 = -0.375, so the signs also differ between columns.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < nz; ++k)
                o.set_array(i, j, k, (k % 2 ? -1.0 : 1.0) * (0.125 + i - 0.5 * j) * std::pow(10.0, 2 - k));
}

std::string contents(const std::string& path)
{
    // Binary mode keeps line ends as they are in the file, so the comparison is byte for byte. A
    // file that cannot be opened gives an empty string, which then fails the comparison.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(OrbDataCube, CubeTextsEqualTheGoldenFiles)
{
    auto m = build_model({{"O", 0.0, 0.0, 0.1173}, {"H", 0.0, 0.7572, -0.4692}});
    struct Case {
        int nz;
        bool density;
        const char* golden;
    };
    // The cube format puts six values on a line. Seven points leave one value on a second line,
    // while twelve fill two lines exactly, so both ways of ending a run are covered.
    for (const Case& c : {Case{7, false, "orbital_nz7.cube"}, Case{12, true, "density_nz12.cube"}}) {
        OrbData o(&m->atom);
        fill_cube(o, c.nz);
        EXPECT_EQ(o.cube_text(3, c.density), contents(test_data_dir() + "/model/cube/" + c.golden)) << c.golden;
    }
}

// The spin branches (no command turns the direct density off): alpha, beta
// or spin density from whole orbitals, the spin set copied into the
// coefficients over every basis function, also past the orbital count.
TEST(OrbDataDensity, SpinBranchesCopyTheWholeSpinSet)
{
    auto m = two_atoms();
    const int atoms[2] = {0, 1};
    struct Case {
        const char* name;
        bool aspin, bspin, spinden;
        double alpha_sign, beta_sign;
    };
    // The last two numbers are the weights of the alpha and beta densities: one of them alone, or
    // alpha minus beta for the spin density.
    for (const Case& c : {Case{"alpha", true, false, false, 1, 0}, Case{"beta", false, true, false, 0, 1},
                          Case{"spin", false, false, true, 1, -1}}) {
        OrbData o(&m->atom);
        load_basis(o, atoms, true);
        // Functions 12 and 13 lie past the orbital count, so a copy that stopped at twelve
        // functions would lose part of the P shell and change the density.
        o.set_nindependent(12);  // twelve orbitals over fourteen functions
        References references(&m->atom);
        o.set_naelec(3);
        o.set_nbelec(2);
        o.set_core(false);
        o.set_aspin(c.aspin);
        o.set_bspin(c.bspin);
        o.set_spinden(c.spinden);
        o.set_limits(0.5);
        o.allocate_array();
        o.set_Density(true);
        o.calculate();
        int nx, ny, nz;
        o.get_limits(&nx, &ny, &nz);
        // Every second point in x and y keeps the slow orbital-by-orbital reference affordable; z
        // is walked in full.
        for (int i = 0; i < nx; i += 2)
            for (int j = 0; j < ny; j += 2)
                for (int k = 0; k < nz; ++k) {
                    const double x = o.get_xori() + i * 0.5, y = o.get_yori() + j * 0.5, z = o.get_zori() + k * 0.5;
                    // The list lengths 3 and 2 match the alpha and beta electron counts set above.
                    // A spin density can be negative, hence the absolute value in the tolerance.
                    const double expected = references.density(x, y, z, std::vector<double>(3, c.alpha_sign),
                                                               std::vector<double>(2, c.beta_sign));
                    ASSERT_NEAR(o.get_array(i, j, k), expected, 1e-12 * (1 + std::abs(expected))) << c.name;
                }
    }
}
