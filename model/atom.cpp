#include "model/atom.h"

#include "model/coordbonds.h"
#include "perception/addhydrogen.h"
#include "perception/aromatic.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"

#include <algorithm>

namespace {
constexpr int GROWTH = 5000;

std::array<int, MAXBOND> empty_partners()
{
    std::array<int, MAXBOND> a;
    a.fill(-1);
    return a;
}

// Sets a column to n entries: all of them to v when keep is 0, else only the
// entries from keep on.
template <typename T>
void reset_column(std::vector<T>& column, int n, int keep, const T& v)
{
    if (keep < 1) {
        column.assign(n, v);
        return;
    }
    column.resize(n, v);
    std::fill(column.begin() + std::min(keep, n), column.end(), v);
}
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
      struct_forcefield(7),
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
      atom_colorF{}
{
    struct_title.push_back("untitled");
    allocate_molecule(max_atom);
    initialTransform();
    rings = new Rings(this);
    atomtyper = new AtomTyper(this, rings, forcefield);
    aromatic = new Aromatic(this, rings);
    addhydrogen = new AddHydrogen(this, forcefield);
    coordbonds = new CoordBonds(this);
}

Atom::~Atom()
{
    delete rings;
    delete atomtyper;
    delete aromatic;
    delete addhydrogen;
    delete coordbonds;
}

int Atom::allocate_molecule(int n)
{
    const int keep = natom < 1 ? 0 : natom;
    reset_column(x, n, keep, 0.0);
    reset_column(y, n, keep, 0.0);
    reset_column(z, n, keep, 0.0);
    reset_column(iat, n, keep, empty_partners());
    reset_column(bo, n, keep, std::array<int, MAXBOND>{});
    reset_column(atomnum, n, keep, 0);
    reset_column(flags, n, keep, 0);
    reset_column(use, n, keep, false);
    reset_column(type, n, keep, 0);
    reset_column(mmx_type, n, keep, 0);
    reset_column(mmff_type, n, keep, 0);
    reset_column(molecule, n, keep, 0);
    reset_column(mm3_type, n, keep, 0);
    reset_column(atomwt, n, keep, 0.0);
    reset_column(energy, n, keep, 0.0);
    reset_column(charge, n, keep, 0.0);
    reset_column(radius, n, keep, 0.0);
    reset_column(formal_charge, n, keep, 0);
    reset_column(residue_label, n, keep, ResidueLabel());
    reset_column(atom_symbol, n, keep, std::string());
    reset_column(opls_type, n, keep, 0);
    reset_column(oplsua_type, n, keep, 0);
    reset_column(tclass, n, keep, 0);
    return 1;
}

// Keeps at least ten free slots: the frame operations of the hydrogen
// placement use four slots past the last atom.
void Atom::grow_if_full()
{
    if (max_atom - natom >= 10)
        return;
    max_atom += GROWTH;
    allocate_molecule(max_atom);
}

void Atom::init()
{
    coordbonds->init();
    if (natom > 4999) {
        natom = 0;
        max_atom = GROWTH;
        allocate_molecule(GROWTH);
    }
    natom = 0;
    ngroup = 0;
    nmolecule = -1;
    current_molecule = 0;
    selected_molecule = -1;
    nmolgroup = 0;
    mol_group.clear();
    selatom.clear();
    selbnd.clear();
    molecule_visible.clear();
    struct_title.assign(1, "untitled");
    struct_energy = 9999.9;
    struct_forcefield = 7;
    clickmode = 4;
    last_atom = -1;
    xmin = ymin = zmin = 1000;
    xmax = ymax = zmax = -1000;
    xrange = yrange = zrange = 0;
    initialTransform();
    allocate_molecule(max_atom);
    use.assign(max_atom, true);
    user_charge.clear();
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
}

std::string Atom::get_struct_forcefield() const
{
    switch (struct_forcefield) {
    case 1:
        return "MMX";
    case 3:
        return "MM3";
    case 9:
        return "OPLSAA";
    case 8:
        return "United Atom";
    default:
        return "MMFF94";
    }
}

void Atom::set_struct_title(std::string t)
{
    struct_title[current_molecule] = std::move(t);
}
