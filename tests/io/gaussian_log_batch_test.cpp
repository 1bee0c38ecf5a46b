// The batch reader of Gaussian logs: one conformer's last geometry, last
// SCF energy, every frequency section and every shielding line go into the
// batch set, and nothing else changes. The logs are typed in Gaussian's
// printed layout for formaldehyde (4 atoms, 6 modes in two blocks).

#include "tests/io/finfo_fixture.h"
#include "tests/support/message_recorder.h"

#include "model/gcontrol.h"

#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
constexpr int NATOM = 4;
constexpr int MODES = 3 * NATOM - 6;

using Row = std::array<double, 4>;  // atomic number, x, y, z
const std::vector<Row> FORMALDEHYDE = {
    {6, 0.0, 0.0, -0.529}, {8, 0.0, 0.0, 0.677}, {1, 0.0, 0.937, -1.116}, {1, 0.0, -0.937, -1.116}};

std::vector<Row> shifted(double dz)
{
    std::vector<Row> rows = FORMALDEHYDE;
    for (Row& r : rows)
        r[3] += dz;
    return rows;
}

std::string number(double v, int width = 12, int decimals = 6)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, v);
    return buffer;
}

// An orientation block: "Standard" or "Input"; symmetric jobs print the
// atomic type column, some versions leave it out.
std::string orientation(const char* kind, const std::vector<Row>& rows, bool type_column = true)
{
    std::string s = std::string("                         ") + kind + " orientation:                         \n";
    const std::string rule = " ---------------------------------------------------------------------\n";
    s += rule + " Center     Atomic      Atomic             Coordinates (Angstroms)\n";
    s += " Number     Number       Type             X           Y           Z\n" + rule;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        s += "      " + std::to_string(i + 1) + "          " + std::to_string(static_cast<int>(rows[i][0]));
        s += type_column ? "           0   " : "   ";
        s += number(rows[i][1]) + number(rows[i][2]) + number(rows[i][3]) + "\n";
    }
    return s + rule;
}

std::string scf(double e) { return " SCF Done:  E(RB3LYP) =  " + number(e, 14, 7) + "     A.U. after   10 cycles\n"; }

// Mode k of a section: frequency base + 100k, intensity 10 + k, rotational
// strength -k / 10 when printed.
double freq_of(double base, int k) { return base + 100.0 * k; }
double ir_of(int k) { return 10.0 + k; }
double rot_of(int k) { return -0.1 * k; }

std::string frequencies(double base, bool vcd, int modes = MODES)
{
    std::string s = " Harmonic frequencies (cm**-1), IR intensities (KM/Mole), Raman scattering\n"
                    " activities (A**4/AMU), depolarization ratios for plane and unpolarized\n"
                    " incident light, reduced masses (AMU), force constants (mDyne/A),\n"
                    " and normal coordinates:\n";
    for (int first = 0; first < modes; first += 3) {
        const int n = std::min(3, modes - first);
        std::string head, sym, f, mass, ir, dip, rot, atoms = "  Atom  AN";
        for (int k = first; k < first + n; ++k) {
            head += "                      " + std::to_string(k + 1);
            sym += "                      A";
            f += number(freq_of(base, k), 23, 4);
            mass += number(1.5, 23, 4);
            ir += number(ir_of(k), 23, 4);
            dip += number(2.0, 23, 4);
            rot += number(rot_of(k), 23, 4);
            atoms += "      X      Y      Z  ";
        }
        s += head + "\n" + sym + "\n Frequencies -- " + f + "\n Red. masses -- " + mass + "\n";
        s += " IR Inten    -- " + ir + "\n";
        if (vcd)
            s += " Dip. str.   -- " + dip + "\n Rot. str.   -- " + rot + "\n";
        s += atoms + "\n";
        for (int a = 0; a < NATOM; ++a) {
            s += "     " + std::to_string(a + 1) + "   6";
            for (int k = 0; k < n; ++k)
                s += "     0.10   0.20   0.30";
            s += "\n";
        }
    }
    return s + "\n -------------------\n - Thermochemistry -\n -------------------\n";
}

std::string shielding(int atom, const char* symbol, double value)
{
    return "      " + std::to_string(atom) + "  " + symbol + "    Isotropic =  " + number(value, 10, 4) +
           "   Anisotropy =    46.7021\n";
}

const std::string HEAD = " Entering Gaussian System, Link 0=g16\n #p b3lyp/6-31g(d) opt freq\n\n formaldehyde\n";

// A set of formaldehyde with two conformers whose every value is marked.
struct BatchSet {
    FinfoModel m;
    gControl set{&m.model.atom};
    QTemporaryDir dir;
    BatchSet()
    {
        set.set_natom(NATOM);
        set.set_nconformer(2);
        for (int c = 0; c < 2; ++c) {
            set.set_qm_energy(c, 7.0);
            for (int i = 0; i < NATOM; ++i) {
                set.set_conformer_coordinates(c, i, 7.0, 7.0, 7.0);
                set.set_conformer_nmrShift(c, i, 7.0);
            }
            for (int k = 0; k < 3 * NATOM; ++k) {
                set.set_conformer_frequency(c, k, 7.0);
                set.set_conformer_ir_intensity(c, k, 7.0);
                set.set_conformer_rot_strength(c, k, 7.0);
            }
        }
    }
    void read(const std::string& text, int conformer = 1)
    {
        const std::string path = dir.filePath("job.log").toStdString();
        std::ofstream(path) << text;
        m.finfo.read_gausslog_batch(path, &set, conformer);
    }
    void expect_geometry(int c, const std::vector<Row>& rows)
    {
        for (int i = 0; i < NATOM; ++i) {
            EXPECT_DOUBLE_EQ(set.get_conformer_xcoord(c, i), rows[i][1]) << i;
            EXPECT_DOUBLE_EQ(set.get_conformer_ycoord(c, i), rows[i][2]) << i;
            EXPECT_DOUBLE_EQ(set.get_conformer_zcoord(c, i), rows[i][3]) << i;
        }
    }
    // Conformer 0 is never named in these tests: still all 7.
    void expect_other_untouched()
    {
        EXPECT_EQ(set.get_qm_energy(0), 7.0);
        for (int k = 0; k < 3 * NATOM; ++k)
            EXPECT_EQ(set.get_conformer_frequency(0, k), 7.0);
        EXPECT_EQ(set.get_conformer_xcoord(0, 0), 7.0);
    }
};
}  // namespace

// An optimisation and frequency job: the last of its geometries and energies,
// and every block of a log without rotational strengths on modes of its own.
TEST(GaussLogBatch, OptimisationKeepsTheLastGeometryAndEnergyAndFillsEveryMode)
{
    BatchSet b;
    MessageRecorder boxes;
    b.read(HEAD + orientation("Input", shifted(0.5)) + orientation("Standard", shifted(0.2)) + scf(-114.4) +
           orientation("Input", shifted(0.4)) + orientation("Standard", FORMALDEHYDE) + scf(-114.5012345) +
           frequencies(1000.0, false));
    EXPECT_TRUE(boxes.messages.empty());
    b.expect_geometry(1, FORMALDEHYDE);
    EXPECT_DOUBLE_EQ(b.set.get_qm_energy(1), -114.5012345);
    for (int k = 0; k < MODES; ++k) {
        EXPECT_DOUBLE_EQ(b.set.get_conformer_frequency(1, k), freq_of(1000.0, k)) << k;
        EXPECT_DOUBLE_EQ(b.set.get_conformer_ir_intensity(1, k), ir_of(k)) << k;
        EXPECT_EQ(b.set.get_conformer_rot_strength(1, k), 7.0) << k;
    }
    // The six translations and rotations keep what the set held.
    for (int k = MODES; k < 3 * NATOM; ++k)
        EXPECT_EQ(b.set.get_conformer_frequency(1, k), 7.0) << k;
    b.expect_other_untouched();
}

TEST(GaussLogBatch, VcdLogFillsTheRotationalStrengths)
{
    BatchSet b;
    b.read(HEAD + orientation("Standard", FORMALDEHYDE) + scf(-114.5) + frequencies(500.0, true));
    for (int k = 0; k < MODES; ++k) {
        EXPECT_DOUBLE_EQ(b.set.get_conformer_frequency(1, k), freq_of(500.0, k)) << k;
        EXPECT_DOUBLE_EQ(b.set.get_conformer_ir_intensity(1, k), ir_of(k)) << k;
        EXPECT_DOUBLE_EQ(b.set.get_conformer_rot_strength(1, k), rot_of(k)) << k;
    }
}

// A job run without symmetry prints its input orientation only; where both
// are printed the standard one counts; the type column may be missing.
TEST(GaussLogBatch, GeometryBlockChoice)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"no symmetry", HEAD + orientation("Input", shifted(0.3)) + scf(-1.0) + orientation("Input", FORMALDEHYDE) +
                            scf(-2.0),
         FORMALDEHYDE},
        {"standard over input", HEAD + orientation("Input", shifted(0.3)) + orientation("Standard", FORMALDEHYDE) +
                                    orientation("Input", shifted(0.6)) + scf(-2.0),
         FORMALDEHYDE},
        {"no type column", HEAD + orientation("Standard", shifted(0.1), false) + scf(-2.0), shifted(0.1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchSet b;
        b.read(c.text);
        b.expect_geometry(1, c.expected);
        EXPECT_DOUBLE_EQ(b.set.get_qm_energy(1), -2.0);
    }
}

// Without any orientation nothing is read, not even the energy.
TEST(GaussLogBatch, LogWithoutGeometryReadsNothing)
{
    BatchSet b;
    MessageRecorder boxes;
    b.read(HEAD + scf(-114.5) + frequencies(500.0, true) + shielding(1, "C", 90.0));
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(b.set.get_qm_energy(1), 7.0);
    EXPECT_EQ(b.set.get_conformer_frequency(1, 0), 7.0);
    EXPECT_EQ(b.set.get_conformer_nmrShift(1, 0), 7.0);
}

// A second frequency section (a later job step) writes over the first,
// mode by mode; blocks after the last mode of a section are not taken.
TEST(GaussLogBatch, LaterSectionWinsAndASectionEndsAfterItsLastMode)
{
    BatchSet b;
    std::string extra = frequencies(9000.0, true, 3 * NATOM);
    extra = extra.substr(extra.find("                      7"));
    std::string first = frequencies(100.0, true);
    first = first.substr(0, first.find("\n -------------------")) + "\n";
    b.read(HEAD + orientation("Standard", FORMALDEHYDE) + first + extra + frequencies(2000.0, false));
    for (int k = 0; k < MODES; ++k) {
        EXPECT_DOUBLE_EQ(b.set.get_conformer_frequency(1, k), freq_of(2000.0, k)) << k;
        EXPECT_DOUBLE_EQ(b.set.get_conformer_rot_strength(1, k), rot_of(k)) << k;
    }
    for (int k = MODES; k < 3 * NATOM; ++k) {
        EXPECT_EQ(b.set.get_conformer_frequency(1, k), 7.0) << k;
        EXPECT_EQ(b.set.get_conformer_rot_strength(1, k), 7.0) << k;
    }
}

// Shieldings by atom number; numbers outside 1..N and lines of another
// layout store nothing; a later line for an atom replaces an earlier one.
TEST(GaussLogBatch, ShieldingsGoToTheirAtoms)
{
    BatchSet b;
    b.read(HEAD + orientation("Standard", FORMALDEHYDE) + " SCF GIAO Magnetic shielding tensor (ppm):\n" +
           shielding(1, "C", 10.0) + shielding(2, "O", -300.0) + shielding(3, "H", 30.0) + shielding(0, "X", 1.0) +
           shielding(5, "X", 5.0) + "   Eigenvalues:   292.1839   Isotropic   344.2172\n" + shielding(1, "C", 11.5));
    EXPECT_DOUBLE_EQ(b.set.get_conformer_nmrShift(1, 0), 11.5);
    EXPECT_DOUBLE_EQ(b.set.get_conformer_nmrShift(1, 1), -300.0);
    EXPECT_DOUBLE_EQ(b.set.get_conformer_nmrShift(1, 2), 30.0);
    EXPECT_EQ(b.set.get_conformer_nmrShift(1, 3), 7.0);
}

// A block with fewer atom lines than the set: the lines after its closing
// rule count among the N and store nothing.
TEST(GaussLogBatch, ShortGeometryBlockStoresItsAtomsOnly)
{
    BatchSet b;
    const std::vector<Row> three(FORMALDEHYDE.begin(), FORMALDEHYDE.begin() + 3);
    b.read(HEAD + orientation("Standard", three) + scf(-1.0));
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(b.set.get_conformer_zcoord(1, i), three[i][3]) << i;
    EXPECT_EQ(b.set.get_conformer_zcoord(1, 3), 7.0);
}

TEST(GaussLogBatch, MissingFileIsReportedAndChangesNothing)
{
    BatchSet b;
    MessageRecorder boxes;
    b.m.finfo.read_gausslog_batch("/nonexistent/job_c1.out", &b.set, 1);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Read GaussLog");
    EXPECT_EQ(boxes.messages[0].text, "Error opening Gaussian Log File: /nonexistent/job_c1.out");
    EXPECT_EQ(b.set.get_qm_energy(1), 7.0);
    EXPECT_EQ(b.set.get_conformer_xcoord(1, 0), 7.0);
}

// A conformer outside the set, or a set sized for fewer atoms than a later
// atom count, is never written past its lists.
TEST(GaussLogBatch, ConformerOutsideTheSetAndShortListsAreLeftAlone)
{
    BatchSet b;
    const std::string log = HEAD + orientation("Standard", FORMALDEHYDE) + scf(-3.0) + frequencies(100.0, true) +
                            shielding(4, "H", 31.0);
    b.read(log, 2);
    b.read(log, -1);
    EXPECT_EQ(b.set.get_qm_energy(1), 7.0);
    b.set.set_natom(8);  // the conformers keep their four-atom lists
    b.read(log);
    b.expect_geometry(1, FORMALDEHYDE);
    EXPECT_DOUBLE_EQ(b.set.get_conformer_nmrShift(1, 3), 31.0);
    EXPECT_DOUBLE_EQ(b.set.get_conformer_rot_strength(1, 5), rot_of(5));
}
