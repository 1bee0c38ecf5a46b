/*
 * Reads text lines under a length cap and screens a file before a reader goes through it. The line
 * reader works on the stream buffer directly and reports its outcome only through the stream's
 * state bits. The screening first asks the system what kind of file the path names, then scans the
 * contents in blocks, counting line ends by the same rules as the reader. Its last good result is
 * remembered per thread.
 */
#include "io/my_getline.h"

#include "model/messages.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <fstream>
#include <ios>
#include <sys/stat.h>
#include <system_error>
#include <vector>

std::istream& my_getline(std::istream& in, std::string& line)
{
    line.clear();
    // The true keeps leading blanks, which the guard would otherwise skip. The guard also fails
    // once the end bit is set, which ends a caller's loop after an unended last line.
    std::istream::sentry guard(in, true);
    if (!guard)
        return in;
    std::streambuf* buffer = in.rdbuf();
    // The file buffer reports a failed read of the system (a folder, a
    // failing disk) by throwing; the stream reports it by its bad bit.
    try {
        for (;;) {
            int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                // With "ab" left and no line end, only the end bit is set, so the read still
                // counts as a success; with nothing left it fails.
                in.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
                return in;
            }
            if (c == '\n')
                return in;
            if (c == '\r') {
                if (buffer->sgetc() == '\n')
                    buffer->sbumpc();
                return in;
            }
            // Tested before appending, so a line of exactly LINE_CAP characters passes if its end
            // comes next.
            if (line.size() == LINE_CAP) {
                in.setstate(std::ios::failbit);
                return in;
            }
            line += static_cast<char>(c);
        }
    } catch (const std::ios_base::failure&) {
        in.setstate(std::ios::badbit | std::ios::failbit);
        return in;
    }
}

std::string input_file_problem(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(st.st_mode))
        return "it is a pipe, not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "it is a device, not a file";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    return {};
}

namespace {
// The number (from 1) of the first line longer than LINE_CAP, 0 when none
// is; lines end as for my_getline.
long long first_long_line(std::istream& in)
{
    std::vector<char> block(1 << 16);
    long long number = 1;
    std::size_t length = 0;
    bool after_cr = false;
    while (in) {
        // The last, short block sets the fail bit, yet its characters are still counted by gcount
        // and scanned before the loop stops.
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            const char c = block[static_cast<std::size_t>(i)];
            // In "a\r\nb" the carriage return already moved the number to 2, so the line feed is
            // skipped. The flag outlives the block, so a pair split between two blocks counts once
            // too.
            if (c == '\n' && after_cr) {
                after_cr = false;
                continue;
            }
            after_cr = c == '\r';
            if (c == '\n' || c == '\r') {
                ++number;
                length = 0;
            } else if (++length > LINE_CAP) {
                return number;
            }
        }
    }
    return 0;
}

struct Checked {
    std::string path;
    qint64 size = -1;
    qint64 time = 0;
};
}  // namespace

bool lines_fit(const std::string& path)
{
    if (const std::string why = input_file_problem(path); !why.empty()) {
        message_box(MSG_WARNING, "Read File", path + " cannot be read: " + why + ". Nothing was read.");
        return false;
    }
    thread_local Checked checked;
    const QFileInfo info(QFile::decodeName(path.c_str()));
    const qint64 time = info.lastModified().toMSecsSinceEpoch();
    if (checked.path == path && checked.size == info.size() && checked.time == time)
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    // Cleared so that an older error is not reported as the cause of a failed read.
    errno = 0;
    const long long line = first_long_line(in);
    // Must come before the line test: a failed read also ends the scan with 0, which would pass
    // for a good file.
    if (in.bad()) {
        const int error = errno != 0 ? errno : EIO;
        message_box(MSG_WARNING, "Read File",
                    path + " cannot be read: the system failed to read it (" +
                        std::system_category().message(error) + "). Nothing was read.");
        return false;
    }
    if (line > 0) {
        message_box(MSG_WARNING, "Read File",
                    "Line " + std::to_string(line) + " of " + path +
                        " is longer than 1 MiB: this is not a file that can be read. Nothing was read.");
        return false;
    }
    checked = {path, info.size(), time};
    return true;
}
