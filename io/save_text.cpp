#include "io/save_text.h"

#include "io/pending_file.h"
#include "model/messages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
long long system_write(int fd, const char* data, long long size)
{
    return ::write(fd, data, static_cast<std::size_t>(size));
}

SaveWriter& current_writer()
{
    static SaveWriter writer = system_write;
    return writer;
}

std::string system_words(int error)
{
    return std::system_category().message(error);
}

// Writes every byte; empty, or the system's reason why not. A device that
// takes part of a block is asked for the rest, so that a nearly full disk
// names itself instead of leaving the save without a reason.
std::string write_all(int fd, const std::string& text)
{
    const char* data = text.data();
    auto left = static_cast<long long>(text.size());
    while (left > 0) {
        errno = 0;
        const long long written = current_writer()(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return system_words(errno != 0 ? errno : EIO);
        data += written;
        left -= written;
    }
    return std::string();
}

bool append_text(const std::string& path, const std::string& text)
{
    bool created = false;
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
    }
    if (fd < 0)
        return report_failed_save(path, system_words(errno));
    struct stat st;
    const off_t before = fstat(fd, &st) == 0 ? st.st_size : -1;
    std::string reason = before < 0 ? system_words(errno) : write_all(fd, text);
    if (reason.empty()) {
        if (close(fd) == 0)
            return true;
        reason = system_words(errno);
        fd = created ? -1 : open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    // Take back a block that did not go in whole, and a file that the
    // append itself began.
    bool cut_back = true;
    if (created)
        unlink(path.c_str());
    else
        cut_back = fd >= 0 && before >= 0 && ftruncate(fd, before) == 0;
    if (fd >= 0)
        close(fd);
    if (!cut_back)
        reason += "\nThe file could not be cut back to its old length.";
    return report_failed_save(path, reason, cut_back);
}

// A device or a pipe (/dev/null, /dev/stdout) holds no file to keep or to
// replace: the text goes straight to it, and a device that refuses it (a
// full one) is named.
bool stream_text(const std::string& path, const std::string& text)
{
    // A pipe without a reader refuses at once instead of waiting for one.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return report_failed_save(path, system_words(errno), false);
    const int flags = fcntl(fd, F_GETFL);
    std::string reason = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? system_words(errno)
                                                                                    : write_all(fd, text);
    if (close(fd) != 0 && reason.empty())
        reason = system_words(errno);
    return reason.empty() || report_failed_save(path, reason, false);
}

bool is_stream(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool replace_text(const std::string& path, const std::string& text)
{
    PendingFile file(path);
    if (!file.is_open())
        return report_failed_save(path, file.error());
    const std::string reason = write_all(file.handle(), text);
    if (!reason.empty())
        return report_failed_save(path, reason);
    if (!file.commit())
        return report_failed_save(path, file.error());
    return true;
}
}  // namespace

bool report_failed_save(const std::string& path, const std::string& reason, bool unchanged)
{
    std::string text = "error writing file: " + path;
    if (!reason.empty())
        text += "\n" + reason;
    if (unchanged)
        text += "\nThe file on disk is unchanged.";
    message_box(MSG_WARNING, "Save", text);
    return false;
}

bool save_text(const std::string& path, const std::string& text, bool append)
{
    if (is_stream(path))
        return stream_text(path, text);
    return append ? append_text(path, text) : replace_text(path, text);
}

bool can_replace(const std::string& path)
{
    return PendingFile(path).is_open();
}

SaveWriter set_save_writer(SaveWriter writer)
{
    SaveWriter previous = current_writer();
    current_writer() = writer ? std::move(writer) : SaveWriter(system_write);
    return previous;
}
