// Computes the MMFF94 van der Waals energy of every molecule of the
// published MMFF94 validation suite with the shipped parameter file and our
// own typing, and compares it with the suite's "Net vdW" value.
//
// Usage: mmff_vdwcheck [suite folder] [--min N]
// The folder (default ../shared/ref/mmff94-suite) holds
// MMFF94_hypervalent.sdf and MMFF94_reference.log. Prints every molecule
// whose energy differs by 0.01 kcal/mol or more and, last, "van der Waals
// within 0.01: N of M". Exits 1 when N is below the --min level, 77 when the
// suite is absent.

#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "tests/checks/mmff_suite.h"

namespace {

// The buffered 14-7 energy of the typed molecule.
double vdw_energy(TestModel& model)
{
    Atom& m = model.atom;
    use_mmff94_types(m);
    Derivs derivs(m.get_natom());
    Nonbond nonbond(&m, &model.parameters, &model.forcefield, &derivs, nullptr, "");
    nonbond.get_attached();
    nonbond.kvdw();
    nonbond.ehal();
    return derivs.e_vdw + derivs.e_vdw14;
}

}  // namespace

int main(int argc, char** argv)
{
    return run_suite_check(argc, argv, "Net vdW", "van der Waals", vdw_energy);
}
