/*
 * Checks how OrbData evaluates orbitals built from Gaussian functions, against closed forms and by
 * comparing its own routes with each other. Records come either from checkpoint arrays that
 * process_gaussian_data converts or from direct add_gshell calls. Values come out at a point
 * through compute_gauss_value, which uses the orbital chosen with set_MO, or on a grid through
 * compute_gauss, which takes the orbital as its argument and needs the limits and the array set up
 * first. The tests also pin the cut-offs, the messages and the state left behind when data are
 * refused.
 */
#include "model/orbdata.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Bohr per angstrom. Positions go to OrbData in angstrom while the exponents belong to bohr, so an
// offset is multiplied by this before it is squared: 0.5 angstrom is about 0.945 bohr.
constexpr double BOHR = 1.8897261635610907;
const double PI = std::acos(-1.0);

// One shell per checkpoint type on atom 1, each of one primitive.
struct Shell {
    int type;
    double alpha;
    double coeff;
    // Matters for SP shells (type -1), where coeff belongs to the s function and coeff_p to the
    // three p functions; the default lets the other types leave it out.
    double coeff_p = 0.0;
};

// Loads shells on atom 1 as the checkpoint reader does, with nbasis
// functions and the unit coefficient matrix (orbital m is function m).
void load_checkpoint(OrbData& o, const std::vector<Shell>& shells, int nbasis, int independent = 0)
{
    // The counts come before the allocations, which take no size argument and so depend on the
    // counts already stored.
    o.set_nbasis(nbasis);
    // Zero means that no separate orbital count is given; get_norb() then equals nbasis.
    if (independent)
        o.set_nindependent(independent);
    o.set_nshell(static_cast<int>(shells.size()));
    o.set_nprim(static_cast<int>(shells.size()));
    o.allocate_tmptype();
    o.allocate_tmpatom();
    o.allocate_tmpprim();
    o.allocate_tmpexpon();
    o.allocate_tmpcoeff();
    o.allocate_tmpcoeff_p();
    for (std::size_t s = 0; s < shells.size(); ++s) {
        o.set_tmptype(s, shells[s].type);
        // Atom numbers in the checkpoint arrays start at 1, whereas add_gshell takes 0 for the
        // same atom.
        o.set_tmpatom(s, 1);
        o.set_tmpprim(s, 1);
        o.set_tmpexpon(s, shells[s].alpha);
        o.set_tmpcoeff(s, shells[s].coeff);
        o.set_tmpcoeff_p(s, shells[s].coeff_p);
    }
    o.allocate_mo_energy();
    o.allocate_mo_coef();
    // The bound is the number of orbitals, not of functions. With 10 functions and 9 orbitals,
    // rows 0 to 8 get their 1 and row 9 stays empty; running to nbasis would address an orbital
    // that does not exist.
    for (int b = 0; b < o.get_norb(); ++b)
        o.set_coef(b, b, 1.0);
    // Raised before the conversion, because process_gaussian_data lowers it again when it refuses
    // a shell; setting it afterwards would hide the refusal.
    o.set_abinitio(true);
    o.process_gaussian_data();
}

// Closed forms of the normalised functions of exponent a at (x, y, z) bohr.
double cart_norm(double a, int l, double dfact)
{
    // For a = 1 an s function gets (2/pi)^0.75 = 0.71270547, a p function twice that, 1.42541094,
    // and xy four times that, 2.85082188. For xx the factor is further divided by sqrt(3), giving
    // about 1.6459.
    return std::pow(2 * a / PI, 0.75) * std::pow(4 * a, l / 2.0) / std::sqrt(dfact);
}

using Poly = std::function<double(double, double, double)>;
// The expected value at an offset (x, y, z) is cart_norm(a, l, dfact) * poly(x, y, z) * exp(-a *
// r^2), so dfact has to fit the scale in which poly is written.
struct Function {
    std::string name;
    double dfact;  // (2a-1)!!(2b-1)!!(2c-1)!! or, for pure functions, 1
    int l;
    Poly poly;
};

// Entry r is compared with record r, so the order here must follow EVERY_TYPE shell by shell and
// the record order within a shell. The polynomials of d0 and d+2 are written without their own
// factors, so dfact supplies them: 3 gives 1/sqrt(3) for d0 and 4 gives 1/2 for d+2. The pure f
// entries divide inside the polynomial instead and keep dfact at 1.
std::vector<Function> functions()
{
    // The lambdas that use these factors capture them by copy, since they are called after this
    // function has returned.
    const double r15 = 2 * std::sqrt(15.0), r10 = 2 * std::sqrt(10.0), r6 = 2 * std::sqrt(6.0);
    return {
        {"s", 1, 0, [](double, double, double) { return 1.0; }},
        {"px", 1, 1, [](double x, double, double) { return x; }},
        {"py", 1, 1, [](double, double y, double) { return y; }},
        {"pz", 1, 1, [](double, double, double z) { return z; }},
        {"sp-s", 1, 0, [](double, double, double) { return 1.0; }},
        {"sp-px", 1, 1, [](double x, double, double) { return x; }},
        {"sp-py", 1, 1, [](double, double y, double) { return y; }},
        {"sp-pz", 1, 1, [](double, double, double z) { return z; }},
        {"dxx", 3, 2, [](double x, double, double) { return x * x; }},
        {"dyy", 3, 2, [](double, double y, double) { return y * y; }},
        {"dzz", 3, 2, [](double, double, double z) { return z * z; }},
        {"dxy", 1, 2, [](double x, double y, double) { return x * y; }},
        {"dxz", 1, 2, [](double x, double, double z) { return x * z; }},
        {"dyz", 1, 2, [](double, double y, double z) { return y * z; }},
        {"d0", 3, 2, [](double x, double y, double z) { return z * z - 0.5 * x * x - 0.5 * y * y; }},
        {"d+1", 1, 2, [](double x, double, double z) { return x * z; }},
        {"d-1", 1, 2, [](double, double y, double z) { return y * z; }},
        {"d+2", 4, 2, [](double x, double y, double) { return x * x - y * y; }},
        {"d-2", 1, 2, [](double x, double y, double) { return x * y; }},
        {"fxxx", 15, 3, [](double x, double, double) { return x * x * x; }},
        {"fyyy", 15, 3, [](double, double y, double) { return y * y * y; }},
        {"fzzz", 15, 3, [](double, double, double z) { return z * z * z; }},
        {"fxyy", 3, 3, [](double x, double y, double) { return x * y * y; }},
        {"fxxy", 3, 3, [](double x, double y, double) { return x * x * y; }},
        {"fxxz", 3, 3, [](double x, double, double z) { return x * x * z; }},
        {"fxzz", 3, 3, [](double x, double, double z) { return x * z * z; }},
        {"fyzz", 3, 3, [](double, double y, double z) { return y * z * z; }},
        {"fyyz", 3, 3, [](double, double y, double z) { return y * y * z; }},
        {"fxyz", 1, 3, [](double x, double y, double z) { return x * y * z; }},
        {"f0", 1, 3, [=](double x, double y, double z) { return z * (2 * z * z - 3 * x * x - 3 * y * y) / r15; }},
        {"f+1", 1, 3, [=](double x, double y, double z) { return x * (4 * z * z - x * x - y * y) / r10; }},
        {"f-1", 1, 3, [=](double x, double y, double z) { return y * (4 * z * z - x * x - y * y) / r10; }},
        {"f+2", 1, 3, [](double x, double y, double z) { return z * (x * x - y * y) / 2; }},
        {"f-2", 1, 3, [](double x, double y, double z) { return x * y * z; }},
        {"f+3", 1, 3, [=](double x, double y, double) { return x * (x * x - 3 * y * y) / r6; }},
        {"f-3", 1, 3, [=](double x, double y, double) { return y * (3 * x * x - y * y) / r6; }},
    };
}

// s, p, SP, Cartesian D, pure D, Cartesian F and pure F, exponent 0.5.
const std::vector<Shell> EVERY_TYPE = {{0, 0.5, 1.0},      {1, 0.5, 1.0},  {-1, 0.5, 1.0, 1.0},
                                       {2, 0.5, 1.0},      {-2, 0.5, 1.0}, {3, 0.5, 1.0},
                                       {-3, 0.5, 1.0}};
// The sum is 36 and follows the shell order of EVERY_TYPE; a shell added there needs its term here
// and its entries in functions().
constexpr int EVERY_TYPE_FUNCTIONS = 1 + 3 + 4 + 6 + 5 + 10 + 7;

// The model is declared before orb because orb is built from a pointer to the model's atoms.
// Members are initialised in declaration order and destroyed in reverse, so the atoms outlive the
// OrbData that points to them.
struct Origin {
    std::unique_ptr<TestModel> model;
    OrbData orb;
    Origin() : model(build_model({{"C", 0.3, -0.2, 0.1}})), orb(&model->atom) {}
};

}  // namespace

TEST(OrbDataGauss, EveryRecordEqualsItsClosedForm)
{
    Origin o;
    load_checkpoint(o.orb, EVERY_TYPE, EVERY_TYPE_FUNCTIONS);
    const auto f = functions();
    // A wrong count would pair records with the wrong closed forms or index past the end of f, so
    // both sizes stop the test.
    ASSERT_EQ(o.orb.get_ngshell(), EVERY_TYPE_FUNCTIONS);
    ASSERT_EQ(f.size(), static_cast<std::size_t>(EVERY_TYPE_FUNCTIONS));
    const double points[][3] = {{0.8, -0.1, 0.4}, {-0.4, 0.5, -0.6}, {0.3, 0.6, 1.0}, {1.1, -0.9, 0.7}};
    for (int r = 0; r < EVERY_TYPE_FUNCTIONS; ++r) {
        // With the unit coefficient matrix, orbital r is record r alone, so one record is tested
        // at a time.
        o.orb.set_MO(r);
        for (const auto& p : points) {
            const double x = (p[0] - 0.3) * BOHR, y = (p[1] + 0.2) * BOHR, z = (p[2] - 0.1) * BOHR;
            const double expect = cart_norm(0.5, f[r].l, f[r].dfact) * f[r].poly(x, y, z) *
                                  std::exp(-0.5 * (x * x + y * y + z * z));
            // The relative part leaves room for normalisation constants stored to a limited number
            // of digits. The 1e-15 covers expected values of 0, as for px at the third point,
            // where x equals that of the atom.
            EXPECT_NEAR(o.orb.compute_gauss_value(p[0], p[1], p[2]), expect, 1e-8 * std::abs(expect) + 1e-15)
                << f[r].name;
        }
    }
}

TEST(OrbDataGauss, EveryRecordIsNormalisedOnAFineGrid)
{
    Origin o;
    load_checkpoint(o.orb, EVERY_TYPE, EVERY_TYPE_FUNCTIONS);
    // 0.05 angstrom steps over the whole range that the cut-off leaves.
    const double step = 0.05;
    // 140 steps of 0.05 span 7 angstrom, 3.5 to each side of the atom. At exponent 0.5, alpha *
    // r^2 reaches 20 at r = sqrt(40) = 6.32 bohr, or 3.35 angstrom, so the box holds all of the
    // function that is evaluated.
    const int n = 141;
    o.orb.set_limits(n, n, n);
    o.orb.set_xori(0.3 - 3.5);
    o.orb.set_yori(-0.2 - 3.5);
    o.orb.set_zori(0.1 - 3.5);
    o.orb.set_xinc(step);
    o.orb.set_yinc(step);
    o.orb.set_zinc(step);
    o.orb.allocate_array();
    // The step is converted to bohr because the functions are normalised per cubic bohr; one cell
    // is about 8.4e-4.
    const double dv = std::pow(step * BOHR, 3);
    const auto f = functions();
    for (int r = 0; r < EVERY_TYPE_FUNCTIONS; ++r) {
        // The same array serves all 36 orbitals. Values left from orbital r - 1 would push the sum
        // away from 1, so the test also needs compute_gauss to start from an empty grid.
        o.orb.compute_gauss(r);
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    sum += std::pow(o.orb.get_array(i, j, k), 2);
        EXPECT_NEAR(sum * dv, 1.0, 1e-6) << f[r].name;
    }
}

TEST(OrbDataGauss, GamessShellsMatchTheCheckpointRecords)
{
    Origin check, gamess;
    load_checkpoint(check.orb, {{0, 0.5, 1.0}, {1, 0.5, 1.0}, {-1, 0.5, 0.7, 0.3}, {2, 0.5, 1.0}, {3, 0.5, 1.0}},
                    24);
    OrbData& g = gamess.orb;
    g.set_nbasis(24);
    g.allocate_gshell(24);
    int index = 0;
    const std::pair<const char*, int> shells[] = {{"S", 1}, {"P", 3}, {"L", 4}, {"D", 6}, {"F", 10}};
    for (const auto& s : shells) {
        // The p coefficient 0.3 is passed for all five shells, but the checkpoint side has it in
        // the SP shell alone. The P shell therefore has to take its coefficient from the first
        // list, 1.0, and L has to use 0.7 for s and 0.3 for p.
        const double c = std::string(s.first) == "L" ? 0.7 : 1.0;
        g.add_gshell(0, s.first, {0.5}, {c}, {0.3}, index);
        index += s.second;
    }
    ASSERT_EQ(g.get_ngshell(), 24);
    // GAMESS orders its f functions XXX YYY ZZZ XXY XXZ YYX YYZ ZZX ZZY XYZ;
    // each record matches the checkpoint record of the same powers.
    const int gamess_f[10][3] = {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {2, 1, 0}, {2, 0, 1},
                                 {1, 2, 0}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}, {1, 1, 1}};
    for (int r = 0; r < 24; ++r) {
        const OrbData::SHELL& b = g.get_gshell(r);
        EXPECT_EQ(b.index, r);
        if (r >= 14) {
            EXPECT_EQ(b.xpow, gamess_f[r - 14][0]) << r;
            EXPECT_EQ(b.ypow, gamess_f[r - 14][1]) << r;
        }
        // Shells S, P, L, D and F start at records 0, 1, 4, 8 and 14.
        const int starts[6] = {0, 1, 4, 8, 14, 24};
        // Finds the shell that holds r: for r = 9 the loop passes the starts 1, 4 and 8 and stops
        // before 14, leaving shell 3, the D shell. The last entry, 24, ends the loop for the
        // largest r.
        int shell = 0;
        while (r >= starts[shell + 1])
            ++shell;
        int match = -1;
        // The search stays inside one shell because powers alone are ambiguous: the P shell and
        // the p part of the L shell share them but differ in coefficient. Within the shell the
        // order may differ between the two formats.
        for (int q = starts[shell]; q < starts[shell + 1]; ++q) {
            const OrbData::SHELL& a = check.orb.get_gshell(q);
            if (a.xpow == b.xpow && a.ypow == b.ypow && a.zpow == b.zpow && (q == 4) == (r == 4))
                match = q;
        }
        ASSERT_GE(match, 0) << r;
        // ncoeff is the contraction coefficient times the normalisation factor, while coeff keeps
        // the plain coefficient, so both are compared.
        EXPECT_DOUBLE_EQ(check.orb.get_gshell(match).ncoeff[0], b.ncoeff[0]) << r;
        EXPECT_DOUBLE_EQ(check.orb.get_gshell(match).coeff[0], b.coeff[0]) << r;
    }
}

TEST(OrbDataGauss, EdgeCasesOfTheRecords)
{
    Origin o;
    // One S primitive of exponent 1: the normalisation and the value at the atom.
    load_checkpoint(o.orb, {{0, 1.0, 1.0}}, 1);
    EXPECT_DOUBLE_EQ(o.orb.get_gshell(0).ncoeff[0], 0.71270547);
    EXPECT_DOUBLE_EQ(o.orb.compute_gauss_value(0.3, -0.2, 0.1), 0.71270547);

    // A P record is 0 at its atom; an SP shell writes four records whose p
    // records keep the p coefficient.
    load_checkpoint(o.orb, {{-1, 1.0, 0.25, 0.75}}, 4);
    EXPECT_EQ(o.orb.get_ngshell(), 4);
    // Orbital 1 is the px record, whose factor x is 0 at the atom; the expected value is exactly 0
    // whatever the coefficient.
    o.orb.set_MO(1);
    EXPECT_EQ(o.orb.compute_gauss_value(0.3, -0.2, 0.1), 0.0);
    EXPECT_EQ(o.orb.get_gshell(0).coeff[0], 0.25);
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(o.orb.get_gshell(r).coeff[0], 0.75);
        EXPECT_DOUBLE_EQ(o.orb.get_gshell(r).ncoeff[0], 0.75 * 1.425410941);
    }

    // Pure D and pure F take five and seven records and rows.
    load_checkpoint(o.orb, {{-2, 1.0, 1.0}, {-3, 1.0, 1.0}, {0, 1.0, 1.0}}, 13);
    EXPECT_EQ(o.orb.get_gshell_size(), 13);
    EXPECT_EQ(o.orb.get_gshell(12).index, 12);
    EXPECT_EQ(o.orb.get_gshell(12).xpow + o.orb.get_gshell(12).ypow + o.orb.get_gshell(12).zpow, 0);

    // "L" at index 7 numbers its records 7 to 10; an unknown letter adds nothing.
    o.orb.allocate_gshell(20);
    o.orb.add_gshell(0, "L", {1.0, 2.0}, {0.5, 0.5}, {0.25, 0.25}, 7);
    // The letters are case sensitive: a lower-case "s" is as unknown as "G", so neither call
    // changes the count.
    o.orb.add_gshell(0, "s", {1.0}, {1.0}, {}, 11);
    o.orb.add_gshell(0, "G", {1.0}, {1.0}, {}, 11);
    EXPECT_EQ(o.orb.get_ngshell(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(o.orb.get_gshell(r).index, 7 + r);
        EXPECT_EQ(o.orb.get_gshell(r).nprim, 2);
    }
}

TEST(OrbDataGauss, AlphaRSquaredOfTwentyAddsNothing)
{
    Origin o;
    const double d = 1.0 * BOHR, d2 = d * d;
    double alpha = 20.0 / d2;
    // The division rounds, so alpha * d2 may miss 20 by a last digit. Stepping through
    // neighbouring doubles makes the product exactly 20, and the assertion below stops the test if
    // no such double is found.
    while (alpha * d2 < 20.0)
        alpha = std::nextafter(alpha, 100.0);
    while (alpha * d2 > 20.0)
        alpha = std::nextafter(alpha, 0.0);
    ASSERT_EQ(alpha * d2, 20.0);
    load_checkpoint(o.orb, {{0, alpha, 1.0}}, 1);
    // exp(-20) is about 2e-9, not 0, so an exact 0 shows that the limit itself is already cut off.
    EXPECT_EQ(o.orb.compute_gauss_value(1.3, -0.2, 0.1), 0.0);
    // At 0.99 angstrom the product is 20 * 0.9801 = 19.6 and the value is still positive. The
    // limit here is thus 20 and not the -19 of gexp, which would return 0.
    EXPECT_GT(o.orb.compute_gauss_value(1.29, -0.2, 0.1), 0.0);
    // The grid point at that distance likewise.
    o.orb.set_limits(2, 1, 1);
    o.orb.set_xori(0.3);
    o.orb.set_yori(-0.2);
    o.orb.set_zori(0.1);
    // The second x point falls at 0.3 + 1.0, the distance tested above. Along y and z there is a
    // single point, at the origin of the grid.
    o.orb.set_xinc(1.0);
    o.orb.allocate_array();
    o.orb.compute_gauss(0);
    EXPECT_GT(o.orb.get_array(0, 0, 0), 0.0);
    EXPECT_EQ(o.orb.get_array(1, 0, 0), 0.0);
}

TEST(OrbDataGauss, GexpCutsBelowMinusNineteen)
{
    // The bound itself is kept; the next double below it already gives 0. Positive arguments pass
    // through unchanged.
    EXPECT_EQ(OrbData::gexp(-19.0), std::exp(-19.0));
    EXPECT_EQ(OrbData::gexp(std::nextafter(-19.0, -20.0)), 0.0);
    EXPECT_EQ(OrbData::gexp(0.5), std::exp(0.5));
}

namespace {
// Three atoms, shells of every kind spread over them, and an orbital with
// mixed coefficients; records of atom 0 come before and after those of
// atom 1 unless grouped.
void load_mixed(OrbData& o, bool grouped)
{
    struct G {
        int atom;
        const char* type;
        std::vector<double> e, c, p;
    };
    std::vector<G> shells = {{0, "S", {5.0, 1.2, 0.3}, {0.2, 0.5, 0.4}, {}},
                             {1, "L", {2.0, 0.4}, {-0.3, 0.8}, {0.4, 0.6}},
                             {0, "D", {0.8}, {1.0}, {}},
                             {2, "F", {0.6, 0.2}, {0.6, 0.5}, {}},
                             {0, "P", {1.1, 0.25}, {0.5, 0.6}, {}}};
    const int sizes[] = {1, 4, 6, 10, 3};
    std::vector<int> order = {0, 1, 2, 3, 4};
    if (grouped)
        order = {0, 2, 4, 1, 3};
    // The first index of each shell in the file order.
    int first[5], n = 0;
    // The sizes give the starts 0, 1, 5, 11 and 21, with n = 24. A shell keeps this index in
    // either storage order, so it reads the same coefficient rows and both orders describe the
    // same orbitals.
    for (int s = 0; s < 5; ++s) {
        first[s] = n;
        n += sizes[s];
    }
    o.set_nbasis(n);
    o.allocate_gshell(n);
    for (int s : order)
        o.add_gshell(shells[s].atom, shells[s].type, shells[s].e, shells[s].c, shells[s].p, first[s]);
    // The coefficients vary with both the row and the orbital, so a record that read the wrong row
    // would change the result.
    o.allocate_mo_coef();
    for (int b = 0; b < n; ++b)
        for (int mo = 0; mo < n; ++mo)
            o.set_coef(b, mo, std::sin(1.0 + 3 * b + 7 * mo));
}

std::unique_ptr<TestModel> three_atoms()
{
    return build_model({{"O", 0.0, 0.0, 0.1}, {"H", 0.76, 0.0, -0.5}, {"H", -0.76, 0.2, -0.5}});
}
}  // namespace

TEST(OrbDataGauss, GridValuesEqualThePointEvaluator)
{
    auto m = three_atoms();
    OrbData o(&m->atom);
    load_mixed(o, false);
    o.set_limits(0.3);
    o.allocate_array();
    // The two evaluators get their orbital in different ways, so 5 has to be given to both, here
    // for the point values and as the argument for the grid.
    o.set_MO(5);
    o.compute_gauss(5);
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    // The extremes come from the scan that compute_gauss makes at its end. The check below keeps
    // the comparison from passing on an all but empty grid.
    const double scale = std::max(std::abs(o.get_maxval()), std::abs(o.get_minval()));
    ASSERT_GT(scale, 0.01);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const double v = o.compute_gauss_value(o.get_xori() + i * o.get_xinc(),
                                                       o.get_yori() + j * o.get_yinc(),
                                                       o.get_zori() + k * o.get_zinc());
                ASSERT_NEAR(o.get_array(i, j, k), v, 1e-12 * scale) << i << " " << j << " " << k;
            }
}

TEST(OrbDataGauss, RecordsOfOneAtomSplitByAnotherGiveTheSameGrid)
{
    auto m = three_atoms();
    OrbData split(&m->atom), grouped(&m->atom);
    load_mixed(split, false);
    load_mixed(grouped, true);
    for (OrbData* o : {&split, &grouped}) {
        o->set_limits(0.3);
        o->allocate_array();
        o->compute_gauss(3);
    }
    int nx, ny, nz;
    split.get_limits(&nx, &ny, &nz);
    // A tolerance is needed because the two orders add the same terms in a different sequence,
    // which changes the rounding.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                ASSERT_NEAR(split.get_array(i, j, k), grouped.get_array(i, j, k), 1e-12);
    EXPECT_NEAR(split.get_maxval(), grouped.get_maxval(), 1e-12);
}

TEST(OrbDataGauss, ARecordWithoutAtomStopsTheEvaluationAndEmptiesTheStore)
{
    auto m = three_atoms();
    OrbData o(&m->atom);
    o.set_nbasis(3);
    o.allocate_gshell(3);
    o.add_gshell(0, "S", {1.0}, {1.0}, {}, 0);  // records 1 and 2 stay unfilled
    o.allocate_mo_coef();
    o.set_coef(0, 0, 1.0);
    o.set_limits(0.5);
    o.allocate_array();
    MessageRecorder recorder;
    o.compute_gauss(0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "Processing Orbital Data");
    // The text is compared exactly, including its two spaces.
    EXPECT_EQ(recorder.messages[0].text, "Bad Atom number in compute  gauss.");
    EXPECT_EQ(o.get_nbasis(), 0);
    EXPECT_EQ(o.get_norb(), 0);
    EXPECT_FALSE(o.get_abinitio());
    // The S record was summed; the scan did not run.
    EXPECT_GT(o.get_array(5, 5, 5), 0.0);
    EXPECT_EQ(o.get_maxval(), 0.0);

    // The failure set the function count to 0, so it is restored to make the point evaluator walk
    // the records again. It meets the same unfilled record, reports it, returns 0 and empties the
    // store once more.
    o.set_nbasis(3);
    EXPECT_EQ(o.compute_gauss_value(0, 0, 0), 0.0);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].text, "Bad Atom number in compute  gauss.");
    EXPECT_EQ(o.get_nbasis(), 0);
}

TEST(OrbDataGauss, UnsupportedShellTypesAreRefused)
{
    for (int type : {4, -4, -5, 103}) {
        Origin o;
        MessageRecorder recorder;
        // The refused shell stands between two supported ones. One message, no functions and a
        // value of 0 at the atom show that the S shell before it is not kept either.
        load_checkpoint(o.orb, {{0, 1.0, 1.0}, {type, 1.0, 1.0}, {1, 1.0, 1.0}}, 20);
        ASSERT_EQ(recorder.messages.size(), 1u) << type;
        EXPECT_EQ(recorder.messages[0].title, "Processing Orbital Data");
        EXPECT_EQ(recorder.messages[0].text, "Unsupported shell type in the orbital data");
        EXPECT_EQ(o.orb.get_nbasis(), 0);
        EXPECT_FALSE(o.orb.get_abinitio());
        EXPECT_EQ(o.orb.compute_gauss_value(0.3, -0.2, 0.1), 0.0);
    }
}

TEST(OrbDataGauss, ShellsOfManyPrimitivesKeepThemAll)
{
    Origin o;
    OrbData& orb = o.orb;
    const int n = 25;
    orb.set_nbasis(1);
    orb.set_nshell(1);
    orb.set_nprim(n);
    orb.allocate_tmptype();
    orb.allocate_tmpatom();
    orb.allocate_tmpprim();
    orb.allocate_tmpexpon();
    orb.allocate_tmpcoeff();
    orb.set_tmptype(0, 0);
    orb.set_tmpatom(0, 1);
    // One shell owns all 25 primitives, whose exponents and coefficients lie one after another in
    // the arrays. An S shell needs no p coefficients, so that array is not allocated.
    orb.set_tmpprim(0, n);
    double expect = 0.0;
    const double r2 = std::pow(0.4 * BOHR, 2);
    for (int p = 0; p < n; ++p) {
        const double a = 0.1 * (p + 1), c = 1.0 / (p + 1);
        orb.set_tmpexpon(p, a);
        orb.set_tmpcoeff(p, c);
        // The normalisation for exponent a is 0.71270547 * a^0.75. The largest a * r2 is 2.5 *
        // 0.571 = 1.43, far from the cut-off, so all 25 terms count and dropping one would show.
        expect += c * 0.71270547 * std::pow(a, 0.75) * std::exp(-a * r2);
    }
    orb.allocate_mo_coef();
    orb.set_coef(0, 0, 1.0);
    orb.process_gaussian_data();
    EXPECT_EQ(orb.get_gshell(0).nprim, n);
    EXPECT_NEAR(orb.compute_gauss_value(0.7, -0.2, 0.1), expect, 1e-14);
}

TEST(OrbDataGauss, BetaDataCopiesTheAlphaCoefficients)
{
    Origin o;
    // Set before loading, since load_checkpoint ends with the conversion and the flag has to be in
    // place by then.
    o.orb.set_BspinData(true);
    load_checkpoint(o.orb, {{-1, 1.0, 1.0, 1.0}}, 4, 3);
    EXPECT_TRUE(o.orb.get_aspin());
    // With four functions and three orbitals the matrix is not square, so a copy that confused its
    // two sizes could misplace the diagonal entry.
    EXPECT_EQ(o.orb.get_acoef(3, 2), 0.0);
    EXPECT_EQ(o.orb.get_acoef(2, 2), 1.0);
}

TEST(OrbDataGauss, FewerOrbitalsThanFunctionsStillVisitsEveryRecord)
{
    // Ten functions, nine independent: the last function still counts.
    Origin o;
    std::vector<Shell> shells = {{0, 1.0, 1.0}, {1, 1.0, 1.0}, {2, 1.0, 1.0}};
    load_checkpoint(o.orb, shells, 10, 9);
    // Allocating again clears the unit matrix from the load. Otherwise the 1 at row 0 of orbital 0
    // would add the S function to the expected value.
    o.orb.allocate_mo_coef();
    o.orb.set_coef(9, 0, 1.0);  // the last D function, dyz
    o.orb.set_MO(0);
    const double y = 0.5 * BOHR, z = 0.5 * BOHR;
    // The point lies 0.5 angstrom from the atom along y and z and level with it in x; 2.850821881
    // is 4 * 0.71270547, the factor of yz at exponent 1.
    const double expect = 2.850821881 * y * z * std::exp(-(y * y + z * z));
    EXPECT_NEAR(o.orb.compute_gauss_value(0.3, 0.3, 0.6), expect, 1e-12);
}
