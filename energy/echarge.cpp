// The Coulomb term between the atoms' partial charges (MMX and the OPLS
// fields): every charge other than 0 takes part, a coordination bond in a
// bond slot keeps its partner apart, and a 1-4 pair is divided by the force
// field's "chg-14-scale".

#include "energy/charge_passes.h"
#include "energy/coulomb.h"
#include "forcefield/forcefield.h"

#include <sstream>

ChargeRule Nonbond::coulomb_rule() const
{
    ChargeRule rule;
    rule.electric = Coulomb::ELECTRIC / forcefield->dielectric;
    rule.scale14 = 1.0 / forcefield->chrg14scale;
    rule.coord_list = false;
    return rule;
}

void Nonbond::echarge()
{
    charge_energy<Coulomb>(coulomb_rule());
    unit_pair_energy();
}

void Nonbond::echarge1()
{
    charge_gradient<Coulomb>(coulomb_rule());
    unit_pair_gradient();
}

void Nonbond::echarge2(int a)
{
    charge_hessian<Coulomb>(a, coulomb_rule());
    unit_pair_hessian(a);
}

void Nonbond::echarge3()
{
    std::ostringstream title;
    title << "Charge-Charge Interactions : Diele  = " << forcefield->dielectric;
    charge_listing<Coulomb>(coulomb_rule(), title.str(),
                            "      At1      At2         q1      q2      Rik        Eqq");
    unit_pair_listing();
}
