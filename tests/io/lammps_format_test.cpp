/*
 * Checks the LAMMPS data files, dumps and trajectories that Finfo writes and reads, plus
 * quick_bonds, against small molecules built in memory. Each test writes into its own temporary
 * directory and then compares text lines, or reads a dump back and compares elements, coordinates
 * and bonds. Force-field output also needs Finfo::links.lammps_topology, a hook shared by the
 * whole process, so TopologyLink has to be alive while write_lammps runs. Two tests hand the
 * written file to a real LAMMPS when one is found and are skipped otherwise.
 */
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"

#include "io/lammps_topology.h"
#include "io/quick_bonds.h"
#include "model/atom.h"
#include "model/elements.h"

#include <QFile>
#include <algorithm>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Atom 0 is the oxygen; a bond names two atom indices from 0 and then its order. water_frame
// repeats these coordinates, so dump and model can be compared directly.
std::unique_ptr<TestModel> water()
{
    return build_model({{"O", 0.0, 0.0, 0.0}, {"H", 0.9572, 0.0, 0.0}, {"H", -0.24, 0.9266, 0.0}},
                       {{0, 1, 1}, {0, 2, 1}});
}

// The atom count comes from the vector, so a frame made here agrees with its number of lines. A
// test that wants a wrong frame changes the ids, the fields of a line or the column header in
// item.
std::string frame(int step, const std::vector<std::string>& atoms, const char* item = "ITEM: ATOMS id type mass x y z")
{
    std::string s = "ITEM: TIMESTEP\n" + std::to_string(step) + "\nITEM: NUMBER OF ATOMS\n" +
                    std::to_string(atoms.size()) + "\nITEM: BOX BOUNDS pp pp pp\n-10 10\n-10 10\n-10 10\n" +
                    item + "\n";
    for (const std::string& a : atoms)
        s += a + "\n";
    return s;
}

// Water as a dump writes it, atom lines in any order.
std::string water_frame(int step, double shift)
{
    // std::to_string prints six decimals, enough for 0.9572 to read back as the same double, which
    // the exact comparisons below rely on. The shift moves x alone.
    auto at = [shift](int id, double mass, double x, double y) {
        return std::to_string(id) + " 1 " + std::to_string(mass) + " " + std::to_string(x + shift) + " " +
               std::to_string(y) + " 0.0";
    };
    // The ids stand in the order 2, 1, 3, so a reader that took atoms by line instead of by id
    // would put a hydrogen first.
    return frame(step, {at(2, 1.008, 0.9572, 0.0), at(1, 15.999, 0.0, 0.0), at(3, 1.008, -0.24, 0.9266)});
}
}  // namespace

// The second argument 0 asks for the file without force-field terms. Lines are checked by
// position, so an added or dropped blank line fails here too.
TEST(LammpsFormat, WriteElementTypedWaterLayout)
{
    QTemporaryDir dir;
    FormatModel m(water());
    const std::string file = temp_path(dir, "w.lammp");
    m.finfo->write_lammps(file, 0);
    const std::vector<std::string> lines = lines_of(file);
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "     Lammps Descriptionn ");
    EXPECT_EQ(lines[2], "     3 atoms ");
    EXPECT_EQ(lines[4], "     2 atom types ");
    // The box is the extent of the atoms with 5 added on both sides: x runs from -0.24 - 5 = -5.24
    // to 0.9572 + 5 = 5.9572. Flat water has no extent in z and still gets a box 10 thick.
    EXPECT_EQ(lines[6], "  -5.2400 5.9572 xlo xhi ");
    EXPECT_EQ(lines[7], "  -5.0000 5.9266 ylo yhi ");
    EXPECT_EQ(lines[8], "  -5.0000 5.0000 zlo zhi ");
    EXPECT_EQ(lines[10], " Masses ");
    // The first seven columns are compared as text and the mass as a number, so its count of
    // decimals is left free. Type 1 is oxygen, element 8.
    EXPECT_EQ(lines[12].substr(0, 7), "  1    ");
    EXPECT_NEAR(std::stod(lines[12].substr(7)), get_element_weight(8), 1e-3);
    EXPECT_EQ(lines[15], " Atoms ");
    // The columns are atom id, type, charge, x, y and z. Ids and types count from 1, so the first
    // hydrogen, index 1 in the model, is atom 2 of type 2.
    EXPECT_EQ(lines[17], "  1    1    0.0000    0.0000    0.0000    0.0000");
    EXPECT_EQ(lines[18], "  2    2    0.0000    0.95720    0.0000    0.0000");
}

TEST(LammpsFormat, EmptyModelWritesNoFile)
{
    QTemporaryDir dir;
    FormatModel m;
    const std::string file = temp_path(dir, "none.lammp");
    m.finfo->write_lammps(file, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

// Hydrogen peroxide with the terms a calculation set-up would give it: two
// atom types, three bonds, two angles and one torsion with all three barriers.
std::unique_ptr<TestModel> peroxide()
{
    // The atoms run H-O-O-H along the chain, so indices 0 to 3 in this order are also the torsion.
    auto m = build_model({{"H", 0.95, 0.1, 0.0}, {"O", 0.0, 0.0, 0.0}, {"O", -0.3, 1.4, 0.0}, {"H", -1.2, 1.5, 0.8}},
                         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}});
    // The model's type numbers 21 and 6 are not consecutive, while the file must number its types
    // 1 and 2.
    for (int i = 0; i < 4; ++i)
        m->atom.set_type(i, i == 0 || i == 3 ? 21 : 6);
    return m;
}

LammpsTopology peroxide_terms()
{
    LammpsTopology t;
    // An entry holds four atom indices, with 0 in the places a bond or angle does not use, and
    // then three parameters. The two O-H bonds share their parameters and the O-O bond differs,
    // hence two bond types from three bonds. The two angles mirror each other and make one angle
    // type.
    t.bonds = {{{0, 1, 0, 0}, {4.6, 0.972, 0}}, {{1, 2, 0, 0}, {3.9, 1.45, 0}}, {{2, 3, 0, 0}, {4.6, 0.972, 0}}};
    t.angles = {{{0, 1, 2, 0}, {0.5, 100.0, 0}}, {{1, 2, 3, 0}, {0.5, 100.0, 0}}};
    t.torsions = {{{0, 1, 2, 3}, {0.4, -1.2, 0.3}}};
    return t;
}

// Supplies fixed terms in place of a calculation for as long as the object lives. It must be
// created before write_lammps is called with 1.
struct TopologyLink {
    explicit TopologyLink(LammpsTopology t)
    {
        // The terms are captured by value, because the constructor's argument is gone by the time
        // the writer calls the hook.
        Finfo::links.lammps_topology = [t](Compute*, LammpsTopology* out) {
            *out = t;
            return true;
        };
    }
    // Puts back all links, not just this one, so that no later test sees these terms. A link set
    // by other means would be lost here as well.
    ~TopologyLink() { Finfo::links = Finfo::Links{}; }
};

// LAMMPS rejects "Pair Coefficients"; the torsion keeps its three barriers
// on one line of the multi-term opls dihedral style.
TEST(LammpsFormat, ForceFieldFileHasPairCoeffsAndThreeTermDihedrals)
{
    QTemporaryDir dir;
    FormatModel m(peroxide());
    TopologyLink link(peroxide_terms());
    const std::string file = temp_path(dir, "ff.lammp");
    m.finfo->write_lammps(file, 1);
    const std::vector<std::string> lines = lines_of(file);
    auto has = [&lines](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has(" Pair Coeffs "));
    EXPECT_FALSE(has(" Pair Coefficients "));
    EXPECT_TRUE(has("     2 atom types "));
    EXPECT_TRUE(has("     2 bond types "));
    EXPECT_TRUE(has("     1 angle types "));
    // The opls style takes four coefficients, so the three barriers are followed by a fourth of
    // zero.
    EXPECT_TRUE(has("  1     0.40000     -1.2000     0.30000     0.0000"));
    // Model indices become file numbers by adding 1: the bond between atoms 0 and 1 is bond 1 of
    // type 1 between atoms 1 and 2.
    EXPECT_TRUE(has("  1     1      1     2"));
    EXPECT_TRUE(has("  1     1     1     2     3     4"));
}

// A set-up with more than 45 angle types is refused with a message and
// leaves no file.
TEST(LammpsFormat, MoreThan45AngleTypesIsSaidAndNothingWritten)
{
    QTemporaryDir dir;
    FormatModel m(build_model({{"H", 0, 0, 0}, {"H", 1, 0, 0}, {"H", 2, 0, 0}, {"H", 3, 0, 0}, {"H", 4, 0, 0}}, {}));
    LammpsTopology t;
    // Giving the five hydrogens five different types keeps their angles from merging into shared
    // angle types.
    for (int i = 0; i < 5; ++i)
        m.atom().set_type(i, i + 1);
    // Starting c at a lists a-b-c and its mirror c-b-a once. That makes 5 middle atoms times 15
    // end pairs, 75 different angles, well over 45.
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = a; c < 5; ++c)
                t.angles.push_back({{a, b, c, 0}, {0.5, 100.0, 0}});
    TopologyLink link(t);
    MessageRecorder recorder;
    const std::string file = temp_path(dir, "ff.lammp");
    m.finfo->write_lammps(file, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    EXPECT_TRUE(recorder.saw_text("more than 45 angle types"));
}

// Debian's LAMMPS reads the force-field file and runs two steps on it.
TEST(LammpsFormat, LammpsRunsOurForceFieldFile)
{
    const QString lmp = QStandardPaths::findExecutable("lmp");
    if (lmp.isEmpty())
        GTEST_SKIP() << "LAMMPS (lmp) is not installed";
    QTemporaryDir dir;
    FormatModel m(peroxide());
    TopologyLink link(peroxide_terms());
    m.finfo->write_lammps(temp_path(dir, "ff.lammp"), 1);
    // LAMMPS needs the atom, bond, angle, dihedral and pair styles before read_data, since the
    // coefficient sections of the file are read in terms of them. The file name is relative and
    // works because the process runs in the temporary directory.
    temp_file(dir, "in.lmp",
              "units real\natom_style full\nbond_style harmonic\nangle_style harmonic\n"
              "dihedral_style opls\npair_style lj/cut 8.0\nread_data ff.lammp\n"
              "fix 1 all nve\nrun 2\n");
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(lmp, {"-in", "in.lmp", "-log", "none"});
    // A false result means that LAMMPS did not start or ran past 60 seconds; the exit code would
    // say nothing then, so the test stops here.
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
}

// The dump holds masses but neither symbols nor bonds, so both must be worked out while reading:
// 15.999 gives O, 1.008 gives H.
TEST(LammpsFormat, DumpReadsElementsByMassAndBonds)
{
    QTemporaryDir dir;
    FormatModel m;
    m.finfo->read_lammp_dump(temp_file(dir, "w.dump", water_frame(0, 0.0)));
    ASSERT_EQ(m.atom().get_natom(), 3);
    EXPECT_EQ(elements_of(m.atom()), (std::vector<std::string>{"O", "H", "H"}));
    EXPECT_DOUBLE_EQ(m.atom().get_x(1), 0.9572);
    EXPECT_EQ(m.atom().bond_order(0, 1), 1);
    EXPECT_EQ(m.atom().bond_order(0, 2), 1);
}

TEST(LammpsFormat, DumpUnitedAtomMassIsCarbonKeepingItsMass)
{
    QTemporaryDir dir;
    FormatModel m;
    // 15.035 is a methyl group as one particle: 12.011 + 3 x 1.008. It matches no element's own
    // mass, yet has to come out as carbon.
    m.finfo->read_lammp_dump(temp_file(dir, "ua.dump", frame(0, {"1 1 15.035 1.0 2.0 3.0"})));
    ASSERT_EQ(m.atom().get_natom(), 1);
    EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>{"C"});
    EXPECT_DOUBLE_EQ(m.atom().get_atomwt(0), 15.035);
    EXPECT_DOUBLE_EQ(m.atom().get_z(0), 3.0);
}

TEST(LammpsFormat, DamagedDumpsAddNoAtomAndSayWhy)
{
    const std::string huge = "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n2000000000\nITEM: ATOMS id type mass x y z\n"
                             "1 1 12.011 0 0 0\n";
    // In turn: no mass column, a count of 2000000000 with one atom line behind it, id 7 in a frame
    // of two atoms, and an atom line that ends after x.
    const std::string cases[] = {
        frame(0, {"1 1 12.011 0 0 0", "2 1 12.011 1.5 0 0"}, "ITEM: ATOMS id type x y z"),
        huge,
        frame(0, {"1 1 12.011 0 0 0", "7 1 12.011 1.5 0 0"}),
        frame(0, {"1 1 12.011 0 0 0", "2 1 12.011 1.5"}),
    };
    for (const std::string& text : cases) {
        // Directory, recorder and model are new for each text, so the one expected message belongs
        // to that text.
        QTemporaryDir dir;
        MessageRecorder recorder;
        FormatModel m;
        m.finfo->read_lammp_dump(temp_file(dir, "bad.dump", text));
        EXPECT_EQ(m.atom().get_natom(), 0) << text;
        EXPECT_EQ(recorder.messages.size(), 1u) << text;
    }
}

TEST(LammpsFormat, TrajectoryReplaysFramesAndStopsAtTheEnd)
{
    QTemporaryDir dir;
    FormatModel m(water());
    const std::string file = temp_file(dir, "t.dump", water_frame(0, 0.0) + water_frame(10, 2.0));
    // Asking for the next frame before the trajectory was opened with -1 gives 0.
    EXPECT_EQ(m.finfo->read_lammp_movie(file, 0), 0);
    ASSERT_EQ(m.finfo->read_lammp_movie(file, -1), 1);
    // The calls depend on each other: 0 steps to the next frame, and the third such call after
    // opening finds the end and gives 0. A positive number asks for that frame, so 1 succeeds and
    // 7 fails in a file of two.
    EXPECT_EQ(m.finfo->read_lammp_movie(file, 0), 1);
    EXPECT_DOUBLE_EQ(m.atom().get_x(0), 0.0);
    EXPECT_EQ(m.finfo->read_lammp_movie(file, 0), 1);
    EXPECT_DOUBLE_EQ(m.atom().get_x(0), 2.0);
    EXPECT_EQ(m.atom().bond_order(0, 1), 1);
    EXPECT_EQ(m.finfo->read_lammp_movie(file, 0), 0);
    EXPECT_EQ(m.finfo->read_lammp_movie(file, 1), 1);
    EXPECT_EQ(m.finfo->read_lammp_movie(file, 7), 0);
}

TEST(LammpsFormat, TrajectoryFrameWithBadIndexLeavesTheModelAlone)
{
    QTemporaryDir dir;
    FormatModel m(water());
    // The lines for ids 1 and 2 are valid and only id 4 is out of range for three atoms. The x of
    // 0.0 checked below shows that the good lines were not applied either.
    const std::string file =
        temp_file(dir, "bad.dump", frame(0, {"1 1 15.999 9 9 9", "2 1 1.008 9 9 9", "4 1 1.008 9 9 9"}));
    ASSERT_EQ(m.finfo->read_lammp_movie(file, -1), 1);
    EXPECT_EQ(m.finfo->read_lammp_movie(file, 0), 0);
    EXPECT_DOUBLE_EQ(m.atom().get_x(0), 0.0);
    EXPECT_EQ(m.atom().bond_order(0, 1), 1);
    EXPECT_EQ(m.finfo->read_lammp_movie(file, 0), 0);
}

TEST(LammpsFormat, QuickBondsEmptiesEverySlotAndBothSides)
{
    // A carbon with bonds in all its slots, most of them to far atoms.
    std::vector<ModelAtom> atoms = {{"C", 0, 0, 0}, {"H", 1.09, 0, 0}};
    std::vector<ModelBond> bonds = {{0, 1, 1}};
    for (int k = 0; k < 8; ++k) {
        // The far carbons stand at x = 10, 15, up to 45, out of bonding reach of atom 0 and of
        // each other. Of the nine bonds only the one to hydrogen at 1.09 may survive.
        atoms.push_back({"C", 10.0 + 5 * k, 0, 0});
        bonds.push_back({0, k + 2, 1});
    }
    auto model = build_model(atoms, bonds);
    Atom& a = model->atom;
    quick_bonds(&a, 0, a.get_natom());
    EXPECT_EQ(a.bond_order(0, 1), 1);
    for (int k = 2; k < a.get_natom(); ++k) {
        EXPECT_EQ(a.bond_order(0, k), 0) << k;
        EXPECT_EQ(a.bond_order(k, 0), 0) << k;
    }
    // A second pass over the cleaned bonds must change nothing.
    quick_bonds(&a, 0, a.get_natom());
    EXPECT_EQ(a.bond_order(0, 1), 1);
}

TEST(LammpsFormat, LammpsReadsOurDataFileAndWeReplayItsDumps)
{
    const QString lmp = QStandardPaths::findExecutable("lmp");
    if (lmp.isEmpty())
        GTEST_SKIP() << "LAMMPS (lmp) is not installed";
    QTemporaryDir dir;
    FormatModel m(water());
    m.finfo->write_lammps(temp_path(dir, "w.lammp"), 0);
    // pair_style zero exerts no force and the atoms start at rest, so the dumped positions stay
    // those of the data file and can be compared with 0.9266.
    temp_file(dir, "in.lmp",
              "units real\natom_style charge\nread_data w.lammp\npair_style zero 5.0\npair_coeff * *\n"
              "fix 1 all nve\ndump 1 all custom 1 t.dump id type mass x y z\ndump_modify 1 sort id\nrun 2\n");
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(lmp, {"-in", "in.lmp", "-log", "none", "-screen", "none"});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();

    FormatModel read;
    read.finfo->read_lammp_dump(temp_path(dir, "t.dump"));
    EXPECT_EQ(elements_of(read.atom()), (std::vector<std::string>{"O", "H", "H"}));
    EXPECT_NEAR(read.atom().get_y(2), 0.9266, 1e-6);
    EXPECT_EQ(read.atom().bond_order(0, 2), 1);

    int frames = 0;
    ASSERT_EQ(m.finfo->read_lammp_movie(temp_path(dir, "t.dump"), -1), 1);
    while (m.finfo->read_lammp_movie(temp_path(dir, "t.dump"), 0) == 1)
        ++frames;
    // The dump is written at steps 0, 1 and 2, so a run of two steps gives three frames.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(m.atom().bond_order(0, 1), 1);
}
