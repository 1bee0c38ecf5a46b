#ifndef QUARVEX_ROW_INDEX_H
#define QUARVEX_ROW_INDEX_H

// The first row of every key of one kind of parameter rows, so that a
// parameter assignment finds a key in one hashed look-up instead of a scan
// over the table: a look-up by key always takes the first row that has it.
// The rows must not change while an index of them is in use; a calculation's
// set-up reads the tables without changing them.

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

class RowIndex {
public:
    // key_of(r) is the key of row r of the n rows.
    template <class KeyOf>
    RowIndex(int n, KeyOf key_of) : count(n)
    {
        first_row.reserve(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r)
            first_row.emplace(key_of(r), r);  // keeps the first row of a key
    }
    // The first row with the key, -1 when none has it.
    int first(const std::string& key) const
    {
        const auto found = first_row.find(key);
        return found == first_row.end() ? -1 : found->second;
    }
    // The first row with any of the keys at the given positions of the list.
    template <class KeyList>
    int first_of(const KeyList& keys, std::initializer_list<int> positions) const
    {
        int row = -1;
        for (int k : positions) {
            const int r = first(keys[k]);
            if (r >= 0 && (row < 0 || r < row))
                row = r;
        }
        return row;
    }
    int rows() const { return count; }

private:
    int count;
    std::unordered_map<std::string, int> first_row;
};

// The indexes of the kinds of rows a set-up reads, each made on first use.
// A kind is named by any address that tells it apart (its accessor set);
// an index is made again when its kind's row count has changed.
class RowIndexCache {
public:
    template <class KeyOf>
    const RowIndex& get(const void* kind, int n, KeyOf key_of)
    {
        auto found = indexes.find(kind);
        if (found == indexes.end() || found->second.rows() != n) {
            if (found != indexes.end())
                indexes.erase(found);
            found = indexes.emplace(kind, RowIndex(n, key_of)).first;
        }
        return found->second;
    }
    void clear() { indexes.clear(); }

private:
    std::unordered_map<const void*, RowIndex> indexes;
};

#endif
