#include "forcefield/field_elements.h"

#include <algorithm>
#include <iterator>

namespace {

// MM2's elements, which MMX keeps: H B C N O F Si P S Cl Ge Se Br Sn Te I Pb.
constexpr int MMX_ELEMENTS[] = {1, 5, 6, 7, 8, 9, 14, 15, 16, 17, 32, 34, 35, 50, 52, 53, 82};
// The same in MM3's published set, with the noble gases He Ne Ar Kr Xe.
constexpr int MM3_ELEMENTS[] = {1, 2, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 32, 34, 35, 36, 50, 52, 53, 54, 82};
// H C N O F Si P S Cl Br I, and the ions Li Na Mg K Ca Fe Cu Zn.
constexpr int MMFF94_ELEMENTS[] = {1, 3, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 19, 20, 26, 29, 30, 35, 53};
// H C N O F Si P S Cl Br I, and the free ions Li Na Mg K Ca Zn Rb Sr Cs Ba
// La Nd Eu Gd Yb Ac Th Am.
constexpr int OPLSAA_ELEMENTS[] = {1,  3,  6,  7,  8,  9,  11, 12, 14, 15, 16, 17, 19, 20, 30,
                                   35, 37, 38, 53, 55, 56, 57, 60, 63, 64, 70, 89, 90, 95};
// H C N O F S Cl Br I.
constexpr int OPLSUA_ELEMENTS[] = {1, 6, 7, 8, 9, 16, 17, 35, 53};

template <size_t N>
bool listed(const int (&list)[N], int z)
{
    return std::find(std::begin(list), std::end(list), z) != std::end(list);
}

}  // namespace

bool field_covers_element(Field field, int z)
{
    switch (field) {
    case Field::MMX: return listed(MMX_ELEMENTS, z);
    case Field::MM3: return listed(MM3_ELEMENTS, z);
    case Field::MMFF94: return listed(MMFF94_ELEMENTS, z);
    case Field::OPLSAA: return listed(OPLSAA_ELEMENTS, z);
    case Field::OPLSUA: return listed(OPLSUA_ELEMENTS, z);
    default: return false;
    }
}
