// Assigns MMFF94 partial charges to every molecule of the published MMFF94
// validation suite with the shipped parameter file and our own typing, and
// compares the buffered electrostatic energy they give with the suite's
// "Electrostatic" value, which holds the charges of every atom pair.
//
// Usage: mmff_chargecheck [suite folder] [--min N] [--charges]
// The folder (default ../shared/ref/mmff94-suite) holds
// MMFF94_hypervalent.sdf and MMFF94_reference.log. Prints every molecule
// whose energy differs by 0.01 kcal/mol or more and, last, "electrostatics
// within 0.01: N of M". Exits 1 when N is below the --min level, 77 when
// the suite is absent. --charges also prints every atom's charge of the
// molecules that differ, as "name serial type charge".

#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "tests/checks/mmff_suite.h"

#include <iostream>
#include <string>

namespace {

// The buffered charge energy of the typed molecule with its MMFF94 charges.
double charge_energy(TestModel& model)
{
    mmff94_charges(model);
    Atom& m = model.atom;
    Derivs derivs(m.get_natom());
    Nonbond nonbond(&m, &model.parameters, &model.forcefield, &derivs, nullptr, "");
    nonbond.get_attached();
    nonbond.ebufcharge();
    return derivs.e_elec;
}

void print_charges(const std::string& name, TestModel& model)
{
    const Atom& m = model.atom;
    for (int i = 0; i < m.get_natom(); ++i)
        std::cout << name << " " << i + 1 << " " << m.get_type(i) << " " << m.get_charge(i) << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    bool charges = false;
    for (int a = 1; a < argc; ++a)
        charges = charges || std::string(argv[a]) == "--charges";
    return run_suite_check(argc, argv, "Electrostatic", "electrostatics", charge_energy,
                           charges ? print_charges
                                   : std::function<void(const std::string&, TestModel&)>());
}
