#ifndef QUARVEX_MY_GETLINE_H
#define QUARVEX_MY_GETLINE_H

#include <cstddef>
#include <istream>
#include <string>

// No line of a file we read is longer than this; a longer one means the file
// is not what it claims to be, and it is refused rather than held in memory.
constexpr std::size_t LINE_CAP = std::size_t(1) << 20;

// Reads one line into line, whatever its end: a line feed, a carriage return
// and line feed, or a lone carriage return; the end is never part of the line.
// A last line without an end is still delivered, and the stream is then at
// its end (line_ended is false). The read fails only when no character is
// left, so a loop until failure visits every line exactly once.
// A line longer than LINE_CAP fails the read too (with the first LINE_CAP
// characters in line), so no reader goes on past it. A read error of the
// system (a folder, a failing disk) fails the read and sets the bad bit.
std::istream& my_getline(std::istream& in, std::string& line);

// Whether the line my_getline just delivered had its line end: a file that
// ends inside its last line was cut short, by the programs that end every
// line they write.
inline bool line_ended(const std::istream& in) { return !in.eof(); }

// Why path cannot be read as a file, before a byte of it is read: it is a
// folder, a pipe, a device or a socket, on which a read may fail or wait
// for ever. Empty for a regular file (or a link to one), and for a path
// that names nothing, which its reader reports.
std::string input_file_problem(const std::string& path);

// Whether the file can be read and every line of it fits LINE_CAP. When it
// is no regular file, the system fails to read it, or a line is longer,
// the user is told with a box that names the file and why; a file that
// cannot be opened is left to its reader. A file found good is not scanned
// again while its size and time stay the same.
bool lines_fit(const std::string& path);

#endif
