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

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "model/fixed.h"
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

// The buffered charge energy of the typed molecule with its MMFF94 charges.
double charge_energy(TestModel& model)
{
    Atom& m = model.atom;
    for (int i = 0; i < m.get_natom(); ++i) {
        m.set_type(i, m.get_mmff_type(i));
        m.set_use(i, true);
    }
    Derivs derivs(m.get_natom());
    Fixed fixed;
    Bonds bonds(&m, &model.parameters, &model.forcefield, &derivs, &fixed, "");
    bonds.get_bonds();
    {
        // The class-row look-ups of the bond constants report on standard output.
        std::streambuf* out = std::cout.rdbuf(nullptr);
        bonds.kbond();
        std::cout.rdbuf(out);
    }
    Nonbond nonbond(&m, &model.parameters, &model.forcefield, &derivs, &bonds, "");
    nonbond.get_attached();
    nonbond.kcharge();
    nonbond.ebufcharge();
    return derivs.e_elec;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string folder = "../shared/ref/mmff94-suite";
    int minimum = 0;
    bool charges = false;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--min" && a + 1 < argc)
            minimum = std::atoi(argv[++a]);
        else if (arg == "--charges")
            charges = true;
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
        // Making the field's copy live lists its formal-charge rows.
        model.parameters.save_parameters(7);
        model.parameters.get_parameters(7);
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
        const double e = charge_energy(model);
        const double want = ref->second.electrostatic;
        if (std::fabs(e - want) < TOLERANCE)
            ++matched;
        else
            std::cout << name << ": ours " << e << ", reference " << want << "\n";
        for (int i = 0; charges && std::fabs(e - want) >= TOLERANCE && i < m.get_natom(); ++i)
            std::cout << name << " " << i + 1 << " " << m.get_type(i) << " " << m.get_charge(i)
                      << "\n";
    }
    std::cout << "electrostatics within 0.01: " << matched << " of " << compared << std::endl;
    return matched < minimum ? 1 : 0;
}
