#ifndef QUARVEX_KEYED_TABLE_CHECK_H
#define QUARVEX_KEYED_TABLE_CHECK_H

// Table-driven checks of the keyed operations shared by the parameter
// tables. Each kind is seen through small callbacks: keys are six-digit
// texts ("001005"), read as numbers by integer-keyed kinds, and a row is made
// from one value v that the callbacks spread over all value columns.

#include "forcefield/field.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct KindOps {
    std::string name;
    std::function<void(const std::string& key, double v)> make;
    std::function<bool(const std::string& key)> find;              // empty: no finder
    std::function<void(const std::string& key, double v)> update;  // empty: no updater
    std::function<int()> count;                                    // empty: no accessors
    std::function<std::string(int i)> key;                         // empty: no key accessor
    std::function<std::vector<double>(int i)> row;                 // value columns of row i
};

struct TableOps {
    std::function<void()> clear;
    std::function<void(Field field)> save;
    std::function<void(Field field)> get;
    std::vector<KindOps> kinds;
};

// The set-wide operations of a table object, with no kinds yet.
template <class Table>
TableOps table_ops(Table& t)
{
    TableOps ops;
    ops.clear = [&t] { t.clear(); };
    ops.save = [&t](Field field) { t.save_parameters(field); };
    ops.get = [&t](Field field) { t.get_parameters(field); };
    return ops;
}

// Integer keys written as the six-digit texts the checks use.
int key_number(const std::string& key);
std::string key_text(int number);

// Make, find and update of every kind of the table that has them: the first
// row of a key wins, an update replaces all value columns of that row in
// place, an update of an absent key changes and appends nothing.
void check_keyed_operations(const TableOps& table);

// What get_parameters(code) leaves live in each kind, one string per code
// with a letter per kind in the order of table.kinds: 'F' the field's stored
// rows, '-' empty, 'K' the rows that were live before. Every field's copy is
// saved from live rows in every kind, so a kind the field's copy does not
// hold shows what save_parameters dropped.
void check_copy_matrix(const TableOps& table,
                       const std::vector<std::pair<int, std::string>>& matrix);

#endif
