#ifndef QUARVEX_SPACEGROUPS_H
#define QUARVEX_SPACEGROUPS_H

// The built-in space-group tables (crystal/spacegroup_tables.cpp, written by
// tools/make_spacegroup_tables.py), constant data only.
//
// t6: every setting of the 230 groups under its H-M key without blanks
// ("P21/c:b1", "P121/c1", "Fd-3m:2", "R-3:H") with its Hall symbol.
//
// symops: 530 records, one per setting, one after another: the group number,
// the Hall symbol, the H-M names (never read), the operators ("x,y,z" first)
// and an empty string. Group 230 is the last record.

#include <string>
#include <vector>

struct SpaceGroupSetting {
    int number;
    const char* hmSymbol;
    const char* hallSymbol;
};

constexpr int T6_ROWS = 643;
constexpr int SYMOPS_STRINGS = 9508;

extern const SpaceGroupSetting t6[T6_ROWS];
extern const char* const symops[SYMOPS_STRINGS];

// Appends the operators of the first record whose Hall symbol is exactly the
// key (bytes, case and blanks count) and returns how many it appended.
int append_symops(const std::string& hall, std::vector<std::string>& operators);

#endif
