#ifndef QUARVEX_TESTS_COMPUTE_JOB_H
#define QUARVEX_TESTS_COMPUTE_JOB_H

// The program's objects around one calculation driver for the tests of the
// driver and its jobs.

#include "compute/compute.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "perception/atomtyper.h"
#include "tests/support/message_recorder.h"
#include "tests/support/refdata.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

inline std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The title lines of an SD file's records, in file order; text after the
// last record's end is no record.
inline std::vector<std::string> sdf_titles(const std::string& path)
{
    std::vector<std::string> titles;
    std::ifstream in(path);
    bool first = true;
    for (std::string line; std::getline(in, line);) {
        if (first)
            titles.push_back(line);
        first = line.rfind("$$$$", 0) == 0;
    }
    if (!titles.empty() && !first)
        titles.pop_back();
    return titles;
}

// The sparse Hessian of the open calculation, and as a dense matrix.
struct Sparse : SparseHessian {
    void fill(Compute& c, double cutoff = 0.0) { c.hessian(*this, cutoff); }
    int stored() const { return hstop.empty() ? 0 : hstop.back(); }

    Eigen::MatrixXd dense() const
    {
        const int m = static_cast<int>(hdiag.size());
        Eigen::MatrixXd d = Eigen::MatrixXd::Zero(m, m);
        for (int r = 0; r < m; ++r) {
            d(r, r) = hdiag[r];
            for (int p = hinit[r]; p < hstop[r]; ++p)
                d(r, hindex[p]) = d(hindex[p], r) = h[p];
        }
        return d;
    }
};

// The program's objects around one calculation driver, with the shipped
// parameter files and an output log of its own.
struct Job {
    explicit Job(MinimDisplay* display = nullptr)
        : atom(&parameters, &forcefield),
          compute(&atom, &forcefield, &parameters, &fixed, display, &freqdata),
          finfo(&atom, &forcefield, &parameters, &compute,
                                                   nullptr, &fixed, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr)
    {
        atom.init();
        {
            MessageRecorder quiet;  // the OPLS files are not shipped yet
            parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
        }
        compute.set_file_info(&finfo);
        finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
        finfo.set_qvxBakname(dir.filePath("quarv.bak").toStdString());
    }

    // Record `record` (from 1) of the file.
    void read(const std::string& name, int record = 1)
    {
        const std::string path = test_data_dir() + "/compute/" + name;
        const int type = name.size() > 4 && name.substr(name.size() - 4) == ".qvx" ? 1 : 2;
        finfo.set_read_file(QString::fromStdString(name), QString::fromStdString(path), type);
        finfo.readfile(record);
    }

    // The file read and minimised under the field, its report kept off the screen.
    void minimise(const std::string& name, Field field, int record = 1)
    {
        read(name, record);
        forcefield.set_field(field);
        parameters.get_parameters(field);
        compute.do_minimize();
    }

    // The preparation of a job for the field, then the set-up.
    bool setup(Field field)
    {
        parameters.get_parameters(field);
        forcefield.set_field(field);
        compute.check_lone_pairs(field);
        return compute.setup_calculation();
    }

    std::string log() const { return read_text(finfo.get_qvxOutname()); }

    int n() const { return atom.get_natom(); }

    Eigen::VectorXd gradient()
    {
        compute.gradient();
        Eigen::VectorXd g(3 * n());
        for (int i = 0; i < n(); ++i)
            for (int k = 0; k < 3; ++k)
                g[3 * i + k] = compute.get_derivs()->g_total[i][k];
        return g;
    }

    void shift(int c, double h)
    {
        Eigen::Vector3d p = atom.get_coord(c / 3);
        p[c % 3] += h;
        atom.set_coord(c / 3, p);
    }

    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom;
    Fixed fixed;
    FreqData freqdata{&atom};
    Compute compute;
    Finfo finfo;
    QTemporaryDir dir;
};

// The name of a field's case in a table of tests over the fields.
inline std::string field_case_name(Field field)
{
    return field == Field::MMFF94 ? "Mmff94" : field == Field::OPLSAA ? "OplsAa" : field == Field::MM3 ? "Mm3" : "Mmx";
}

// Appends `copies` copies of the model, each moved by 9 angstrom along x
// from the one before, so that the copies meet within the cut-offs; the
// copies are typed as a read model is.
inline void repeat_model(Atom& atom, int copies)
{
    const int n = atom.get_natom();
    for (int c = 1; c <= copies; ++c) {
        for (int i = 0; i < n; ++i) {
            const Eigen::Vector3d p = atom.get_coord(i);
            atom.make_atom(atom.get_atom_symbol(i), p[0] + 9.0 * c, p[1], p[2]);
        }
        for (int i = 0; i < n; ++i)
            for (const Partner b : atom.partners(i))
                if (b.atom > i)
                    atom.make_bond(i + c * n, b.atom + c * n, b.order);
    }
    atom.atomtyper->type();
}

// Newton steps on the analytic gradient and Hessian down to a gradient at
// rounding level, with the translations and rotations left alone.
inline void newton_minimum(Job& job, Field field)
{
    ASSERT_TRUE(job.setup(field));
    for (int iteration = 0; iteration < 20; ++iteration) {
        const Eigen::VectorXd g = job.gradient();
        if (g.norm() < 1e-10)
            break;
        Sparse s;
        s.fill(job.compute);
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(s.dense());
        Eigen::VectorXd step = Eigen::VectorXd::Zero(g.size());
        for (int k = 0; k < g.size(); ++k)
            if (std::fabs(eigen.eigenvalues()[k]) > 1e-3)
                step += eigen.eigenvectors().col(k) * eigen.eigenvectors().col(k).dot(g)
                        / eigen.eigenvalues()[k];
        for (int c = 0; c < g.size(); ++c)
            job.shift(c, -step[c]);
    }
    job.compute.end_calculation();
}

#endif
