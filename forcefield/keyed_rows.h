#ifndef QUARVEX_KEYED_ROWS_H
#define QUARVEX_KEYED_ROWS_H

// What every parameter table shares. A kind of row is a list kept in the
// order the rows were added; a look-up by key scans from the first row, so
// the first row of a key is the one every look-up finds and later rows with
// that key are never reached by key. Beside the live rows, which the
// calculations read, each force field keeps a stored copy of the kinds it
// uses; a calculation makes its field's copy live first.

#include "forcefield/field.h"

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

// The slot of a field's stored copies; -1 for UNKNOWN.
inline int field_slot(Field field)
{
    switch (field) {
    case Field::MMX: return SLOT_MMX;
    case Field::MM3: return SLOT_MM3;
    case Field::MMFF94: return SLOT_MMFF;
    case Field::OPLSAA: return SLOT_OPLSAA;
    case Field::OPLSUA: return SLOT_OPLSUA;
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

// One column of a row found by key, or the answer for an absent key.
template <class Row, class T>
T column_or(const Row* row, T Row::*member, T absent)
{
    return row ? row->*member : absent;
}

// Live rows and one stored copy per field: of one kind of row, or of a
// table's whole set of kinds.
template <class Set>
struct FieldCopies {
    Set live;
    std::array<Set, NFIELD_SLOTS> stored;

    void store(int slot) { stored[slot] = live; }
    void restore(int slot) { live = stored[slot]; }
    void clear() { live = Set(); }
};

template <class Row>
using KeyedKind = FieldCopies<RowList<Row>>;

// Visitors for a table's for_each_kind(visitor), which calls
// visitor(kind, fields) for each of its kinds with the mask of the fields
// whose stored copies hold that kind.

// Stores the live rows of each kind that the field's copy holds.
struct StoreKinds {
    int slot;
    template <class Kind>
    void operator()(Kind& kind, unsigned fields) const
    {
        if (field_holds(fields, slot))
            kind.store(slot);
    }
};

// Makes the field's stored rows live in each kind that its copy holds.
struct RestoreKinds {
    int slot;
    template <class Kind>
    void operator()(Kind& kind, unsigned fields) const
    {
        if (field_holds(fields, slot))
            kind.restore(slot);
    }
};

// Empties the live rows of every kind.
struct ClearLiveKinds {
    template <class Kind>
    void operator()(Kind& kind, unsigned) const
    {
        kind.live.clear();
    }
};

// The set-wide operations of a table whose stored copies exist for all five
// fields, built on its copy_to(slot) and copy_from(slot): save_parameters
// stores the live rows of the kinds that the field's copy holds,
// get_parameters makes that copy live, UNKNOWN does nothing; and the same
// operations named after the fields.
// clang-format off
#define FIELD_COPY_OPERATIONS                                                                 \
    void save_parameters(Field f) { if (field_slot(f) >= 0) copy_to(field_slot(f)); }         \
    void get_parameters(Field f) { if (field_slot(f) >= 0) copy_from(field_slot(f)); }        \
    void copy_to_mmx() { copy_to(SLOT_MMX); }                                                 \
    void copy_to_mm3() { copy_to(SLOT_MM3); }                                                 \
    void copy_to_mmff() { copy_to(SLOT_MMFF); }                                               \
    void copy_to_oplsaa() { copy_to(SLOT_OPLSAA); }                                           \
    void copy_to_oplsua() { copy_to(SLOT_OPLSUA); }                                           \
    void copy_from_mmx() { copy_from(SLOT_MMX); }                                             \
    void copy_from_mm3() { copy_from(SLOT_MM3); }                                             \
    void copy_from_mmff() { copy_from(SLOT_MMFF); }                                           \
    void copy_from_oplsaa() { copy_from(SLOT_OPLSAA); }                                       \
    void copy_from_oplsua() { copy_from(SLOT_OPLSUA); }
// clang-format on

#endif
