/*
 * Checks shared by the tests of the parameter tables. A table comes in as a TableOps, with one
 * KindOps of callbacks for each kind of row, so nothing here depends on the class under test.
 * check_keyed_operations covers making, finding and updating rows by key, and check_copy_matrix
 * covers what saving and fetching a field does to each kind. Several callbacks may be left empty,
 * and the checks that need them are then skipped.
 */
#include "keyed_table_check.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
const int CODES[] = {1, 3, 7, 9, 8};
const int BEFORE = 99;  // value of the rows live before a field is made live

// Gives each value its own key: 3 becomes "001003" and 99 becomes "001099".
std::string marker_key(int value)
{
    return key_text(1000 + value);
}

// 0 when the kind has no live row, else the value its first row was made with.
double first_value(const KindOps& kind)
{
    // A kind with count must also supply row; one without it must supply find, and is then probed
    // for the marker key of each value in use.
    if (kind.count)
        return kind.count() == 0 ? 0.0 : kind.row(0).at(0);
    for (int value : {1, 3, 7, 8, 9, BEFORE}) {
        if (kind.find(marker_key(value)))
            return value;
    }
    return 0.0;
}

void fill_every_kind(const TableOps& table, int value)
{
    table.clear();
    // The value goes into both the key and the row, so first_value can recover it either way.
    for (const KindOps& kind : table.kinds)
        kind.make(marker_key(value), value);
}
}  // namespace

int key_number(const std::string& key)
{
    // stoi reads decimal by default, so leading zeros do no harm: "001005" gives 1005.
    return std::stoi(key);
}

std::string key_text(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06d", number);
    return text;
}

void check_keyed_operations(const TableOps& table)
{
    for (const KindOps& kind : table.kinds) {
        SCOPED_TRACE(kind.name);
        table.clear();
        const std::string a = "001005", b = "005001", fresh = "003003", absent = "009009";
        if (kind.find) {
            EXPECT_FALSE(kind.find(a));
        }
        // Updating a key in an empty table must not create a row; the count below stays at 0.
        if (kind.update)
            kind.update(a, 5.0);
        if (kind.count) {
            EXPECT_EQ(kind.count(), 0);
        }

        kind.make(a, 1.0);
        kind.make(b, 2.0);
        // A repeated key makes a third row and leaves the first as it is.
        kind.make(a, 3.0);
        if (kind.find) {
            EXPECT_TRUE(kind.find(a));
            EXPECT_TRUE(kind.find(b));
            EXPECT_FALSE(kind.find(absent));
            // Keys are compared whole: no prefix or reordering matches.
            EXPECT_FALSE(kind.find(a.substr(0, 3)));
        }
        // Without a count the rows cannot be read by index, so the check of this kind ends here.
        if (!kind.count)
            continue;
        ASSERT_EQ(kind.count(), 3);
        if (kind.key) {
            EXPECT_EQ(kind.key(0), a);
            EXPECT_EQ(kind.key(1), b);
            EXPECT_EQ(kind.key(2), a);
        }
        const std::vector<double> made1 = kind.row(0), made2 = kind.row(1), made3 = kind.row(2);
        // If different values gave equal rows, the comparisons after the update would prove
        // nothing.
        EXPECT_NE(made1, made2);
        EXPECT_NE(made1, made3);
        if (!kind.update)
            continue;

        kind.update(a, 7.0);
        kind.update(absent, 8.0);
        ASSERT_EQ(kind.count(), 3);
        // A reference row made with the same 7.0 lets the updated row be compared whole, without
        // knowing its columns.
        kind.make(fresh, 7.0);
        EXPECT_EQ(kind.row(0), kind.row(3)) << "update replaces every value column";
        EXPECT_EQ(kind.row(1), made2);
        EXPECT_EQ(kind.row(2), made3) << "a later row of the key is never updated";
        if (kind.key) {
            EXPECT_EQ(kind.key(0), a);
        }
    }
}

void check_copy_matrix(const TableOps& table,
                       const std::vector<std::pair<int, std::string>>& matrix)
{
    for (const auto& [code, letters] : matrix) {
        ASSERT_EQ(letters.size(), table.kinds.size());
        // All the copies are written anew for each row of the matrix, so no row depends on the one
        // before.
        for (int saved : CODES) {
            fill_every_kind(table, saved);
            table.save(field_from_code(saved));
        }
        fill_every_kind(table, BEFORE);
        table.get(field_from_code(code));
        for (size_t k = 0; k < letters.size(); ++k) {
            // F expects the code itself, K the 99 made live just before, and any other letter an
            // empty kind. For code 7 these are 7, 99 and 0.
            const double expected = letters[k] == 'F' ? code : letters[k] == 'K' ? BEFORE : 0.0;
            EXPECT_EQ(first_value(table.kinds[k]), expected)
                << "code " << code << ", kind " << table.kinds[k].name;
        }
    }
    fill_every_kind(table, BEFORE);
    table.clear();
    for (const KindOps& kind : table.kinds)
        EXPECT_EQ(first_value(kind), 0.0) << "clear empties " << kind.name;
}
