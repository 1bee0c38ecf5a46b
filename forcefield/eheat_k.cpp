#include "forcefield/eheat_k.h"

namespace {
// Only the MMX and MM3 heats of formation use these rows.
constexpr unsigned EHEAT_FIELDS = FIELD_MMX | FIELD_MM3;

int eheat_slot(Field field)
{
    const int slot = field_slot(field);
    return slot >= 0 && field_holds(EHEAT_FIELDS, slot) ? slot : -1;
}
}  // namespace

void Eheat_k::save_parameters(Field field)
{
    if (eheat_slot(field) >= 0)
        rows.store(eheat_slot(field));
}

void Eheat_k::get_parameters(Field field)
{
    if (eheat_slot(field) >= 0)
        rows.restore(eheat_slot(field));
}
