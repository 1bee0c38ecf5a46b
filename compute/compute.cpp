#include "compute/compute.h"

#include "compute/picalc.h"
#include "compute/picalcmm3.h"
#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/cbond.h"
#include "energy/derivs.h"
#include "energy/hbond.h"
#include "energy/nonbond.h"
#include "energy/solvation.h"
#include "energy/torsions.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>

namespace {
// The non-bonded cut-off when lifted (angstrom): farther than any model reaches.
constexpr double LIFTED_CUTOFF = 1.0e6;
}  // namespace

Compute::Compute(Atom* a, ForceField* ff, Parameters* p, Fixed* f, MinimDisplay* mw,
                 FreqData* fd)
    : atom(a), forcefield(ff), parameters(p), fixed(f), minimwindow(mw), freqdata(fd)
{
}

// An open calculation is its caller's to end.
Compute::~Compute() = default;

void Compute::init()
{
    stop_job = 0;
    output_level = true;
    added_param = false;
    total_energy = hfo = 0.0;
    hof_missing.clear();
    xdipole = ydipole = zdipole = dipole_moment = 0.0;
    quadrupole = {};
}

std::string Compute::outname() const
{
    return finfo ? finfo->get_qvxOutname() : std::string();
}

void Compute::check_lone_pairs(int field)
{
    const int n = atom->get_natom();
    if (field != 1) {
        remove_lone_pairs();
        return;
    }
    if (has_lone_pairs())
        return;
    bool hydrogen = false;
    bool donor = false;
    for (int i = 0; i < n; ++i) {
        const int z = atom->get_atomnum(i);
        hydrogen = hydrogen || atom->get_mmx_type(i) == 5;
        donor = donor || z == 7 || z == 8 || z == 16 || z == 15;
    }
    if (!donor)
        return;
    // Every N, O, S and P takes part in hydrogen bonds through its lone pairs,
    // in water as in any other structure. A structure with ordinary hydrogens
    // is completed as well; one without any gets its lone pairs alone, so
    // that no hydrogen appears that the structure did not ask for.
    if (hydrogen) {
        atom->hadd();
    } else {
        atom->addhydrogen->add_lone_pairs();
        atom->atomtyper->type();
    }
    settle_lone_pairs(n);
}

void Compute::settle_lone_pairs(int first)
{
    const int n = atom->get_natom();
    std::vector<int> moving;
    for (int i = first; i < n; ++i)
        if (atom->get_mmx_type(i) == 20)
            moving.push_back(i);
    if (moving.empty())
        return;
    std::vector<char> in_use(n);
    for (int i = 0; i < n; ++i) {
        in_use[i] = atom->get_use(i);
        atom->set_use(i, false);
    }
    for (const int i : moving)
        atom->set_use(i, true);
    // The placing is no job of the user's: its set-up writes no listing.
    Finfo* log = finfo;
    finfo = nullptr;
    if (setup_calculation()) {
        // Newton steps in the lone pairs' coordinates, each direction of
        // negative or flat curvature taken downhill at a floor curvature,
        // halved while they do not lower the energy. The lone pairs of one
        // atom turn together about its bond, which steps of single lone
        // pairs cannot find; a large model takes each lone pair's own block.
        const int m = static_cast<int>(moving.size());
        const bool whole = 3 * m <= 1500;
        std::vector<int> place(n, -1);
        for (int k = 0; k < m; ++k)
            place[moving[k]] = k;
        std::vector<double> h, hdiag;
        std::vector<int> hinit, hstop, hindex;
        double e = energy();
        for (int iteration = 0; iteration < 100; ++iteration) {
            gradient();
            const GradientArray& g = derivs->g_total;
            Eigen::VectorXd gv(3 * m);
            for (int k = 0; k < m; ++k)
                for (int c = 0; c < 3; ++c)
                    gv[3 * k + c] = g[moving[k]][c];
            if (gv.cwiseAbs().maxCoeff() < 1e-8)
                break;
            hessian(h, hinit, hstop, hindex, hdiag);
            // One block of all lone pairs, or one of each.
            const int blocks = whole ? 1 : m;
            const int size = whole ? 3 * m : 3;
            Eigen::VectorXd step(3 * m);
            for (int block = 0; block < blocks; ++block) {
                const int base = whole ? 0 : 3 * block;
                Eigen::MatrixXd b = Eigen::MatrixXd::Zero(size, size);
                for (int r = 0; r < size; ++r) {
                    const int k = (base + r) / 3;
                    const int row = 3 * moving[k] + r % 3;
                    b(r, r) = hdiag[row];
                    for (int p = hinit[row]; p < hstop[row]; ++p) {
                        const int other = place[hindex[p] / 3];
                        const int col = 3 * other + hindex[p] % 3 - base;
                        if (other < 0 || col < 0 || col >= size)
                            continue;
                        b(r, col) = b(col, r) = h[p];
                    }
                }
                Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(b);
                const Eigen::VectorXd lambda = eigen.eigenvalues().cwiseAbs().cwiseMax(1.0);
                step.segment(base, size) =
                    -eigen.eigenvectors() *
                    (eigen.eigenvectors().transpose() * gv.segment(base, size)).cwiseQuotient(lambda);
            }
            // No lone pair moves by more than 0.1 A a step, so that they
            // settle in the nearest minimum, not in one across a barrier.
            double longest = 0.0;
            for (int k = 0; k < m; ++k)
                longest = std::max(longest, step.segment<3>(3 * k).norm());
            double scale = longest > 0.1 ? 0.1 / longest : 1.0;
            std::vector<Eigen::Vector3d> start;
            for (const int i : moving)
                start.push_back(atom->get_coord(i));
            double next = e;
            for (int tries = 0; tries < 40; ++tries, scale *= 0.5) {
                for (int k = 0; k < m; ++k)
                    atom->set_coord(moving[k], start[k] + scale * step.segment<3>(3 * k));
                next = energy();
                if (next <= e)
                    break;
            }
            if (next > e) {
                for (int k = 0; k < m; ++k)
                    atom->set_coord(moving[k], start[k]);
                break;
            }
            e = next;
        }
    }
    end_calculation();
    finfo = log;
    for (int i = 0; i < n; ++i)
        atom->set_use(i, in_use[i]);
}

bool Compute::has_lone_pairs() const
{
    for (int i = 0; i < atom->get_natom(); ++i)
        if (atom->get_mmx_type(i) == 20)
            return true;
    return false;
}

// The deletion renumbers the model when lone pairs stand between other
// atoms, so the restraints follow it as they do for united atoms.
void Compute::remove_lone_pairs()
{
    if (!has_lone_pairs())
        return;
    atom->addhydrogen->hdelete(1);
    fixed->renumber(atom->get_renumbering());
}

void Compute::set_types(int field)
{
    int (Atom::*column)(int) const = nullptr;
    switch (field) {
    case 1: column = &Atom::get_mmx_type; break;
    case 3: column = &Atom::get_mm3_type; break;
    case 7: column = &Atom::get_mmff_type; break;
    case 8: column = &Atom::get_oplsua_type; break;
    case 9: column = &Atom::get_opls_type; break;
    default: return;
    }
    const Atom_k& types = *parameters->atom_k;
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int t = (atom->*column)(i);
        atom->set_type(i, t);
        atom->set_tclass(i, t < types.get_natomtype() ? types.get_tclass(t) : t);
    }
}

// United atoms carry their hydrogens: the deletion renumbers the model, so
// the restraints and user charges, which name atoms by index, follow it.
void Compute::remove_united_atom_hydrogens()
{
    atom->addhydrogen->hdelete(0);
    fixed->renumber(atom->get_renumbering());
    atom->atomtyper->quick_type();
}

bool Compute::setup_calculation()
{
    busy = true;
    // A coordinate that is not a number makes every energy and every later
    // position one too: nothing is calculated on such a structure.
    for (int i = 0; i < atom->get_natom(); ++i)
        if (!atom->has_finite_coord(i)) {
            message_box(MSG_WARNING, "Calculation",
                        "Atom " + std::to_string(i + 1) +
                            " has a coordinate that is not a finite number: the structure "
                            "cannot be calculated.",
                        MSG_OK);
            return false;
        }
    const int code = forcefield->get_type();
    atom->set_struct_forcefield(code);
    if (code == 8)
        remove_united_atom_hydrogens();
    // Marked after the deletion so that the marks name the atoms that remain.
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->set_use(i, true);
    for (int k = 0; k < fixed->get_nfix_atoms(); ++k) {
        const int i = fixed->get_fixed_atoms(k);
        if (i >= 0 && i < atom->get_natom())
            atom->set_use(i, false);
    }
    set_types(code);

    const std::string log = outname();
    derivs = new Derivs(atom->get_natom());
    bonds = new Bonds(atom, parameters, forcefield, derivs, fixed, log);
    bonds->get_bonds();
    angles = new Angles(atom, parameters, forcefield, derivs, bonds, fixed, log);
    angles->get_angles();
    torsions = new Torsions(atom, parameters, forcefield, derivs, bonds, fixed, log);
    torsions->get_torsions();
    // Switched per structure, so that no term of a previous one survives.
    forcefield->set_use_coord_bond(atom->coordbonds->get_ncoord() > 0 ? 1 : 0);
    if (forcefield->get_use_coordb())
        cbond = new CBond(atom->coordbonds, atom, forcefield, parameters, derivs, log);
    // Only MMX has the hydrogen-bond term; its constructor sets the switch.
    if (code == 1)
        hbond = new HBond(atom, parameters, forcefield, derivs, log);
    else
        forcefield->set_use_hbond(0);
    nonbond = new Nonbond(atom, parameters, forcefield, derivs, bonds, log);
    if (cutoffs_lifted)
        nonbond->vdw_cutoff = nonbond->chrg_cutoff = LIFTED_CUTOFF;
    nonbond->get_attached();
    std::vector<TRIPLE> metal_angles;
    for (int k = 0; k < angles->get_nmetal_ang(); ++k) {
        const QUAD q = angles->get_imetal13(k);
        metal_angles.push_back({q.a, q.b, q.c});
    }
    nonbond->set_metal_angles(metal_angles);
    if (forcefield->get_use_gbsa())
        solvation = new Solvation(atom, bonds, angles, nonbond, parameters, derivs, log);
    if (code == 1)
        picalc = new Picalc(atom, bonds, torsions, nonbond, parameters, forcefield, finfo);
    else if (code == 3)
        picalcmm3 = new PicalcMM3(atom, bonds, torsions, nonbond, parameters, forcefield, finfo);

    const ForceField& f = *forcefield;
    if (!f.get_use_bond() || bonds->kbond() == 0)
        return false;
    if (f.get_use_angle())
        angles->kangle();
    if (f.get_use_opbend() || f.get_use_opbend_wilson())
        angles->kopbend();
    if (f.get_use_tors())
        torsions->ktorsion();
    if (f.get_use_strbnd())
        angles->kstrbnd();
    if (f.get_use_hbond())
        hbond->khbond();
    if (f.get_use_angang())
        angles->kangang();
    if (f.get_use_strtor())
        torsions->kstrtor();
    if (f.get_use_imptor())
        angles->kimptor();
    if (f.get_use_dipole())
        bonds->kdipole();
    if (cbond && f.get_use_coordb())
        cbond->kcoord_bonds();
    if (f.get_use_buck() || f.get_use_hal() || f.get_use_lj())
        nonbond->kvdw();
    if (f.get_use_charge() || f.get_use_bufcharge())
        nonbond->kcharge();
    if (solvation)
        solvation->ksolv();
    if (picalc && f.get_use_picalc()) {
        picalc->korbit();
        picalc->piseq();
    }
    if (picalcmm3 && f.get_use_picalc()) {
        picalcmm3->korbit();
        picalcmm3->piseq();
    }
    return true;
}

void Compute::end_calculation()
{
    delete picalc;
    picalc = nullptr;
    delete picalcmm3;
    picalcmm3 = nullptr;
    delete solvation;
    solvation = nullptr;
    delete nonbond;
    nonbond = nullptr;
    delete hbond;
    hbond = nullptr;
    delete cbond;
    cbond = nullptr;
    delete torsions;
    torsions = nullptr;
    delete angles;
    angles = nullptr;
    delete bonds;
    bonds = nullptr;
    delete derivs;
    derivs = nullptr;
    busy = false;
}
