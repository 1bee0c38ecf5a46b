// The MMFF94 buffered 14-7 van der Waals term. Metal-angle ligands and
// coordination-bond partners outside the bond slots interact normally.

#include "energy/buffered_14_7.h"
#include "energy/vdw_passes.h"

void Nonbond::ehal() { vdw_energy<Buffered147>(false); }

void Nonbond::ehal1() { vdw_gradient<Buffered147>(false); }

void Nonbond::ehal2(int a) { vdw_hessian<Buffered147>(a, false); }

void Nonbond::ehal3()
{
    vdw_listing<Buffered147>(false, "VDW Terms - MMFF Buffered 14-7 Potential ",
                             "       At1       At2         Rik     Radius  Eps        Evdw");
}
