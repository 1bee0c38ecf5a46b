#include "forcefield/bond_k.h"

template <class Visit>
void Bond_k::for_each_kind(Visit visit)
{
    visit(bond, FIELD_ALL);
    visit(bond3, FIELD_ALL);
    visit(bond4, FIELD_ALL);
    visit(bond5, FIELD_ALL);
    visit(bonddel, FIELD_ALL);
    visit(pibond, PI_FIELDS);
    visit(electroi, PI_FIELDS);
    visit(electroj, PI_FIELDS);
    visit(dipole, PI_FIELDS);
    visit(dipole3, PI_FIELDS);
    visit(dipole4, PI_FIELDS);
    visit(dipole5, PI_FIELDS);
    visit(bndk, FIELD_MMFF);
}

void Bond_k::clear()
{
    for_each_kind(ClearLiveKinds{});
}

void Bond_k::copy_to(int slot)
{
    for_each_kind(StoreKinds{slot});
}

// Every live kind goes, also those the field's copy does not hold, so no
// pi-bond, electronegativity or dipole row outlives its field.
void Bond_k::copy_from(int slot)
{
    for_each_kind(ClearLiveKinds{});
    for_each_kind(RestoreKinds{slot});
}
