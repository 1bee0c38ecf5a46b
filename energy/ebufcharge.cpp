// The MMFF94 buffered charge term: every charge other than 0 takes part
// (small ones too, as the published MMFF94 energies count them),
// coordination bonds exclude through the molecule's list of them, and a 1-4
// pair is multiplied by the force field's "chg-14-scale".

#include "energy/charge_passes.h"
#include "energy/coulomb.h"
#include "forcefield/forcefield.h"

ChargeRule Nonbond::buffered_rule() const
{
    ChargeRule rule;
    rule.electric = BufferedCoulomb::ELECTRIC / forcefield->dielectric;
    rule.scale14 = forcefield->chrg14scale;
    rule.coord_list = true;
    return rule;
}

void Nonbond::ebufcharge() { charge_energy<BufferedCoulomb>(buffered_rule()); }

void Nonbond::ebufcharge1() { charge_gradient<BufferedCoulomb>(buffered_rule()); }

void Nonbond::ebufcharge2(int a) { charge_hessian<BufferedCoulomb>(a, buffered_rule()); }

void Nonbond::ebufcharge3()
{
    charge_listing<BufferedCoulomb>(buffered_rule(), "Buffered Charge-Charge Interactions",
                                    "     At1       At2           q1      q2     Rik       Eqq");
}
