// Minimises molecules of an SD file under one force field, each from the
// file's coordinates as the window would, and writes the minima for
// tools/crossfield_check.py, which compares the fields bond by bond.
//
// Usage: crossfield_minima SET.sdf MMX|MM3|MMFF94 OUT [--part K/N]
// --part takes every N-th record from the K-th (K from 1), so that a set is
// minimised by several processes at once. OUT holds per record a line
// "name<TAB>status<TAB>energy<TAB>atoms" (status: converged, unconverged, or
// failed where the calculation could not be set up), then "x y z" of every
// atom in the file's order. Exits 1 when the set cannot be read or OUT not
// written.

#include "energy/energy_threads.h"
#include "model/messages.h"
#include "tests/compute/compute_job.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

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
        char line[64];
        std::snprintf(line, sizeof line, "\t%s\t%.4f\t%d\n", status, job.atom.get_struct_energy(), n);
        out << names[k] << line;
        for (int i = 0; i < n; ++i) {
            const Eigen::Vector3d p = job.atom.get_coord(i);
            std::snprintf(line, sizeof line, "%.5f %.5f %.5f\n", p[0], p[1], p[2]);
            out << line;
        }
    }
    return out ? 0 : 1;
}
