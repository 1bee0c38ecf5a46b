/*
 * Checks what Finfo takes from GAMESS log files: geometry, energy, basis shells, orbitals,
 * vibrations and excited states. Each test reads a log into a QmModel and inspects its atoms,
 * orbital data and frequency data, along with the panel values and call counts that the model
 * records. Logs come from fixtures, from a fixture with one text replaced, or from a small log
 * built in code. The density test goes further and runs the grid calculation on the orbitals it
 * has read.
 */
#include "model/atom.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/refdata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string gamess_log(const std::string& name) { return test_data_dir() + "/io/gamess/" + name; }

// The z coordinates of the atoms, taken relative to the first atom (the
// reader fits the view box, which moves the molecule).
std::vector<double> relative_z(Atom& a)
{
    // With no atoms the loop does not run, so atom 0 is not asked for and the result is empty.
    std::vector<double> z;
    for (int i = 0; i < a.get_natom(); ++i)
        z.push_back(a.get_z(i) - a.get_z(0));
    return z;
}

// A copy of a fixture with one text replaced.
std::string edited(const QTemporaryDir& dir, const std::string& name, const std::string& from, const std::string& to)
{
    std::ifstream in(gamess_log(name));
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // Only the first occurrence is replaced. If the text is not in the fixture, find gives npos
    // and replace throws std::out_of_range, so a changed fixture cannot quietly turn an edited log
    // into a plain copy.
    s.replace(s.find(from), from.size(), to);
    // The name is fixed, so a second call with the same folder overwrites the first copy.
    const std::string path = dir.filePath("edited.log").toStdString();
    std::ofstream(path) << s;
    return path;
}

}  // namespace

TEST(GamessLog, EdgeCasesOfTheLogs)
{
    // The table pairs a log with its results; mo_calls is how often the reader must have called
    // for the orbital panel.
    struct Case {
        const char* file;
        std::vector<double> z;  // relative to atom 0
        double energy;
        bool unrestricted;
        int mo_calls;
    } cases[] = {
        // Last of three angstrom blocks.
        {"water_rhf_opt.log", {0.0, -0.5865, -0.5865}, -74.9659011143, false, 1},
        // The first bohr block, times 0.529.
        {"water_rhf_bohr.log", {0.0, (-0.8866615704 - 0.2216653926) * 0.529, (-0.8866615704 - 0.2216653926) * 0.529},
         -74.9620539296, false, 1},
        {"water_uhf.log", {0.0, (-0.8866615704 - 0.2216653926) * 0.529, (-0.8866615704 - 0.2216653926) * 0.529},
         -74.6, true, 1},
    };
    for (const Case& c : cases) {
        QmModel m;
        m.finfo.read_gamess(gamess_log(c.file), 1);
        ASSERT_EQ(m.atom().get_natom(), 3) << c.file;
        const std::vector<double> z = relative_z(m.atom());
        // The tight tolerance tells the conversion factors apart: 1.1083269630 bohr times 0.529 is
        // 0.586305, while a factor of 0.529177 would give 0.586501.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(z[i], c.z[i], 1e-9) << c.file << " " << i;
        EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_QM_ENERGY], c.energy) << c.file;
        EXPECT_EQ(m.orbdata.get_bspin(), c.unrestricted) << c.file;
        EXPECT_EQ(m.calls[Finfo::PANEL_MO], c.mo_calls) << c.file;
        EXPECT_TRUE(m.orbdata.get_abinitio());
        EXPECT_EQ(m.orbdata.get_nbasis(), 7);
        // S, L, S, S: 1 + 4 + 1 + 1 records, the L shell's p records with their own coefficients.
        ASSERT_EQ(m.orbdata.get_ngshell(), 7) << c.file;
        // Record 0 is the S shell of the first atom, and records 1 to 4 are the L shell split into
        // s, px, py and pz. Record 2 is therefore px, with an x power of 1, and records 5 and 6
        // belong to atoms 1 and 2.
        EXPECT_EQ(m.orbdata.get_gshell(1).index, 1);
        EXPECT_EQ(m.orbdata.get_gshell(2).xpow, 1);
        EXPECT_DOUBLE_EQ(m.orbdata.get_gshell(2).coeff[0], 0.155916274999);
        EXPECT_EQ(m.orbdata.get_gshell(6).atom, 2);
    }
}

// Orbitals are printed five to a block, so seven of them leave two columns for the second block.
// Orbital 4 is the last column of the first block, while 5 and 6 can only be right if the reader
// carries its column offset over. The first index of get_coef is the basis function, the second
// the orbital.
TEST(GamessLog, SevenFunctionsGiveAShortSecondBlock)
{
    QmModel m;
    m.finfo.read_gamess(gamess_log("water_rhf_opt.log"), 1);
    const OrbData& o = m.orbdata;
    EXPECT_DOUBLE_EQ(o.get_energy(0), -20.2516);
    EXPECT_DOUBLE_EQ(o.get_energy(6), 0.6927);
    EXPECT_DOUBLE_EQ(o.get_coef(2, 4), 1.0);
    EXPECT_DOUBLE_EQ(o.get_coef(6, 6), 0.814618);
    EXPECT_DOUBLE_EQ(o.get_coef(4, 5), -0.763479);
}

TEST(GamessLog, UnrestrictedLogFillsAlphaAndBetaTables)
{
    QmModel m;
    m.finfo.read_gamess(gamess_log("water_uhf.log"), 1);
    const OrbData& o = m.orbdata;
    EXPECT_DOUBLE_EQ(o.get_energy(0), -20.25);  // alpha energies
    EXPECT_DOUBLE_EQ(o.get_energy(6), 0.625);
    EXPECT_DOUBLE_EQ(o.get_acoef(0, 0), 0.9911);
    // The general coefficient table must hold the alpha set after reading, not the beta set that
    // is also in the log.
    EXPECT_DOUBLE_EQ(o.get_coef(0, 0), 0.9911);
    EXPECT_DOUBLE_EQ(o.get_bcoef(0, 0), 0.9922);
    // Element (6, 6) lies in the last row of the short second block, so the beta table has to be
    // filled to its end.
    EXPECT_DOUBLE_EQ(o.get_bcoef(6, 6), 0.8122);
    EXPECT_DOUBLE_EQ(o.get_acoef(3, 6), 0.9511);
    EXPECT_EQ(o.get_nelec(), 9);
}

TEST(GamessLog, EigenvectorsOnlyForHessianRuns)
{
    QmModel hessian;
    hessian.finfo.read_gamess(gamess_log("water_hessian.log"), 1);
    EXPECT_DOUBLE_EQ(hessian.orbdata.get_energy(1), -1.2575);
    EXPECT_EQ(hessian.calls[Finfo::PANEL_MO], 1);

    QTemporaryDir dir;
    QmModel energy;
    // The trailing blank makes the new text as long as RUNTYP=HESSIAN, so what follows it in the
    // line keeps its column.
    energy.finfo.read_gamess(edited(dir, "water_hessian.log", "RUNTYP=HESSIAN", "RUNTYP=ENERGY "), 1);
    // The same orbitals are still in the log, but for another run type the energy stays 0 and the
    // orbital panel is not called for.
    EXPECT_EQ(energy.orbdata.get_energy(1), 0.0);
    EXPECT_EQ(energy.calls.count(Finfo::PANEL_MO), 0u);
}

// "17.13 I" is one imaginary mode: every mode keeps its frequency, its
// intensity and its displacement column together.
TEST(GamessLog, ImaginaryFrequenciesTakeNoSlotOfTheirOwn)
{
    QmModel m;
    m.finfo.read_gamess(gamess_log("water_hessian.log"), 1);
    const FreqData& f = m.freqdata;
    ASSERT_EQ(f.get_nvib(), 9);
    // Imaginary modes are stored as negative frequencies. If the "I" took a slot, the later values
    // would move up by one and no longer line up with their intensities.
    const double freq[9] = {-17.13, -10.23, 0.06, 0.14, 2.45, 20.11, 2170.0, 4140.0, 4391.0};
    const double inten[9] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 1.7, 0.8, 0.9};
    for (int k = 0; k < 9; ++k) {
        EXPECT_DOUBLE_EQ(f.get_frequency(k), freq[k]) << k;
        EXPECT_DOUBLE_EQ(f.get_intensity(k), inten[k]) << k;
        // Component r of mode k: 0.(r+1)(k+1), negative in the second block.
        for (int r = 0; r < 9; ++r) {
            // The column number starts again in the second block, hence k % 5. Mode 4, component 2
            // is 0.3 + 0.05 = 0.35, and mode 6, component 0 is -(0.1 + 0.02) = -0.12.
            const double v = (r + 1) / 10.0 + (k % 5 + 1) / 100.0;
            EXPECT_NEAR(f.get_normal_mode(k, r), k < 5 ? v : -v, 1e-12) << k << " " << r;
        }
    }
    EXPECT_EQ(m.calls[Finfo::PANEL_IR], 2);
}

TEST(GamessLog, ShellsOfEveryLetterAndTheTddftSections)
{
    QmModel m;
    m.finfo.read_gamess(gamess_log("formaldehyde_tddft.log"), 1);
    const OrbData& o = m.orbdata;
    EXPECT_EQ(o.get_nbasis(), 44);
    // One record is kept per cartesian function: S gives 1, L gives 4, D gives 6 and F gives 10.
    // Carbon has 1 + 4 + 4 + 6 = 15, oxygen 25 and the hydrogens 2 each, 44 in all.
    ASSERT_EQ(o.get_ngshell(), 44);
    // C: S 0, L 1-4, L 5-8, D 9-14; O: S 15, L 16-19, L 20-23, D 24-29, F 30-39; H 40, 41; H 42, 43.
    EXPECT_EQ(o.get_gshell(9).xpow, 2);
    EXPECT_EQ(o.get_gshell(14).index, 14);
    EXPECT_EQ(o.get_gshell(15).atom, 1);
    EXPECT_EQ(o.get_gshell(30).xpow, 3);
    EXPECT_EQ(o.get_gshell(33).xpow, 2);  // XXY, in GAMESS's order
    EXPECT_EQ(o.get_gshell(33).ypow, 1);
    EXPECT_EQ(o.get_gshell(35).xpow, 1);  // YYX
    EXPECT_EQ(o.get_gshell(35).ypow, 2);
    // The sum shows only that the last F record is of third order; the order of the records is
    // pinned by 30, 33 and 35.
    EXPECT_EQ(o.get_gshell(39).xpow + o.get_gshell(39).ypow + o.get_gshell(39).zpow, 3);
    EXPECT_EQ(o.get_gshell(40).atom, 2);
    EXPECT_EQ(o.get_gshell(43).atom, 3);
    ASSERT_EQ(m.atom().get_natom(), 4);
    // Both sections appended; a state at 0 eV and one without an energy are skipped.
    const FreqData& f = m.freqdata;
    ASSERT_EQ(f.get_nuvFreq(), 3);
    // Excitation energies in eV become wavelengths in nm as 1240 / E, so 3.875 eV gives 320, 7.75
    // eV gives 160 and 9.92 eV gives 125.
    EXPECT_DOUBLE_EQ(f.get_uvFreq(0), 1240.0 / 3.875);
    EXPECT_DOUBLE_EQ(f.get_uvFreq(1), 1240.0 / 7.75);
    EXPECT_DOUBLE_EQ(f.get_osc_strength(1), 0.04);
    EXPECT_DOUBLE_EQ(f.get_uvFreq(2), 1240.0 / 9.92);
    EXPECT_EQ(m.calls[Finfo::PANEL_UV], 2);
}

TEST(GamessLog, LogWithoutCoordinatesKeepsCountsAndBasisOnly)
{
    QTemporaryDir dir;
    QmModel m;
    // With the heading gone, the coordinate table is not recognised. The basis and the energy are
    // still read, but the excited states are not taken over and the data are not marked as ab
    // initio.
    m.finfo.read_gamess(edited(dir, "formaldehyde_tddft.log", "COORDINATES OF ALL ATOMS ARE (ANGS)", "GEOMETRY"), 1);
    EXPECT_EQ(m.atom().get_natom(), 0);
    EXPECT_EQ(m.orbdata.get_ngshell(), 44);
    EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_QM_ENERGY], -114.5);
    EXPECT_EQ(m.freqdata.get_nuvFreq(), 0);
    EXPECT_FALSE(m.orbdata.get_abinitio());
}

TEST(GamessLog, AMissingFileIsReported)
{
    QmModel m;
    MessageRecorder recorder;
    m.finfo.read_gamess("/nonexistent/x.log", 1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "Read Gamess");
    EXPECT_EQ(recorder.messages[0].text, "Error opening Gamess Log File.");
}

namespace {
// A helium atom with five functions: two orbital sets that end on their
// block count, and a vibration block with more values than modes.
std::string five_functions(const QTemporaryDir& dir)
{
    // Builds one orbital set with the given energy line. Its five columns fill exactly one block,
    // so the reader has to end the set on the number of basis functions and not on a short block.
    auto set = [](const char* energy) {
        std::string s = "          ------------------\n          MOLECULAR ORBITALS\n          ------------------\n\n"
                        "                      1          2          3          4          5\n";
        s += std::string("                  ") + energy + "\n                     A          A          A          A          A\n";
        for (int f = 1; f <= 5; ++f)
            s += "    " + std::to_string(f) + "  HE 1  S    0.1 0.2 0.3 0.4 0.5\n";
        return s + "\n";
    };
    std::string text = " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS =    5\n TOTAL NUMBER OF ATOMS = 1\n"
                       " COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE       X              Y              Z\n"
                       " ----------------------------------------\n HE          2.0   0.0   0.0   0.0\n\n";
    text += set("-1.0 -0.5 0.1 0.2 0.3");
    // The second set has very different energies, so a reader that let it overwrite the first
    // would show -9 in place of -1.
    text += set("-9.0 -9.0 9.0 9.0 9.0");
    // One atom has room for 3 modes, yet there are seven frequencies, six intensities and six
    // displacement columns; the counts differ so that each of the three lists has to be cut on its
    // own.
    text += "       FREQUENCY:    1.0  2.0  3.0  4.0  5.0 6.0 7.0\n"
            "    IR INTENSITY:    0.1  0.2  0.3  0.4  0.5 0.6\n\n"
            "  1   HE            X  1 2 3 4 5 6\n                   Y  1 2 3 4 5 6\n                   Z  1 2 3 4 5 6\n";
    const std::string path = dir.filePath("five.log").toStdString();
    std::ofstream(path) << text;
    return path;
}
}  // namespace

TEST(GamessLog, FirstOrbitalSetIsKeptAndExtraModesAreDropped)
{
    QTemporaryDir dir;
    QmModel m;
    m.finfo.read_gamess(five_functions(dir), 1);
    EXPECT_DOUBLE_EQ(m.orbdata.get_energy(0), -1.0);
    EXPECT_DOUBLE_EQ(m.orbdata.get_energy(4), 0.3);
    const FreqData& f = m.freqdata;
    ASSERT_EQ(f.get_nvib(), 3);
    EXPECT_DOUBLE_EQ(f.get_frequency(2), 3.0);
    EXPECT_DOUBLE_EQ(f.get_intensity(2), 0.3);
    // Column c holds c in the X, Y and Z rows alike, so mode 2 must show 3 whichever component is
    // asked for.
    EXPECT_DOUBLE_EQ(f.get_normal_mode(2, 1), 3.0);
}

// A spin-unrestricted doublet: five alpha and four beta electrons, and the
// density sums both sets, each orbital once.
TEST(GamessLog, UnrestrictedDensityCountsAlphaAndBetaElectrons)
{
    QTemporaryDir dir;
    QmModel m;
    m.finfo.read_gamess(edited(dir, "water_uhf.log", "SPIN MULTIPLICITY                            =    1",
                               "SPIN MULTIPLICITY                            =    2"),
                        1);
    OrbData& o = m.orbdata;
    // Nine electrons in a doublet split into (9 + 1) / 2 = 5 alpha and 4 beta.
    ASSERT_EQ(o.get_naelec(), 5);
    ASSERT_EQ(o.get_nbelec(), 4);
    // The step of 0.4 is used again below to turn grid indices into positions, so the two must
    // agree. The limits come first, then the array for them, then the calculation that fills it.
    o.set_limits(0.4);
    o.allocate_array();
    o.set_Density(true);
    o.calculate();
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    // The density is sampled at every third point along each axis before squares runs, as squares
    // overwrites the coefficients in the same OrbData.
    std::vector<double> density;
    for (int i = 0; i < nx; i += 3)
        for (int j = 0; j < ny; j += 3)
            for (int k = 0; k < nz; k += 3)
                density.push_back(o.get_array(i, j, k));
    // Sums the squares of the first count orbitals of one spin at the sampled points. It copies
    // that spin's table into the general coefficients, which compute_gauss_value is expected to
    // use, and visits the points in the same order as the density loop so that index p means the
    // same point in each list.
    auto squares = [&](bool beta, int count) {
        for (int b = 0; b < o.get_nbasis(); ++b)
            for (int mo = 0; mo < o.get_norb(); ++mo)
                o.set_coef(b, mo, beta ? o.get_bcoef(b, mo) : o.get_acoef(b, mo));
        std::vector<double> sum;
        for (int i = 0; i < nx; i += 3)
            for (int j = 0; j < ny; j += 3)
                for (int k = 0; k < nz; k += 3) {
                    double s = 0.0;
                    for (int mo = 0; mo < count; ++mo) {
                        o.set_MO(mo);
                        const double v = o.compute_gauss_value(o.get_xori() + i * 0.4, o.get_yori() + j * 0.4,
                                                               o.get_zori() + k * 0.4);
                        s += v * v;
                    }
                    sum.push_back(s);
                }
        return sum;
    };
    const std::vector<double> alpha = squares(false, 5), beta = squares(true, 4);
    double largest = 0.0;
    for (std::size_t p = 0; p < density.size(); ++p) {
        // The tolerance is absolute where the density is near zero and grows with it where it is
        // large.
        EXPECT_NEAR(density[p], alpha[p] + beta[p], 1e-12 * (1 + density[p])) << p;
        largest = std::max(largest, density[p]);
    }
    // Without this, a density that is zero throughout would agree with sums that are zero too.
    EXPECT_GT(largest, 0.1);
}

// Intensities and displacements before any frequency line have no mode
// table to go to: they are dropped, and nothing is written past the table.
TEST(GamessLog, ModesBeforeAnyFrequencyLineAreDropped)
{
    QTemporaryDir dir;
    // The new keyword has the length of the old one, so the columns behind it stay where they
    // were.
    const std::string path = edited(dir, "water_hessian.log", "FREQUENCY:", "FREQUENCX:");
    QmModel m;
    m.finfo.read_gamess(path, 1);
    EXPECT_EQ(m.freqdata.get_nvib(), 0);
    EXPECT_EQ(m.freqdata.get_mode_size(0), 0);
}
