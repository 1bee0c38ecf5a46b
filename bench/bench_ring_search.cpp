// The ring search of 12-, 14- and 16-membered lactones and cycloalkanes under
// MMFF94 beside RDKit's conformer search of the same ring: 500 ETKDGv3
// embeddings minimised with MMFF94 on one thread (bench/rdkit_ring_search.py,
// run in the same benchmark). Our search starts from one RDKit embedding
// (tests/data/confsearch/<ring>.sdf) with ring-corner and Cartesian moves and
// the default stop, once with the program's own random sequence (seed 51723)
// and once with each of seeds 1, 2 and 3; RDKit runs once per ring and its
// figures stand beside every walk. Counters, in CPU seconds of one thread:
//   cpu, to_minimum      our whole search and its time to the first find of
//                        the global minimum (-1 when it was not reached)
//   rdkit_cpu            RDKit's 500 conformers
//   emin, rdkit_emin     the lowest MMFF94 energies, kcal/mol
//   trials               structures minimised by the search's first cycle
//   known_emin           the global minimum of tests/data/confsearch/ring_minima.txt
//   reached              1 when our lowest energy is within 0.01 of known_emin
// The manual time is our CPU time; the bar is to_minimum (reached) at or
// below rdkit_cpu.

#include "search_session.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <utility>

namespace {

struct RingCase {
    const char* name;
    int first;  // the ring's atoms are first .. first + size - 1, in ring order
    int size;
};

double cpu_seconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The SMILES and the known global minimum of a ring.
bool known_minimum(const std::string& name, std::string& smiles, double& energy)
{
    std::ifstream in(QUARVEX_SOURCE_DIR "/tests/data/confsearch/ring_minima.txt");
    std::string word;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        if (words >> word && word == name && words >> smiles >> energy)
            return true;
    }
    return false;
}

// RDKit's CPU seconds and lowest energy for a ring, run once per ring;
// false when RDKit did not run.
bool rdkit_search(const std::string& smiles, double& cpu, double& emin)
{
    static std::map<std::string, std::pair<double, double>> runs;
    auto found = runs.find(smiles);
    if (found == runs.end()) {
        QProcess rdkit;
        rdkit.start(QUARVEX_RDKIT_PYTHON, {QUARVEX_SOURCE_DIR "/bench/rdkit_ring_search.py",
                                           QString::fromStdString(smiles), "500"});
        rdkit.waitForFinished(-1);
        std::istringstream line(rdkit.readAllStandardOutput().toStdString());
        std::pair<double, double> run;
        if (!(line >> run.first >> run.second))
            return false;
        found = runs.emplace(smiles, run).first;
    }
    cpu = found->second.first;
    emin = found->second.second;
    return true;
}

void BM_RingSearch(benchmark::State& state, RingCase ring)
{
    std::string smiles;
    double known = 0.0;
    if (!known_minimum(ring.name, smiles, known)) {
        state.SkipWithError("no ring_minima.txt entry");
        return;
    }
    SearchSession session;
    double cpu = 0.0, to_minimum = -1.0, emin = 0.0, rdkit_cpu = 0.0, rdkit_emin = 0.0;
    int trials = 0;
    for (auto _ : state) {
        if (!rdkit_search(smiles, rdkit_cpu, rdkit_emin)) {
            state.SkipWithError("RDKit did not run");
            break;
        }

        session.read(ring.name);
        std::srand(static_cast<unsigned>(state.range(0)));
        Vorn& vorn = session.vorn;
        std::vector<int> atoms;
        for (int k = 0; k < ring.size; ++k)
            atoms.push_back(ring.first + k);
        vorn.search_rings = {atoms};
        for (int j = 0; j + 2 < ring.size; ++j)
            vorn.ring_torsions[0].push_back(
                {atoms[(j + ring.size - 1) % ring.size], atoms[j], atoms[j + 1], atoms[j + 2]});
        const double start = cpu_seconds();
        to_minimum = -1.0;
        trials = 0;
        const auto watch = QObject::connect(&vorn, &Vorn::updateScreen, [&]() {
            ++trials;
            if (to_minimum < 0.0 && vorn.emin < known + 0.01)
                to_minimum = cpu_seconds() - start;
        });
        session.run();
        cpu = cpu_seconds() - start;
        QObject::disconnect(watch);
        emin = vorn.emin;
        state.SetIterationTime(cpu);
    }
    state.counters["cpu"] = cpu;
    state.counters["to_minimum"] = to_minimum;
    state.counters["rdkit_cpu"] = rdkit_cpu;
    state.counters["emin"] = emin;
    state.counters["rdkit_emin"] = rdkit_emin;
    state.counters["known_emin"] = known;
    state.counters["reached"] = emin < known + 0.01 ? 1 : 0;
    state.counters["trials"] = trials;
}

BENCHMARK_CAPTURE(BM_RingSearch, lactone12, RingCase{"lactone12", 1, 12})
    ->Arg(51723)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RingSearch, lactone14, RingCase{"lactone14", 1, 14})
    ->Arg(51723)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RingSearch, lactone16, RingCase{"lactone16", 1, 16})
    ->Arg(51723)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RingSearch, cyclododecane, RingCase{"cyclododecane", 0, 12})
    ->Arg(51723)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RingSearch, cyclotetradecane, RingCase{"cyclotetradecane", 0, 14})
    ->Arg(51723)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RingSearch, cyclohexadecane, RingCase{"cyclohexadecane", 0, 16})
    ->Arg(51723)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
