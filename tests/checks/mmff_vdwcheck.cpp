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
#include "perception/atomtyper.h"
#include "tests/checks/mmff_suite.h"
#include "tests/checks/v2000_reader.h"
#include "tests/support/model_builder.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {
constexpr int SKIPPED = 77;
constexpr double TOLERANCE = 0.01;

// The buffered 14-7 energy of the typed molecule.
double vdw_energy(TestModel& model)
{
    Atom& m = model.atom;
    for (int i = 0; i < m.get_natom(); ++i) {
        m.set_type(i, m.get_mmff_type(i));
        m.set_use(i, true);
    }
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
    std::string folder = "../shared/ref/mmff94-suite";
    int minimum = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--min" && a + 1 < argc)
            minimum = std::atoi(argv[++a]);
        else
            folder = arg;
    }
    std::map<std::string, SuiteMolecule> reference;
    std::ifstream sdf(folder + "/MMFF94_hypervalent.sdf");
    if (!sdf || !read_suite_log(folder + "/MMFF94_reference.log", &reference)) {
        std::cout << "no MMFF94 suite in " << folder << ": skipped" << std::endl;
        return SKIPPED;
    }
    const std::string parameter_file = QUARVEX_SOURCE_DIR "/data/mmff94.prm";

    V2000Reader reader(sdf);
    int matched = 0;
    int compared = 0;
    while (true) {
        TestModel model(7);
        model.parameters.readfile(parameter_file);
        model.forcefield.set_field(7);
        Atom& m = model.atom;
        m.nmolecule = 0;
        std::string name;
        if (!reader.read_record(m, &name)) {
            if (reader.error().empty())
                break;
            std::cout << reader.error() << "\n";
            continue;
        }
        const auto ref = reference.find(name);
        if (ref == reference.end())
            continue;
        m.atomtyper->type();
        ++compared;
        const double e = vdw_energy(model);
        if (std::fabs(e - ref->second.vdw) < TOLERANCE)
            ++matched;
        else
            std::cout << name << ": ours " << e << ", reference " << ref->second.vdw << "\n";
    }
    std::cout << "van der Waals within 0.01: " << matched << " of " << compared << std::endl;
    return matched < minimum ? 1 : 0;
}
