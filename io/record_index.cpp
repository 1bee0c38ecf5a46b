#include "io/record_index.h"

#include "io/my_getline.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {
struct Starts {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;
    std::vector<long> starts{0};  // starts[k]: the offset of record k + 1
    bool complete = false;        // scanned to the end of the file
};

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

std::map<std::pair<std::string, RecordIndex::EndTest>, Starts>& known()
{
    static std::map<std::pair<std::string, RecordIndex::EndTest>, Starts> files;
    return files;
}

// Adds [first, last) to the part of a line kept across blocks, up to the
// longest line a reader reads.
void keep(std::string& carry, const char* first, const char* last)
{
    const std::size_t room = LINE_CAP > carry.size() ? LINE_CAP - carry.size() : 0;
    carry.append(first, std::min(room, static_cast<std::size_t>(last - first)));
}

// Scans on from the last start known until record n starts or the file
// ends, adding every start found.
void scan(std::istream& in, Starts& s, int n, RecordIndex::EndTest ends_record)
{
    in.clear();
    if (!in.seekg(s.starts.back()))
        return;
    long base = s.starts.back();
    std::vector<char> block(1 << 16);
    // The part of a line that runs past the block, as much of it as a reader
    // reads of a line: a record's end may stand far into its line.
    std::string carry;
    bool split_end = false;  // a carriage return ended the last block
    bool pending = false;    // and the line it ended ends a record
    while (static_cast<int>(s.starts.size()) < n &&
           (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)) {
        const char* p = block.data();
        const char* end = p + in.gcount();
        if (split_end && *p == '\n')
            ++p;
        if (pending)
            s.starts.push_back(base + static_cast<long>(p - block.data()));
        split_end = pending = false;
        while (p < end && static_cast<int>(s.starts.size()) < n) {
            const char* eol = std::find_if(p, end, [](char c) { return c == '\n' || c == '\r'; });
            if (eol == end) {
                keep(carry, p, end);
                break;
            }
            bool hit;
            if (carry.empty()) {
                hit = ends_record(p, eol);
            } else {
                keep(carry, p, eol);
                hit = ends_record(carry.data(), carry.data() + carry.size());
                carry.clear();
            }
            p = eol + 1;
            if (*eol == '\r' && p == end) {
                // Its line feed, if any, starts the next block.
                split_end = true;
                pending = hit;
                break;
            }
            if (*eol == '\r' && *p == '\n')
                ++p;
            if (hit)
                s.starts.push_back(base + static_cast<long>(p - block.data()));
        }
        base += static_cast<long>(in.gcount());
    }
    if (pending)
        s.starts.push_back(base);
    if (static_cast<int>(s.starts.size()) < n)
        s.complete = true;
    in.clear();
}
// Whether a record still starts at offset: the line before it ends a record.
// Two versions of a file can have the same size and time of change (a
// rewrite within the clock's tick), so a kept start is checked before use.
bool still_starts(std::istream& in, long offset, RecordIndex::EndTest ends_record)
{
    if (offset == 0)
        return true;
    // The window widens until it holds the whole line before offset.
    for (long width = 96;; width *= 2) {
        const long from = std::max(0L, offset - width);
        std::string window(static_cast<std::size_t>(offset - from), '\0');
        in.clear();
        if (!in.seekg(from) || !in.read(window.data(), static_cast<std::streamsize>(window.size())))
            return false;
        // Past the line end just before offset: a line feed, a carriage
        // return, or both.
        std::size_t end = window.size();
        if (window[end - 1] == '\n')
            --end;
        if (end > 0 && window[end - 1] == '\r')
            --end;
        if (end == window.size())
            return false;
        const std::size_t line_end = end == 0 ? std::string::npos : window.find_last_of("\r\n", end - 1);
        if (line_end == std::string::npos && from > 0) {
            if (static_cast<std::size_t>(width) > LINE_CAP)
                return false;
            continue;
        }
        const std::size_t start = line_end == std::string::npos ? 0 : line_end + 1;
        return ends_record(window.data() + start, window.data() + end);
    }
}
}  // namespace

long RecordIndex::offset(const std::string& path, std::istream& in, int n, EndTest ends_record)
{
    n = std::max(n, 1);
    std::error_code size_error, time_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    const auto changed = std::filesystem::last_write_time(path, time_error);
    if (size_error || time_error) {
        Starts once;
        scan(in, once, n, ends_record);
        return static_cast<int>(once.starts.size()) >= n ? once.starts[n - 1] : -1;
    }
    const std::lock_guard<std::mutex> guard(lock());
    Starts& s = known()[{path, ends_record}];
    const long kept = s.starts[std::min<std::size_t>(static_cast<std::size_t>(n), s.starts.size()) - 1];
    if (s.size != size || s.changed != changed || !still_starts(in, kept, ends_record))
        s = Starts{size, changed};
    if (static_cast<int>(s.starts.size()) < n && !s.complete)
        scan(in, s, n, ends_record);
    in.clear();
    return static_cast<int>(s.starts.size()) >= n ? s.starts[n - 1] : -1;
}
