#ifndef QUARVEX_FIELD_H
#define QUARVEX_FIELD_H

// The force fields by name. Files, settings and the parameter tables keep a
// field as its number (the enumerator's value); code compares the names.

#include <iosfwd>

enum class Field { MMX = 1, MM3 = 3, MMFF94 = 7, OPLSUA = 8, OPLSAA = 9, UNKNOWN = 10 };

// The number a file or setting stores for the field.
constexpr int field_code(Field field)
{
    return static_cast<int>(field);
}

// The field a stored number names; UNKNOWN for one that names none.
constexpr Field field_from_code(int code)
{
    switch (code) {
    case 1: return Field::MMX;
    case 3: return Field::MM3;
    case 7: return Field::MMFF94;
    case 8: return Field::OPLSUA;
    case 9: return Field::OPLSAA;
    default: return Field::UNKNOWN;
    }
}

// Writes the stored number, as files and logs have it.
std::ostream& operator<<(std::ostream& out, Field field);

#endif
