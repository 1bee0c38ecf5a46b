#include "io/coordinate_width.h"
#include "io/driver_records.h"
#include "io/file_atom.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/record_index.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/elements.h"
#include "model/fixed.h"
#include "model/kekule.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// MDL SD files, V2000 connection tables. Besides the atoms, bonds, "M  CHG"
// and "M  RAD" lines a record carries the title, force field and energy, the driven
// torsions, the last driver or scan point and the metal marks as data items.

namespace {
// The V2000 count fields are three characters wide.
constexpr int V2000_LIMIT = 999;
// The bond stereo code of a double bond drawn as either E or Z.
constexpr int EITHER_STEREO = 3;

bool contains(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

// The MDL charge code of written atom k: a charge of up to three either way,
// else 4 for a doublet radical. A larger charge has code 0 and stands in the
// "M  CHG" list alone.
int charge_code(const WrittenAtoms& written, int k)
{
    const int m = written.charge(k);
    if (m != 0)
        return m >= -3 && m <= 3 ? 4 - m : 0;
    return written.radical(k) ? 4 : 0;
}

struct SdfBond {
    int a, b, order;
    bool either = false;  // stereo 3 (a double bond's "either")
};

struct SdfTorsion {
    int a, b, c, d, start, stop, step;
};

// One record as read, before any of it enters the model.
struct SdfRecord {
    bool found = false;
    std::string header_title;
    std::vector<FileAtom> atoms;
    std::vector<SdfBond> bonds;
    // The "M  CHG" and "M  RAD" lists: atom (from 1) and value.
    std::vector<std::pair<int, int>> charges;
    std::vector<std::pair<int, int>> radicals;
    std::vector<std::pair<int, int>> metals;
    std::vector<SdfTorsion> torsions;
    bool has_name = false;
    std::string name;
    Field forcefield = Field::UNKNOWN;
    bool has_energy = false;
    double energy = 0.0;
    bool aromatic = false;
    HydrogenIsotopes isotopes;
    std::string error;  // empty when the record can be used
};

// The integer in columns [first, first + 3) of a fixed-column line, 0 when
// blank or not a number.
int column_int(const std::string& line, std::size_t first)
{
    int value = 0;
    return field_int(line, first, 3, value) ? value : 0;
}

Field forcefield_named(const std::string& text)
{
    if (text == "MMFF94")
        return Field::MMFF94;
    if (text == "MMX")
        return Field::MMX;
    if (text == "MM3")
        return Field::MM3;
    if (text == "OPLSAA")
        return Field::OPLSAA;
    if (text == "United Atom")
        return Field::OPLSUA;
    return Field::UNKNOWN;
}

// Whether the line starting at p (up to end) has "$$$$" as its first word.
bool record_end_at(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (end - p < 4 || std::memcmp(p, "$$$$", 4) != 0)
        return false;
    p += 4;
    return p == end || std::isspace(static_cast<unsigned char>(*p));
}

void read_atoms_and_bonds(std::istream& in, SdfRecord& r)
{
    std::string line;
    if (!my_getline(in, line))
        return;
    r.header_title = line;
    my_getline(in, line);
    my_getline(in, line);
    // Blank lines after the last record are no record.
    if (!my_getline(in, line))
        return;
    r.found = true;
    if (contains(line, "V3000")) {
        r.error = "it is a V3000 connection table, and V3000 is not read; save it as V2000";
        return;
    }
    // Counts that are not numbers would read as an empty structure; a bond
    // count left blank is none.
    int natoms = 0;
    int nbonds = 0;
    const bool bonds_blank = line.size() <= 3 || line.substr(3, 3).find_first_not_of(' ') == std::string::npos;
    if (!field_int(line, 0, 3, natoms) || (!bonds_blank && !field_int(line, 3, 3, nbonds)) || natoms < 0 ||
        nbonds < 0) {
        r.error = "its counts line is not valid:\n" + line;
        return;
    }
    for (int k = 0; k < natoms; ++k) {
        if (!my_getline(in, line)) {
            r.error = "the file ends after " + std::to_string(k) + " of its " + std::to_string(natoms) +
                      " atom lines";
            return;
        }
        // Coordinates that fill their ten columns run together; they are
        // taken apart after their four decimals.
        const std::vector<std::string> fields = white_words(line);
        std::vector<std::string> xyz;
        std::size_t f = 0;
        double value = 0.0;
        while (xyz.size() < 3 && f < fields.size() && leading_double(fields[f], value)) {
            for (std::string& piece : split_fixed(fields[f++], 4))
                xyz.push_back(std::move(piece));
        }
        // A coordinate such as "nan" or "inf" is no number: the atom would
        // stand at the origin, named by its coordinate; nor is "0.9x572".
        FileAtom a;
        if (xyz.size() < 3 || !token_double(xyz[0], a.x) || !token_double(xyz[1], a.y) ||
            !token_double(xyz[2], a.z)) {
            r.error = "atom " + std::to_string(k + 1) + " has no three numbers for its coordinates:\n" + line;
            return;
        }
        auto field = [&fields, f](std::size_t k) {
            return f + k < fields.size() ? fields[f + k] : std::string();
        };
        a.symbol = r.isotopes.plain(field(0));
        int z = 0, mmx = 0;
        double mass = 0.0;
        if (!get_element_data(a.symbol, &z, &mass, &mmx)) {
            r.error = "atom " + std::to_string(k + 1) + " is " + a.symbol + ", which is no element:\n" + line;
            return;
        }
        // The model is centred after reading, which would bring a molecule
        // from beyond any real distance to the origin unseen.
        if (!coordinate_in_range(a.x) || !coordinate_in_range(a.y) || !coordinate_in_range(a.z)) {
            r.error = "atom " + std::to_string(k + 1) +
                      " has a coordinate that lies farther than 1000000 angstrom from the origin:\n" + line;
            return;
        }
        const int code = token_int_or_zero(field(2));
        a.radical = code == 4;
        a.charge = code == 0 || code == 4 ? 0 : 4 - code;
        r.atoms.push_back(a);
    }
    for (int k = 0; k < nbonds; ++k) {
        if (!my_getline(in, line)) {
            r.error = "the file ends after " + std::to_string(k) + " of its " + std::to_string(nbonds) +
                      " bond lines";
            return;
        }
        SdfBond b{column_int(line, 0), column_int(line, 3), column_int(line, 6)};
        b.either = b.order == 2 && column_int(line, 9) == EITHER_STEREO;
        if (b.a < 1 || b.a > natoms || b.b < 1 || b.b > natoms || b.a == b.b) {
            r.error = "bond " + std::to_string(k + 1) + " does not join two atoms of the record:\n" + line;
            return;
        }
        if (b.order < 1 || (b.order > 4 && b.order != 9)) {
            r.error = "bond " + std::to_string(k + 1) + " has order " + std::to_string(b.order) +
                      ", which is none of 1, 2, 3, 4 (aromatic) and 9 (coordination):\n" + line;
            return;
        }
        if (b.order == 4) {
            b.order = Kekule::AROMATIC;
            r.aromatic = true;
        }
        r.bonds.push_back(b);
    }
    // An atom with more bonds than the model holds would lose some of them.
    std::vector<std::pair<int, int>> pairs;
    for (const SdfBond& b : r.bonds)
        pairs.emplace_back(b.a - 1, b.b - 1);
    if (const int over = overbonded_atom(static_cast<std::size_t>(natoms), pairs); over >= 0)
        r.error = overbonded_reason(over);
}

// Aromatic bonds (type 4) get their Kekule orders from the elements,
// connections and formal charges that the record states.
void kekule_bonds(SdfRecord& r)
{
    std::vector<KekuleBond> bonds;
    for (const SdfBond& b : r.bonds)
        bonds.push_back({b.a - 1, b.b - 1, b.order});
    assign_kekule(r.atoms, bonds, true);
    for (std::size_t k = 0; k < bonds.size(); ++k)
        r.bonds[k].order = bonds[k].order;
}

void read_properties(std::istream& in, SdfRecord& r)
{
    const int natoms = static_cast<int>(r.atoms.size());
    std::string line;
    bool more = static_cast<bool>(my_getline(in, line));
    while (more && !contains(line, "$$$$")) {
        const bool charges = contains(line, "M  CHG");
        if (charges || contains(line, "M  RAD")) {
            std::vector<std::string> t = Tokenizer(line, STANDARD_DELIMITERS).split();
            for (std::size_t k = 3; k + 1 < t.size(); k += 2) {
                const int a = token_int_or_zero(t[k]);
                if (a < 1 || a > natoms) {
                    r.error = std::string(charges ? "a charge" : "a radical") + " names atom " + t[k] +
                              ", which is not in the record:\n" + line;
                    return;
                }
                (charges ? r.charges : r.radicals).emplace_back(a, token_int_or_zero(t[k + 1]));
            }
        }
        if (contains(line, "<DD>") && my_getline(in, line)) {
            std::vector<std::string> t = Tokenizer(line, STANDARD_DELIMITERS).split();
            if (t.size() >= 10) {
                auto v = [&t](int k) { return token_int_or_zero(t[k]); };
                r.torsions.push_back({v(0), v(1), v(2), v(3), v(5), v(7), v(9)});
            } else {
                message_note("driven torsion skipped: " + line);
            }
        }
        if (contains(line, "<NAME>") && my_getline(in, line)) {
            r.has_name = true;
            r.name = line;
        }
        if (contains(line, "<forcefield>") && my_getline(in, line))
            r.forcefield = forcefield_named(line);
        if (contains(line, "<energy>") && my_getline(in, line)) {
            r.has_energy = true;
            const std::vector<std::string> value = white_words(line);
            r.energy = value.empty() ? 0.0 : token_double_or_zero(value[0]);
        }
        if (contains(line, "<METALDATA>")) {
            while ((more = static_cast<bool>(my_getline(in, line))) && contains(line, "Metal")) {
                std::vector<std::string> t = Tokenizer(line, STANDARD_DELIMITERS).split();
                if (t.size() != 4)
                    continue;
                const int a = token_int_or_zero(t[1]);
                if (a < 1 || a > natoms) {
                    r.error = "a metal mark names atom " + t[1] + ", which is not in the record:\n" + line;
                    return;
                }
                r.metals.emplace_back(a, token_int_or_zero(t[3]));
            }
            // The line that ends the list is examined only for the record's end.
            if (!more || contains(line, "$$$$"))
                break;
        }
        more = static_cast<bool>(my_getline(in, line));
    }
}

// Atom-value lists of eight entries a line.
void write_property_lists(std::ostream& out, const char* keyword, const std::vector<std::pair<int, int>>& list)
{
    for (std::size_t first = 0; first < list.size(); first += 8) {
        const std::size_t count = std::min<std::size_t>(8, list.size() - first);
        out << keyword << std::setw(3) << count;
        for (std::size_t k = first; k < first + count; ++k)
            out << " " << std::setw(3) << list[k].first << " " << std::setw(3) << list[k].second;
        out << "\n";
    }
}

int metal_bits(int code)
{
    switch (code) {
    case 1: return METAL_E1;
    case 2: return METAL_E2;
    case 6: return METAL_E1 | METAL_E2 | METAL_E3;
    case 7: return METAL_E1 | METAL_E2 | METAL_E4;
    default: return 0;
    }
}

int metal_code(int flags)
{
    return ((flags & METAL_E1) ? 1 : 0) + ((flags & METAL_E2) ? 2 : 0) + ((flags & METAL_E3) ? 3 : 0) +
           ((flags & METAL_E4) ? 4 : 0);
}
}  // namespace

void Finfo::write_sdf(std::string filename)
{
    const WrittenAtoms written(*atom);
    const int n = written.count();
    struct Line {
        int a, b, order;
    };
    std::vector<Line> bonds;
    for (int k = 0; k < n; ++k) {
        for (const Partner p : atom->partners(written.atom(k))) {
            if (const int q = written.position(p.atom); q > k)
                bonds.push_back({k + 1, q + 1, p.order});
        }
    }
    // Wider counts would run into each other and corrupt the file, so an
    // existing file is left as it is.
    if (n > V2000_LIMIT || static_cast<int>(bonds.size()) > V2000_LIMIT) {
        message_box(MSG_WARNING, "SDF File",
                    "This structure has " + std::to_string(n) + " atoms and " +
                        std::to_string(bonds.size()) +
                        " bonds, but an SD file holds at most 999 of each.\n"
                        "Nothing was written; save it in another format, such as Mol2.");
        return;
    }

    if (!coordinates_fit(*atom, written, 10, "SDF File", "an SD file"))
        return;

    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "\n QUARVEX  v10.0   1.00000     0.00000\n\n";
    out << std::setw(3) << n << std::setw(3) << bonds.size() << "  0  0  0  0              1 V2000\n";
    std::vector<std::pair<int, int>> charges;
    std::vector<std::pair<int, int>> radicals;
    for (int k = 0; k < n; ++k) {
        const int i = written.atom(k);
        const int code = charge_code(written, k);
        const int listed = written.charge(k);
        const Eigen::Vector3d r = written_position(*atom, i);
        out << std::fixed << std::setprecision(4) << std::setw(10) << r.x() << std::setw(10) << r.y() << std::setw(10)
            << r.z() << " " << std::left << std::setw(2)
            << get_element_name(atom->get_atomnum(i)) << std::right << "  0" << std::setw(3) << code
            << "  0  0  0  0 \n";
        if (listed != 0)
            charges.emplace_back(k + 1, listed);
        if (written.radical(k))
            radicals.emplace_back(k + 1, 2);
    }
    for (const Line& b : bonds)
        out << std::setw(3) << b.a << std::setw(3) << b.b << std::setw(3) << b.order << std::setw(3)
            << (written.either_double(b.a - 1, b.b - 1) ? EITHER_STEREO : 0) << "\n";
    // Readers take every charge and radical from these lists once a record
    // has them, so a radical is listed beside the charges.
    write_property_lists(out, "M  CHG", charges);
    write_property_lists(out, "M  RAD", radicals);
    out << "M  END\n";

    out << ">  <NAME>\n" << atom->get_struct_title() << "\n\n";
    out << ">  <forcefield>\n" << atom->get_struct_forcefield() << "\n\n";
    out << ">  <energy>\n" << atom->get_struct_energy() << "\n\n";
    if (fixed) {
        // Restraints name model atoms; the file numbers them as written.
        auto file_index = [&written](int i) {
            const int p = written.position(i);
            return p >= 0 ? p : i;
        };
        const int ntor = fixed->get_nfix_dihed();
        for (int k = 0; k < ntor && k < (ntor == 2 ? 2 : 1); ++k) {
            int a, b, c, d, start, stop, step;
            fixed->get_fixed_tor_data(k, &a, &b, &c, &d, &start, &stop, &step);
            out << "> <DD>\n"
                << file_index(a) << " " << file_index(b) << " " << file_index(c) << " " << file_index(d)
                << " FROM " << start << " TO " << stop << " BY " << step << "\n\n";
        }
        if (const int npts = fixed->get_ddrive_npts(); npts > 0) {
            int a1, a2;
            double e;
            fixed->get_ddrive_data(npts - 1, &a1, &a2, &e);
            out << "> <DDRIVE>\nddrive " << npts - 1 << "  " << a1 << "  " << a2 << "  " << e << "\n\n";
        }
        if (const int npts = fixed->get_scan_dist_npts(); npts > 0)
            out << "> <SCANDIST>\n"
                << scandist_record(npts - 1, fixed->get_scan_dist_data(npts - 1), SDF_DECIMALS) << "\n\n";
        if (const int npts = fixed->get_scan_angle_npts(); npts > 0)
            out << "> <SCANANGLE>\n"
                << scanangle_record(npts - 1, fixed->get_scan_angle_data(npts - 1), SDF_DECIMALS)
                << "\n\n";
    }
    bool metals = false;
    for (int k = 0; k < n; ++k) {
        const int i = written.atom(k);
        if (atom->get_mmx_type(i) <= 300)
            continue;
        if (!metals)
            out << "> <METALDATA>\n";
        metals = true;
        out << " Metal " << k + 1 << " Coord " << metal_code(atom->get_flags(i)) << "\n";
    }
    if (metals)
        out << "\n";
    out << "$$$$\n";
    save_text(filename, out.str(), get_append());
}

void Finfo::read_sdf(std::string filename, int n)
{
    const int base = atom->get_natom();
    SdfRecord r;
    {
        const std::string path = QFile::encodeName(QString::fromStdString(filename)).toStdString();
        std::ifstream in(path, std::ios::binary);
        // Record n starts just past the (n - 1)-th "$$$$" line.
        const long offset = in ? RecordIndex::offset(path, in, n, record_end_at) : -1;
        if (offset >= 0 && in.seekg(offset)) {
            read_atoms_and_bonds(in, r);
            if (r.error.empty())
                read_properties(in, r);
        }
    }
    // A damaged record leaves the model as it was.
    if (!r.error.empty()) {
        message_box(MSG_WARNING, "SDF File",
                    "Structure " + std::to_string(n < 1 ? 1 : n) + " of " + filename +
                        " cannot be read: " + r.error + "\nThe current structure is unchanged.");
        return;
    }
    if (r.found) {
        if (!r.header_title.empty() && base == 0)
            atom->set_struct_title(r.header_title);
        if (r.has_name)
            atom->set_struct_title(r.name);
        if (r.forcefield != Field::UNKNOWN)
            atom->set_struct_forcefield(r.forcefield);
        if (r.has_energy)
            atom->set_struct_energy(r.energy);
        if (fixed) {
            for (const SdfTorsion& t : r.torsions)
                fixed->set_fixed_tor_data(t.a, t.b, t.c, t.d, t.start, t.stop, t.step);
        }
    }
    // A list replaces what the atom lines say of every atom: the charge list
    // their charges, the radical list their radical codes (doublets alone are
    // held; singlet and triplet centres are read closed-shell).
    if (!r.charges.empty()) {
        for (FileAtom& a : r.atoms)
            a.charge = 0;
    }
    for (const auto& [a, q] : r.charges)
        r.atoms[a - 1].charge = q;
    if (!r.radicals.empty()) {
        for (FileAtom& a : r.atoms)
            a.radical = false;
    }
    for (const auto& [a, value] : r.radicals)
        r.atoms[a - 1].radical = value == 2;
    if (r.aromatic)
        kekule_bonds(r);

    int made = 0;
    for (const FileAtom& a : r.atoms) {
        if (!make_file_atom(*atom, a))
            break;
        ++made;
    }
    for (const auto& [a, code] : r.metals) {
        if (a <= made)
            atom->set_flags(base + a - 1, METAL_MARK | metal_bits(code));
    }
    for (const SdfBond& b : r.bonds) {
        if (b.a > made || b.b > made)
            continue;
        make_read_bond(*atom, b.a + base - 1, b.b + base - 1, b.order);
        if (b.either) {
            atom->set_flags(b.a + base - 1, EITHER_DOUBLE);
            atom->set_flags(b.b + base - 1, EITHER_DOUBLE);
        }
    }
    r.isotopes.note("SDF File", filename);
    atom->centerMolecule();
}
