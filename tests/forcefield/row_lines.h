#ifndef QUARVEX_TEST_ROW_LINES_H
#define QUARVEX_TEST_ROW_LINES_H

// Table rows written as lines of text: a keyword and the values, separated by blanks.

#include "forcefield/triplef.h"

#include <sstream>
#include <string>
#include <vector>

class RowLines {
public:
    template <class... T>
    void add(const char* keyword, const T&... values)
    {
        std::ostringstream line;
        line << keyword;
        ((line << ' ' << values), ...);
        lines.push_back(line.str());
    }
    std::vector<std::string> lines;
};

inline std::string triple_text(const tripleF& t)
{
    std::ostringstream out;
    out << t.first << ' ' << t.second << ' ' << t.third;
    return out.str();
}

#endif
