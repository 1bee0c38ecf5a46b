/*
 * Writes the model as LAMMPS data files and takes dump frames back, either as new atoms or as
 * successive positions of the present ones. write_lammps() types atoms by element or hands over to
 * write_lammps_forcefield(), which sorts the terms of a calculation set-up into numbered types;
 * both build the whole text in memory and save it last. Both readers get their frames from
 * read_frame(), which hands back an error text instead of a half-checked frame, so a faulty frame
 * changes no atom. The replay keeps its stream in lammpMovie between calls and has to be opened
 * before a frame is asked for.
 */
#include "io/finfo.h"
#include "io/lammps_topology.h"
#include "forcefield/parameters.h"
#include "io/my_getline.h"
#include "io/quick_bonds.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// LAMMPS files: the data file written from the model (typed by element) and
// the dump frames read as a structure or replayed as a trajectory.

namespace {
const char DUMP_TITLE[] = "LAMMPS Dump File";
constexpr double BOX_MARGIN = 5.0;
// Start of the search for the lowest coordinate and, negated, for the highest; an atom inside this
// range replaces both.
constexpr double BOX_START = 10000.0;
// Masses of the united-atom CH2, CH and CH3 groups, read as carbon.
constexpr double UNITED_MASSES[] = {14.027, 13.019, 15.035};
// The three united masses lie about 1.008 apart, so windows of 0.03 around them cannot overlap.
constexpr double UNITED_TOLERANCE = 0.03;
// Type numbers of the force-field data file are kept small enough for the
// angle table LAMMPS is given.
constexpr std::size_t MAX_ANGLE_TYPES = 45;
const char DATA_TITLE[] = "LAMMPS File";

// The data file's stream: five significant digits with the point always shown.
void start_data_file(std::ostringstream& out)
{
    // The classic locale keeps the decimal point and leaves out digit grouping whatever the global
    // locale is, as LAMMPS reads plain numbers. With showpoint and five digits, 1.5 is written as
    // 1.5000 and 123.456 as 123.46.
    out.imbue(std::locale::classic());
    out.precision(5);
    out.setf(std::ios::showpoint | std::ios::left);
    out << "     Lammps Descriptionn \n\n";
}

// The box lines: the atoms' extent with a margin on every side.
void box_lines(const Atom& atom, std::ostream& out)
{
    double lo[3] = {BOX_START, BOX_START, BOX_START};
    double hi[3] = {-BOX_START, -BOX_START, -BOX_START};
    // Atoms with x between -1 and 2 give "-6.0000 7.0000 xlo xhi". The margin also gives a flat
    // molecule or a single atom a box with some thickness on every axis.
    for (int i = 0; i < atom.get_natom(); ++i) {
        const Eigen::Vector3d r = written_position(atom, i);
        const double c[3] = {r.x(), r.y(), r.z()};
        for (int d = 0; d < 3; ++d) {
            lo[d] = std::min(lo[d], c[d]);
            hi[d] = std::max(hi[d], c[d]);
        }
    }
    const char* axes[3] = {" xlo xhi ", " ylo yhi ", " zlo zhi "};
    for (int d = 0; d < 3; ++d)
        out << "  " << lo[d] - BOX_MARGIN << " " << hi[d] + BOX_MARGIN << axes[d] << "\n";
}

// The position of key in keys (1-based), appended when it is new.
template <class Key>
int type_number(std::vector<Key>& keys, const Key& key)
{
    // insert() returns an iterator to the new element that is valid even after the vector has
    // grown, so one subtraction serves both cases: with keys {6, 1}, key 1 gives 2, and key 8 is
    // appended and gives 3.
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end())
        found = keys.insert(keys.end(), key);
    return static_cast<int>(found - keys.begin()) + 1;
}

// One atom line of a dump. The id is kept as written, counted from 1, because it and not the
// line's place says which atom is meant.
struct DumpAtom {
    int id = 0;
    double mass = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// One frame of a dump: the atom count of its header and its atom lines,
// read whole and checked before anything of it is used.
struct DumpFrame {
    int count = 0;
    // Last header line read, or empty when the stream ended inside the header; the replay uses
    // this to tell the end of the file from a bad count.
    std::string countLine;
    std::vector<DumpAtom> atoms;
    std::string error;  // empty when the frame is sound
};

// Qt turns the name into the byte encoding the system uses for file names, so that std::ifstream
// can open names with characters outside ASCII.
std::string path_of(const std::string& file)
{
    return QFile::encodeName(QString::fromStdString(file)).toStdString();
}

// Word 4 has to be "mass" because atom_of() reads the columns by position. A dump with the columns
// id type xs ys zs has xs there and is passed over, as a coordinate would otherwise be taken for a
// mass.
bool is_atoms_item(const std::string& line)
{
    const std::vector<std::string> words = Tokenizer(line, STANDARD_DELIMITERS).split();
    return words.size() > 4 && words[1] == "ATOMS" && words[4] == "mass";
}

// The type in word 1 is not looked at, and words after the sixth are ignored. On failure the atom
// may be partly filled, so the caller must drop it.
bool atom_of(const std::string& line, DumpAtom& a)
{
    const std::vector<std::string> w = white_words(line);
    return w.size() >= 6 && token_int(w[0], a.id) && token_double(w[2], a.mass) &&
           token_double(w[3], a.x) && token_double(w[4], a.y) && token_double(w[5], a.z);
}

// Reads a frame; ids must lie in 1..maxId (the frame's own count when maxId
// is negative). frame.count stays 0 when the header holds no atom count.
DumpFrame read_frame(std::istream& in, int maxId)
{
    DumpFrame frame;
    // The atom count is the fourth header line, after the time step's title and value and the
    // title of the count. Each pass overwrites the one before, so countLine ends up holding the
    // count.
    for (int k = 0; k < 4; ++k) {
        if (!my_getline(in, frame.countLine)) {
            frame.countLine.clear();
            return frame;
        }
    }
    const std::vector<std::string> words = white_words(frame.countLine);
    if (words.empty() || !token_int(words[0], frame.count) || frame.count <= 0) {
        frame.count = 0;
        return frame;
    }
    std::string line;
    bool found = false;
    // Skips the box lines, however many there are, up to the title of the atom lines.
    while (!found && my_getline(in, line))
        found = is_atoms_item(line);
    // From here on count stays positive even when error is set, so callers have to test both
    // before using the atoms.
    if (!found) {
        frame.error = "the frame has no \"ITEM: ATOMS id type mass x y z\" line";
        return frame;
    }
    const int limit = maxId < 0 ? frame.count : maxId;
    for (int k = 0; k < frame.count; ++k) {
        DumpAtom a;
        if (!my_getline(in, line)) {
            frame.error = "the file ends after " + std::to_string(k) + " of its " +
                          std::to_string(frame.count) + " atom lines";
            return frame;
        }
        if (!atom_of(line, a)) {
            frame.error = "atom line " + std::to_string(k + 1) + " does not hold id, type, mass, x, y and z";
            return frame;
        }
        // Callers use id - 1 as an atom index, so an id outside 1..limit would reach past the
        // atoms.
        if (a.id < 1 || a.id > limit) {
            frame.error = "bad index " + std::to_string(a.id) + " " + std::to_string(k);
            return frame;
        }
        frame.atoms.push_back(a);
    }
    return frame;
}

// The element symbol of a dump mass, "" when no element has that mass.
std::string element_of_mass(double mass)
{
    // The element table is asked before the united masses: nitrogen, at 14.007, lies only 0.020
    // from the CH2 mass, inside the tolerance, and would become carbon if the order were turned
    // round.
    std::string symbol = get_element_name_from_mass(mass);
    if (!symbol.empty())
        return symbol;
    for (double united : UNITED_MASSES) {
        if (std::fabs(mass - united) < UNITED_TOLERANCE)
            return "C";
    }
    return "";
}
}  // namespace

void Finfo::write_lammps_forcefield(const std::string& file)
{
    LammpsTopology top;
    // A driver that is not connected and a set-up that fails end the same way, before the file is
    // touched.
    if (!links.lammps_topology || !links.lammps_topology(compute, &top)) {
        message_box(MSG_WARNING, DATA_TITLE,
                    "The calculation could not be set up; nothing was written to " + file + ".");
        return;
    }
    const int n = atom->get_natom();
    if (n == 0)
        return;
    using Key = std::array<int, 4>;
    std::vector<int> atomTypes;
    // The first atom met of each type; its weight stands for the type in the Masses section.
    std::vector<int> firstOfType;
    std::vector<int> typeOf(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t before = atomTypes.size();
        typeOf[static_cast<std::size_t>(i)] = type_number(atomTypes, atom->get_type(i));
        if (atomTypes.size() != before)
            firstOfType.push_back(i);
    }
    auto type = [this](int i) { return atom->get_type(i); };
    std::vector<Key> bondKeys, angleKeys, torsionKeys, improperKeys;
    std::vector<int> bondType, angleType, torsionType, improperType;
    std::vector<const LammpsTerm*> bondFirst, angleFirst, torsionFirst, improperFirst;
    // Numbers the term's type and, when the key list has grown, keeps the term as the type's
    // representative, so first[j] belongs to type j + 1 and supplies its coefficients. The
    // pointers lead into the vectors of top, which must not change until the coefficients are
    // written.
    auto classify = [](std::vector<Key>& keys, std::vector<int>& of, std::vector<const LammpsTerm*>& first,
                       const LammpsTerm& t, const Key& key) {
        const std::size_t before = keys.size();
        of.push_back(type_number(keys, key));
        if (keys.size() != before)
            first.push_back(&t);
    };
    for (const LammpsTerm& t : top.bonds) {
        // A bond has no direction, so types 5-1 and 1-5 both give the key 1, 5.
        const int a = type(t.atoms[0]), b = type(t.atoms[1]);
        classify(bondKeys, bondType, bondFirst, t, Key{std::min(a, b), std::max(a, b), 0, 0});
    }
    for (const LammpsTerm& t : top.angles) {
        // Only the ends are sorted and the centre keeps its place: 5-2-1 and 1-2-5 share the key
        // 1, 2, 5, while 2-1-5 is another type.
        const int a = type(t.atoms[0]), b = type(t.atoms[1]), c = type(t.atoms[2]);
        classify(angleKeys, angleType, angleFirst, t, Key{std::min(a, c), b, std::max(a, c), 0});
        if (angleKeys.size() > MAX_ANGLE_TYPES) {
            message_box(MSG_WARNING, DATA_TITLE,
                        "The molecule has more than " + std::to_string(MAX_ANGLE_TYPES) +
                            " angle types; nothing was written to " + file + ".");
            return;
        }
    }
    for (const LammpsTerm& t : top.torsions) {
        // A torsion read backwards is the same torsion, so the direction with the smaller inner
        // type first is chosen: 5-3-2-1 becomes 1-2-3-5. When the inner types are equal the ends
        // decide, and 4-2-2-1 becomes 1-2-2-4. Sorting all four types would merge different
        // torsions.
        Key k{type(t.atoms[0]), type(t.atoms[1]), type(t.atoms[2]), type(t.atoms[3])};
        if (k[2] < k[1])
            k = Key{k[3], k[2], k[1], k[0]};
        else if (k[1] == k[2] && k[3] < k[0])
            std::swap(k[0], k[3]);
        classify(torsionKeys, torsionType, torsionFirst, t, k);
    }
    // The four types stay in the order of the term, so the same types in another order make a type
    // of their own.
    for (const LammpsTerm& t : top.impropers)
        classify(improperKeys, improperType, improperFirst, t,
                 Key{type(t.atoms[0]), type(t.atoms[1]), type(t.atoms[2]), type(t.atoms[3])});

    // Counts, coefficients and the list of impropers are written together or not at all, so the
    // header always matches the sections.
    const bool impropers = !improperKeys.empty();
    std::ostringstream out;
    start_data_file(out);
    out << "     " << n << " atoms \n";
    out << "     " << top.bonds.size() << " bonds \n";
    out << "     " << top.angles.size() << " angles \n";
    out << "     " << top.torsions.size() << " dihedrals \n";
    if (!top.impropers.empty())
        out << "     " << top.impropers.size() << " impropers \n";
    out << "\n     " << atomTypes.size() << " atom types \n";
    out << "     " << bondKeys.size() << " bond types \n";
    out << "     " << angleKeys.size() << " angle types \n";
    out << "     " << torsionKeys.size() << " dihedral types \n";
    if (impropers)
        out << "     " << improperKeys.size() << " improper types \n";
    out << "\n";
    box_lines(*atom, out);
    out << "\n Masses \n\n";
    for (std::size_t k = 0; k < atomTypes.size(); ++k)
        out << "  " << k + 1 << "      " << atom->get_atomwt(firstOfType[k]) << "\n";
    // LAMMPS knows this section only as "Pair Coeffs".
    out << "\n Pair Coeffs \n\n";
    for (std::size_t k = 0; k < atomTypes.size(); ++k)
        out << "  " << k + 1 << "    " << parameters->vdw_k->get_eps(atomTypes[k]) << "     "
            << parameters->vdw_k->get_rad(atomTypes[k]) << "\n";
    out << "\n Bond Coeffs \n\n";
    // Coefficient line k + 1 describes the type that classify() numbered k + 1; the bond list
    // refers to it by that number.
    for (std::size_t k = 0; k < bondFirst.size(); ++k)
        out << "  " << k + 1 << "     " << bondFirst[k]->k[0] << "     " << bondFirst[k]->k[1] << "\n";
    out << "\n Angle Coeffs \n\n";
    for (std::size_t k = 0; k < angleFirst.size(); ++k) {
        const double con = angleFirst[k]->k[0], nat = angleFirst[k]->k[1];
        out << "  " << k + 1 << "     " << con << "       " << nat << "\n";
    }
    // All three Fourier terms, in the order and with the phases of LAMMPS's
    // multi-term "opls" dihedral style: V1 (1 + cos w), V2 (1 - cos 2w),
    // V3 (1 + cos 3w), and no fourth term.
    out << "\n Dihedral Coeffs \n\n";
    for (std::size_t k = 0; k < torsionFirst.size(); ++k) {
        const LammpsTerm& t = *torsionFirst[k];
        out << "  " << k + 1 << "     " << t.k[0] << "     " << t.k[1] << "     " << t.k[2] << "     " << 0.0
            << "\n";
    }
    out << "\n";
    if (impropers) {
        out << " Improper Coeffs \n\n";
        for (std::size_t k = 0; k < improperFirst.size(); ++k)
            out << "  " << k + 1 << "     " << std::fabs(improperFirst[k]->k[0]) << "    " << 0.0 << "\n";
        out << "\n";
    }
    out << "\n Atoms \n\n";
    // The columns are atom id, molecule id, type, charge and x, y, z, the order of LAMMPS's "full"
    // atom style; all atoms go into molecule 1.
    for (int i = 0; i < n; ++i)
        out << "  " << i + 1 << "   1    " << typeOf[static_cast<std::size_t>(i)] << "    " << atom->get_charge(i)
            << "    " << written_position(*atom, i).x() << "     " << written_position(*atom, i).y() << "     "
            << written_position(*atom, i).z() << "\n";
    // Writes one section; `of` runs parallel to the terms, and `width` says how many of a term's
    // four atom places are in use. Atom indices count from 0 in the model and from 1 in the file.
    auto list = [&out](const char* title, const std::vector<LammpsTerm>& terms, const std::vector<int>& of,
                       int width, const char* first) {
        out << "\n  " << title << " \n\n";
        for (std::size_t k = 0; k < terms.size(); ++k) {
            out << "  " << k + 1 << "     " << of[k];
            for (int a = 0; a < width; ++a)
                out << (a == 0 ? first : "     ") << terms[k].atoms[static_cast<std::size_t>(a)] + 1;
            out << "\n";
        }
    };
    list("Bonds", top.bonds, bondType, 2, "      ");
    list("Angles", top.angles, angleType, 3, "     ");
    list("Dihedrals", top.torsions, torsionType, 4, "     ");
    out << "\n";
    if (impropers) {
        out << "  Impropers \n\n";
        for (std::size_t k = 0; k < top.impropers.size(); ++k) {
            out << "  " << k + 1 << "     " << improperType[k];
            for (int a : top.impropers[k].atoms)
                out << "     " << a + 1;
            out << "\n";
        }
        out << "\n";
    }
    save_text(file, out.str(), false);
}

void Finfo::write_lammps(std::string file, int mode)
{
    const int n = atom->get_natom();
    if (n == 0)
        return;
    // Any mode but 0 asks for the force-field file, whose types and sections differ from the
    // element-typed file below.
    if (mode != 0) {
        write_lammps_forcefield(file);
        return;
    }
    // Types are numbered in the order the elements first appear: water written as O, H, H gives
    // oxygen type 1 and both hydrogens type 2.
    std::vector<int> types;
    std::vector<int> typeOf(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        typeOf[static_cast<std::size_t>(i)] = type_number(types, atom->get_atomnum(i));
    std::ostringstream out;
    start_data_file(out);
    out << "     " << n << " atoms \n\n";
    out << "     " << types.size() << " atom types \n\n";
    box_lines(*atom, out);
    out << "\n Masses \n\n";
    for (std::size_t k = 0; k < types.size(); ++k)
        out << "  " << k + 1 << "    " << get_element_weight(types[k]) << "\n";
    out << "\n Atoms \n\n";
    // There is no molecule id here: id, type, charge and position follow LAMMPS's "charge" atom
    // style.
    for (int i = 0; i < n; ++i)
        out << "  " << i + 1 << "    " << typeOf[static_cast<std::size_t>(i)] << "    " << atom->get_charge(i)
            << "    " << written_position(*atom, i).x() << "    " << written_position(*atom, i).y() << "    "
            << written_position(*atom, i).z() << "\n";
    save_text(file, out.str(), false);
}

void Finfo::read_lammp_dump(std::string file)
{
    std::ifstream in(path_of(file), std::ios::binary);
    if (!in)
        return;
    // The atoms do not exist yet, so -1 lets the ids run up to the frame's own count.
    const DumpFrame frame = read_frame(in, -1);
    if (frame.count == 0) {
        message_note("The LAMMPS dump " + file + " holds no atoms");
        return;
    }
    if (!frame.error.empty()) {
        message_box(MSG_WARNING, DUMP_TITLE, "The LAMMPS dump " + file + " was not read: " + frame.error + ".");
        return;
    }
    // Atoms already in the model keep their places; id 1 of the dump becomes the atom at index
    // first.
    const int first = atom->get_natom();
    // All atoms are made before any is filled, because the lines may come in any order of ids and
    // each is stored by its id.
    for (int k = 0; k < frame.count; ++k)
        atom->make_atom("C", 0.0, 0.0, 0.0);
    for (const DumpAtom& a : frame.atoms) {
        const int i = first + a.id - 1;
        int number = 0;
        double weight = 0.0;
        int mmx = 0;
        const std::string symbol = element_of_mass(a.mass);
        if (i >= atom->get_natom() || symbol.empty() || !get_element_data(symbol, &number, &weight, &mmx))
            continue;
        // The dump's mass is kept instead of the table's weight, so a united CH2 group becomes a
        // carbon of mass 14.027.
        atom->set_atomdata(i, mmx, number, a.mass, symbol);
        atom->set_x(i, a.x);
        atom->set_y(i, a.y);
        atom->set_z(i, a.z);
    }
    atom->mopaco(0, atom->get_natom());
}

int Finfo::read_lammp_movie(std::string file, int mode)
{
    // Mode -1 opens the file, 0 reads the next frame and 1 closes it. The result is 1 on success
    // and 0 at the end of the file or on failure.
    if (mode == -1) {
        lammpMovie = std::make_unique<std::ifstream>(path_of(file), std::ios::binary);
        if (!*lammpMovie) {
            lammpMovie.reset();
            message_note("Error opening Lammps movie file " + file);
            return 0;
        }
        return 1;
    }
    if (mode == 1) {
        lammpMovie.reset();
        return 1;
    }
    if (mode != 0)
        return 0;
    if (!lammpMovie)
        return 0;
    const int n = atom->get_natom();
    // The model's atom count limits the ids, as a frame only moves atoms that exist.
    const DumpFrame frame = read_frame(*lammpMovie, n);
    if (frame.count == 0) {
        // A clean end after the last frame is the normal end of the replay.
        if (!frame.countLine.empty() || !lammpMovie->eof())
            message_note("The LAMMPS movie frame holds no atoms: " + frame.countLine);
        // Once the stream is dropped, further calls with mode 0 return 0 until the file is opened
        // again.
        lammpMovie.reset();
        return 0;
    }
    if (!frame.error.empty()) {
        message_note(frame.error);
        lammpMovie.reset();
        return 0;
    }
    // Only positions are taken over; an atom the frame does not list stays where it was.
    for (const DumpAtom& a : frame.atoms) {
        atom->set_x(a.id - 1, a.x);
        atom->set_y(a.id - 1, a.y);
        atom->set_z(a.id - 1, a.z);
    }
    quick_bonds(atom, 0, n);
    return 1;
}
