#include "io/save_text.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {
const std::string OLD_TEXT = "the user's file, which a failed save must leave as it is\n";

// A chain of carbons long enough that every format writes more than a page.
std::unique_ptr<TestModel> long_chain()
{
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
    std::function<void(Finfo&, const std::string&)> save;
};

std::vector<SaveCase> save_cases()
{
    auto with = [](Finfo::Writer writer) {
        return [writer](Finfo& f, const std::string& path) { (f.*writer)(path); };
    };
    return {
        {"native", "old.qvx", false, with(&Finfo::write_qvx)},
        {"native appended", "old.qvx", true, with(&Finfo::write_qvx)},
        {"SDF", "old.sdf", false, with(&Finfo::write_sdf)},
        {"SDF appended", "old.sdf", true, with(&Finfo::write_sdf)},
        {"Mol2", "old.mol2", false, with(&Finfo::write_mol2)},
        {"Mol2 appended", "old.mol2", true, with(&Finfo::write_mol2)},
        // The backup overwrites whatever the append switch says.
        {"backup", "quarv.bak", true, [](Finfo& f, const std::string& path) { f.write_backup(path); }},
    };
}

// Saves in `dir`, where the old file already is, and checks that the save
// failed with the box and left the old file, and nothing else, behind.
void expect_failed_save_keeps_old_file(const SaveCase& c, const QString& dir)
{
    SCOPED_TRACE(c.name);
    const std::string path = QDir(dir).filePath(c.file).toStdString();
    const QStringList before = QDir(dir).entryList(QDir::Files);
    FormatModel m(long_chain());
    m.finfo->set_append(c.append);
    MessageRecorder recorder;
    c.save(*m.finfo, path);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text.rfind("error writing file: " + path, 0), 0u)
        << recorder.messages[0].text;
    EXPECT_EQ(read_text(QString::fromStdString(path)), OLD_TEXT);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), before);
    EXPECT_EQ(m.finfo->get_append(), c.append);
}

void write_old_file(const QString& dir, const char* name)
{
    QFile file(QDir(dir).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(OLD_TEXT.data(), static_cast<qint64>(OLD_TEXT.size())),
              static_cast<qint64>(OLD_TEXT.size()));
}

// Stands in for a device that takes half of what it is given and then
// reports a failure, while it lives.
class FailingDevice {
public:
    FailingDevice()
        : previous(set_save_writer([](QIODevice& file, const char* data, long long size) -> long long {
              file.write(data, size / 2);
              return -1;
          }))
    {
    }
    ~FailingDevice() { set_save_writer(previous); }
    FailingDevice(const FailingDevice&) = delete;
    FailingDevice& operator=(const FailingDevice&) = delete;

private:
    SaveWriter previous;
};

// A tmpfs of a few pages mounted over a temporary folder, for tests that run
// as root; `mounted` is false elsewhere.
class SmallDisk {
public:
    SmallDisk()
    {
        mounted = geteuid() == 0 && folder.isValid() &&
                  mount("tmpfs", folder.path().toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            umount2(folder.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    QString path() const { return folder.path(); }
    // Takes every byte that is left.
    void fill() const
    {
        QFile filler(QDir(folder.path()).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<qint64>(block.size())) > 0) {
        }
    }

    bool mounted = false;

private:
    QTemporaryDir folder;
};
}  // namespace

TEST(SaveText, FailingDeviceLeavesEveryOldFileByteForByte)
{
    for (const SaveCase& c : save_cases()) {
        QTemporaryDir dir;
        write_old_file(dir.path(), c.file);
        FailingDevice device;
        expect_failed_save_keeps_old_file(c, dir.path());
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
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << append;
    }
}

TEST(SaveText, FullDiskLeavesEveryOldFileByteForByte)
{
    for (const SaveCase& c : save_cases()) {
        SmallDisk disk;
        if (!disk.mounted)
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        write_old_file(disk.path(), c.file);
        disk.fill();
        expect_failed_save_keeps_old_file(c, disk.path());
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
