/*
 * Checks the semi-empirical side of OrbData: the exponent tables and the orbitals built from them.
 * Exponents looked up with get_mndodata are stored per atom beside a coefficient matrix, then
 * evaluated at a point by mosemi_value or on a grid by calculate, both for the orbital chosen with
 * set_MO. Expected values are worked out independently, from a three-Gaussian expansion for
 * hydrogen and from a Slater function for bromine. The remaining tests cover atoms that add
 * nothing, elements that are refused and data left from an earlier load.
 */
#include "model/orbdata.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

// The exponent tables against the AO_ZETA that mopac prints under AM1 (1),
// MNDO (2) and PM3 (3); written by tools/make_mopac_zeta.py.
TEST(OrbDataSemi, ExponentsEqualThoseMopacPrints)
{
    std::ifstream in(test_data_dir() + "/model/mopac_ao_zeta.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int method = 0, z = 0;
        double s = 0.0, p = 0.0;
        fields >> method >> z >> s >> p;
        // No exponent is negative, so a -1 that survives the call shows that an output was not
        // written.
        double zs = -1.0, zp = -1.0;
        OrbData::get_mndodata(method, z, &zs, &zp);
        // Half a unit in the fourth decimal, with a little room for rounding.
        EXPECT_NEAR(zs, s, 5.0001e-5) << method << " " << z;
        EXPECT_NEAR(zp, p, 5.0001e-5) << method << " " << z;
        ++rows;
    }
    // Guards against a file that is empty or cut short, with which the loop would pass without
    // testing enough.
    EXPECT_EQ(rows, 27);
}

TEST(OrbDataSemi, TablesHoldSinglePrecisionAndZeroWhereNothingIsListed)
{
    struct Case {
        int method, z;
        double s, p;
    } cases[] = {
        {1, 6, 1.808665, 1.685116}, {2, 6, 1.787537, 1.787537}, {3, 6, 1.565085, 1.842345},
        {2, 1, 1.331967, 0.0},      {3, 3, 0.0, 0.0},           {3, 5, 0.0, 0.0},
        {1, 12, 0.0, 0.0},          {2, 12, 0.0, 0.0},          {3, 12, 0.698552, 1.483453},
        {0, 6, 0.0, 0.0},           {4, 6, 0.0, 0.0},           {2, 2, 0.0, 0.0},
        {3, 150, 0.0, 0.0},         {3, -1, 0.0, 0.0},          {2, 35, 3.854302, 2.1992092},
    };
    // The expected numbers go through float first because the comparison is exact: 1.808665 as a
    // double differs from the same number stored in single precision. Unknown methods (0 and 4)
    // and atomic numbers outside the table (-1 and 150) must write zeros, not leave the -1.
    for (const Case& c : cases) {
        double zs = -1.0, zp = -1.0;
        OrbData::get_mndodata(c.method, c.z, &zs, &zp);
        EXPECT_EQ(zs, static_cast<double>(static_cast<float>(c.s))) << c.method << " " << c.z;
        EXPECT_EQ(zp, static_cast<double>(static_cast<float>(c.p))) << c.method << " " << c.z;
    }
}

namespace {

constexpr double BOHR = 1.8897261635610907;
const double PI = std::acos(-1.0);
// The 1s expansion for a Slater exponent of 1.
const double ALPHA_1S[3] = {2.22766, 0.405771, 0.109818};
// Contraction coefficients for the exponents above. For another Slater exponent zeta, the Gaussian
// exponents are multiplied by zeta^2 and these stay as they are.
const double S_1S[3] = {0.154329, 0.535328, 0.444635};

// Minimal-basis data of the model's atoms under a method, coefficients
// coef(b, mo) = c(b, mo).
void load_semi(OrbData& o, const Atom& atom, int method, int functions,
               const std::function<double(int, int)>& c)
{
    o.set_nbasis(functions);
    // Comes before the coefficients and exponents are stored, and takes the atom count because the
    // exponents are held per atom.
    o.allocate_mopac_data(atom.get_natom());
    for (int b = 0; b < functions; ++b)
        for (int mo = 0; mo < functions; ++mo)
            o.set_coef(b, mo, c(b, mo));
    for (int a = 0; a < atom.get_natom(); ++a) {
        double zs, zp;
        OrbData::get_mndodata(method, atom.get_atomnum(a), &zs, &zp);
        o.set_zeta_s(a, zs);
        o.set_zeta_p(a, zp);
    }
}

// Makes orbital mo equal to function mo, so a test can pick out one function with set_MO.
double unit(int b, int mo) { return b == mo ? 1.0 : 0.0; }

}  // namespace

TEST(OrbDataSemi, HydrogenAtItsOwnPositionAndThePerAxisCutOff)
{
    auto m = build_model({{"H", 0.3, -0.2, 0.1}});
    OrbData o(&m->atom);
    load_semi(o, m->atom, 2, 1, [](int, int) { return 0.8; });
    // Rounded to single precision like the table entry; the double 1.331967 would differ by more
    // than the tolerance allows for.
    const double zeta = static_cast<float>(1.331967);
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
        sum += std::pow(ALPHA_1S[k], 0.75) * S_1S[k];
    // The scaled exponent is ALPHA_1S[k] * zeta^2, and its 0.75 power splits into ALPHA_1S[k]^0.75
    // * zeta^1.5, which is why zeta stands outside the sum.
    EXPECT_NEAR(o.mosemi_value(0.3, -0.2, 0.1), 0.8 * 0.71270547 * std::pow(zeta, 1.5) * sum, 1e-12);

    // An x offset that puts the tightest Gaussian past -19 on its own.
    const double a0 = ALPHA_1S[0] * zeta * zeta, a1 = ALPHA_1S[1] * zeta * zeta;
    // The first Gaussian reaches 19.5 and is dropped, while the second reaches 19.5 * 0.405771 /
    // 2.22766 = 3.55 and stays, so the expected sum starts at k = 1. The dropped term would be
    // about 8e-10, well above the tolerance of 1e-12.
    const double dx = std::sqrt(19.5 / a0);
    ASSERT_LT(a1 * dx * dx, 19.0);
    double expected = 0.0;
    for (int k = 1; k < 3; ++k) {
        const double a = ALPHA_1S[k] * zeta * zeta;
        expected += 0.8 * 0.71270547 * std::pow(zeta, 1.5) * std::pow(ALPHA_1S[k], 0.75) * S_1S[k] *
                    std::exp(-a * dx * dx);
    }
    EXPECT_NEAR(o.mosemi_value(0.3 + dx / BOHR, -0.2, 0.1), expected, 1e-12);
}

TEST(OrbDataSemi, GridEqualsPointValuesAndElementsWithoutExponentsKeepTheirRows)
{
    // Lithium and boron have no PM3 exponents: they add nothing and still
    // take four functions each, so hydrogen's function is number 8.
    auto m = build_model({{"Li", 0.0, 0.0, 0.0}, {"B", 1.6, 0.0, 0.0}, {"H", 0.5, 1.0, 0.2}, {"C", -0.9, 0.6, -0.4}});
    OrbData o(&m->atom);
    load_semi(o, m->atom, 3, 13, [](int b, int mo) { return std::sin(1.0 + 2 * b + 5 * mo); });
    o.set_limits(0.3);
    o.allocate_array();
    o.set_MO(2);
    // Uses the orbital from set_MO, as mosemi_value does, so the grid and the point values below
    // describe the same one.
    o.calculate();
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    const double scale = std::max(o.get_maxval(), -o.get_minval());
    ASSERT_GT(scale, 0.01);
    for (int i = 0; i < nx; i += 2)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                ASSERT_NEAR(o.get_array(i, j, k),
                            o.mosemi_value(o.get_xori() + i * 0.3, o.get_yori() + j * 0.3, o.get_zori() + k * 0.3),
                            1e-12 * scale);
    // Only hydrogen (row 8) and carbon (rows 9 to 12) contribute.
    OrbData only(&m->atom);
    // Rows 0 to 7 belong to lithium and boron and are zeroed here. Equal values show that those
    // rows add nothing in o, and that hydrogen still reads row 8 instead of moving up to row 0.
    load_semi(only, m->atom, 3, 13, [](int b, int mo) { return b >= 8 ? std::sin(1.0 + 2 * b + 5 * mo) : 0.0; });
    only.set_MO(2);
    EXPECT_NEAR(o.mosemi_value(0.4, 0.8, 0.1), only.mosemi_value(0.4, 0.8, 0.1), 1e-14);
    EXPECT_NE(o.mosemi_value(0.4, 0.8, 0.1), 0.0);
}

TEST(OrbDataSemi, MoreThanFiftyAtomsAreAllEvaluated)
{
    std::vector<ModelAtom> chain;
    for (int a = 0; a < 60; ++a)
        chain.push_back({"H", 3.0 * a, 0.0, 0.0});
    auto m = build_model(chain);
    OrbData o(&m->atom), one(&m->atom);
    load_semi(o, m->atom, 1, 60, unit);
    load_semi(one, m->atom, 1, 60, unit);
    o.set_MO(59);
    one.set_MO(0);
    // Atom 59 sits at 59 * 3.0 = 177 angstrom. Its value 0.1 angstrom away must equal that of atom
    // 0 at the same offset, since the unit matrix leaves one atom in each orbital.
    EXPECT_GT(o.mosemi_value(177.0, 0.1, 0.0), 0.01);
    EXPECT_NEAR(o.mosemi_value(177.0, 0.1, 0.0), one.mosemi_value(0.0, 0.1, 0.0), 1e-14);
}

TEST(OrbDataSemi, HeavierMainGroupAtomsAreNormalisedSlaterFunctions)
{
    // Bromine (4 functions, row 4) under AM1: s and p as Slater functions
    // of principal quantum number 4.
    auto m = build_model({{"Br", 0.1, 0.2, -0.3}});
    double zs, zp;
    OrbData::get_mndodata(1, 35, &zs, &zp);
    const double x = 0.6, y = -0.1, z = 0.4;
    const double dx = (x - 0.1) * BOHR, dy = (y - 0.2) * BOHR, dz = (z + 0.3) * BOHR;
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    auto radial = [r](double zeta) {
        // The normalised radial part (2 zeta)^n * sqrt(2 zeta / (2n)!) * r^(n-1) * exp(-zeta r)
        // for n = 4, where (2n)! = 8! = 40320. The factors added below are the angular parts, 1/(2
        // sqrt(pi)) for s and sqrt(3/(4 pi)) * x/r for p.
        return std::pow(2 * zeta, 4) * std::sqrt(2 * zeta / 40320.0) * r * r * r * std::exp(-zeta * r);
    };
    const double expected[4] = {radial(zs) * 0.5 / std::sqrt(PI), radial(zp) * std::sqrt(3 / (4 * PI)) * dx / r,
                                radial(zp) * std::sqrt(3 / (4 * PI)) * dy / r,
                                radial(zp) * std::sqrt(3 / (4 * PI)) * dz / r};
    for (int f = 0; f < 4; ++f) {
        OrbData o(&m->atom);
        load_semi(o, m->atom, 1, 4, unit);
        o.set_MO(f);
        EXPECT_NEAR(o.mosemi_value(x, y, z), expected[f], 1e-12) << f;
    }
}

TEST(OrbDataSemi, ElementsWithDFunctionsOrWithoutABasisAreRefused)
{
    for (const char* element : {"Fe", "Sn", "Hg"}) {
        auto m = build_model({{"C", 0.0, 0.0, 0.0}, {element, 2.0, 0.0, 0.0}});
        OrbData o(&m->atom);
        load_semi(o, m->atom, 3, 13, unit);
        o.set_limits(0.5);
        o.allocate_array();
        // A value planted before the call, so that the 0 read afterwards shows that a refusal
        // clears the grid and does not just leave it alone.
        o.set_array(3, 3, 3, 1.0);
        MessageRecorder recorder;
        o.calculate();
        ASSERT_EQ(recorder.messages.size(), 1u) << element;
        EXPECT_EQ(recorder.messages[0].title, "Processing Orbital Data");
        EXPECT_EQ(recorder.messages[0].text, std::string("No semi-empirical orbitals for element ") + element + ".");
        EXPECT_EQ(o.get_array(3, 3, 3), 0.0);
        EXPECT_EQ(o.get_maxval(), 0.0);
        EXPECT_EQ(o.get_minval(), 0.0);
        EXPECT_EQ(o.mosemi_value(0.1, 0.1, 0.1), 0.0);
        o.set_Density(true);
        // Eight electrons fill four orbitals, yet the point evaluation and the density run
        // together add a single message, not one per orbital.
        o.set_nelec(8);
        o.calculate();
        EXPECT_EQ(recorder.messages.size(), 2u) << element;
        EXPECT_EQ(o.get_maxval(), 0.0);
    }
}

TEST(OrbDataSemi, MinimalBasisDataDropTheSlaterRecordsOfAnEarlierRead)
{
    auto m = build_model({{"H", 0.0, 0.0, 0.0}});
    OrbData o(&m->atom), fresh(&m->atom);
    o.set_nbasis(1);
    o.allocate_slater(1);
    o.addSlater(0, 0, 0, 3.0, 0);
    ASSERT_EQ(o.get_slater_count(), 1);
    load_semi(o, m->atom, 1, 1, unit);
    load_semi(fresh, m->atom, 1, 1, unit);
    EXPECT_EQ(o.get_slater_count(), 0);
    for (OrbData* d : {&o, &fresh}) {
        d->set_limits(0.5);
        d->allocate_array();
        d->calculate();
    }
    // Both objects run the same calculation on the same atoms, so exact equality is expected; a
    // leftover Slater record would change the values in o.
    EXPECT_EQ(o.get_array(5, 5, 5), fresh.get_array(5, 5, 5));
    EXPECT_EQ(o.get_maxval(), fresh.get_maxval());
}
