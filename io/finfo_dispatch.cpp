/*
 * Maps a file-type code to the member function that handles the format and calls it on the current
 * read or write file, so the names and codes must be set beforehand. A read notes the atom count
 * before the reader runs; the atoms from that index on are the new ones, and they are
 * range-checked before they are placed, typed and bonded. The open command wraps this read with
 * the pick of a structure and the recent-files entry. Backups bypass the tables and call the
 * native reader and writer directly, and the driver records are gathered in a separate pass over
 * the read file.
 */
#include "io/coordinate_width.h"
#include "io/driver_records.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "model/orbdata.h"
#include "perception/atomtyper.h"

#include <QFile>
#include <fstream>
#include <sstream>

// Every read and write goes through the file-type code that the user's name
// filter gave; readers only build atoms and bonds, and what every read needs
// afterwards happens here once.

Finfo::ReadRoute Finfo::read_route(int code)
{
    // All four members start as nullptr and a case sets one of them, so a code without a case
    // returns an empty route and the caller calls nothing.
    ReadRoute r;
    switch (code) {
    case 1: r.numbered = &Finfo::read_qvx; break;
    case 2: r.numbered = &Finfo::read_sdf; break;
    case 3: r.numbered = &Finfo::read_xyz; break;
    case 4: r.numbered = &Finfo::read_pdb; break;
    case 5: r.numbered = &Finfo::read_mol2; break;
    case 6: r.numbered = &Finfo::read_smiles; break;
    case 7: r.numbered = &Finfo::read_cml; break;
    case 8: r.numbered = &Finfo::read_mm3; break;
    case 11: r.numbered = &Finfo::read_mopac; break;
    case 12: r.numbered = &Finfo::read_arcfile; break;
    case 13: r.numbered = &Finfo::read_auxfile; break;
    case 14: r.numbered = &Finfo::read_gausjob; break;
    case 15: r.numbered = &Finfo::read_gauslog; break;
    case 17: r.numbered = &Finfo::read_gausfchk; break;
    case 19: r.whole = &Finfo::read_gamess_input; break;
    case 20: r.numbered = &Finfo::read_gamess; break;
    case 21: r.numbered = &Finfo::read_turbomole; break;
    case 25: r.numbered = &Finfo::read_tinker; break;
    case 28: r.whole = &Finfo::read_lammp_dump; break;
    case 30: r.numbered = &Finfo::read_mopac_log; break;
    case 33: r.numbered = &Finfo::read_cif; break;
    case 34: r.batch = &Finfo::read_gaussjob; break;
    case 35: r.whole = &Finfo::read_vib; break;
    case 36: r.whole = &Finfo::read_tm_vib; break;
    case 37: r.first = &Finfo::read_chemdrawcdx; break;
    case 38: r.numbered = &Finfo::read_adf; break;
    case 39: r.first = &Finfo::read_chemdrawcdxml; break;
    case 40: r.whole = &Finfo::read_gauss_cube; break;
    case 43: r.whole = &Finfo::read_nwchem_input; break;
    case 44: r.numbered = &Finfo::read_nwchem_output; break;
    default: break;
    }
    return r;
}

// Each code listed here has its reader under the same number in read_route, but not the reverse:
// 14 can be read, yet gives nullptr here.
Finfo::Writer Finfo::write_route(int code)
{
    switch (code) {
    case 1: return &Finfo::write_qvx;
    case 2: return &Finfo::write_sdf;
    case 3: return &Finfo::write_xyz;
    case 4: return &Finfo::write_pdb;
    case 5: return &Finfo::write_mol2;
    case 6: return &Finfo::write_smiles;
    case 7: return &Finfo::write_cml;
    case 8: return &Finfo::write_mm3;
    case 25: return &Finfo::write_tinker;
    default: return nullptr;
    }
}

namespace {
// The first atom from `first` on whose coordinates are not finite numbers
// within the limit, -1 when there is none.
int first_wild_atom(const Atom& atom, int first)
{
    // Starting at `first` leaves the older atoms unchecked; when nothing was added the loop does
    // not run and the result is -1.
    for (int i = first; i < atom.get_natom(); ++i) {
        const Eigen::Vector3d r = atom.get_coord(i);
        if (!coordinate_in_range(r.x()) || !coordinate_in_range(r.y()) || !coordinate_in_range(r.z()))
            return i;
    }
    return -1;
}
}  // namespace

void Finfo::readfile(int n)
{
    if (!atom)
        return;
    const std::string path = QFile::encodeName(full_read_name).toStdString();
    // Stopping here leaves the model untouched, because the molecule count is raised only further
    // down.
    if (!lines_fit(path))
        return;
    // Count and frame shift are taken before the reader adds atoms: `first` separates old atoms
    // from new ones, and the old frame is needed to place the new ones.
    const int first = atom->get_natom();
    const bool hadAtoms = first > 0;
    const Eigen::Vector3d frame = atom->frame_shift();
    atom->increment_molecule();

    const ReadRoute route = read_route(input_file_type);
    if (route.numbered)
        (this->*route.numbered)(path, n);
    else if (route.whole)
        (this->*route.whole)(path);
    else if (route.first)
        (this->*route.first)(path, 1);
    else if (route.batch)
        (this->*route.batch)(path, gcontrol);

    if (atom->get_natom() == 0)
        return;
    // This comes before any placing or typing, so a refused read can still be undone. The message
    // counts within the file from 1: with 10 atoms before and the bad one at index 12, it names
    // atom 3.
    const int wild = first_wild_atom(*atom, first);
    if (wild >= 0) {
        message_box(MSG_WARNING, "Read File",
                    "Atom " + std::to_string(wild - first + 1) + " of " + path +
                        " has a coordinate that is no number or lies farther than 1000000 angstrom from the "
                        "origin. Nothing was read.");
        // The model goes back to what it held before the read.
        if (hadAtoms) {
            // The current molecule number is the one opened before the read, so deleting it takes
            // out the new atoms; the raised count is then taken back as well.
            atom->delete_molecule(atom->get_nmolecule());
            atom->drop_last_molecule();
        } else {
            atom->init();
        }
        return;
    }
    // Keeps the first new atom's position as the reader left it, so that the total shift can be
    // measured after all the moves below.
    const Eigen::Vector3d read_at = atom->get_natom() > first ? atom->get_coord(first) : Eigen::Vector3d::Zero();
    if (hadAtoms) {
        atom->into_model_frame(first, frame);
        atom->substr_scale();
    }
    // The check shows its own box; the structure is read all the same.
    atom->bump_check();
    atom->atomtyper->type();
    // The native, MM3 and SMILES readers mark the pi atoms themselves; the
    // structures of every other format get the conjugated system marked.
    if (route.numbered != &Finfo::read_qvx && route.numbered != &Finfo::read_mm3 &&
        route.numbered != &Finfo::read_smiles)
        atom->mark_read_pi(first);
    atom->generate_bonds();
    // A file may hold several molecules, and a failed read none: the count
    // follows the pieces the model now holds.
    atom->number_molecules();
    atom->initialTransform();
    // A cube's grid lies in the frame of its atoms: it moves with them.
    if (route.whole == &Finfo::read_gauss_cube && orbdata && atom->get_natom() > first) {
        // One atom's displacement serves for the whole grid. If the first atom was read at x = 1.0
        // and now lies at 4.5, a grid origin of -6.0 becomes -2.5.
        const Eigen::Vector3d shift = atom->get_coord(first) - read_at;
        orbdata->set_xori(orbdata->get_xori() + shift.x());
        orbdata->set_yori(orbdata->get_yori() + shift.y());
        orbdata->set_zori(orbdata->get_zori() + shift.z());
    }
}

void Finfo::writefile()
{
    // A code without a structure writer leaves the disk untouched and gives no message.
    if (const Writer writer = write_route(output_file_type))
        (this->*writer)(QFile::encodeName(full_write_name).toStdString());
}

bool Finfo::get_readfile_name(int flag)
{
    if (flag == 0)
        return true;
    int n = 1;
    // With a count of 0 or 1 there is nothing to choose, and structure 1 is read without a
    // question.
    if (numstr >= 2) {
        n = SelectStr();
        if (n <= 0)
            return false;
    }
    // Growth of the atom count is the sign of success, since readfile returns nothing: 12 atoms
    // before and 30 after records the file, while a refused read leaves the count at 12. The
    // signal goes out in both cases.
    const int before = atom ? atom->get_natom() : 0;
    readfile(n);
    if (atom && atom->get_natom() > before)
        remember_read_file();
    emit updateReadFile();
    return true;
}

void Finfo::write_backup(std::string path)
{
    // The append switch is shared by the writers. Left on, it would add the new backup behind the
    // old one, and read_backup, which takes structure 1, would bring back the oldest. The user's
    // setting is restored afterwards.
    const bool appending = append;
    append = false;
    write_qvx(path);
    append = appending;
}

void Finfo::read_backup(std::string path)
{
    // Calling the native reader directly skips what readfile does around a read, such as the shift
    // beside other atoms and the clash check; only the atom types are set afterwards.
    read_qvx(path, 1);
    if (atom)
        atom->atomtyper->set_atomtypes();
}

void Finfo::read_backup_text(const std::string& text)
{
    std::istringstream in(text);
    read_qvx_block(in, "the structure kept in memory", 1);
    if (atom)
        atom->atomtyper->set_atomtypes();
}

bool Finfo::get_ddrive_data()
{
    std::ifstream in(QFile::encodeName(full_read_name).toStdString(), std::ios::binary);
    if (!in)
        return false;
    // Type 5 is turned down without a message, other unsupported types with one.
    if (input_file_type != 1 && input_file_type != 2) {
        if (input_file_type != 5)
            message_note("Driven torsions are read from Quarvex and SDF files only");
        return false;
    }
    // Without a restraint store there is nowhere to put the records, yet the format is a supported
    // one, so the answer is still true.
    if (!fixed)
        return true;
    const int decimals = input_file_type == 2 ? SDF_DECIMALS : QVX_DECIMALS;
    std::string line;
    int lineNumber = 0;
    while (my_getline(in, line)) {
        ++lineNumber;
        // An unreadable record is reported with its line number, counted from 1, and the loop goes
        // on, so later records are still stored and the result stays true.
        if (read_driver_record(line, *fixed, decimals) == RECORD_UNREADABLE)
            message_note("error in dihedral driver data: line " + std::to_string(lineNumber) +
                         " cannot be read: " + line);
    }
    return true;
}

void Finfo::clear_atom_data()
{
    if (atom)
        atom->init();
    if (fixed) {
        fixed->init_fixed_dist();
        fixed->init_fixed_angle();
        fixed->init_fixed_tor();
    }
}
