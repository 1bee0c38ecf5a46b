#include "compute/compute.h"

#include "compute/block_newton.h"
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
#include "forcefield/field_elements.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/elements.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"
#include "perception/mmff_drawings.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {
// The box that ends a set-up for an atom the field cannot treat.
void refuse_atom(const Atom& atom, int i, const std::string& why)
{
    const std::string field = atom.get_struct_forcefield();
    message_box(MSG_WARNING, "Missing Atom Parameters",
                "Atom " + std::to_string(i + 1) + " (" + get_element_name(atom.get_atomnum(i)) + ") has no " + field +
                    " " + why + ": the " + field + " calculation cannot be set up.",
                MSG_OK);
}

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
    hof_uncertain.clear();
    xdipole = ydipole = zdipole = dipole_moment = 0.0;
    quadrupole = {};
}

std::string Compute::outname() const
{
    return finfo ? finfo->get_qvxOutname() : std::string();
}

void Compute::check_lone_pairs(Field field)
{
    const int n = atom->get_natom();
    if (field != Field::MMX) {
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
    // The set-up marks every atom active but the fixed ones; the caller's
    // marks come back afterwards.
    std::vector<char> in_use(n);
    for (int i = 0; i < n; ++i)
        in_use[i] = atom->get_use(i);
    // The placing is no job of the user's: its set-up writes no listing.
    Finfo* log = finfo;
    finfo = nullptr;
    if (setup_calculation()) {
        // The lone pairs of an atom move together: they turn about its
        // bonds, which steps of single lone pairs cannot find. Every other
        // atom stays.
        std::vector<int> variable_atom(n, -1);
        for (int i = 0, k = 0; i < n; ++i)
            if (atom->get_use(i))
                variable_atom[i] = k++;
        std::vector<std::vector<int>> blocks;
        std::vector<int> parents;
        for (const int i : moving) {
            if (variable_atom[i] < 0)
                continue;
            const int parent = atom->get_iat(i, 0);
            const auto at = std::find(parents.begin(), parents.end(), parent);
            if (at == parents.end()) {
                parents.push_back(parent);
                blocks.push_back({variable_atom[i]});
            } else {
                blocks[at - parents.begin()].push_back(variable_atom[i]);
            }
        }
        coord_scale = 1.0;
        std::vector<double> x(3 * n, 0.0);
        const int variables = fill_variables(x);
        BlockNewton(*this, MinimizerProgress(), {}).run(x, variables, blocks);
        store_variables(x);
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

void Compute::set_types(Field field)
{
    int (Atom::*column)(int) const = nullptr;
    switch (field) {
    case Field::MMX: column = &Atom::get_mmx_type; break;
    case Field::MM3: column = &Atom::get_mm3_type; break;
    case Field::MMFF94: column = &Atom::get_mmff_type; break;
    case Field::OPLSUA: column = &Atom::get_oplsua_type; break;
    case Field::OPLSAA: column = &Atom::get_opls_type; break;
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
    const Field code = forcefield->field();
    atom->set_struct_forcefield(code);
    if (forcefield->field() == Field::OPLSUA)
        remove_united_atom_hydrogens();
    // Marked after the deletion so that the marks name the atoms that remain.
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->set_use(i, true);
    for (int k = 0; k < fixed->get_nfix_atoms(); ++k) {
        const int i = fixed->get_fixed_atoms(k);
        if (i >= 0 && i < atom->get_natom())
            atom->set_use(i, false);
    }
    set_types(forcefield->field());
    if (!elements_covered())
        return false;
    // Typed by the bonds drawn where MMFF94's rules are silent: the chemist is told.
    if (forcefield->field() == Field::MMFF94) {
        const std::string note = MmffDrawings(*atom).note();
        if (!note.empty() && note != drawing_note)
            message_note(note);
        drawing_note = note;
    }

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
    if (forcefield->field() == Field::MMX)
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
    if (forcefield->field() == Field::MMX)
        picalc = new Picalc(atom, bonds, torsions, nonbond, parameters, forcefield, finfo);
    else if (forcefield->field() == Field::MM3)
        picalcmm3 = new PicalcMM3(atom, bonds, torsions, nonbond, parameters, forcefield, finfo);

    const ForceField& f = *forcefield;
    if (!f.get_use_bond() || bonds->kbond() == 0)
        return false;
    if (f.get_use_angle()) {
        angles->kangle();
        const int unbendable = angles->unbendable_atom();
        if (unbendable >= 0) {
            refuse_atom(*atom, unbendable, "bending parameters for its angles");
            return false;
        }
    }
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
    report_estimates();
    return true;
}

// Every parameter set up by estimate, no row covering it, is named in the
// output log; a search or scan sets one structure up many times, and the
// log names its estimates once.
void Compute::report_estimates()
{
    EstimateReport all;
    all.add(bonds->get_estimates());
    all.add(angles->get_estimates());
    all.add(torsions->get_estimates());
    const std::string lines = all.lines(*atom);
    if (lines == estimate_lines)
        return;
    // A set-up without a log (the lone pairs' placing) names nothing.
    std::ofstream log(outname(), std::ios::app);
    if (!log)
        return;
    estimate_lines = lines;
    if (!lines.empty())
        log << "\n" << lines;
}

// An element that the field's own set does not cover runs as a metal centre
// (a type from 300) on the generic metal-centre rows, which the chemist is
// told once, in the log and by a note; any other such atom is refused. An
// atom whose type is of another element took the typer's fallback: the
// field has no type, so no parameters, for it; so does one the typer left
// at 0.
bool Compute::elements_covered()
{
    const Field field = forcefield->field();
    std::vector<int> generic;
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int z = atom->get_atomnum(i), t = atom->get_type(i);
        if (z <= 0 || atom->get_mmx_type(i) == 20)
            continue;
        if (t >= 300) {
            if (std::find(generic.begin(), generic.end(), z) == generic.end())
                generic.push_back(z);
            continue;
        }
        if (!field_covers_element(field, z)) {
            refuse_atom(*atom, i, "parameters for its element");
            return false;
        }
        if (parameters->atom_k->get_number(t) != z) {
            refuse_atom(*atom, i, "atom type");
            return false;
        }
    }
    std::string note;
    if (!generic.empty()) {
        std::string names;
        for (size_t k = 0; k < generic.size(); ++k)
            names += (k == 0 ? "" : k + 1 == generic.size() ? " and " : ", ") + get_element_name(generic[k]);
        const std::string name = atom->get_struct_forcefield();
        note = name + " has no parameters of its own for " + names + ": " +
               (generic.size() == 1 ? "its" : "their") + " bonds, angles and van der Waals terms take the "
               "generic metal-centre rows.";
    }
    // The lone pairs' placing sets up without a log: the user's own set-up tells.
    if (!finfo)
        return true;
    if (!note.empty() && note != generic_note) {
        message_note(note);
        if (std::ofstream log{outname(), std::ios::app})
            log << note << "\n";
    }
    generic_note = note;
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
