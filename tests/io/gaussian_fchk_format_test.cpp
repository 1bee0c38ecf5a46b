/*
 * Checks what reading a formatted Gaussian checkpoint file leaves in a model: atoms, charges,
 * dipole, energy and orbital data. The tests start from an empty QmModel and read a fixture by
 * name through read_fchk or a path through finfo.read_gausfchk, then look at the model's atoms,
 * orbdata, panel values and call counts. Expected arrays are parsed separately by fchk_array, so
 * the reader is not judged by its own parsing. The coefficient layout is tested indirectly:
 * density rebuilds a density matrix from the stored orbitals, and expect_same compares it with the
 * one in the file.
 */
#include "model/atom.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/note_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns the bohr lengths of the file into the model's angstroms. EXPECT_DOUBLE_EQ allows only a
// few units in the last place, so this must agree with the reader's factor almost to the last
// digit.
constexpr double BOHR = 0.5291772484779358;

// The values of one real array of a checkpoint file, parsed here on its own.
std::vector<double> fchk_array(const std::string& path, const std::string& label)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The label has to start the line, and the first line that starts with it wins.
        if (line.compare(0, label.size(), label) != 0)
            continue;
        const int n = std::stoi(line.substr(line.find("N=") + 2));
        std::vector<double> values;
        double v;
        // Extraction runs across line ends, and the count stops it before the next label. An array
        // cut short gives fewer than n values, which shows up later as a size mismatch.
        while (static_cast<int>(values.size()) < n && in >> v)
            values.push_back(v);
        return values;
    }
    // A missing file or label gives an empty array, which the size checks of the callers turn into
    // a failure.
    return {};
}

// The lower triangle, row by row, of sum over the first n orbitals of C C^T
// taken from the store.
std::vector<double> density(const std::function<double(int, int)>& c, int nbasis, int n)
{
    // The order is (0,0), (1,0), (1,1), (2,0) and so on, the packed form in which the file stores
    // its density. 19 functions give 19 * 20 / 2 = 190 entries.
    std::vector<double> p;
    for (int i = 0; i < nbasis; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int m = 0; m < n; ++m)
                s += c(i, m) * c(j, m);
            p.push_back(s);
        }
    return p;
}

void expect_same(const std::vector<double>& a, const std::vector<double>& b, double tolerance)
{
    // Guards the indexing of b below. A fatal failure here leaves only this helper; the calling
    // test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        ASSERT_NEAR(a[k], b[k], tolerance) << k;
}

}  // namespace

TEST(GaussFchk, ClosedShellAtomsChargesDipoleAndOrbitals)
{
    QmModel m;
    // This fixture supplies the charges and dipole, while the expected coordinates and density
    // come from water_rhf.fchk, so the two files must describe the same geometry and orbitals.
    m.read_fchk("water_rhf_props.fchk");
    Atom& a = m.atom();
    ASSERT_EQ(a.get_natom(), 3);
    const std::vector<double> xyz = fchk_array(gaussian_fixture("water_rhf.fchk"), "Current cartesian coordinates");
    ASSERT_EQ(xyz.size(), 9u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(a.get_x(i), xyz[3 * i] * BOHR);
        EXPECT_DOUBLE_EQ(a.get_y(i), xyz[3 * i + 1] * BOHR);
        EXPECT_DOUBLE_EQ(a.get_z(i), xyz[3 * i + 2] * BOHR);
    }
    EXPECT_EQ(a.get_atomnum(0), 8);
    EXPECT_EQ(a.get_atomnum(2), 1);
    EXPECT_DOUBLE_EQ(a.get_charge(0), -0.8);
    EXPECT_DOUBLE_EQ(a.get_charge(1), 0.4);
    EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_DIP_X], 0.1);
    EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_DIP_Y], -0.2);  // a negative component is kept
    EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_DIP_Z], 0.7);
    // Neighbouring doubles near 76 are about 1.4e-14 apart, so the tolerance admits rounding but
    // not an energy cut to fewer digits.
    EXPECT_NEAR(m.panel[Finfo::PANEL_QM_ENERGY], -76.01050498823814, 1e-12);
    EXPECT_EQ(m.calls[Finfo::PANEL_MO], 1);

    const OrbData& o = m.orbdata;
    EXPECT_EQ(o.get_nbasis(), 19);
    EXPECT_EQ(o.get_norb(), 19);
    EXPECT_EQ(o.get_nelec(), 10);
    EXPECT_EQ(o.get_naelec(), 5);
    EXPECT_TRUE(o.get_abinitio());
    EXPECT_FALSE(o.get_BspinData());
    EXPECT_EQ(o.get_ngshell(), 19);
    // The coefficient layout: the file's own density from the stored orbitals.
    std::vector<double> p = density([&](int b, int mo) { return o.get_coef(b, mo); }, 19, 5);
    // Each of the five occupied orbitals holds two electrons, 10 in all, while density counts each
    // orbital once.
    for (double& v : p)
        v *= 2.0;
    expect_same(p, fchk_array(gaussian_fixture("water_rhf.fchk"), "Total SCF Density"), 1e-6);
}

TEST(GaussFchk, UnrestrictedFileKeepsBothSpins)
{
    QmModel m;
    m.read_fchk("oh_uhf.fchk");
    const OrbData& o = m.orbdata;
    ASSERT_EQ(m.atom().get_natom(), 2);
    EXPECT_TRUE(o.get_BspinData());
    EXPECT_TRUE(o.get_aspin());
    EXPECT_EQ(o.get_naelec(), 5);
    EXPECT_EQ(o.get_nbelec(), 4);
    const int n = o.get_nbasis();
    std::vector<double> pa = density([&](int b, int mo) { return o.get_acoef(b, mo); }, n, 5);
    const std::vector<double> pb = density([&](int b, int mo) { return o.get_bcoef(b, mo); }, n, 4);
    // With separate spins each orbital holds one electron, so the total is the plain sum of five
    // alpha and four beta orbitals, without the factor of two of the closed shell.
    for (std::size_t k = 0; k < pa.size(); ++k)
        pa[k] += pb[k];
    expect_same(pa, fchk_array(gaussian_fixture("oh_uhf.fchk"), "Total SCF Density"), 1e-6);
    // Pure d functions take five records.
    EXPECT_EQ(o.get_ngshell(), n);
    EXPECT_EQ(n, 19);
}

TEST(GaussFchk, IndependentCountSetsTheOrbitalCount)
{
    QmModel m;
    // Here there are fewer orbitals than basis functions, 18 against 19. A reader that took the
    // coefficients as a 19 by 19 block would go wrong; index 17 below is the last orbital.
    m.read_fchk("water_rhf_indep.fchk");
    const OrbData& o = m.orbdata;
    EXPECT_EQ(o.get_nbasis(), 19);
    EXPECT_EQ(o.get_norb(), 18);
    const std::vector<double> e = fchk_array(gaussian_fixture("water_rhf_indep.fchk"), "Alpha Orbital Energies");
    ASSERT_EQ(e.size(), 18u);
    EXPECT_DOUBLE_EQ(o.get_energy(17), e[17]);
    std::vector<double> p = density([&](int b, int mo) { return o.get_coef(b, mo); }, 19, 5);
    for (double& v : p)
        v *= 2.0;
    // The density of the full file still applies, because only the five occupied orbitals enter it
    // and the dropped orbital is not one of them.
    expect_same(p, fchk_array(gaussian_fixture("water_rhf.fchk"), "Total SCF Density"), 1e-6);
    // Every one of the 19 functions is a record the evaluators visit.
    EXPECT_EQ(o.get_ngshell(), 19);
}

TEST(GaussFchk, SecondFileBesideAKeptStructureLeavesTheOrbitalsAlone)
{
    QmModel m;
    m.read_fchk("water_rhf_props.fchk");
    // Both fixtures have 19 basis functions, so that count alone could not reveal an overwrite.
    // This coefficient, the 10 electrons against 9 in the second file, and the spin flag can.
    const double c = m.orbdata.get_coef(3, 4);
    m.read_fchk("oh_uhf.fchk");
    EXPECT_EQ(m.atom().get_natom(), 5);
    EXPECT_EQ(m.orbdata.get_nbasis(), 19);
    EXPECT_EQ(m.orbdata.get_nelec(), 10);
    EXPECT_FALSE(m.orbdata.get_BspinData());
    EXPECT_EQ(m.orbdata.get_coef(3, 4), c);
    // The count rises with the second read although the orbitals stay those of the first.
    EXPECT_EQ(m.calls[Finfo::PANEL_MO], 2);
    // The new atoms are bonded among themselves.
    EXPECT_EQ(m.atom().get_iat(3, 0), 4);
}

namespace {
// The fixture cut after `lines` lines.
std::string cut_fixture(const QTemporaryDir& dir, const std::string& name, int lines)
{
    std::ifstream in(gaussian_fixture(name));
    const std::string path = dir.filePath("cut.fchk").toStdString();
    std::ofstream out(path);
    std::string line;
    // Stops early if the fixture is shorter than asked. The stream closes on return, so the text
    // is on disk before the caller opens the path, which lasts as long as dir does.
    for (int k = 0; k < lines && std::getline(in, line); ++k)
        out << line << "\n";
    return path;
}
}  // namespace

TEST(GaussFchk, TruncatedArrayKeepsNoOrbitalData)
{
    QTemporaryDir dir;
    // Line 62 is the label of the alpha coefficients; the file ends 10 lines on.
    const std::string path = cut_fixture(dir, "water_rhf.fchk", 72);
    QmModel m;
    NoteCapture out;
    // The coefficient array would need 19 * 19 = 361 values, far more than ten lines hold. The
    // orbital data must then go as a whole, counts included, while the three atoms read earlier
    // stay.
    m.finfo.read_gausfchk(path, 1);
    EXPECT_NE(out.text().find("no orbital data kept"), std::string::npos);
    EXPECT_EQ(m.orbdata.get_nbasis(), 0);
    EXPECT_EQ(m.orbdata.get_norb(), 0);
    EXPECT_FALSE(m.orbdata.get_abinitio());
    EXPECT_EQ(m.atom().get_natom(), 3);
}

TEST(GaussFchk, CountsBeyondTheFileAreRefusedBeforeAllocating)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.fchk").toStdString();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Two values stand against an announced two billion, so a reader that
    // sized its arrays by the count would ask for gigabytes.
    std::ofstream(path) << "title\nSP RHF STO-3G\n"
                        << "Number of atoms                            I                1\n"
                        << "Number of basis functions                  I       2000000000\n"
                        << "Alpha Orbital Energies                     R   N=  2000000000\n"
                        << "  1.0  2.0\n";
    QmModel m;
    NoteCapture out;
    m.finfo.read_gausfchk(path, 1);
    EXPECT_NE(out.text().find("no orbital data kept"), std::string::npos);
    EXPECT_EQ(m.orbdata.get_nbasis(), 0);
}

TEST(GaussFchk, SmallDipoleComponentsAreZeroWhateverTheirSign)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("dipole.fchk").toStdString();
    // The first two components have the size 5e-5 with opposite signs and must both become zero,
    // while -1e-3 must survive. A cutoff that compared without the absolute value would drop the
    // last one too.
    std::ofstream(path) << "title\nSP RHF STO-3G\n"
                        << "Dipole Moment                              R   N=           3\n"
                        << "  5.00000000E-05 -5.00000000E-05 -1.00000000E-03\n";
    QmModel m;
    m.finfo.read_gausfchk(path, 1);
    EXPECT_EQ(m.panel[Finfo::PANEL_DIP_X], 0.0);
    EXPECT_EQ(m.panel[Finfo::PANEL_DIP_Y], 0.0);
    EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_DIP_Z], -1e-3);
    // The dipole is taken even though the file describes no atoms.
    EXPECT_EQ(m.atom().get_natom(), 0);
}

TEST(GaussFchk, AMissingFileIsReported)
{
    QmModel m;
    NoteCapture out;
    m.finfo.read_gausfchk("/nonexistent/x.fchk", 1);
    EXPECT_EQ(out.text(), "Error opening FCH file\n");
}

// The valence orbitals of the file, evaluated from its basis on a fine grid,
// are normalised: the basis records and the coefficient layout agree. (The
// oxygen 1s core is too narrow for any grid of the orbital display.)
TEST(GaussFchk, OrbitalsOfTheFileAreNormalisedOnTheGrid)
{
    for (const char* file : {"water_rhf.fchk", "oh_uhf.fchk"}) {
        QmModel m;
        m.read_fchk(file);
        OrbData& o = m.orbdata;
        const double step = 0.08;
        const int n = 131;
        o.set_limits(n, n, n);
        // The grid is centred on the origin: 130 steps of 0.08 from -5.2 end at +5.2 on each axis.
        o.set_xori(-5.2);
        o.set_yori(-5.2);
        o.set_zori(-5.2);
        o.set_xinc(step);
        o.set_yinc(step);
        o.set_zinc(step);
        o.allocate_array();
        // The volume of a grid cell in cubic bohr, the unit in which the orbitals are normalised:
        // (0.08 / 0.529)^3 is about 0.00346. Leaving the step in angstroms would make the sums too
        // small by a factor of nearly seven.
        const double dv = std::pow(step / BOHR, 3);
        for (int mo = 2; mo < 5; ++mo) {
            // Fills the grid array anew for this orbital, so the sum has to be finished before the
            // next call.
            o.compute_gauss(mo);
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k)
                        sum += std::pow(o.get_array(i, j, k), 2);
            EXPECT_NEAR(sum * dv, 1.0, 2e-3) << file << " orbital " << mo;
        }
    }
}
