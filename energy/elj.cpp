// The OPLS Lennard-Jones term; the three atoms of a metal angle are kept
// apart from one another.

#include "energy/lennard_jones.h"
#include "energy/vdw_passes.h"

void Nonbond::elj() { vdw_energy<LennardJones>(true); }

void Nonbond::elj1() { vdw_gradient<LennardJones>(true); }

void Nonbond::elj2(int a) { vdw_hessian<LennardJones>(a, true); }

void Nonbond::elj3()
{
    vdw_listing<LennardJones>(true, "VDW Terms - Lennard-Jones Potential",
                              "     At1   At2    Rik    Radius     Eps       Evdw");
}
