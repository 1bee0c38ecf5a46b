#ifndef QUARVEX_ESTIMATED_ROWS_H
#define QUARVEX_ESTIMATED_ROWS_H

// The rows a parameter file marks as estimated: rows its generator made by
// analogy where the published tables have none. The row is read as any other
// (a reader that knows no mark ignores the trailing word); the mark lets the
// set-up name the parameters it took from such a row. Kept per field beside
// the tables' stored copies.

#include "forcefield/keyed_rows.h"

#include <array>
#include <string>
#include <unordered_set>

// The trailing word of a marked row.
extern const char* const ESTIMATED_ROW_MARK;

class EstimatedRows {
public:
    // A row of the keyword ("bond", "bonddel", "angle", "torsion") and key,
    // as the tables key it.
    void mark(const std::string& keyword, const std::string& key);
    bool contains(const std::string& keyword, const std::string& key) const;

    void clear() { live.clear(); }
    void save(Field field);
    void get(Field field);

private:
    std::unordered_set<std::string> live;
    std::array<std::unordered_set<std::string>, NFIELD_SLOTS> stored;
};

#endif
