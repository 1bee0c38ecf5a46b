#include "tests/checks/mmff_suite.h"

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "model/fixed.h"
#include "perception/atomtyper.h"
#include "tests/checks/v2000_reader.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {
constexpr int SKIPPED = 77;
constexpr double TOLERANCE = 0.01;
}  // namespace

// The name stands alone on the line before the total energy.
bool read_suite_values(const std::string& file, const std::string& label,
                       std::map<std::string, double>* values)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string line, word, name;
    while (std::getline(in, line)) {
        if (!line.empty() && line.find_first_of(" \t\r") == std::string::npos) {
            word = line;
        } else if (line.rfind("Total ENERGY", 0) == 0) {
            name = word;
        } else if (line.rfind(label, 0) == 0 && !name.empty()) {
            std::istringstream s(line.substr(label.size()));
            double e = 0.0;
            if (s >> e)
                (*values)[name] = e;
        }
    }
    return true;
}

void load_mmff94(TestModel& model)
{
    model.parameters.readfile(QUARVEX_SOURCE_DIR "/data/mmff94.prm");
    model.parameters.save_parameters(7);
    model.parameters.get_parameters(7);
    model.forcefield.set_field(7);
}

void use_mmff94_types(Atom& m)
{
    for (int i = 0; i < m.get_natom(); ++i) {
        m.set_type(i, m.get_mmff_type(i));
        m.set_use(i, true);
    }
}

bool mmff94_charges(TestModel& model)
{
    Atom& m = model.atom;
    use_mmff94_types(m);
    Derivs derivs(m.get_natom());
    Fixed fixed;
    Bonds bonds(&m, &model.parameters, &model.forcefield, &derivs, &fixed, "");
    bonds.get_bonds();
    // The class-row look-ups of the bond constants report on standard output.
    std::streambuf* out = std::cout.rdbuf(nullptr);
    const int assigned = bonds.kbond();
    std::cout.rdbuf(out);
    Nonbond nonbond(&m, &model.parameters, &model.forcefield, &derivs, &bonds, "");
    nonbond.get_attached();
    nonbond.kcharge();
    return assigned == 1;
}

int run_suite_check(int argc, char** argv, const std::string& label, const std::string& what,
                    const std::function<double(TestModel&)>& value,
                    const std::function<void(const std::string&, TestModel&)>& on_miss)
{
    std::string folder = "../shared/ref/mmff94-suite";
    int minimum = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--min" && a + 1 < argc)
            minimum = std::atoi(argv[++a]);
        else if (arg.rfind("--", 0) != 0)
            folder = arg;
    }
    std::map<std::string, double> reference;
    std::ifstream sdf(folder + "/MMFF94_hypervalent.sdf");
    if (!sdf || !read_suite_values(folder + "/MMFF94_reference.log", label, &reference)) {
        std::cout << "no MMFF94 suite in " << folder << ": skipped" << std::endl;
        return SKIPPED;
    }

    V2000Reader reader(sdf);
    int matched = 0;
    int compared = 0;
    while (true) {
        TestModel model(7);
        load_mmff94(model);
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
        const double e = value(model);
        if (std::fabs(e - ref->second) < TOLERANCE) {
            ++matched;
            continue;
        }
        std::cout << name << ": ours " << e << ", reference " << ref->second << "\n";
        if (on_miss)
            on_miss(name, model);
    }
    std::cout << what << " within 0.01: " << matched << " of " << compared << std::endl;
    return matched < minimum ? 1 : 0;
}
