#ifndef QUARVEX_FILE_TEXT_H
#define QUARVEX_FILE_TEXT_H

// The whole text of a file a test wrote, and how often a piece stands in it.

#include <fstream>
#include <sstream>
#include <string>

inline std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int count_of(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

#endif
