/*
 * Records marked rows as "keyword key" strings in a live set, which save and get copy whole to and
 * from a field's slot.
 */
#include "forcefield/estimated_rows.h"

const char* const ESTIMATED_ROW_MARK = "estimated";

void EstimatedRows::mark(const std::string& keyword, const std::string& key)
{
    // The space keeps a "bond" key apart from a "bonddel" one.
    live.insert(keyword + ' ' + key);
}

bool EstimatedRows::contains(const std::string& keyword, const std::string& key) const
{
    return !live.empty() && live.count(keyword + ' ' + key) > 0;
}

void EstimatedRows::save(Field field)
{
    const int slot = field_slot(field);
    if (slot >= 0)
        stored[slot] = live;
}

void EstimatedRows::get(Field field)
{
    const int slot = field_slot(field);
    if (slot >= 0)
        live = stored[slot];
}
