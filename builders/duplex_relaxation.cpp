#include "builders/duplex_relaxation.h"

#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "perception/atomtyper.h"

#include <algorithm>

namespace {
// A short minimisation: it ends when the root-mean-square gradient over the
// atoms not held falls below this (kcal/mol per angstrom).
constexpr double RMS_GRADIENT_TARGET = 0.1;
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
    const Field code = field.field();
    model.parameters->get_parameters(code);
    field.set_field(code);
    Compute compute(&part, &field, model.parameters, &fixed, nullptr, nullptr);
    compute.set_output_level(false);
    const int reseqs = part.get_reseq_count();
    const bool ready = compute.setup_calculation();
    if (ready)
        compute.relax(RMS_GRADIENT_TARGET);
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
