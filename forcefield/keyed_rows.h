#ifndef QUARVEX_KEYED_ROWS_H
#define QUARVEX_KEYED_ROWS_H

// What every parameter table shares. A kind of row is a list kept in the
// order the rows were added; a look-up by key scans from the first row, so
// the first row of a key is the one every look-up finds and later rows with
// that key are never reached by key. Beside the live rows, which the
// calculations read, each force field keeps a stored copy of the kinds it
// uses; a calculation makes its field's copy live first.

#include <array>
#include <vector>

// The fields that keep stored copies, in slot order.
enum FieldSlot { SLOT_MMX, SLOT_MM3, SLOT_MMFF, SLOT_OPLSAA, SLOT_OPLSUA, NFIELD_SLOTS };

// Slot masks: which fields' stored copies hold a kind.
constexpr unsigned FIELD_MMX = 1u << SLOT_MMX;
constexpr unsigned FIELD_MM3 = 1u << SLOT_MM3;
constexpr unsigned FIELD_MMFF = 1u << SLOT_MMFF;
constexpr unsigned FIELD_OPLSAA = 1u << SLOT_OPLSAA;
constexpr unsigned FIELD_OPLSUA = 1u << SLOT_OPLSUA;
constexpr unsigned FIELD_ALL = (1u << NFIELD_SLOTS) - 1;

inline bool field_holds(unsigned fields, int slot)
{
    return (fields >> slot) & 1u;
}

// The slot of force-field code 1 (MMX), 3 (MM3), 7 (MMFF94), 9 (OPLS-AA) or
// 8 (OPLS united atom); -1 for any other code.
inline int field_slot(int code)
{
    switch (code) {
    case 1: return SLOT_MMX;
    case 3: return SLOT_MM3;
    case 7: return SLOT_MMFF;
    case 9: return SLOT_OPLSAA;
    case 8: return SLOT_OPLSUA;
    default: return -1;
    }
}

// Rows of one kind. Row is a plain record whose first member is `key`.
template <class Row>
class RowList {
public:
    using Key = decltype(Row::key);

    int size() const { return static_cast<int>(rows.size()); }
    const Row& operator[](int i) const { return rows[i]; }
    Row& operator[](int i) { return rows[i]; }

    void append(const Row& row) { rows.push_back(row); }
    void clear() { rows.clear(); }

    // Index of the first row with the key, -1 when none has it.
    int find(const Key& key) const
    {
        for (int i = 0; i < size(); ++i) {
            if (rows[i].key == key)
                return i;
        }
        return -1;
    }
    bool contains(const Key& key) const { return find(key) >= 0; }
    const Row* first(const Key& key) const
    {
        const int i = find(key);
        return i < 0 ? nullptr : &rows[i];
    }

    // Overwrites the first row with the row's key; nothing when none has it.
    void update(const Row& row)
    {
        const int i = find(row.key);
        if (i >= 0)
            rows[i] = row;
    }

private:
    std::vector<Row> rows;
};

// One kind: its live rows and one stored copy per field.
template <class Row>
struct KeyedKind {
    RowList<Row> live;
    std::array<RowList<Row>, NFIELD_SLOTS> stored;

    void store(int slot) { stored[slot] = live; }
    void restore(int slot) { live = stored[slot]; }
};

#endif
