#ifndef QUARVEX_FAILING_SAVE_H
#define QUARVEX_FAILING_SAVE_H

// Saves that fail, for the tests of every writer: a device that takes half
// of a save and then reports a failure, and a full disk for tests run as
// root. Only for test programs that link the io library.

#include "io/save_text.h"
#include "tests/support/message_recorder.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// Stands in for a device that fills up, while it lives: it takes half of
// every block it is given and fails on the last byte.
class FailingDevice {
public:
    FailingDevice()
        : previous(set_save_writer([](int fd, const char* data, long long size) -> long long {
              if (size > 1)
                  return ::write(fd, data, static_cast<std::size_t>(size / 2));
              errno = EIO;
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
    // Takes every byte that is left, but for about `leave` bytes.
    void fill(long long leave = 0) const
    {
        QFile filler(QDir(folder.path()).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<qint64>(block.size())) > 0) {
        }
        ASSERT_TRUE(filler.resize(std::max(0LL, filler.size() - leave)));
    }

    bool mounted = false;

private:
    QTemporaryDir folder;
};

// No save reaches a disk while it lives: every save goes to a FailingDevice,
// or, with `fullTemp`, the system's temporary folder lies on a small disk
// that is full (for tests run as root; `ready` is false elsewhere).
class NoRoomForSaves {
public:
    explicit NoRoomForSaves(bool fullTemp) : fullTemp(fullTemp)
    {
        if (!fullTemp) {
            device = std::make_unique<FailingDevice>();
            return;
        }
        ready = disk.mounted;
        if (!ready)
            return;
        disk.fill();
        qputenv("TMPDIR", disk.path().toLocal8Bit());
    }
    ~NoRoomForSaves()
    {
        if (fullTemp && ready)
            qputenv("TMPDIR", oldTemp);
    }
    NoRoomForSaves(const NoRoomForSaves&) = delete;
    NoRoomForSaves& operator=(const NoRoomForSaves&) = delete;

    const char* name() const { return fullTemp ? "full temporary folder" : "failing device"; }
    bool ready = true;

private:
    bool fullTemp;
    QByteArray oldTemp = qgetenv("TMPDIR");
    SmallDisk disk;
    std::unique_ptr<FailingDevice> device;
};

// The user's file that a failed save must leave as it is.
inline const std::string& old_file_text()
{
    static const std::string text = "the user's file, which a failed save must leave as it is\n";
    return text;
}

inline std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the old file `name` into `dir`, runs `then` (a full disk fills up
// there), runs `save` on the file with a recorder of the boxes (which may
// script the answers of dialogs and questions), and checks that the save
// ended in the one box that refuses it and that the old file, and nothing
// else, is left. A FailingDevice that lives around the call makes the save
// fail otherwise.
inline void expect_failed_save_keeps_old_file(const std::string& writer, const QString& dir, const std::string& name,
                                              const std::function<void(const std::string&, MessageRecorder&)>& save,
                                              const std::function<void()>& then = {})
{
    SCOPED_TRACE(writer);
    const std::string path = QDir(dir).filePath(QString::fromStdString(name)).toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        out << old_file_text();
    }
    if (then)
        then();
    const QStringList before = QDir(dir).entryList(QDir::Files);
    MessageRecorder recorder;
    save(path, recorder);
    int refusals = 0;
    for (const MessageRequest& m : recorder.messages)
        refusals += m.text.rfind("error writing file: ", 0) == 0;
    EXPECT_EQ(refusals, 1);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back().text.rfind("error writing file: " + path, 0), 0u)
        << recorder.messages.back().text;
    EXPECT_EQ(file_bytes(path), old_file_text());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), before);
}

#endif
