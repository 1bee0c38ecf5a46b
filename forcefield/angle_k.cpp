#include "forcefield/angle_k.h"

// Every field keeps the general and small-ring kinds; only MMFF94 has angles
// with delocalised bonds, and only MMX and MM3 the pi-system calculation.
template <class Visit>
void Angle_k::for_each_kind(Visit visit)
{
    for (int kind = 0; kind < NKINDS; ++kind) {
        unsigned fields = FIELD_ALL;
        if (kind >= ANGLEDEL && kind <= ANGLEDEL42)
            fields = FIELD_MMFF;
        else if (kind == PIANGLE)
            fields = FIELD_MMX | FIELD_MM3;
        visit(kinds[kind], fields);
    }
}

void Angle_k::clear()
{
    for_each_kind(ClearLiveKinds{});
}

void Angle_k::copy_to(int slot)
{
    for_each_kind(StoreKinds{slot});
}

// The live kinds that the field's copy does not hold stay as they were, but
// MMFF94 also drops the pi angles: no pi-system calculation runs under it.
void Angle_k::copy_from(int slot)
{
    for_each_kind(RestoreKinds{slot});
    if (slot == SLOT_MMFF)
        kinds[PIANGLE].live.clear();
}
