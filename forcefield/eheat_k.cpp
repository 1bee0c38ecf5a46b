#include "forcefield/eheat_k.h"

void Eheat_k::save_parameters(int code)
{
    if (code == 1)
        copy_to_mmx();
    else if (code == 3)
        copy_to_mm3();
}

void Eheat_k::get_parameters(int code)
{
    if (code == 1)
        copy_from_mmx();
    else if (code == 3)
        copy_from_mm3();
}
