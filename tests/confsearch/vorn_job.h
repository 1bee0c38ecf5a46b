#ifndef QUARVEX_TESTS_VORN_JOB_H
#define QUARVEX_TESTS_VORN_JOB_H

// A conformer search engine among the program's objects, with file services
// and an output log of its own, for the tests of its files and its report.

#include "confsearch/vorn.h"
#include "tests/compute/compute_job.h"
#include "tests/confsearch/vorn_kit.h"

#include <Eigen/Core>
#include <regex>

struct VornJob {
    VornJob() : vorn(&job.atom, &job.compute, nullptr)
    {
        vorn.set_file_info(&job.finfo);
        job.forcefield.set_field(Field::MMFF94);
    }
    std::string path(const std::string& name) const { return job.dir.filePath(QString::fromStdString(name)).toStdString(); }
    // Reads structure 1 of an SD file of the test data as the model, quietly.
    void read(const std::string& folder, const std::string& molecule)
    {
        const std::string file = test_data_dir() + "/" + folder + "/" + molecule;
        job.finfo.set_read_file(QString::fromStdString(molecule), QString::fromStdString(file), 2);
        job.finfo.readfile(1);
    }
    // The energies above the lowest of the search report in the log, in its order.
    std::vector<double> relative_energies() const
    {
        const std::string log = job.log();
        std::vector<double> de;
        const std::regex line("Pop Conf: \\d+ = \\S+  E \\S+ DE  (\\S+)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
            de.push_back(std::stod((*it)[1]));
        return de;
    }
    // Copies the atoms and bonds of a test model into the program's model.
    void take(const Atom& from)
    {
        Atom& a = job.atom;
        a.init();
        a.increment_molecule();
        for (int i = 0; i < from.get_natom(); ++i)
            a.make_atom(from.get_atom_symbol(i), from.get_x(i), from.get_y(i), from.get_z(i));
        for (int i = 0; i < from.get_natom(); ++i)
            for (const Partner p : from.partners(i))
                if (p.atom > i)
                    a.make_bond(i, p.atom, p.order);
        a.generate_bonds();
    }
    // A quiet search of butane's central bond in steps of 30 degrees, with
    // its files in the job's folder, ready to run.
    void butane_search(int max_minim)
    {
        job.read("butane.sdf");
        vorn.initialize_vorn();
        vorn.job_file = path("job.vorn");
        vorn.out_file1 = path("1.sdf");
        vorn.out_file2 = path("2.sdf");
        vorn.search_bonds.push_back({1, 2, 30});
        vorn.max_minim = max_minim;
        job.compute.set_output_level(false);
    }
    // Appends the model as a conformer record with this number and energy.
    void write(const std::string& file, int number, double energy, bool append)
    {
        vorn.nfound = number;
        vorn.ecurrent = energy;
        job.finfo.set_append(append);
        vorn.write_vorn(file);
    }
    Job job;
    Vorn vorn;
};

#endif
