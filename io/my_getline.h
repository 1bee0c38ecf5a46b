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
// A last line without an end is still delivered. The read fails only when no
// character is left, so a loop until failure visits every line exactly once.
// A line longer than LINE_CAP fails the read too (with the first LINE_CAP
// characters in line), so no reader goes on past it.
std::istream& my_getline(std::istream& in, std::string& line);

// Whether every line of the file fits LINE_CAP. When one does not, the
// user is told with a box that names the file and the line; a file that
// cannot be opened is left to its reader. A file found good is not scanned
// again while its size and time stay the same.
bool lines_fit(const std::string& path);

#endif
