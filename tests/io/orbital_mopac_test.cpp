// Orbitals of MOPAC results: the Slater basis of the auxiliary file and
// the minimal basis of the listings, read by their readers.

#include "model/atom.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/refdata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Bohr per angstrom. The grid steps are in angstroms and the orbital values in atomic units, so a
// cell's volume needs this factor three times.
constexpr double BOHR = 1.8897261635610907;

std::string mopac_fixture(const std::string& name) { return test_data_dir() + "/model/mopac/" + name; }

// Sum of the grid's values times the volume of one cell (bohr^3).
double integral(const OrbData& o, bool squared)
{
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    double sum = 0.0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const double v = o.get_array(i, j, k);
                sum += squared ? v * v : v;
            }
    return sum * o.get_xinc() * o.get_yinc() * o.get_zinc() * BOHR * BOHR * BOHR;
}

}  // namespace

TEST(MopacOrbitals, AuxOrbitalsAreNormalisedAndTheDensityHoldsTheValenceElectrons)
{
    QmModel m;
    {
        m.finfo.read_auxfile(mopac_fixture("water_pm7.aux"), 1);
    }
    OrbData& o = m.orbdata;
    // Oxygen brings s, px, py and pz, each hydrogen one s: 4 + 2 = 6. Only valence electrons
    // count, 6 + 1 + 1 = 8.
    ASSERT_EQ(o.get_slater_count(), 6);
    ASSERT_EQ(o.get_nelec(), 8);
    // The spacing fixes the grid's size, so it has to be set before the array is allocated.
    o.set_limits(0.05);
    o.allocate_array();
    // Eight electrons fill orbitals 0 to 3 in pairs. Each squared orbital must integrate to one,
    // within the 1 percent allowed for the finite grid.
    for (int k = 0; k < 4; ++k) {
        o.set_MO(k);
        o.calculate();
        EXPECT_NEAR(integral(o, true), 1.0, 0.01) << "orbital " << k;
    }
    // From here calculate fills the grid with the density instead of the orbital chosen last. The
    // density is summed unsquared and can't be negative.
    o.set_Density(true);
    o.calculate();
    EXPECT_NEAR(integral(o, false), 8.0, 0.08);
    EXPECT_GE(o.get_minval(), 0.0);
}

TEST(MopacOrbitals, ListingsCarryTheExponentsOfTheirMethod)
{
    struct Case {
        const char* file;
        double carbon_s;
    };
    const Case cases[] = {{"h2co_am1.out", 1.808665}, {"h2co_mndo.out", 1.787537}, {"h2co_pm3.out", 1.565085}};
    for (const Case& c : cases) {
        QmModel m;
        m.finfo.read_mopac_log(mopac_fixture(c.file), 1);
        const OrbData& o = m.orbdata;
        ASSERT_EQ(m.atom().get_natom(), 4) << c.file;
        ASSERT_EQ(m.atom().get_atomnum(0), 6);
        EXPECT_NEAR(o.get_zs(0), c.carbon_s, 1e-6) << c.file;
        // Carbon and oxygen have four functions each and the two hydrogens one each, which makes
        // 10. The valence electrons are 4 + 6 + 2 = 12.
        EXPECT_EQ(o.get_nbasis(), 10);
        EXPECT_EQ(o.get_nelec(), 12);
        EXPECT_FALSE(o.get_abinitio());
        // A listing leaves the Slater store empty; its orbitals are evaluated over the Gaussian
        // expansion.
        EXPECT_EQ(o.get_slater_count(), 0);
    }
}

// The STO-3G expansion against the same coefficients over exact normalised
// Slater functions, away from the nuclei where the Gaussians cannot follow
// the cusp.
TEST(MopacOrbitals, MinimalBasisFollowsTheSlaterFunctionsItExpands)
{
    QmModel m;
    {
        m.finfo.read_mopac_log(mopac_fixture("h2co_am1.out"), 1);
    }
    OrbData& semi = m.orbdata;
    const Atom& atom = m.atom();
    // Uses the same atoms as the store under test, so both get the same grid and can be compared
    // point by point.
    OrbData exact(&m.model.atom);
    const int n = semi.get_nbasis();
    exact.set_nbasis(n);
    exact.allocate_slater(n);
    // Numbers the functions in the listing's order, atom by atom with s before px, py and pz. The
    // coefficients are copied by this number, so another order would pair them with the wrong
    // functions.
    int b = 0;
    for (int a = 0; a < atom.get_natom(); ++a) {
        const bool hydrogen = atom.get_atomnum(a) == 1;
        exact.addSlater(a, hydrogen ? 0 : 1, 0, semi.get_zs(a), b++);
        if (!hydrogen)
            for (int type = 1; type <= 3; ++type)
                exact.addSlater(a, 0, type, semi.get_zp(a), b++);
    }
    ASSERT_EQ(b, n);
    exact.allocate_mo_coef();
    for (int f = 0; f < n; ++f)
        for (int mo = 0; mo < n; ++mo)
            exact.set_coef(mo, f, semi.get_coef(f, mo));  // the Slater path reads (orbital, function)

    for (OrbData* o : {&semi, &exact}) {
        o->set_limits(0.1);
        o->allocate_array();
    }
    int nx, ny, nz;
    semi.get_limits(&nx, &ny, &nz);
    // Occupied orbitals only: 12 electrons give 0 to 5.
    for (int mo = 0; mo < semi.get_nelec() / 2; ++mo) {
        semi.set_MO(mo);
        exact.set_MO(mo);
        semi.calculate();
        exact.calculate();
        double difference = 0.0, size = 0.0;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    // The 0.1 repeats the spacing given to set_limits; changing one alone would
                    // move the excluded spheres away from the nuclei.
                    const double x = semi.get_xori() + i * 0.1, y = semi.get_yori() + j * 0.1,
                                 z = semi.get_zori() + k * 0.1;
                    bool near = false;
                    for (int a = 0; a < atom.get_natom(); ++a) {
                        const double dx = x - atom.get_x(a), dy = y - atom.get_y(a), dz = z - atom.get_z(a);
                        // 0.09 is 0.3 squared: points closer than 0.3 angstrom to any nucleus are
                        // left out.
                        near = near || dx * dx + dy * dy + dz * dz < 0.09;
                    }
                    if (near)
                        continue;
                    const double d = semi.get_array(i, j, k) - exact.get_array(i, j, k);
                    difference += d * d;
                    size += exact.get_array(i, j, k) * exact.get_array(i, j, k);
                }
        ASSERT_GT(size, 0.0);
        // Root of the summed squared differences over the summed squares of the exact orbital, so
        // 0.03 means 3 percent of the orbital's size.
        EXPECT_LT(std::sqrt(difference / size), 0.03) << "orbital " << mo;
    }
}

TEST(MopacOrbitals, AListingReadAfterAnAuxFileIsEvaluatedOverItsOwnBasis)
{
    QmModel m, fresh;
    m.finfo.read_auxfile(mopac_fixture("water_pm7.aux"), 1);
    // Makes sure there are Slater functions to leave behind; otherwise the test would prove
    // nothing.
    ASSERT_GT(m.orbdata.get_slater_count(), 0);
    m.atom().init();  // a new structure without File New
    m.finfo.read_mopac_log(mopac_fixture("h2co_am1.out"), 1);
    fresh.finfo.read_mopac_log(mopac_fixture("h2co_am1.out"), 1);
    EXPECT_EQ(m.orbdata.get_slater_count(), 0);
    for (OrbData* o : {&m.orbdata, &fresh.orbdata}) {
        o->set_limits(0.3);
        o->allocate_array();
        // The highest occupied orbital, as 12 electrons fill 0 to 5.
        o->set_MO(5);
        o->calculate();
    }
    // Two empty grids would also compare equal, so the fresh one must hold real values first. Both
    // models then do the same arithmetic, which is why exact equality is asked for.
    EXPECT_GT(fresh.orbdata.get_maxval(), 0.05);
    EXPECT_EQ(m.orbdata.get_maxval(), fresh.orbdata.get_maxval());
    EXPECT_EQ(m.orbdata.get_minval(), fresh.orbdata.get_minval());
}

// An atomic orbital of a type the Slater basis does not know is left out;
// the others keep their own coefficient columns.
TEST(MopacOrbitals, AnUnknownOrbitalTypeMovesNoCoefficients)
{
    std::ifstream in(mopac_fixture("water_pm7.aux"));
    std::stringstream text;
    text << in.rdbuf();
    std::string edited = text.str();
    const std::string types = "  S PX PY PZ  S  S ";
    // Without a match, replace would throw instead of giving a readable failure. The new text has
    // the same length, so nothing after it in the file moves.
    ASSERT_NE(edited.find(types), std::string::npos);
    edited.replace(edited.find(types), types.size(), "  S PX PY FZ  S  S ");
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/edited.aux";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path) << edited;

    QmModel original, unknown;
    original.finfo.read_auxfile(mopac_fixture("water_pm7.aux"), 1);
    unknown.finfo.read_auxfile(path, 1);
    ASSERT_EQ(unknown.orbdata.get_slater_count(), 5);
    // Column 3 belonged to the unknown function. The hydrogens must keep 4 and 5; numbered without
    // the gap they would use 3 and 4, the coefficients of their neighbours.
    const int columns[5] = {0, 1, 2, 4, 5};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(static_cast<int>(unknown.orbdata.get_slater(r).index), columns[r]);
    // In the plane of the oxygen the missing pz adds nothing anyway.
    const Atom& a = original.atom();
    for (int mo = 0; mo < 6; ++mo) {
        original.orbdata.set_MO(mo);
        unknown.orbdata.set_MO(mo);
        // Close to a hydrogen, where a shifted hydrogen coefficient would change the value
        // clearly.
        const double x = a.get_x(1) + 0.1, y = a.get_y(1) - 0.2, z = a.get_z(0);
        EXPECT_NEAR(unknown.orbdata.compute_slater_value(x, y, z), original.orbdata.compute_slater_value(x, y, z),
                    1e-12)
            << mo;
    }
}
