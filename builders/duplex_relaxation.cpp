#include "builders/duplex_relaxation.h"

#include "compute/compute.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "perception/atomtyper.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace {
// A short minimisation: it ends when the root-mean-square gradient falls
// below this (kcal/mol per angstrom) or after so many steps.
constexpr double RMS_GRADIENT_TARGET = 0.1;
constexpr int MAX_STEPS = 2000;
// No atom moves farther than this in one step (angstrom).
constexpr double MAX_MOVE = 0.3;
constexpr int MEMORY = 8;

// The force-field energy of the model's atoms at x, with its gradient in g.
double energy_at(Atom& part, Compute& compute, const Eigen::VectorXd& x, Eigen::VectorXd& g)
{
    const int n = part.get_natom();
    for (int i = 0; i < n; ++i)
        part.set_coord(i, x.segment<3>(3 * i));
    compute.gradient();
    const Derivs& d = *compute.get_derivs();
    g.resize(3 * n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            g[3 * i + k] = part.get_use(i) ? d.g_total[i][k] : 0.0;
    return compute.get_derivs()->get_total_energy();
}

// Limited-memory BFGS with a backtracking line search.
void minimise(Atom& part, Compute& compute)
{
    const int n = part.get_natom();
    Eigen::VectorXd x(3 * n), g, gt, xt;
    for (int i = 0; i < n; ++i)
        x.segment<3>(3 * i) = part.get_coord(i);
    double f = energy_at(part, compute, x, g);
    std::deque<std::pair<Eigen::VectorXd, Eigen::VectorXd>> memory;  // (s, y), newest last
    int step = 0;
    for (; step < MAX_STEPS; ++step) {
        if (g.norm() / std::sqrt(static_cast<double>(n)) < RMS_GRADIENT_TARGET)
            break;
        Eigen::VectorXd d = -g;
        std::vector<double> alpha(memory.size());
        for (std::size_t k = memory.size(); k-- > 0;) {
            alpha[k] = memory[k].first.dot(d) / memory[k].second.dot(memory[k].first);
            d -= alpha[k] * memory[k].second;
        }
        if (!memory.empty())
            d *= memory.back().first.dot(memory.back().second) / memory.back().second.squaredNorm();
        for (std::size_t k = 0; k < memory.size(); ++k) {
            const double beta = memory[k].second.dot(d) / memory[k].second.dot(memory[k].first);
            d += (alpha[k] - beta) * memory[k].first;
        }
        if (d.dot(g) >= 0) {
            memory.clear();
            d = -g;
        }
        double longest = 0;
        for (int i = 0; i < n; ++i)
            longest = std::max(longest, d.segment<3>(3 * i).norm());
        double t = longest > MAX_MOVE ? MAX_MOVE / longest : 1.0;
        double ft = f;
        bool taken = false;
        for (int cut = 0; cut < 30 && !taken; ++cut, t *= 0.5) {
            xt = x + t * d;
            ft = energy_at(part, compute, xt, gt);
            taken = ft <= f + 1e-4 * t * d.dot(g);
        }
        if (!taken)
            break;
        Eigen::VectorXd s = xt - x, y = gt - g;
        if (s.dot(y) > 1e-10) {
            memory.emplace_back(std::move(s), std::move(y));
            if (memory.size() > MEMORY)
                memory.pop_front();
        }
        x = xt;
        g = gt;
        f = ft;
    }
    for (int i = 0; i < n; ++i)
        part.set_coord(i, x.segment<3>(3 * i));
}
}  // namespace

bool relax_atoms(Atom& model, const std::vector<int>& atoms, const std::vector<PairRestraint>& restraints,
                 const std::vector<int>& held)
{
    // The atoms go into a model of their own, so that nothing else of the
    // model pushes on them and the result does not depend on what is there.
    Atom part(model.parameters, model.forcefield);
    part.init();
    part.increment_molecule();
    std::vector<int> local(model.get_natom(), -1);
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const int i = atoms[k];
        local[i] = static_cast<int>(k);
        const Eigen::Vector3d r = model.get_coord(i);
        part.make_atom(model.get_atom_symbol(i), r.x(), r.y(), r.z());
        part.set_formal_charge(static_cast<int>(k), model.get_formal_charge(i));
    }
    if (part.get_natom() != static_cast<int>(atoms.size()))
        return false;
    for (const int i : atoms)
        for (const Partner p : model.partners(i))
            if (local[p.atom] > local[i])
                part.make_bond(local[i], local[p.atom], p.order);
    part.atomtyper->type();
    Fixed fixed;
    for (const PairRestraint& r : restraints)
        if (local[r.a] >= 0 && local[r.b] >= 0)
            fixed.set_fixed_dist(local[r.a], local[r.b], r.target, r.k);
    for (const int i : held)
        if (local[i] >= 0)
            fixed.set_fixed_atoms(local[i]);

    ForceField& field = *model.forcefield;
    const int code = field.get_type();
    model.parameters->get_parameters(code);
    field.set_field(code);
    Compute compute(&part, &field, model.parameters, &fixed, nullptr, nullptr);
    compute.set_output_level(false);
    const int reseqs = part.get_reseq_count();
    const bool ready = compute.setup_calculation();
    if (ready)
        minimise(part, compute);
    compute.end_calculation();
    if (!ready)
        return false;
    // The united-atom field drops the hydrogens on carbon; each goes along
    // with the atom it sits on.
    std::vector<int> now(atoms.size());
    for (std::size_t k = 0; k < atoms.size(); ++k)
        now[k] = part.get_reseq_count() == reseqs ? static_cast<int>(k) : part.get_renumbering()[k];
    std::vector<Eigen::Vector3d> shift(atoms.size(), Eigen::Vector3d::Zero());
    for (std::size_t k = 0; k < atoms.size(); ++k)
        if (now[k] >= 0)
            shift[k] = part.get_coord(now[k]) - model.get_coord(atoms[k]);
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        Eigen::Vector3d move = shift[k];
        if (now[k] < 0)
            for (const Partner p : model.partners(atoms[k]))
                if (local[p.atom] >= 0) {
                    move = shift[static_cast<std::size_t>(local[p.atom])];
                    break;
                }
        model.set_coord(atoms[k], model.get_coord(atoms[k]) + move);
    }
    return true;
}
