/*
 * Exercises the Finfo calls that read, write, count, back up and clear structures, through real
 * files in temporary folders. An integer format code drives the flow: it selects a reader or
 * writer, the reader fills the model's Atom, and the tests then look at atoms, bonds, molecule
 * numbers and coordinates. A file name and code must be set before readfile or writefile runs, and
 * the structures counted before get_readfile_name decides whether to ask. Message boxes, notes and
 * list choices are caught by recorders or a replaced handler, so no test waits for a user. Reads
 * into a model that already holds atoms add to it, which several tests rely on.
 */
#include "model/atomflags.h"
#include "model/messages.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/io/qvx_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/molecule_pieces.h"
#include "tests/support/note_capture.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {
using F = Finfo;

std::string write_lines(const QTemporaryDir& dir, const std::string& name, const std::string& text)
{
    return write_with_line_ends(dir, name, text, "\n").toStdString();
}

// The caller's code goes straight to set_read_file, so the file's extension has no say in these
// tests. Calling this twice on one model adds a second structure and does not replace the first.
void read_as(QvxModel& q, const std::string& path, int code, int n = 1)
{
    q.finfo.set_read_file("file", QString::fromStdString(path), code);
    q.finfo.readfile(n);
}

// Wider than the smallest view box, so that fitting the box moves it.
const char* const WATER = "{QVX water\nATOMTYPES 7\nAT 1 6 0 0 0 B 2 1 3 1\n"
                          "AT 2 5 0.96 0 0 B 1 1\nAT 3 5 -4.5 1 0 B 1 1\n}\n";
}  // namespace

// Readers are grouped by signature, because a ReadRoute holds a separate member pointer for each
// kind. Besides the right pointer in the right slot, the test demands that the other slots stay
// empty and that codes outside the tables have no route.
TEST(ReadDispatch, EveryCodeReachesItsReader)
{
    const std::pair<int, void (F::*)(std::string, int)> numbered[] = {
        {1, &F::read_qvx},       {2, &F::read_sdf},      {3, &F::read_xyz},
        {4, &F::read_pdb},       {5, &F::read_mol2},     {6, &F::read_smiles},
        {7, &F::read_cml},       {8, &F::read_mm3},      {11, &F::read_mopac},
        {12, &F::read_arcfile},  {13, &F::read_auxfile}, {14, &F::read_gausjob},
        {15, &F::read_gauslog},  {17, &F::read_gausfchk}, {20, &F::read_gamess},
        {21, &F::read_turbomole}, {25, &F::read_tinker}, {30, &F::read_mopac_log},
        {33, &F::read_cif},      {38, &F::read_adf},     {44, &F::read_nwchem_output}};
    const std::pair<int, void (F::*)(std::string)> whole[] = {
        {19, &F::read_gamess_input}, {28, &F::read_lammp_dump}, {35, &F::read_vib},
        {36, &F::read_tm_vib},       {40, &F::read_gauss_cube}, {43, &F::read_nwchem_input}};
    const std::pair<int, int (F::*)(std::string, int)> first[] = {{37, &F::read_chemdrawcdx},
                                                                  {39, &F::read_chemdrawcdxml}};
    // Counts the filled slots of a route: 1 means exactly one reader, 0 means none. A sum of 2
    // would mean that one code leads to two readers, which comparing a single slot could not show.
    auto routes = [](int code) {
        const F::ReadRoute r = F::read_route(code);
        return (r.numbered != nullptr) + (r.whole != nullptr) + (r.first != nullptr) +
               (r.batch != nullptr);
    };
    std::set<int> seen;
    for (const auto& [code, reader] : numbered) {
        EXPECT_TRUE(F::read_route(code).numbered == reader) << code;
        seen.insert(code);
    }
    for (const auto& [code, reader] : whole) {
        EXPECT_TRUE(F::read_route(code).whole == reader) << code;
        seen.insert(code);
    }
    for (const auto& [code, reader] : first) {
        EXPECT_TRUE(F::read_route(code).first == reader) << code;
        seen.insert(code);
    }
    EXPECT_TRUE(F::read_route(34).batch == &F::read_gaussjob);
    seen.insert(34);
    // The sweep finds routes that the tables do not list. Codes 16 and 29, for example, are not in
    // seen, so they must give 0. A new reader has to be added to a table above, or this loop fails
    // for its code.
    for (int code = -2; code < 1000; ++code)
        EXPECT_EQ(routes(code), seen.count(code) ? 1 : 0) << code;
}

// Writers share one signature, so a route is a single pointer, null where a code can be read but
// not written. Code 11 is such a case: it has a reader above and no entry here.
TEST(WriteDispatch, EveryCodeReachesItsWriter)
{
    const std::pair<int, F::Writer> writers[] = {
        {1, &F::write_qvx}, {2, &F::write_sdf}, {3, &F::write_xyz}, {4, &F::write_pdb},
        {5, &F::write_mol2}, {6, &F::write_smiles}, {7, &F::write_cml}, {8, &F::write_mm3},
        {25, &F::write_tinker}};
    std::set<int> seen;
    for (const auto& [code, writer] : writers) {
        EXPECT_TRUE(F::write_route(code) == writer) << code;
        seen.insert(code);
    }
    for (int code = -2; code < 1000; ++code)
        EXPECT_EQ(F::write_route(code) != nullptr, seen.count(code) == 1) << code;
}

// Covers the steps that follow a single read: bonds counted, force field types set and the
// structure centred.
TEST(Readfile, OneStructureIntoAnEmptyModelIsTypedBondedAndCentred)
{
    QTemporaryDir dir;
    QvxModel q;
    read_as(q, write_lines(dir, "w.qvx", WATER), 1);
    // The x values run from -4.5 to 0.96, so the box centre is at -1.77 and the oxygen moves from
    // 0 to 1.77. In y the box runs from 0 to 1, which takes the oxygen to -0.5.
    const Atom& m = q.atom();
    ASSERT_EQ(m.get_natom(), 3);
    EXPECT_EQ(m.get_nbond(), 2);
    EXPECT_EQ(m.get_mmff_type(0), 6);
    EXPECT_EQ(m.get_type(0), 6);  // the working type of the current field
    // The box centre is the origin; the oxygen kept its place in the box.
    EXPECT_NEAR(m.get_x(0), 0 - (0.96 - 4.5) / 2, 1e-9);
    EXPECT_NEAR(m.get_y(0), 0 - 0.5, 1e-9);
    EXPECT_NEAR(m.get_z(0), 0.0, 1e-9);
    EXPECT_EQ(m.get_struct_title(), "water");
}

// The second copy is shifted along x only. The molecule is 5.46 wide, so with the gap of 2.5 each
// atom of the copy lies 7.96 from its twin, while y and z agree.
TEST(Readfile, KeptStructureGetsASecondMoleculeBesideTheFirstWithAGap)
{
    QTemporaryDir dir;
    const std::string path = write_lines(dir, "w.qvx", WATER);
    QvxModel q;
    read_as(q, path, 1);
    read_as(q, path, 1);
    const Atom& m = q.atom();
    ASSERT_EQ(m.get_natom(), 6);
    EXPECT_EQ(m.get_nbond(), 4);
    // The start values lie far outside the coordinates, so the first atom replaces both. Atoms 0
    // to 2 are the first molecule and 3 to 5 the second, since a read appends its atoms at the
    // end.
    double firstMax = -1e9, secondMin = 1e9;
    for (int i = 0; i < 3; ++i) {
        firstMax = std::max(firstMax, m.get_x(i));
        secondMin = std::min(secondMin, m.get_x(i + 3));
        EXPECT_NEAR(m.get_y(i), m.get_y(i + 3), 1e-9);
        EXPECT_NEAR(m.get_z(i), m.get_z(i + 3), 1e-9);
    }
    // 2.5 angstrom apart, so that no atom of one comes near an atom of the other.
    EXPECT_NEAR(secondMin, firstMax + 2.5, 1e-9);
    EXPECT_NE(m.get_molecule(0), m.get_molecule(3));
}

TEST(Readfile, CodesWithoutReaderAndBrokenFilesAddNoAtom)
{
    QTemporaryDir dir;
    QvxModel q;
    // The file itself is good and would give three atoms with code 1, so a count of zero comes
    // from the code alone.
    read_as(q, write_lines(dir, "w.qvx", WATER), 16);
    read_as(q, write_lines(dir, "w.qvx", WATER), 999);
    EXPECT_EQ(q.atom().get_natom(), 0);

    read_as(q, write_lines(dir, "w.qvx", WATER), 1);
    const double x0 = q.atom().get_x(0);
    NoteCapture out;
    // The first atom line is valid and the failure comes only at the second, with the element Qq.
    // A count still at 3 therefore shows that the carbon read before the error was not kept, and
    // the unchanged x that the old structure was not shifted to make room.
    read_as(q, write_lines(dir, "bad.qvx", "{QVX\nAT 1 C 0 0 0 B\nAT 2 Qq 1 1 1 B\n}\n"), 1);
    EXPECT_EQ(q.atom().get_natom(), 3);
    EXPECT_NEAR(q.atom().get_x(0), x0, 1e-9);
}

TEST(Readfile, ClashingAtomsAreReportedAndStillRead)
{
    // Six carbons stand on the z axis from 0.01 to 0.06, so even the outermost pair is only 0.05
    // apart.
    std::string text = "{QVX\n";
    for (int i = 1; i <= 6; ++i)
        text += "AT " + std::to_string(i) + " C 0 0 " + std::to_string(0.01 * i) + " B\n";
    text += "}\n";
    QTemporaryDir dir;
    QvxModel q;
    // The recorder must exist before the read, since the box is raised during it. The size is
    // asserted before the first message is looked at, because indexing an empty list would be
    // undefined.
    MessageRecorder boxes;
    NoteCapture out;
    read_as(q, write_lines(dir, "clash.qvx", text), 1);
    EXPECT_EQ(q.atom().get_natom(), 6);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Atoms too Close");
    EXPECT_EQ(out.text().find("bump check"), std::string::npos) << "the box says it all";
}

// Numbers follow the bonded pieces, not what the file claims. Each case holds two separate waters,
// and reading it twice must give pieces 0 and 1, then 2 and 3.
TEST(Readfile, MoleculesOfAFileAreNumberedAsItsPiecesAfterThoseAlreadyThere)
{
    const std::string sd_waters = "two waters\n\n\n  6  4  0  0  0  0  0  0  0  0999 V2000\n"
                                  "    0.0000    0.0000    0.0000 O   0  0\n"
                                  "    0.9600    0.0000    0.0000 H   0  0\n"
                                  "   -0.2400    0.9300    0.0000 H   0  0\n"
                                  "    5.0000    0.0000    0.0000 O   0  0\n"
                                  "    5.9600    0.0000    0.0000 H   0  0\n"
                                  "    4.7600    0.9300    0.0000 H   0  0\n"
                                  "  1  2  1  0\n  1  3  1  0\n  4  5  1  0\n  4  6  1  0\nM  END\n$$$$\n";
    // The arguments are placed directly before the B field, so a molecule field must end in a
    // space, as in "ML 0 ". An empty argument leaves the field out altogether.
    auto native_waters = [](const std::string& first, const std::string& second) {
        return "{QVX two waters\nATOMTYPES 7\nAT 1 6 0 0 0 " + first + "B 2 1 3 1\nAT 2 5 0.96 0 0 " + first +
               "B 1 1\nAT 3 5 -0.24 0.93 0 " + first + "B 1 1\nAT 4 6 5 0 0 " + second +
               "B 5 1 6 1\nAT 5 5 5.96 0 0 " + second + "B 4 1\nAT 6 5 4.76 0.93 0 " + second + "B 4 1\n}\n";
    };
    struct Case {
        const char* name;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {"sd.sdf", sd_waters, 2},
        {"plain.qvx", native_waters("", ""), 1},
        {"numbered.qvx", native_waters("ML 0 ", "ML 1 "), 1},
        {"one_number.qvx", native_waters("ML 0 ", "ML 0 "), 1},
    };
    // Each case gets its own folder and model, so numbers left by one format cannot help the next.
    // In the last case both waters carry ML 0, yet the missing bond between them must still split
    // them into two molecules.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = write_lines(dir, c.name, c.text);
        QvxModel q;
        read_as(q, path, c.code);
        ASSERT_EQ(q.atom().get_natom(), 6);
        expect_numbered_as_pieces(q.atom(), 2);
        read_as(q, path, c.code);
        ASSERT_EQ(q.atom().get_natom(), 12);
        expect_numbered_as_pieces(q.atom(), 4);
        // The molecules read first keep their numbers.
        EXPECT_EQ(q.atom().get_molecule(0), 0);
        EXPECT_EQ(q.atom().get_molecule(3), 1);
        EXPECT_EQ(q.atom().get_molecule(6), 2);
    }
}

// Two failures in different readers follow one good read: an unknown element in the native format
// and a counts line without numbers in an SD file. The atoms and their numbering must both be as
// they were before.
TEST(Readfile, AFailedReadLeavesTheMoleculeCount)
{
    QTemporaryDir dir;
    QvxModel q;
    read_as(q, write_lines(dir, "w.qvx", WATER), 1);
    expect_numbered_as_pieces(q.atom(), 1);
    MessageRecorder boxes;
    NoteCapture out;
    read_as(q, write_lines(dir, "bad.qvx", "{QVX\nAT 1 C 0 0 0 B\nAT 2 Qq 1 1 1 B\n}\n"), 1);
    read_as(q, write_lines(dir, "bad.sdf", "bad\n\n\nxx yy  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n"), 2);
    EXPECT_TRUE(boxes.saw_text("counts line is not valid"));
    EXPECT_EQ(q.atom().get_natom(), 3);
    expect_numbered_as_pieces(q.atom(), 1);
}

namespace {
// A read file of the given text, counted, whose announcements are counted.
struct OpenCommand {
    // The members are built before this body runs, so the folder and the model are ready. Counting
    // comes after the file is set, because get_readfile_name relies on the count. The connection
    // captures this, which holds because the sender is a member and its connections end with it.
    explicit OpenCommand(const std::string& text)
    {
        q.finfo.set_read_file("s.qvx", QString::fromStdString(write_lines(dir, "s.qvx", text)), 1);
        q.finfo.check_numstr();
        QObject::connect(&q.finfo, &Finfo::updateReadFile, [this] { ++announced; });
    }
    // Declared before the model so that it is destroyed after it: the folder and its file outlast
    // the Finfo that names them.
    QTemporaryDir dir;
    QvxModel q;
    int announced = 0;
};
}  // namespace

// The call still returns true with flag 0, so true does not mean that a structure was read.
TEST(GetReadfileName, FlagZeroReadsNothing)
{
    OpenCommand open(WATER);
    EXPECT_TRUE(open.q.finfo.get_readfile_name(0));
    EXPECT_EQ(open.q.atom().get_natom(), 0);
    EXPECT_EQ(open.announced, 0);
}

// No list handler is installed here: with one structure in the file there is nothing to choose,
// and the read goes ahead directly.
TEST(GetReadfileName, SingleStructureIsReadWithoutAskingAndAnnounced)
{
    OpenCommand open(WATER);
    EXPECT_TRUE(open.q.finfo.get_readfile_name(1));
    EXPECT_EQ(open.q.atom().get_natom(), 3);
    EXPECT_EQ(open.announced, 1);
}

TEST(GetReadfileName, CancelledPickReadsNothing)
{
    // The first operand has to be a std::string, since two C strings cannot be joined with a plus
    // sign. Three copies give a count of 3, which is what makes the call ask.
    OpenCommand open(std::string(WATER) + WATER + WATER);
    ASSERT_EQ(open.q.finfo.get_numstr(), 3);
    // The handler is global state, so the old one is kept and put back. Only an EXPECT stands
    // between the two calls: a failing ASSERT would leave the test early, with this handler still
    // installed for later tests.
    const ListChoiceHandler before = set_list_choice_handler([](const ListChoiceRequest&) { return -1; });
    EXPECT_FALSE(open.q.finfo.get_readfile_name(1));
    set_list_choice_handler(before);
    EXPECT_EQ(open.q.atom().get_natom(), 0);
    EXPECT_EQ(open.announced, 0);
}

TEST(Writefile, WritesWithTheWriterOfTheCodeOnly)
{
    QTemporaryDir dir;
    QvxModel q;
    add_typed_atoms(q.atom(), {{"C", 1, 0, 0, 0}});
    q.finfo.set_write_file("a.qvx", dir.filePath("a.qvx"), 1);
    q.finfo.writefile();
    // A reverse search limited to position 0 is a test for the start of the text, so what follows
    // the atom count is left open.
    EXPECT_EQ(read_text(dir.filePath("a.qvx")).rfind("{QVX untitled\nNA 1\n", 0), 0u);
    // Some of these codes are known elsewhere, such as 16 and 29 as dialog filters, but none has a
    // writer. They can share one path because no pass may create the file.
    for (int code : {0, 16, 29, 99, 999}) {
        q.finfo.set_write_file("b", dir.filePath("b"), code);
        q.finfo.writefile();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("b"))) << code;
    }
}

// A backup holds one state only. With the append flag set, two writes would otherwise leave two
// structures, hence the count of 1 after the second write. The flag itself must come through
// unchanged, since later saves depend on it.
TEST(Backup, OverwritesEvenWithTheAppendFlagAndReadsBackWorkingTypes)
{
    QTemporaryDir dir;
    const std::string path = temp_file(dir, "quarv.bak");
    QvxModel q;
    add_typed_atoms(q.atom(), {{"O", 6, 0, 0, 0}, {"H", 5, 0.96, 0, 0}}, {{0, 1, 1}});
    q.finfo.set_append(true);
    q.finfo.write_backup(path);
    q.finfo.write_backup(path);
    EXPECT_TRUE(q.finfo.get_append());
    q.finfo.set_read_file("quarv.bak", QString::fromStdString(path), 1);
    q.finfo.check_numstr();
    EXPECT_EQ(q.finfo.get_numstr(), 1);

    // The saved model had one bond, but read_backup brings back none, unlike readfile with its
    // follow-up steps. Code that restores a backup has to allow for that.
    QvxModel back;
    back.finfo.read_backup(path);
    ASSERT_EQ(back.atom().get_natom(), 2);
    EXPECT_EQ(back.atom().get_type(0), 6);
    EXPECT_EQ(back.atom().get_nbond(), 0);  // no after-read steps
}

// The restraints live outside the Atom, in an object of their own, and refer to atoms by index.
// Left in place after clearing, they would point at atoms that no longer exist. The drive point
// count ends at 1, not 0.
TEST(ClearAtomData, EmptiesTheModelAndTheRestrainedGeometry)
{
    QvxModel q;
    add_typed_atoms(q.atom(), {{"C", 1, 0, 0, 0}, {"C", 1, 1.5, 0, 0}});
    q.fixed.set_fixed_dist(0, 1, 1.5, 5.0);
    q.fixed.set_fixed_angle(0, 1, 0, 100.0, 1.0);
    q.fixed.set_fixed_tor_data(0, 1, 0, 1, 0, 90, 30);
    q.fixed.set_ddrive_data(1, 2, 3.0);
    q.finfo.clear_atom_data();
    EXPECT_EQ(q.atom().get_natom(), 0);
    EXPECT_EQ(q.fixed.get_nfix_dist(), 0);
    EXPECT_EQ(q.fixed.get_nfix_angle(), 0);
    EXPECT_EQ(q.fixed.get_nfix_dihed(), 0);
    EXPECT_EQ(q.fixed.get_ddrive_npts(), 1);
}

TEST(PrivateNames, LogAndBackupLiveInAnOwnerOnlyFolderOfTheirOwn)
{
    // Declared outside the block so that the path can still be checked once both models are gone.
    QString folder;
    {
        QvxModel a, b;
        ASSERT_TRUE(a.finfo.set_private_names());
        ASSERT_TRUE(b.finfo.set_private_names());
        const QFileInfo log(QString::fromStdString(a.finfo.get_qvxOutname()));
        const QFileInfo bak(QString::fromStdString(a.finfo.get_qvxBakname()));
        EXPECT_EQ(log.fileName(), "quarv.out");
        EXPECT_EQ(bak.fileName(), "quarv.bak");
        EXPECT_EQ(log.absolutePath(), bak.absolutePath());
        folder = log.absolutePath();
        EXPECT_TRUE(folder.startsWith(QDir::tempPath() + "/"));
        EXPECT_NE(QFileInfo(QString::fromStdString(b.finfo.get_qvxOutname())).absolutePath(), folder);
        const QFileInfo dirInfo(folder);
        ASSERT_TRUE(dirInfo.isDir());
        // In Qt's permission flags the lowest hex digit is for others and the next for the group.
        // The mask 0x77 thus picks read, write and execute of both, and each of these bits must be
        // off.
        EXPECT_EQ(static_cast<int>(dirInfo.permissions()) & 0x77, 0);
        EXPECT_TRUE(dirInfo.permissions() & QFileDevice::WriteOwner);
        a.finfo.write_backup(a.finfo.get_qvxBakname());
        // QFileInfo caches what it learns about a file. The existence is first asked here, after
        // the write, so no earlier answer is in the way.
        EXPECT_TRUE(bak.exists());
    }
    // The folder goes with its owner even though it holds a backup file by then.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

namespace {
// The x, y, z of the atom records of a PDB text, in order; of the atoms
// in alternate locations the first, which the reader keeps.
std::vector<Eigen::Vector3d> pdb_coordinates(const std::string& text)
{
    std::vector<Eigen::Vector3d> xyz;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Index 16 is the alternate location column: a blank or A is taken, B and later ones are
        // skipped. The coordinates are three fields of eight characters starting at index 30, so a
        // record must reach the z field.
        if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && (line[16] == ' ' || line[16] == 'A'))
            xyz.emplace_back(std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                             std::stod(line.substr(46, 8)));
    }
    return xyz;
}

// The PDB text with its atom records moved by d.
std::string moved(const std::string& text, const Eigen::Vector3d& d)
{
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) {
            char xyz[32];
            // Three fields of eight characters fill exactly the 24 that are replaced below, so the
            // columns behind them stay in place. This holds while each value fits its field, from
            // -999.999 to 9999.999.
            std::snprintf(xyz, sizeof xyz, "%8.3f%8.3f%8.3f", std::stod(line.substr(30, 8)) + d.x(),
                          std::stod(line.substr(38, 8)) + d.y(), std::stod(line.substr(46, 8)) + d.z());
            line.replace(30, 24, xyz);
        }
        out += line + "\n";
    }
    return out;
}

double largest_move(const std::vector<Eigen::Vector3d>& a, const std::vector<Eigen::Vector3d>& b)
{
    // Lists of different length start at 1e9, so a lost atom fails the comparison instead of
    // passing on the common part. Two empty lists give 0, which is why the caller first asserts
    // the number of atoms it expects.
    double most = a.size() == b.size() ? 0.0 : 1e9;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        most = std::max(most, (a[k] - b[k]).norm());
    return most;
}
}  // namespace

// The view centres what it reads; the files keep their frame. A peptide far
// from the origin, read and saved again in every structure format with
// coordinates (and read back from each), lies where its file had it, within
// 0.001 A; an atom added in the program is written in the same frame.
TEST(Writefile, ReadAndSavedAgainKeepsTheFileCoordinates)
{
    QTemporaryDir dir;
    const std::string source =
        temp_file(dir, "far.pdb", moved(read_text(io_fixture("peptide_roundtrip.pdb")), {-30.3, -29.9, -17.3}));
    const std::vector<Eigen::Vector3d> expected = pdb_coordinates(read_text(QString::fromStdString(source)));
    ASSERT_EQ(expected.size(), 50u);
    QvxModel read;
    read_as(read, source, 4);
    // Makes sure that the view really moved the peptide. Without a large shift, a writer that
    // forgot to undo it could still pass.
    ASSERT_GT(read.atom().frame_shift().norm(), 30.0);
    struct Format {
        int code;
        const char* name;
    };
    for (const Format f : {Format{4, "a.pdb"}, Format{1, "a.qvx"}, Format{2, "a.sdf"}, Format{3, "a.xyz"},
                           Format{5, "a.mol2"}, Format{7, "a.cml"}, Format{25, "a.txyz"}}) {
        SCOPED_TRACE(f.name);
        const std::string written = temp_path(dir, f.name);
        read.finfo.set_write_file(f.name, QString::fromStdString(written), f.code);
        read.finfo.writefile();
        QvxModel back;
        read_as(back, written, f.code);
        ASSERT_EQ(back.atom().get_natom(), 50);
        // Each format is compared by way of a second save as PDB, so one parser serves them all.
        // PDB keeps three decimals, which sets the limit of 0.001.
        const std::string again = temp_path(dir, "again.pdb");
        back.finfo.set_write_file("again.pdb", QString::fromStdString(again), 4);
        back.finfo.writefile();
        EXPECT_LT(largest_move(pdb_coordinates(read_text(QString::fromStdString(again))), expected), 0.001);
    }
    // An atom added 1.5 A beyond the first one along x.
    const Eigen::Vector3d first = read.atom().get_coord(0);
    // Both get_coord and make_atom work in the view's frame, so the new atom is placed relative to
    // the shifted first one. On writing, both have to be moved back by the same amount.
    read.atom().make_atom("C", first.x() + 1.5, first.y(), first.z());
    const std::string added = temp_path(dir, "added.pdb");
    read.finfo.set_write_file("added.pdb", QString::fromStdString(added), 4);
    read.finfo.writefile();
    const std::vector<Eigen::Vector3d> with_atom = pdb_coordinates(read_text(QString::fromStdString(added)));
    // Index 50 is the new atom, written after the 50 of the file. Its distance is measured from
    // the first atom's original file position, not from the shifted one.
    ASSERT_EQ(with_atom.size(), 51u);
    EXPECT_LT((with_atom[50] - expected[0] - Eigen::Vector3d(1.5, 0, 0)).norm(), 0.001);
}
