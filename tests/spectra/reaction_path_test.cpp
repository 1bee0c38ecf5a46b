/*
 * Checks the readers of reaction paths from Gaussian output, Gaussian checkpoint and MOPAC
 * auxiliary files. A PathModel ties a ReactionPath to the atoms of a model: a read fills the
 * path's energies and coordinates and sets the atoms, then gauss_frame() or mopac_frame() moves
 * those atoms to a point counted from 1. The input comes from fixtures, from edited copies of them
 * or from write_aux(). The refusal tests expect false and, except for a missing MOPAC file, one
 * message in boxes; where they start with an atom in the model, it has to survive.
 */
#include "spectra/reaction_path.h"
#include "tests/spectra/vib_fixture.h"

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
std::string fixture(const std::string& name)
{
    return std::string(QUARVEX_SOURCE_DIR) + "/tests/data/spectra/" + name;
}

// path keeps a pointer to the atoms of the base, which is built before it and destroyed after it.
// distance() and angle() count atoms from 0, while bond_ref, angle_ref and torsion_ref count them
// from 1 and use 0 for none.
struct PathModel : VibModel {
    ReactionPath path{&model.atom};
    double distance(int i, int j) const
    {
        const Atom& a = model.atom;
        return std::hypot(a.get_x(i) - a.get_x(j), a.get_y(i) - a.get_y(j), a.get_z(i) - a.get_z(j));
    }
    double angle(int i, int centre, int k) const
    {
        const Atom& a = model.atom;
        const double u[3] = {a.get_x(i) - a.get_x(centre), a.get_y(i) - a.get_y(centre), a.get_z(i) - a.get_z(centre)};
        const double v[3] = {a.get_x(k) - a.get_x(centre), a.get_y(k) - a.get_y(centre), a.get_z(k) - a.get_z(centre)};
        // The dot product over both lengths is the cosine, turned into degrees. Neither i nor k
        // may lie on the centre, or 0 / 0 gives NaN.
        return std::acos((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / distance(i, centre) / distance(k, centre)) *
               180.0 / M_PI;
    }
    std::string last_text() const { return boxes.messages.empty() ? "" : boxes.messages.back().text; }
};

// A MOPAC auxiliary file of the given keywords and point records, each with
// its REF_POINT text and energy, for two atoms.
std::string write_aux(const QTemporaryDir& dir, const std::string& keywords,
                      const std::vector<std::pair<std::string, double>>& points, bool optimised = true,
                      const std::string& elements = " O  H ")
{
    // Each call writes the same path.aux in dir, so a file has to be read before the next one is
    // made. The stream closes on return, so the caller finds the whole text on disk.
    const std::string path = dir.filePath("path.aux").toStdString();
    std::ofstream out(path);
    out << " START OF MOPAC FILE\n KEYWORDS=\" " << keywords << "\"\n ATOM_EL[02]=\n" << elements << "\n";
    // Without this block a reader has to take its starting atoms from the first point record.
    if (optimised)
        out << " ATOM_X_OPT:ANGSTROMS[06]=\n    0.0000    0.0000    0.0000\n    0.9700    0.0000    0.0000\n";
    int k = 0;
    for (const auto& [ref, energy] : points) {
        out << " REF_POINT=" << ref << "\n MOVEMENT:ANGSTROMS=+0.1D-01\n POTENTIAL:KCAL/MOL=" << energy
            << "\n ENERGY_LOST:KCAL/MOL=+0.000000D+00\n ATOM_X_UPDATED:ANGSTROMS[06]=\n";
        // The second atom moves out by 0.01 per point (1.00, 1.01, ...), so the points differ. The
        // count [06] above is of numbers, three for each of the two atoms.
        out << "    0.0000    0.0000    0.0000\n    " << 1.0 + 0.01 * k++ << "    0.0000    0.0000\n";
        out << " ATOM_CHARGES[02]=\n -0.5 +0.5\n";
    }
    return path;
}
}  // namespace

TEST(GaussianIrc, AThreeAtomZMatrixGivesThreeValuesAllInTheFirstBlock)
{
    PathModel m;
    ASSERT_TRUE(m.path.read_irc(fixture("irc_zmat3.out"))) << m.last_text();
    // Three atoms need 3N - 6 = 3 values, two lengths and one angle. The path counts 4 frames but
    // stores 5 points, so path_values is one longer than frames() and gauss_frame() also accepts
    // 5.
    EXPECT_EQ(m.path.n_values, 3);
    EXPECT_EQ(m.path.n_points, 4);
    EXPECT_EQ(m.path.frames(), 4);
    EXPECT_EQ(m.path.zmatrix_mode, 1);
    ASSERT_EQ(m.path.path_values.size(), 5u);
    EXPECT_EQ(m.path.path_energy, std::vector<double>({-76.01, -76.02, -76.03, -76.025, -76.005}));
    EXPECT_EQ(m.path.path_coord[4], 0.2);
    // Atoms 2 and 3 are both bonded to atom 1, and the angle of atom 3 is measured against atom 2.
    EXPECT_EQ(m.path.bond_ref, std::vector<int>({0, 1, 1}));
    EXPECT_EQ(m.path.angle_ref, std::vector<int>({0, 0, 2}));
    ASSERT_EQ(m.model.atom.get_natom(), 3);
    ASSERT_TRUE(m.path.gauss_frame(2));
    EXPECT_NEAR(m.distance(0, 1), 0.96, 1e-9);
    EXPECT_NEAR(m.distance(0, 2), 0.96, 1e-9);
    EXPECT_NEAR(m.angle(1, 0, 2), 102.0, 1e-9);
    EXPECT_TRUE(m.path.gauss_frame(5));  // the stored last point
    EXPECT_FALSE(m.path.gauss_frame(6));
    EXPECT_FALSE(m.path.gauss_frame(0));
    EXPECT_TRUE(m.boxes.messages.empty());
}

TEST(GaussianIrc, AFiveAtomZMatrixSpreadsItsNineValuesOverThreeBlocks)
{
    PathModel m;
    ASSERT_TRUE(m.path.read_irc(fixture("irc_zmat5.out"))) << m.last_text();
    EXPECT_EQ(m.path.n_values, 9);
    // Nine is 3 * 5 - 6. The values are ordered by kind, not by atom: four lengths, three angles,
    // two torsions. The fifth atom therefore takes the last length, 1.11, and the last angle, 111.
    EXPECT_EQ(m.path.path_values[0], std::vector<double>({1.08, 1.09, 1.1, 1.11, 109, 110, 111, 120, -119}));
    EXPECT_EQ(m.path.torsion_ref, std::vector<int>({0, 0, 0, 3, 3}));
    ASSERT_TRUE(m.path.gauss_frame(1));
    EXPECT_NEAR(m.distance(0, 4), 1.11, 1e-9);
    EXPECT_NEAR(m.angle(1, 0, 4), 111.0, 1e-9);
}

TEST(GaussianIrc, DummyAtomsPlaceTheOthersAndAreThenDropped)
{
    PathModel m;
    ASSERT_TRUE(m.path.read_irc(fixture("irc_dummy.out"))) << m.last_text();
    // The dummy counts as a row of the Z-matrix, so there are 5 rows and 3 * 5 - 6 = 9 values, but
    // only 4 atoms reach the model.
    EXPECT_EQ(m.path.n_zatoms, 5);
    EXPECT_EQ(m.path.n_values, 9);
    ASSERT_EQ(m.model.atom.get_natom(), 4);
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(m.path.gauss_frame(frame));
        const std::vector<double>& v = m.path.path_values[frame - 1];
        // The dummy has to be dropped again on each frame; if it stayed, indices 0 to 3 would no
        // longer name the nitrogen and the three atoms around it.
        EXPECT_EQ(m.model.atom.get_atomnum(0), 7);
        EXPECT_NEAR(m.distance(0, 1), v[1], 1e-9) << frame;
        EXPECT_NEAR(m.distance(0, 2), v[2], 1e-9) << frame;
        EXPECT_NEAR(m.distance(0, 3), v[3], 1e-9) << frame;
    }
}

TEST(GaussianIrc, CartesianRowsGiveThreeNPlusThreeValuesOfWhichThreeNAreUsed)
{
    PathModel m;
    ASSERT_TRUE(m.path.read_irc(fixture("irc_cartesian.out"))) << m.last_text();
    EXPECT_EQ(m.path.zmatrix_mode, 0);
    EXPECT_EQ(m.path.n_values, 12);
    EXPECT_EQ(m.path.frames(), 1);
    // Three atoms give 3 * 3 + 3 = 12 values. The trailing 9, 9, 9 are stored but move no atom;
    // the first nine run x, y, z atom by atom, so z of the last atom is value 8.
    EXPECT_EQ(m.path.path_values[1], std::vector<double>({0, 0, 0.13, 0, 0.77, -0.48, 0, -0.77, -0.48, 9, 9, 9}));
    // Frame 1 shows path_values[0], so z of the first atom is 0.11 and not the 0.13 of the row
    // checked above.
    ASSERT_TRUE(m.path.gauss_frame(1));
    EXPECT_EQ(m.model.atom.get_z(0), 0.11);
    EXPECT_EQ(m.model.atom.get_y(2), -0.75);
    EXPECT_EQ(m.model.atom.get_z(2), -0.47);
}

TEST(GaussianIrc, BrokenFilesAreRefusedWithThePartsMessagesAndTheModelKept)
{
    QTemporaryDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path) << text;
        return path;
    };
    const std::string zmat3 = read_file(fixture("irc_zmat3.out"));
    // Cutting at row 4 leaves fewer rows than the file states.
    std::string truncated = zmat3.substr(0, zmat3.find("     4      -76.02500"));
    std::string unknown = zmat3;
    // Both texts are 18 characters long, so the columns of the row stay in place.
    unknown.replace(unknown.find("      1          8"), 18, "      1        999");
    // A Z-matrix of two atoms, for which 3N - 6 leaves no values.
    std::string twoAtoms = "Symbolic Z-matrix:\n Charge\n O\n H 1 R\n Variables:\n" + zmat3.substr(zmat3.find(" Standard"));
    std::string huge = zmat3;
    // 2000000000 points of 3 values are 6e9 numbers, more than a 32-bit int can count, so the
    // stated size must be refused before memory is taken for it.
    huge.replace(huge.find("POINTS: 4"), 9, "POINTS: 2000000000");
    struct Case {
        std::string path;
        std::string message;
    };
    // These files are all written while the list is built, before the first is read, so each needs
    // its own name.
    for (const Case& c :
         {Case{fixture("irc_taken.out"), "Could not find number of points in IRC file."},
          Case{write("none.out", "nothing of a path here\n"), "Could not find number of points in IRC file."},
          Case{dir.filePath("missing.out").toStdString(), "Error opening Gaussian IRC File."},
          Case{write("two.out", twoAtoms), "Could not find number of variables in IRC file."},
          Case{write("short.out", truncated), "The summary of the IRC file ends early or holds a row that cannot be read."},
          Case{write("unknown.out", unknown), "The IRC file names the unknown atomic number 999."},
          Case{write("huge.out", huge), "The IRC file states 2000000000 points of 3 values; that many cannot be read."}}) {
        PathModel m;
        // The carbon marks the old model: a reader that clears the atoms before it has accepted
        // the file would lose it.
        m.model.atom.make_atom("C", 1.0, 2.0, 3.0);
        EXPECT_FALSE(m.path.read_irc(c.path)) << c.path;
        ASSERT_EQ(m.boxes.messages.size(), 1u) << c.path;
        EXPECT_EQ(m.boxes.messages[0].title, "Read IRC");
        EXPECT_EQ(m.boxes.messages[0].text, c.message) << c.path;
        EXPECT_EQ(m.model.atom.get_natom(), 1) << c.path;
        EXPECT_EQ(m.path.frames(), 0);
    }
}

TEST(GaussianIrc, ACheckpointPathIsSortedByItsReactionCoordinate)
{
    PathModel m;
    ASSERT_TRUE(m.path.read_fchk_irc(fixture("irc_path.fchk"))) << m.last_text();
    EXPECT_EQ(m.path.frames(), 4);
    EXPECT_EQ(m.path.n_values, 9);
    // Energies and geometries are sorted along with the coordinates. Here the number of frames
    // equals the number of stored points, without the extra one that read_irc() keeps.
    EXPECT_EQ(m.path.path_coord, std::vector<double>({-0.2, 0.0, 0.2, 0.4}));
    EXPECT_EQ(m.path.path_energy, std::vector<double>({-76.015, -76.01, -76.02, -76.03}));
    const double bohr = 0.5291772484779358;
    // Checkpoint coordinates are in bohr and are stored in angstroms. The comparison is exact, so
    // the reader must multiply by this very factor.
    EXPECT_EQ(m.path.path_values[0][2], 0.22 * bohr);
    EXPECT_EQ(m.path.path_values[1][2], 0.2 * bohr);
    ASSERT_EQ(m.model.atom.get_natom(), 3);
    EXPECT_EQ(m.model.atom.get_atomnum(0), 8);
    ASSERT_TRUE(m.path.gauss_frame(4));
    EXPECT_EQ(m.model.atom.get_z(0), 0.23 * bohr);
}

TEST(MopacPath, KeywordLinesTellIrcFromDrc)
{
    QTemporaryDir dir;
    struct Case {
        std::string keywords;
        int run;
    };
    // 1 stands for an IRC, 2 for a DRC and 0 for neither. IRC wins when both keywords are present,
    // whatever their order here, and a file that does not exist gives 0.
    for (const Case& c : {Case{"PM7 IRC=1", 1}, Case{"PM7 DRC", 2}, Case{"PM7 DRC IRC", 1}, Case{"PM7 PRECISE", 0}})
        EXPECT_EQ(ReactionPath::check_mopac_file(write_aux(dir, c.keywords, {})), c.run) << c.keywords;
    EXPECT_EQ(ReactionPath::check_mopac_file(dir.filePath("none.aux").toStdString()), 0);
    EXPECT_EQ(ReactionPath::check_mopac_file(fixture("nh3_irc.aux")), 1);
    EXPECT_EQ(ReactionPath::check_mopac_file(fixture("h2o_drc.aux")), 2);
}

TEST(MopacPath, MopacsAmmoniaIrcIsOneBranchFromItsTransitionState)
{
    PathModel m;
    ASSERT_TRUE(m.path.read_mopac_irc(fixture("nh3_irc.aux"))) << m.last_text();
    EXPECT_EQ(m.path.frames(), 30);
    EXPECT_EQ(m.path.mopac_atoms, 4);
    EXPECT_EQ(m.path.path_energy.front(), -0.465265);
    EXPECT_EQ(m.path.path_energy[1], -0.465778);
    EXPECT_EQ(m.path.path_energy.back(), -0.477314);
    // path_coord is the index divided by the number of frames, here 3 / 30, so the last point
    // stays below 1.
    EXPECT_EQ(m.path.path_coord[3], 0.1);
    ASSERT_EQ(m.model.atom.get_natom(), 4);
    EXPECT_EQ(m.model.atom.get_atomnum(0), 7);
    ASSERT_TRUE(m.path.mopac_frame(2));
    EXPECT_EQ(m.model.atom.get_z(0), -0.0018);
    EXPECT_EQ(m.model.atom.get_z(3), 0.0085);
    // The nitrogen leaves the plane of the hydrogens along the path.
    ASSERT_TRUE(m.path.mopac_frame(30));
    EXPECT_EQ(m.model.atom.get_z(1) - m.model.atom.get_z(0), 0.0104 + 0.0022);
}

TEST(MopacPath, MopacsWaterDrcTakesItsAtomsFromTheFirstRecord)
{
    PathModel m;
    ASSERT_TRUE(m.path.read_mopac_drc(fixture("h2o_drc.aux"))) << m.last_text();
    EXPECT_EQ(m.path.frames(), 12);
    EXPECT_EQ(m.path.path_energy.front(), -50.7296);
    EXPECT_EQ(m.path.path_energy[1], -50.7461);
    EXPECT_EQ(m.path.path_coord[6], 0.5);
    ASSERT_EQ(m.model.atom.get_natom(), 3);
    ASSERT_TRUE(m.path.mopac_frame(1));
    EXPECT_EQ(m.model.atom.get_x(1), 1.1);
    EXPECT_EQ(m.model.atom.get_y(2), 0.95);
}

TEST(MopacPath, TwoBranchesRunBackToTheStartAndOnAlongTheSecond)
{
    QTemporaryDir dir;
    std::vector<std::pair<std::string, double>> points;
    // The numbering starts again at 1.0 in the second loop, which is how the reader can tell where
    // the second branch begins.
    for (int i = 1; i <= 6; ++i)
        points.push_back({std::to_string(i) + ".0", -10.0 * i});
    for (int i = 1; i <= 5; ++i)
        points.push_back({std::to_string(i) + ".0", -100.0 * i});
    PathModel m;
    ASSERT_TRUE(m.path.read_mopac_irc(write_aux(dir, "PM7 IRC=1", points))) << m.last_text();
    EXPECT_EQ(m.path.frames(), 10);
    // The first branch is reversed, -60 to -10, and the second follows without its first point,
    // since both branches begin at the same start. That drops the -100 and leaves 6 + 5 - 1 = 10
    // frames.
    EXPECT_EQ(m.path.path_energy, std::vector<double>({-60, -50, -40, -30, -20, -10, -200, -300, -400, -500}));
    for (int j = 0; j < 10; ++j)
        EXPECT_DOUBLE_EQ(m.path.path_coord[j], j / 10.0);
    // A point before the first 1.0 belongs to the second branch.
    PathModel early;
    // Points 1.0 and 2.0 form the first branch and come out reversed as -2, -1. The early 3.0 is
    // the whole second branch, and its first point is left out as above.
    ASSERT_TRUE(early.path.read_mopac_irc(write_aux(dir, "PM7 IRC=1", {{"3.0", -3}, {"1.0", -1}, {"2.0", -2}})));
    EXPECT_EQ(early.path.path_energy, std::vector<double>({-2, -1}));
}

TEST(MopacPath, FourDrcRecordsLieAtQuarters)
{
    QTemporaryDir dir;
    PathModel m;
    // The last argument leaves out the optimised geometry, so both atoms must come from the first
    // record.
    ASSERT_TRUE(m.path.read_mopac_drc(
        write_aux(dir, "PM7 DRC", {{"00000", -1}, {"00001", -2}, {"00002", -3}, {"00003", -4}}, false)));
    EXPECT_EQ(m.path.path_coord, std::vector<double>({0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(m.model.atom.get_natom(), 2);
}

TEST(MopacPath, NinetySymbolsAreReadFromThreeLines)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.aux").toStdString();
    std::ofstream out(path);
    out << " KEYWORDS=\" DRC\"\n ATOM_EL[90]=\n";
    for (int line = 0; line < 3; ++line) {
        // With 40 symbols to a line, two lines are hydrogen and the third holds ten carbons, so
        // atom 79 is the last hydrogen and atom 80 the first carbon. A reader that stops after one
        // line would fall short of 90.
        for (int s = 0; s < (line < 2 ? 40 : 10); ++s)
            out << (line == 2 ? " C" : " H");
        out << "\n";
    }
    out << " REF_POINT=00000\n POTENTIAL:KCAL/MOL=-1.0D+00\n ATOM_X_UPDATED:ANGSTROMS[270]=\n";
    for (int i = 0; i < 90; ++i)
        out << "  " << i * 1.5 << "  0.0  0.0\n";
    // out is still in scope when the reader opens the file, so without this call buffered text
    // could be missing.
    out.close();
    PathModel m;
    ASSERT_TRUE(m.path.read_mopac_drc(path)) << m.last_text();
    ASSERT_EQ(m.model.atom.get_natom(), 90);
    EXPECT_EQ(m.model.atom.get_atomnum(79), 1);
    EXPECT_EQ(m.model.atom.get_atomnum(80), 6);
}

TEST(MopacPath, BrokenFilesAreRefusedAndTheModelKept)
{
    QTemporaryDir dir;
    const std::string good = read_file(fixture("h2o_drc.aux"));
    auto write = [&](const std::string& text) {
        const std::string path = dir.filePath("b.aux").toStdString();
        std::ofstream(path) << text;
        return path;
    };
    const std::size_t last = good.rfind("ATOM_X_UPDATED");
    // The inner find() reaches the end of the last coordinate header, the outer one the end of the
    // row after it, so one of three rows remains.
    std::string cut = good.substr(0, good.find('\n', good.find('\n', last) + 1) + 1);
    std::string mismatch = good;
    // 12 numbers make four atoms, while the element list names three.
    mismatch.replace(mismatch.find("ATOM_X_UPDATED:ANGSTROMS[09]"), 28, "ATOM_X_UPDATED:ANGSTROMS[12]");
    std::string noEnergy = good;
    // The misspelt label has the same length, so only the energy of the first point is lost.
    noEnergy.replace(noEnergy.find(" POTENTIAL"), 10, " POTENTIAX");
    std::string unknown = good;
    unknown.replace(unknown.find("  O  H  H"), 9, "  O  Qq H");
    struct Case {
        std::string text;
        std::string message;
    };
    // The cases hold texts, not paths: each pass overwrites b.aux and reads it at once.
    for (const Case& c :
         {Case{cut, "The coordinates of a point of the MOPAC file end early."},
          Case{mismatch, "A point of the MOPAC file holds coordinates of another atom count."},
          Case{noEnergy, "A point of the MOPAC file ends before its energy and coordinates."},
          Case{unknown, "The element list of the MOPAC file does not name every atom."},
          Case{good.substr(0, good.find(" REF_POINT")), "The MOPAC file holds no points of a path."},
          Case{" ATOM_EL[-3]=\n", "The atom count of the MOPAC file cannot be used."},
          Case{" REF_POINT=1\n", "A point of the MOPAC file comes before its atoms or has no number."}}) {
        PathModel m;
        m.model.atom.make_atom("C", 1.0, 2.0, 3.0);
        EXPECT_FALSE(m.path.read_mopac_drc(write(c.text)));
        ASSERT_EQ(m.boxes.messages.size(), 1u) << c.message;
        EXPECT_EQ(m.boxes.messages[0].title, "Read IRC");
        EXPECT_EQ(m.boxes.messages[0].text, c.message);
        EXPECT_EQ(m.model.atom.get_natom(), 1);
        EXPECT_EQ(m.path.frames(), 0);
    }
    // A missing MOPAC file is refused without a message, unlike a missing Gaussian file.
    PathModel silent;
    EXPECT_FALSE(silent.path.read_mopac_irc(dir.filePath("missing.aux").toStdString()));
    EXPECT_TRUE(silent.boxes.messages.empty());
}

TEST(MopacPath, ASecondElementListOfAnotherCountIsRefused)
{
    QTemporaryDir dir;
    std::string text = read_file(write_aux(dir, "PM7 DRC", {{"00000", -1}, {"00001", -2}}));
    // The file already lists two atoms and has points for them, so a later list of three
    // contradicts what has been read.
    text += " ATOM_EL[03]=\n O H H\n";
    const std::string path = dir.filePath("twice.aux").toStdString();
    std::ofstream(path) << text;
    PathModel m;
    EXPECT_FALSE(m.path.read_mopac_drc(path));
    EXPECT_EQ(m.last_text(), "The atom count of the MOPAC file cannot be used.");
}

TEST(GaussianIrc, ACheckpointFileWithoutCoordinatesIsRefused)
{
    QTemporaryDir dir;
    std::string text = read_file(fixture("irc_path.fchk"));
    const std::size_t at = text.find("Current cartesian");
    // Only the text from the coordinates up to the IRC records goes; the records themselves stay,
    // so the refusal must come from the missing coordinates.
    text.erase(at, text.find("IRC Number") - at);
    const std::string path = dir.filePath("bare.fchk").toStdString();
    std::ofstream(path) << text;
    PathModel m;
    EXPECT_FALSE(m.path.read_fchk_irc(path));
    EXPECT_EQ(m.last_text(), "The checkpoint file holds no IRC path that can be read.");
}
