#ifndef QUARVEX_MY_GETLINE_H
#define QUARVEX_MY_GETLINE_H

#include <istream>
#include <string>

// Reads one line into line, whatever its end: a line feed, a carriage return
// and line feed, or a lone carriage return; the end is never part of the line.
// A last line without an end is still delivered. The read fails only when no
// character is left, so a loop until failure visits every line exactly once.
std::istream& my_getline(std::istream& in, std::string& line);

#endif
