#include "io/driver_records.h"
#include "io/file_atom.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "forcefield/atom_k.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "perception/atomtyper.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/coordbonds.h"
#include "model/elements.h"
#include "model/fixed.h"
#include "model/tokenizer.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

// The native format: one block per structure, "{QVX title" ... "}", with the
// atom types of one force field, bonds with their orders (9 for coordination
// bonds), the pi and hydrogen-bond marks, driven torsions and the last point
// of a driver or scan run.

namespace {
int type_in_field(const Atom& m, int i, Field field)
{
    switch (field) {
    case Field::MM3: return m.get_mm3_type(i);
    case Field::MMFF94: return m.get_mmff_type(i);
    case Field::OPLSUA: return m.get_oplsua_type(i);
    case Field::OPLSAA: return m.get_opls_type(i);
    default: return m.get_mmx_type(i);
    }
}

// A title may not break the block into lines of its own.
std::string one_line(std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// Metal options of a metal centre from its flag bits: the value, and the
// spin when the value is 1.
void metal_items(std::ostringstream& out, const Atom& m, int i)
{
    const int f = m.get_flags(i);
    int value = 0;
    if (f & METAL_E2)
        value = (f & METAL_E1) ? 1 : 2;
    if (value != 0) {
        out << " M " << value;
        const bool low = f & METAL_E3, high = f & METAL_E4;
        if (value == 1 && (low || high))
            out << ' ' << (low && high ? 2 : high ? 1 : 0);
    }
    out << " R " << std::setw(8) << m.get_radius(i);
}

// The formal charge ("Q") and unpaired electron ("U") go with the atom, as
// the exchange formats would write them: the types of one field cannot
// always express them, and the other columns are converted on reading.
// The type token of atom i: its type in the field, or its element symbol
// where the field's table names another element or none for that type (tin
// or sodium without a type of their own), which would come back as the
// wrong element or lose what its other columns say.
std::string type_token(const Atom& m, const Atom_k* types, int i, Field field)
{
    const int type = type_in_field(m, i, field);
    const std::string symbol = get_element_name(m.get_atomnum(i));
    if (!types || symbol.empty() || (field == Field::MMX && type == 20) || types->get_typename(type, field) == symbol)
        return std::to_string(type);
    return symbol;
}

void atom_line(std::ostringstream& out, const Atom& m, const Atom_k* types, const WrittenAtoms& written,
               int i, Field field)
{
    const Eigen::Vector3d r = written_position(m, i);
    out << "AT " << i + 1 << ' ' << type_token(m, types, i, field) << ' ' << std::setprecision(4) << std::setw(10)
        << r.x() << ' ' << std::setw(10) << r.y() << ' ' << std::setw(10) << r.z() << " B";
    for (const Partner p : m.partners(i)) {
        if (p.atom < m.get_natom())
            out << ' ' << p.atom + 1 << ' ' << p.order;
    }
    if (m.get_flags(i) & HBOND_MARK)
        out << " H ";
    if (m.get_flags(i) & PI_ATOM)
        out << " P ";
    out << std::setprecision(3);
    if (m.get_mmx_type(i) > 300)
        metal_items(out, m, i);
    if (std::fabs(m.get_charge(i)) > 0.001)
        out << " C " << std::setw(8) << m.get_charge(i);
    if (const int k = written.position(i); k >= 0) {
        if (const int q = written.charge(k); q != 0)
            out << " Q " << q;
        if (written.radical(k))
            out << " U";
    }
    out << '\n';
}

struct QvxAtom {
    bool typed = false;
    int type = 0;
    std::string symbol;
    double xyz[3] = {0.0, 0.0, 0.0};
    int flags = 0;
    int charge = 0;
    bool hasMolecule = false;
    int molecule = 0;
};

struct QvxBond {
    int atom;     // position in the block, from 1
    int partner;  // as written
    int order;
    int line;
};

struct QvxTorsion {
    int atoms[4];
    int start, end, step;
    int line;
};

// One block as read, before anything of it enters the model.
struct QvxBlock {
    Field field = Field::MMX;
    int stated = -1;  // the atom count of the "NA" line, -1 without one
    std::vector<QvxAtom> atoms;
    std::vector<QvxBond> bonds;
    std::vector<QvxTorsion> torsions;
};

class BlockReader {
public:
    BlockReader(const std::string& file, const Atom_k* types) : file(file), types(types) {}

    // False when the line makes the block unreadable; the reason is printed.
    bool read_line(const std::vector<std::string>& t, int line);

    QvxBlock block;

private:
    bool read_atom(const std::vector<std::string>& t);
    void read_items(const std::vector<std::string>& t, std::size_t k, QvxAtom& atom);
    void read_torsion(const std::vector<std::string>& t);
    bool refuse(const std::string& why) const
    {
        message_box(MSG_WARNING, "Read File",
                    "error in read_qvx: " + file + " line " + std::to_string(lineNumber) + ": " + why +
                        "; the structure is not read.\nThe current structure is unchanged.");
        return false;
    }

    const std::string& file;
    const Atom_k* types;
    int lineNumber = 0;
};

bool BlockReader::read_line(const std::vector<std::string>& t, int line)
{
    lineNumber = line;
    if (t.empty())
        return true;
    if (t[0] == "ATOMTYPES") {
        int code = 0;
        if (t.size() > 1 && leading_int(t[1], code) && field_from_code(code) != Field::UNKNOWN)
            block.field = field_from_code(code);
        else
            message_note("The ATOMTYPES line names no force field; it is left out");
        return true;
    }
    if (t[0] == "AT")
        return read_atom(t);
    // The count is checked against the atoms the block holds, so that a
    // file cut short is not read as a smaller structure.
    if (t[0] == "NA" && t.size() > 1 && !leading_int(t[1], block.stated))
        block.stated = -1;
    if (t[0] == "DD")
        read_torsion(t);
    return true;
}

bool BlockReader::read_atom(const std::vector<std::string>& t)
{
    if (t.size() < 3)
        return refuse("an atom without a type");
    QvxAtom atom;
    if (leading_int(t[2], atom.type)) {
        if (atom.type == 0)
            return refuse("atom type 0 names no atom");
        atom.typed = true;
        if (block.field == Field::MMX && atom.type == 20)
            atom.symbol = "LP";
        else if (types)
            atom.symbol = types->get_typename(atom.type, block.field);
    } else {
        int number = 0, mmx = 0;
        double mass = 0.0;
        atom.symbol = t[2];
        if (!get_element_data(atom.symbol, &number, &mass, &mmx))
            return refuse("\"" + atom.symbol + "\" is no element");
    }
    // Files of older versions ran wide coordinates together in one token.
    std::vector<std::string> xyz;
    std::size_t k = 3;
    while (xyz.size() < 3 && k < t.size()) {
        for (std::string& piece : split_fixed(t[k++], 4))
            xyz.push_back(std::move(piece));
    }
    if (xyz.size() != 3)
        return refuse("an atom without three coordinates");
    for (int c = 0; c < 3; ++c) {
        if (!leading_double(xyz[c], atom.xyz[c]))
            return refuse("coordinate \"" + xyz[c] + "\" is no number");
    }
    read_items(t, k, atom);
    block.atoms.push_back(atom);
    return true;
}

void BlockReader::read_items(const std::vector<std::string>& t, std::size_t k, QvxAtom& atom)
{
    const int position = static_cast<int>(block.atoms.size()) + 1;
    int value = 0;
    auto next_int = [&](int& v) { return k < t.size() && leading_int(t[k], v) && (++k, true); };
    while (k < t.size()) {
        const std::string& item = t[k++];
        if (item == "B") {
            int partner = 0, order = 0;
            while (next_int(partner)) {
                if (next_int(order))
                    block.bonds.push_back({position, partner, order, lineNumber});
                else
                    message_note("error in read_qvx: " + file + " line " + std::to_string(lineNumber) +
                                 ": the bond to atom " + std::to_string(partner) + " has no order; not made");
            }
        } else if (item == "H") {
            atom.flags |= HBOND_MARK;
        } else if (item == "P") {
            atom.flags |= PI_ATOM;
        } else if (item == "Q") {
            next_int(atom.charge);
        } else if (item == "U") {
            atom.flags |= RADICAL_MARK;
        } else if (item == "ML") {
            atom.hasMolecule = next_int(atom.molecule);
        } else if (item == "C" || item == "R" || item == "D" || item == "N") {
            ++k;
        } else if (item == "M") {
            if (next_int(value))
                next_int(value);
        } else if (item == "S") {
            next_int(value);
        } else {
            return;
        }
    }
}

void BlockReader::read_torsion(const std::vector<std::string>& t)
{
    QvxTorsion torsion{};
    torsion.line = lineNumber;
    if (t.size() < 11)
        return;
    for (int k = 0; k < 4; ++k) {
        if (!leading_int(t[1 + k], torsion.atoms[k]))
            return;
    }
    if (t[5] == "FROM" && leading_int(t[6], torsion.start) && t[7] == "TO" &&
        leading_int(t[8], torsion.end) && t[9] == "BY" && leading_int(t[10], torsion.step))
        block.torsions.push_back(torsion);
}

std::vector<std::string> tokens_of(const std::string& line)
{
    Tokenizer tokenizer(line, STANDARD_DELIMITERS);
    return tokenizer.split();
}

// Finds the header of block n: the first line for n = 1, else the n-th line
// that begins with "{QVX".
bool find_header(std::istream& in, int n, std::string& header, int& lineNumber)
{
    if (n < 1)
        return false;
    int found = 0;
    while (my_getline(in, header)) {
        ++lineNumber;
        if (n == 1)
            return true;
        Tokenizer tokenizer(header, STANDARD_DELIMITERS);
        if (tokenizer.next() == "{QVX" && ++found == n)
            return true;
    }
    return false;
}
}  // namespace

std::string Finfo::backup_text()
{
    if (!atom)
        return std::string();
    const Atom& m = *atom;
    // A field without a type column of its own is written with MMX types.
    Field field = forcefield ? forcefield->field() : Field::MMX;
    if (field == Field::UNKNOWN)
        field = Field::MMX;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed;
    out << "{QVX " << one_line(m.get_struct_title()) << '\n';
    out << "NA " << m.get_natom() << '\n';
    out << "ATOMTYPES " << field_code(field) << '\n';
    const WrittenAtoms written(m);
    for (int i = 0; i < m.get_natom(); ++i)
        atom_line(out, m, parameters ? parameters->atom_k : nullptr, written, i, field);
    if (fixed) {
        const int ntor = fixed->get_nfix_dihed();
        for (int k = 0; k < (ntor == 2 ? 2 : std::min(ntor, 1)); ++k) {
            int a = 0, b = 0, c = 0, d = 0, start = 0, end = 0, step = 0;
            fixed->get_fixed_tor_data(k, &a, &b, &c, &d, &start, &end, &step);
            out << "DD " << a << ' ' << b << ' ' << c << ' ' << d << " FROM  " << start << " TO  "
                << end << " BY " << step << '\n';
        }
        if (const int n = fixed->get_ddrive_npts(); n > 0) {
            int a1 = 0, a2 = 0;
            double e = 0.0;
            fixed->get_ddrive_data(n - 1, &a1, &a2, &e);
            out << ddrive_record(n - 1, a1, a2, e) << '\n';
        }
        if (const int n = fixed->get_scan_dist_npts(); n > 0)
            out << scandist_record(n - 1, fixed->get_scan_dist_data(n - 1), QVX_DECIMALS) << '\n';
        if (const int n = fixed->get_scan_angle_npts(); n > 0)
            out << scanangle_record(n - 1, fixed->get_scan_angle_data(n - 1), QVX_DECIMALS) << '\n';
    }
    if (vorn && links.conformers_found && links.conformer_energy) {
        if (const int found = links.conformers_found(vorn); found > 0)
            out << "conformer " << found << ' ' << std::setprecision(3) << std::setw(8)
                << links.conformer_energy(vorn) << '\n';
    }
    out << "}\n";
    return out.str();
}

void Finfo::write_qvx(std::string filename)
{
    if (atom)
        save_text(filename, backup_text(), append);
}

void Finfo::read_qvx(std::string filename, int n)
{
    std::ifstream in(filename, std::ios::binary);
    if (!in) {
        message_note("error opening file: " + filename);
        return;
    }
    read_qvx_block(in, filename, n);
}

void Finfo::read_qvx_block(std::istream& in, const std::string& filename, int n)
{
    if (!atom)
        return;
    Atom& m = *atom;
    const int base = m.get_natom();
    std::string header;
    int lineNumber = 0;
    if (!find_header(in, n, header, lineNumber))
        return;

    BlockReader reader(filename, parameters ? parameters->atom_k : nullptr);
    std::string line;
    bool closed = false;
    while (my_getline(in, line)) {
        const std::vector<std::string> t = tokens_of(line);
        if (!t.empty() && t[0] == "}") {
            closed = true;
            break;
        }
        if (!reader.read_line(t, ++lineNumber))
            return;
    }
    // Every atom of the block is known now: bonds may point forward, but not
    // past the block.
    const QvxBlock& block = reader.block;
    const int count = static_cast<int>(block.atoms.size());
    auto refuse = [&](const std::string& why) {
        message_box(MSG_WARNING, "Read File",
                    "Structure " + std::to_string(n < 1 ? 1 : n) + " of " + filename + " cannot be read: " + why +
                        ".\nThe current structure is unchanged.");
    };
    if (!closed) {
        refuse("it ends without \"}\" after " + std::to_string(count) + (count == 1 ? " atom" : " atoms") +
               "; the file is cut short");
        return;
    }
    if (block.stated >= 0 && block.stated != count) {
        refuse("it states " + std::to_string(block.stated) + " atoms (NA) but holds " + std::to_string(count));
        return;
    }
    // An atom with more bonds than the model holds would lose some of them.
    std::vector<std::pair<int, int>> pairs;
    for (const QvxBond& b : block.bonds)
        pairs.emplace_back(b.atom - 1, b.partner - 1);
    if (const int over = overbonded_atom(block.atoms.size(), pairs); over >= 0) {
        refuse(overbonded_reason(over));
        return;
    }
    const int first_molecule = std::max(m.get_nmolecule(), 0);
    for (const QvxAtom& a : block.atoms) {
        const int before = m.get_natom();
        if (a.typed)
            m.make_typed_atom(a.type, block.field, a.xyz[0], a.xyz[1], a.xyz[2], a.symbol);
        else
            m.make_atom(a.symbol, a.xyz[0], a.xyz[1], a.xyz[2]);
        if (m.get_natom() == before)
            break;
        if (a.typed)
            m.set_flags(before, TYPE_FIXED);
        m.set_flags(before, a.flags);
        m.set_formal_charge(before, a.charge);
        // The file numbers its own molecules; they follow those present.
        if (a.hasMolecule && a.molecule >= 0)
            m.set_molecule(before, first_molecule + a.molecule);
    }
    for (const QvxBond& b : block.bonds) {
        if (b.partner < 1 || b.partner > count) {
            message_note("error in read_qvx: " + filename + " line " + std::to_string(b.line) + ": atom " +
                         std::to_string(b.atom) + " is bonded to atom " + std::to_string(b.partner) +
                         ", which does not exist in this structure; bond not made");
            continue;
        }
        if (b.order != 1 && b.order != 2 && b.order != 3 && b.order != 9) {
            message_note("error in read_qvx: " + filename + " line " + std::to_string(b.line) + ": bond order " +
                         std::to_string(b.order) + " between atoms " + std::to_string(b.atom) + " and " +
                         std::to_string(b.partner) + " is none of 1, 2, 3 and 9; bond not made");
            continue;
        }
        // Each bond stands at both of its atoms; it is made from the first.
        if (b.atom >= b.partner)
            continue;
        const int i = base + b.atom - 1, j = base + b.partner - 1;
        if (j >= m.get_natom())
            continue;
        make_read_bond(m, i, j, b.order);
    }
    // The block gives one field's types; the others come from the structure
    // it states, never from the element alone, so that a file reads the same
    // whichever field is current.
    if (std::any_of(block.atoms.begin(), block.atoms.end(), [](const QvxAtom& a) { return a.typed; }) &&
        m.atomtyper)
        m.atomtyper->type_other_fields(base, block.field);
    for (const QvxTorsion& t : block.torsions) {
        const bool known = std::all_of(std::begin(t.atoms), std::end(t.atoms),
                                       [&](int a) { return a >= 0 && a < m.get_natom(); });
        if (!known) {
            message_note("error in read_qvx: " + filename + " line " + std::to_string(t.line) +
                         ": the driven torsion names an atom that does not exist; not used");
        } else if (fixed) {
            fixed->set_fixed_tor_data(t.atoms[0], t.atoms[1], t.atoms[2], t.atoms[3], t.start,
                                      t.end, t.step);
        }
    }
    // The writer puts one blank between the keyword and the title; it is not
    // part of the title, or the title would grow on every save.
    const std::size_t title = header.size() > 4 && (header[4] == ' ' || header[4] == '\t') ? 5 : 4;
    if (header.size() > title && base == 0)
        m.set_struct_title(header.substr(title));
}
