// Minimises molecules of an SD file under one force field, each from the
// file's coordinates as the window would, and writes the minima for
// tools/crossfield_check.py, which compares the fields bond by bond.
//
// Usage: crossfield_minima SET.sdf MMX|MM3|MMFF94 OUT [--part K/N]
// --part takes every N-th record from the K-th (K from 1), so that a set is
// minimised by several processes at once. OUT holds per record a line
// "name<TAB>status<TAB>energy<TAB>atoms<TAB>estimated" (status: converged,
// unconverged, or failed where the calculation could not be set up;
// estimated: the bond, angle, torsion and out-of-plane rows the set-up
// estimated, as "b/a/t/o"), then "x y z" of every atom in the file's order.
// Exits 1 when the set cannot be read or OUT not written.

#include "energy/energy_threads.h"
#include "energy/estimate_report.h"
#include "model/messages.h"
#include "tests/compute/compute_job.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The estimated rows the log names, by term: "bonds/angles/torsions/out-of-plane".
std::string estimated_rows(const std::string& log)
{
    int counts[4] = {0, 0, 0, 0};
    const char* terms[4] = {"  bond ", "  angle ", "  torsion ", "  out-of-plane "};
    const size_t at = log.find(ESTIMATE_REPORT_TITLE);
    if (at != std::string::npos) {
        std::istringstream lines(log.substr(at));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line) && !line.empty())
            for (int t = 0; t < 4; ++t)
                counts[t] += line.rfind(terms[t], 0) == 0;
    }
    return std::to_string(counts[0]) + "/" + std::to_string(counts[1]) + "/" +
           std::to_string(counts[2]) + "/" + std::to_string(counts[3]);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, Field> fields = {
        {"MMX", Field::MMX}, {"MM3", Field::MM3}, {"MMFF94", Field::MMFF94}};
    int part = 1, parts = 1;
    if (argc == 6 && std::string(argv[4]) == "--part")
        std::sscanf(argv[5], "%d/%d", &part, &parts);
    if ((argc != 4 && argc != 6) || !fields.count(argv[2]) || part < 1 || parts < part) {
        std::cerr << "usage: crossfield_minima SET.sdf MMX|MM3|MMFF94 OUT [--part K/N]\n";
        return 1;
    }
    const std::string set = argv[1];
    const Field field = fields.at(argv[2]);
    const std::vector<std::string> names = sdf_titles(set);
    std::ofstream out(argv[3]);
    if (names.empty() || !out) {
        std::cerr << "crossfield_minima: cannot read " << set << " or write " << argv[3] << "\n";
        return 1;
    }
    // One thread per process: the parts run side by side, and the sums
    // do not depend on the machine.
    set_energy_threads(1);
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    for (size_t k = part - 1; k < names.size(); k += parts) {
        Job job;
        job.finfo.set_read_file(QString::fromStdString(names[k]), QString::fromStdString(set), 2);
        {
            job.finfo.readfile(static_cast<int>(k) + 1);
        }
        const int n = job.n();
        job.forcefield.set_field(field);
        job.parameters.get_parameters(field);
        {
            job.compute.do_minimize();
        }
        const bool done = job.log().find("Final Energy : ") != std::string::npos;
        const char* status = !done ? "failed" : job.compute.get_min_converged() ? "converged"
                                                                               : "unconverged";
        char line[96];
        std::snprintf(line, sizeof line, "\t%s\t%.4f\t%d\t%s\n", status, job.atom.get_struct_energy(), n,
                      estimated_rows(job.log()).c_str());
        out << names[k] << line;
        for (int i = 0; i < n; ++i) {
            const Eigen::Vector3d p = job.atom.get_coord(i);
            std::snprintf(line, sizeof line, "%.5f %.5f %.5f\n", p[0], p[1], p[2]);
            out << line;
        }
    }
    return out ? 0 : 1;
}
