/*
 * Holds a molecule's atoms, bonds and conformers in index-aligned lists and moves them to and from
 * the Atom model. set_natom sizes the atom lists and set_nconformer sizes each conformer from that
 * count, so they run in this order before anything is copied or set: the setters write into
 * entries that must already exist. On the way back, read_structure fills an empty molecule through
 * build_molecule, then overwrites coordinates by atom index.
 */
#include "model/gcontrol.h"

#include "model/atom.h"
#include "model/tokenizer.h"

// Assigning a fresh object returns every other field to its default, while passing on atom keeps
// the link to the molecule.
void gControl::init() { *this = gControl(atom); }

void gControl::set_natom(int n)
{
    natom = n;
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    std::array<int, SLOTS> empty;
    // -1 marks a free slot, since 0 is a valid atom index.
    empty.fill(-1);
    std::array<int, SLOTS> zero{};
    atom_name.assign(count, "");
    atom_type.assign(count, 0);
    atomnum.assign(count, 0);
    iat.assign(count, empty);
    bo.assign(count, zero);
    atomwt.assign(count, 0.0);
    atom_x.assign(count, 0.0);
    atom_y.assign(count, 0.0);
    atom_z.assign(count, 0.0);
}

void gControl::copyAtom()
{
    natom = atom->get_natom();
    for (int i = 0; i < natom; ++i) {
        atom_name[i] = atom->get_atom_symbol(i);
        atom_type[i] = atom->get_type(i);
        atomnum[i] = atom->get_atomnum(i);
        atomwt[i] = atom->get_atomwt(i);
        // The set is written beside its inputs, in their frame (the file's).
        const Eigen::Vector3d r = atom->file_coord(i);
        atom_x[i] = r.x();
        atom_y[i] = r.y();
        atom_z[i] = r.z();
        for (int k = 0; k < SLOTS; ++k) {
            iat[i][k] = atom->get_iat(i, k);
            bo[i][k] = atom->get_bo(i, k);
        }
    }
}

void gControl::set_atom_information(int i, std::string symbol, int type, int number, double x, double y, double z)
{
    atom_name[i] = symbol;
    atom_type[i] = type;
    atomnum[i] = number;
    atom_x[i] = x;
    atom_y[i] = y;
    atom_z[i] = z;
}

void gControl::set_bond_information(int a, int b, int order)
{
    // Slots fill from the front, so meeting a -1 shows that the partner is not listed yet. If all
    // 15 slots hold other partners, nothing is entered on that side.
    auto enter = [this, order](int i, int partner) {
        for (int k = 0; k < SLOTS; ++k) {
            if (iat[i][k] == partner)
                return;
            if (iat[i][k] == -1) {
                iat[i][k] = partner;
                bo[i][k] = order;
                return;
            }
        }
    };
    // Both ends record the bond: 1-2 puts partner 1 in the list of atom 0 and partner 0 in that of
    // atom 1.
    enter(a - 1, b - 1);
    enter(b - 1, a - 1);
}

void gControl::get_bond_information(int i, int slot, int* first, int* second, int* order) const
{
    *first = i + 1;
    const int partner = iat[i][slot];
    *second = partner < 0 ? -1 : partner + 1;
    *order = partner < 0 ? 0 : bo[i][slot];
}

// The route is split at blanks only: a comma belongs to the basis, as in
// 6-31+G(d,p).
void gControl::set_gaussian_data(std::string route)
{
    const std::vector<std::string> tokens = Tokenizer(route, " \t\v\n\r\f").split();
    if (tokens.size() < 2)
        return;
    // The method/basis word has to be the second one: "# B3LYP/6-31G(d) opt" gives B3LYP and
    // 6-31G(d). Without a slash there, the earlier method and basis stay.
    const std::size_t slash = tokens[1].find('/');
    if (slash == std::string::npos)
        return;
    qm_method = tokens[1].substr(0, slash);
    qm_basis = tokens[1].substr(slash + 1);
}

void gControl::set_nconformer(int m)
{
    // Data of earlier conformers is discarded. Vibrations get three entries per atom, so 3 atoms
    // give 9.
    nconformer = m;
    const std::size_t atoms = natom > 0 ? static_cast<std::size_t>(natom) : 0;
    Conformer fresh;
    fresh.xcoord.assign(atoms, 0.0);
    fresh.ycoord.assign(atoms, 0.0);
    fresh.zcoord.assign(atoms, 0.0);
    fresh.nmrShift.assign(atoms, 0.0);
    fresh.frequency.assign(3 * atoms, 0.0);
    fresh.ir_intensity.assign(3 * atoms, 0.0);
    fresh.rot_strength.assign(3 * atoms, 0.0);
    conformer.assign(m > 0 ? static_cast<std::size_t>(m) : 0, fresh);
}

void gControl::set_conformer_checkpoint(int c, std::string path)
{
    const std::size_t slash = path.rfind('/');
    conformer[c].checkpoint = slash == std::string::npos ? path : path.substr(slash + 1);
}

void gControl::set_conformer_structure(int c, Atom* molecule)
{
    // In the frame of the inputs written from the molecule, as their outputs give it back.
    for (int i = 0; i < molecule->get_natom(); ++i) {
        const Eigen::Vector3d r = molecule->file_coord(i);
        set_conformer_coordinates(c, i, r.x(), r.y(), r.z());
    }
}

void gControl::set_conformer_coordinates(int c, int i, double x, double y, double z)
{
    conformer[c].xcoord[i] = x;
    conformer[c].ycoord[i] = y;
    conformer[c].zcoord[i] = z;
}

// A symbol the element table does not know adds no atom; bonds follow the
// atoms that were made.
void gControl::build_molecule()
{
    atom->increment_molecule();
    // Maps an index in the set to the one in the molecule. They drift apart once a symbol is
    // skipped: if atom 1 is not made, atom 2 becomes atom 1 of the molecule, and its bonds need
    // that index.
    std::vector<int> made(static_cast<std::size_t>(natom), -1);
    for (int i = 0; i < natom; ++i) {
        const int before = atom->get_natom();
        if (atom->make_atom(atom_name[i], atom_x[i], atom_y[i], atom_z[i]) > before)
            made[i] = before;
    }
    for (int j = 0; j < natom; ++j)
        for (int k = 0; k < SLOTS; ++k) {
            const int p = iat[j][k];
            // A bond stands in the lists of both its atoms, so j < p makes it once.
            if (p != -1 && j < p && p < natom && made[j] >= 0 && made[p] >= 0)
                atom->make_bond(made[j], made[p], bo[j][k]);
        }
}

int gControl::get_molecule_natom() const
{
    return atom->get_natom();
}

void gControl::read_structure(int n)
{
    if (n < 0 || n >= nconformer)
        return;
    if (atom->get_natom() == 0) {
        build_molecule();
        // The new molecule already stands at the base coordinates, which are kept for conformer 0.
        if (n == 0)
            return;
    }
    for (int i = 0; i < natom && i < atom->get_natom(); ++i) {
        atom->set_x(i, conformer[n].xcoord[i]);
        atom->set_y(i, conformer[n].ycoord[i]);
        atom->set_z(i, conformer[n].zcoord[i]);
    }
}
