/*
 * Creates, sizes and empties the molecule model, whose atoms live in parallel columns of equal
 * length. A single list of the columns, each with its empty value, drives both resizing and
 * emptying, so the columns stay in step. Capacity grows in fixed steps as atoms are added, and
 * init returns the object to an empty, untitled structure, shrinking the columns after a large
 * one.
 */
#include "model/atom.h"

#include "model/coordbonds.h"
#include "perception/addhydrogen.h"
#include "perception/aromatic.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"

#include <algorithm>

namespace {
// The first capacity and the step of growth; the 4999 in init is this value less one, so the two
// have to change together.
constexpr int GROWTH = 5000;

// A plain zeroed array would name atom 0 as partner in every slot, so empty slots hold -1.
std::array<int, MAXBOND> empty_partners()
{
    std::array<int, MAXBOND> a;
    a.fill(-1);
    return a;
}

// The hydrogen placement works in four slots past the last atom.
constexpr int SCRATCH_SLOTS = 4;
}  // namespace

Atom::Atom(Parameters* parameters, ForceField* forcefield)
    : parameters(parameters),
      forcefield(forcefield),
      rings(nullptr),
      atomtyper(nullptr),
      addhydrogen(nullptr),
      aromatic(nullptr),
      coordbonds(nullptr),
      nmolecule(0),
      current_molecule(0),
      selected_molecule(-1),
      struct_energy(9999.9),
      struct_forcefield(Field::MMFF94),
      ngroup(0),
      max_atom(GROWTH),
      natom(0),
      nresidue(0),
      xmin(1000), ymin(1000), zmin(1000),
      xmax(-1000), ymax(-1000), zmax(-1000),
      xrange(0), yrange(0), zrange(0), mol_radius(0),
      box_center(0, 0, 0),
      normal(0, 0, 1),
      clickmode(4),
      hitcount(0),
      last_atom(-1),
      current_type(1),
      atom_colorF{},
      atom_color_chosen{},
      atom_color_set{}
{
    struct_title.push_back("untitled");
    allocate_molecule(max_atom);
    initialTransform();
    // Rings comes first because the typer and the aromatic perception are handed its pointer.
    rings = new Rings(this);
    atomtyper = new AtomTyper(this, rings, forcefield);
    aromatic = new Aromatic(this, rings);
    addhydrogen = new AddHydrogen(this, forcefield);
    coordbonds = new CoordBonds(this);
}

// The five helpers belong to this object; copying is deleted, so no second Atom can delete them
// again.
Atom::~Atom()
{
    delete rings;
    delete atomtyper;
    delete aromatic;
    delete addhydrogen;
    delete coordbonds;
}

// A new per-atom column must be listed here, or it is neither resized nor emptied with the others
// and indexing it runs past its end.
template <class F>
void Atom::for_each_column(F f)
{
    f(x, 0.0);
    f(y, 0.0);
    f(z, 0.0);
    f(iat, empty_partners());
    f(bo, std::array<int, MAXBOND>{});
    f(atomnum, 0);
    f(flags, 0);
    f(use, false);
    f(type, 0);
    f(mmx_type, 0);
    f(mmff_type, 0);
    f(molecule, 0);
    f(mm3_type, 0);
    f(atomwt, 0.0);
    f(energy, 0.0);
    f(charge, 0.0);
    f(radius, 0.0);
    f(formal_charge, 0);
    f(residue_label, ResidueLabel());
    f(atom_symbol, std::string());
    f(opls_type, 0);
    f(oplsua_type, 0);
    f(tclass, 0);
}

void Atom::empty_slots(int first, int last)
{
    for_each_column([first, last](auto& column, const auto& empty) {
        std::fill(column.begin() + first, column.begin() + last, empty);
    });
}

// Sets every column to n entries, keeping the atoms there are.
int Atom::allocate_molecule(int n)
{
    const int keep = std::clamp(natom, 0, n);
    for_each_column([n](auto& column, const auto& empty) { column.resize(static_cast<std::size_t>(n), empty); });
    // resize fills only the entries it adds; this also blanks old slots from natom up. max_atom is
    // left to the caller.
    empty_slots(keep, n);
    return 1;
}

// Keeps at least ten free slots: the frame operations of the hydrogen
// placement use four slots past the last atom.
void Atom::grow_if_full()
{
    if (max_atom - natom >= 10)
        return;
    // With 4991 atoms in 5000 slots only 9 are free, so the capacity becomes 10000.
    max_atom += GROWTH;
    allocate_molecule(max_atom);
}

void Atom::init()
{
    coordbonds->init();
    if (natom > 4999) {
        // natom is zeroed before the resize so that no old atom is kept.
        natom = 0;
        max_atom = GROWTH;
        allocate_molecule(GROWTH);
    }
    // Only the slots written since the last emptying hold anything: emptying
    // costs what the last structure used, not the capacity.
    const int used = std::min(max_atom, used_slots + SCRATCH_SLOTS);
    natom = 0;
    used_slots = 0;
    ngroup = 0;
    nmolecule = -1;
    current_molecule = 0;
    selected_molecule = -1;
    nmolgroup = 0;
    mol_group.clear();
    selatom.clear();
    selbnd.clear();
    molecule_visible.clear();
    // current_molecule is 0 and indexes the titles unchecked, so one entry must exist.
    struct_title.assign(1, "untitled");
    struct_energy = 9999.9;
    struct_forcefield = Field::MMFF94;
    clickmode = 4;
    last_atom = -1;
    xmin = ymin = zmin = 1000;
    xmax = ymax = zmax = -1000;
    xrange = yrange = zrange = 0;
    // file_coord adds this shift, so a leftover would displace the next structure when written.
    file_frame.setZero();
    initialTransform();
    // This sets use to false in the slots it empties, so the fill with true must follow.
    empty_slots(0, used);
    // A bit each: cheap over the whole capacity.
    std::fill(use.begin(), use.end(), true);
    user_charge.clear();
    // The backbone lists and the ribbon name atoms of the structure that went.
    clear_data();
}

void Atom::clear_data()
{
    nresidue = 0;
    chain_start.clear();
    chain_end.clear();
    calpha.clear();
    namide.clear();
    ccarb.clear();
    ocarb.clear();
    strand1.clear();
    strand2.clear();
    strand3.clear();
    strand4.clear();
    ribbon_piece.clear();
    strands_for.reset();
}

std::string Atom::get_struct_forcefield() const
{
    switch (struct_forcefield) {
    case Field::MMX:
        return "MMX";
    case Field::MM3:
        return "MM3";
    case Field::OPLSAA:
        return "OPLSAA";
    case Field::OPLSUA:
        return "United Atom";
    // Also answers for any field without a case above.
    default:
        return "MMFF94";
    }
}

void Atom::set_struct_title(std::string t)
{
    struct_title[current_molecule] = std::move(t);
}
