/*
 * Saves files through save_text and through the format writers, makes the save fail or be killed,
 * and checks the bytes on disk, the names left in the folder and the message boxes. The table from
 * save_cases feeds run_failed_save, which builds a model, sets the append switch and passes the
 * save to a shared helper; one test runs it under a FailingDevice, another on a SmallDisk. The
 * remaining tests call save_text, can_replace or PendingFile directly, with a MessageRecorder made
 * before the first save it has to watch.
 */
#include "io/cube_file.h"
#include "io/pending_file.h"
#include "io/save_text.h"
#include "model/orbdata.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/failing_save.h"
#include "tests/support/message_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// A chain of carbons long enough that every format writes more than a page.
std::unique_ptr<TestModel> long_chain()
{
    // Neighbours are about 1.35 apart: 1.25 in x and a step of 0.5 in y. The 150 atoms and 149
    // bonds stay under the 999 that the SD writer accepts, so a refusal for size cannot take the
    // place of the write failure under test.
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    for (int i = 0; i < 150; ++i) {
        atoms.push_back({"C", 1.25 * i, 0.5 * (i % 2), 0.0});
        if (i > 0)
            bonds.push_back({i - 1, i, 1});
    }
    return build_model(atoms, bonds);
}

struct SaveCase {
    const char* name;
    const char* file;
    bool append;
    std::function<void(FormatModel&, const std::string&)> save;
};

// Every writer of a file in the io library.
std::vector<SaveCase> save_cases()
{
    // write_route turns a format code into a pointer to a Finfo member function; ->* needs a plain
    // pointer, hence the get(). The code is captured by value because the returned lambda outlives
    // this call.
    auto with = [](int code) {
        return [code](FormatModel& m, const std::string& path) { (m.finfo.get()->*Finfo::write_route(code))(path); };
    };
    return {
        {"native", "old.qvx", false, with(1)},
        {"native appended", "old.qvx", true, with(1)},
        {"SDF", "old.sdf", false, with(2)},
        {"SDF appended", "old.sdf", true, with(2)},
        {"XYZ", "old.xyz", false, with(3)},
        {"PDB", "old.pdb", false, with(4)},
        {"Mol2", "old.mol2", false, with(5)},
        {"Mol2 appended", "old.mol2", true, with(5)},
        {"SMILES", "old.smi", false, with(6)},
        {"CML", "old.cml", false, with(7)},
        {"MM3", "old.mm3", false, with(8)},
        {"Tinker", "old.xyz_2", false, with(25)},
        // The backup overwrites whatever the append switch says.
        {"backup", "quarv.bak", true, [](FormatModel& m, const std::string& path) { m.finfo->write_backup(path); }},
        {"Gaussian input", "old.gjf", false,
         [](FormatModel& m, const std::string& path) { m.finfo->write_gauss(path, &m.atom()); }},
        {"MOPAC input", "old.mop", false,
         [](FormatModel& m, const std::string& path) {
             m.finfo->write_mopac(path, &m.atom(), "PM7", "", "chain", true);
         }},
        {"GAMESS input", "old.inp", false,
         [](FormatModel& m, const std::string& path) {
             m.finfo->write_gamess(path, &m.atom(), " $CONTRL RUNTYP=ENERGY $END", "", " $BASIS GBASIS=STO NGAUSS=3 $END",
                                   "", "", "", "chain");
         }},
        {"NWChem input", "old.nw", false,
         [](FormatModel& m, const std::string& path) {
             m.finfo->write_nwchem(path, &m.atom(), "energy", "6-31G", 0, 0, 1);
         }},
        {"LAMMPS data", "old.data", false,
         [](FormatModel& m, const std::string& path) { m.finfo->write_lammps(path, 0); }},
        {"cube", "old.cube", false,
         [](FormatModel& m, const std::string& path) {
             OrbData grid(&m.atom());
             grid.set_limits(20, 20, 20);
             grid.allocate_array();
             write_cube(grid, path, 1, true);
         }},
    };
}

void run_failed_save(const SaveCase& c, const QString& dir, const std::function<void()>& then = {})
{
    FormatModel m(long_chain());
    m.finfo->set_append(c.append);
    expect_failed_save_keeps_old_file(
        c.name, dir, c.file, [&](const std::string& path, MessageRecorder&) { c.save(m, path); }, then);
    // The backup case shows why this matters: it runs with append true and yet overwrites, so a
    // writer that turns the switch off for itself has to turn it back on when the save fails too.
    EXPECT_EQ(m.finfo->get_append(), c.append);
}
}  // namespace

TEST(SaveText, FailingDeviceLeavesEveryOldFileByteForByte)
{
    for (const SaveCase& c : save_cases()) {
        QTemporaryDir dir;
        FailingDevice device;
        run_failed_save(c, dir.path());
    }
}

TEST(SaveText, FailedSaveToANewFileLeavesNoFile)
{
    for (bool append : {false, true}) {
        QTemporaryDir dir;
        const std::string path = dir.filePath("new.txt").toStdString();
        FailingDevice device;
        MessageRecorder recorder;
        EXPECT_FALSE(save_text(path, "a block that does not go in whole\n", append));
        EXPECT_EQ(recorder.messages.size(), 1u);
        // An appending save to a missing name has no old file to fall back on and must clean up
        // like the replacing one. The listing would also show a leftover temporary, since its name
        // does not start with a dot.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << append;
    }
}

TEST(SaveText, FullDiskLeavesEveryOldFileByteForByte)
{
    for (const SaveCase& c : save_cases()) {
        SmallDisk disk;
        // GTEST_SKIP returns from the whole test, so the first disk that cannot be mounted ends
        // the loop for the remaining formats too.
        if (!disk.mounted)
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        // The fill is passed as a callback and not done here: the old file must get onto the disk
        // while there is still room.
        run_failed_save(c, disk.path(), [&disk] { disk.fill(); });
    }
}

TEST(SaveText, WritesAndAppendsWholeBlocks)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("f.txt").toStdString();
    MessageRecorder recorder;
    EXPECT_TRUE(save_text(path, "first\n", true));
    EXPECT_TRUE(save_text(path, "second\n", true));
    EXPECT_EQ(read_text(QString::fromStdString(path)), "first\nsecond\n");
    EXPECT_TRUE(save_text(path, "third\n", false));
    EXPECT_EQ(read_text(QString::fromStdString(path)), "third\n");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.txt"});
}

TEST(SaveText, FolderThatCannotBeWrittenGivesTheBox)
{
    QTemporaryDir dir;
    for (bool append : {false, true}) {
        const std::string path = dir.filePath("missing/f.txt").toStdString();
        MessageRecorder recorder;
        EXPECT_FALSE(save_text(path, "text\n", append));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text.rfind("error writing file: " + path, 0), 0u);
    }
}

TEST(SaveText, CanReplaceAsksWithoutLeavingAnything)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("f.vib").toStdString();
    MessageRecorder recorder;
    // Asked once without a file and once with one: the first must not leave an empty file, the
    // second must not touch the contents. A refusal comes back only as false, without a box, so
    // telling the user is up to the caller.
    EXPECT_TRUE(can_replace(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(save_text(path, "old\n", false));
    EXPECT_TRUE(can_replace(path));
    EXPECT_EQ(read_text(QString::fromStdString(path)), "old\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.vib"});
    EXPECT_FALSE(can_replace(dir.filePath("missing/f.vib").toStdString()));
    EXPECT_FALSE(can_replace(""));
    EXPECT_TRUE(recorder.messages.empty());
}

// A save killed half way leaves its new version beside the file; the next
// save of that file removes it, but neither a save of it still being
// written nor files of other names.
TEST(SaveText, AKilledSavesTemporaryGoesWithTheNextSave)
{
    // The threadsafe style starts the child as a fresh process, not as a bare fork, so everything
    // above EXPECT_EXIT runs twice, with a different temporary folder in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const std::string path = dir.filePath("f.sdf").toStdString();
    MessageRecorder recorder;
    ASSERT_TRUE(save_text(path, "old\n", false));
    // The killed save runs in a new process that runs this test again up to
    // here: it takes the file's name from the first one.
    const char* const named = "QUARVEX_KILLED_SAVE";
    // Only the first process finds the variable unset and stores its path; the child inherits it
    // and must not replace it with its own.
    if (!qEnvironmentVariableIsSet(named))
        qputenv(named, QByteArray::fromStdString(path));
    EXPECT_EXIT(
        {
            set_save_writer([](int fd, const char* data, long long size) -> long long {
                // Half of the block reaches the file before the kill, and no destructor can tidy
                // up after that signal. If the write itself fails, the process goes on with -1 and
                // the death test fails, since nothing killed it.
                if (::write(fd, data, static_cast<std::size_t>(size / 2)) > 0)
                    raise(SIGKILL);
                return -1;
            });
            save_text(qgetenv(named).toStdString(), std::string(10000, 'n'), false);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // A repeated run in the same process would otherwise hand the old path to its child.
    qunsetenv(named);
    EXPECT_EQ(read_text(QString::fromStdString(path)), "old\n");
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 2) << left.join(" ").toStdString();
    const QString stale = left[0] == "f.sdf" ? left[1] : left[0];
    EXPECT_TRUE(stale.startsWith("f.sdf.quarvex-")) << stale.toStdString();

    // Near misses of a temporary's name for f.sdf: another ending, a random part of three
    // characters, one of six with a '!', and a complete one that belongs to g.sdf.
    const QStringList others = {"f.sdf.backup", "f.sdf.quarvex-abc", "f.sdf.quarvex-abc!ef", "g.sdf.quarvex-abcdef"};
    for (const QString& name : others)
        ASSERT_TRUE(save_text(dir.filePath(name).toStdString(), "theirs\n", false));
    // This save is still open while the next one runs, so its temporary must survive although it
    // is named like the stale one. Six names are expected at the end: the four others, f.sdf and
    // this one.
    PendingFile living(path);
    ASSERT_TRUE(living.is_open());
    EXPECT_TRUE(save_text(path, "new\n", false));
    EXPECT_EQ(read_text(QString::fromStdString(path)), "new\n");
    QStringList expected = others;
    expected << "f.sdf" << QString::fromStdString(living.path()).section('/', -1);
    expected.sort();
    // The random part of a temporary may hold capitals, which the folder's own
    // listing would sort without case: sort both alike.
    QStringList found = QDir(dir.path()).entryList(QDir::Files);
    found.sort();
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(recorder.messages.empty());
}

// A disk with a little room left takes part of the save; the box still
// names the reason.
TEST(SaveText, APartlyFullDiskIsNamedAsTheReason)
{
    for (const bool append : {false, true}) {
        SmallDisk disk;
        if (!disk.mounted)
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        const std::string path = QDir(disk.path()).filePath("f.txt").toStdString();
        MessageRecorder recorder;
        ASSERT_TRUE(save_text(path, "old\n", false));
        disk.fill(8192);
        EXPECT_FALSE(save_text(path, std::string(64 * 1024, 'x'), append));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_NE(recorder.messages[0].text.find("No space left on device"), std::string::npos)
            << recorder.messages[0].text;
        EXPECT_EQ(file_bytes(path), "old\n");
    }
}

// Names are bytes: one that is not UTF-8 (an e acute in Latin-1) is the
// name written, by a replacing and by an appending save.
TEST(SaveText, ANameThatIsNotUtf8IsWrittenAsGiven)
{
    QTemporaryDir dir;
    // The name is joined as bytes. The escape ends at the dot, which is no hex digit; a letter
    // from a to f in its place would be read as part of the escape.
    const std::string path = QFile::encodeName(dir.path()).toStdString() + "/caf\xe9.sdf";
    MessageRecorder recorder;
    EXPECT_TRUE(save_text(path, "first\n", false));
    EXPECT_TRUE(save_text(path, "second\n", true));
    EXPECT_EQ(file_bytes(path), "first\nsecond\n");
    EXPECT_TRUE(recorder.messages.empty());
    // The toolkit cannot name the file, so it is removed by its bytes.
    EXPECT_EQ(unlink(path.c_str()), 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A replaced file keeps its permissions, and a link to it stays a link; a
// new file gets the permissions the user's mask gives.
TEST(SaveText, AReplacedFileKeepsItsPermissionsAndItsLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.txt"), link = dir.filePath("link.txt");
    MessageRecorder recorder;
    ASSERT_TRUE(save_text(file.toStdString(), "old\n", false));
    // 0640 differs from the 0644 that a common mask of 022 gives a new file, so kept permissions
    // can be told from fresh ones.
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_TRUE(save_text(link.toStdString(), "new\n", false));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(read_text(file), "new\n");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The mask can only be read by setting it, so it is put back at once, before the next file is
    // made. With a mask of 022 the new file gets 0666 & ~022 = 0644.
    const mode_t mask = umask(022);
    umask(mask);
    const QString fresh = dir.filePath("new.txt");
    EXPECT_TRUE(save_text(fresh.toStdString(), "new\n", false));
    ASSERT_EQ(stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    EXPECT_TRUE(recorder.messages.empty());
}
