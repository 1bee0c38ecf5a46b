#include "io/coordinate_width.h"
#include "io/file_atom.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Protein Data Bank files. Reading keeps elements, coordinates, formal
// charges, the backbone roles of ATOM records, the chains between TER
// records, and each atom's name, alternate location, residue, chain, residue
// number, insertion code, segment, occupancy and temperature factor, which
// the writer gives back; an atom without them is written as a HETATM record
// of one residue UNK. Bonds come from the CONECT records for the atoms they
// name, and from the distances for every other pair.

namespace {
// Five columns hold the atom serial.
constexpr int SERIAL_LIMIT = 99999;
// The fields of a CONECT record, five columns each from column 7.
constexpr std::size_t CONECT_FIELD = 5;
// Records that end before the z coordinate starts cannot be read.
constexpr std::size_t Z_FIELD = 46;
constexpr int UNKNOWN_RESIDUE = 31;

// A residue's code is its row, counted from 1.
const std::array<const char*, 37> PDB_Residue = {
    "ALA", "ARG", "ASN", "ASP", "CYSH", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS",
    "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL", "ASX", "GLX", "PCA", "HYP", "A",
    "C",   "G",   "T",   "U",   "UNK", "ACE", "FOR", "HOH", "DOD", "SO4", "PO4"};

int residue_code(const std::string& residue)
{
    for (std::size_t k = 0; k < PDB_Residue.size(); ++k) {
        if (residue == PDB_Residue[k])
            return static_cast<int>(k) + 1;
    }
    return UNKNOWN_RESIDUE;
}

std::string upper_symbol(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim_blanks(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool starts_with(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool first_token_is(const std::string& line, const char* word)
{
    return Tokenizer(line, STANDARD_DELIMITERS).next() == word;
}

bool in(const std::string& residue, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (residue == name)
            return true;
    }
    return false;
}

// The MMX type and backbone mark that the residue rules give an atom name in
// a known residue; type 0 for a name they do not know, -1 for one they
// accept without a type.
struct RuleType {
    int mmx = 0;
    int mark = -1;
};

RuleType carbon_rule(const std::string& name, const std::string& res)
{
    auto one_of = [&name](std::initializer_list<const char*> list) { return in(name, list); };
    auto prefix = [&name](const char* p) { return starts_with(name, p); };
    if ((prefix("CG") && in(res, {"ASN", "ASP"})) || (prefix("CD") && in(res, {"GLN", "GLU"})))
        return {3};
    if (prefix("CZ") && res == "ARG")
        return {2};
    if ((prefix("CG") || prefix("CD") || prefix("CE")) && res == "HIS")
        return {2};
    if ((prefix("CG") || prefix("CD") || prefix("CE") || prefix("CZ")) && in(res, {"PHE", "TYR", "TRP"}))
        return {2};
    if (prefix("CH2"))
        return {2};
    if (prefix("CH3") || prefix("CB") || prefix("CG") || prefix("CD") || prefix("CE"))
        return {1};
    if (name.size() == 3 && name[1] >= '1' && name[1] <= '5' && (name[2] == '*' || name[2] == '\''))
        return {1};
    if (res == "A" && one_of({"C2", "C4", "C5", "C6", "C8"}))
        return {2};
    if (res == "G" && one_of({"C2", "C4", "C5", "C8"}))
        return {2};
    if (res == "G" && name == "C6")
        return {3};
    if (res == "C" && name == "C2")
        return {3};
    if (res == "C" && one_of({"C4", "C5", "C6"}))
        return {2};
    if (res == "T" && one_of({"C2", "C4"}))
        return {3};
    if (res == "T" && one_of({"C5", "C6"}))
        return {2};
    if (name == "C5M")
        return {1};
    if (res == "ACE" && name == "CAY")
        return {1};
    if (res == "ACE" && name == "CY")
        return {3};
    return {};
}

RuleType nitrogen_rule(const std::string& name, const std::string& res)
{
    auto prefix = [&name](const char* p) { return starts_with(name, p); };
    if (prefix("NZ"))
        return {8};
    if (prefix("NE") && res == "ARG")
        return {8};
    if (prefix("NE") && res == "HIS")
        return {37};
    if (prefix("NH"))
        return {37};
    if (prefix("ND") || prefix("NE"))
        return {9};
    if (name == "N7")
        return {37};
    if (name == "N9")
        return {9};
    if (name == "N3")
        return {in(res, {"A", "C"}) ? 37 : in(res, {"G", "T"}) ? 9 : 0};
    if (name == "N1" && in(res, {"A", "C", "G", "T"}))
        return {37};
    if (in(name, {"N4", "N6", "N2"}))
        return {9};
    return {};
}

RuleType residue_rule(const std::string& name, const std::string& res)
{
    if (name == "N")
        return {8, BACKBONE_N};
    if (name == "C")
        return {3, BACKBONE_C};
    if (name == "CA")
        return {1, BACKBONE_CA};
    if (name == "O")
        return in(res, {"HOH", "DOD"}) ? RuleType{6} : RuleType{7, BACKBONE_O};
    if (in(name, {"O1P", "O2P", "OD1", "OE1"}))
        return {7};
    if (name == "OG1")
        return {6};
    if (name.size() > 1 && name[0] == 'O')
        return {std::string("DEGZHX").find(name[1]) != std::string::npos ? 6 : 0};
    if (name == "D")
        return {5};
    if (in(name, {"HN", "DN"}))
        return {23};
    // Deuterium stands where hydrogen stands (DD21 for HD21).
    auto hydrogen_letter = [](char c) { return c == 'H' || c == 'D'; };
    if ((!name.empty() && hydrogen_letter(name[0])) ||
        (name.size() > 1 && std::isdigit(static_cast<unsigned char>(name[0])) && hydrogen_letter(name[1])))
        return {5};
    if (in(name, {"SG", "SD", "S"}))
        return {15};
    if (name == "P")
        return {25};
    RuleType t = starts_with(name, "C") ? carbon_rule(name, res) : nitrogen_rule(name, res);
    if (t.mmx == 0 && res == "ACE")
        t.mmx = -1;
    return t;
}

// The element of the MMX types the residue rules give.
const char* rule_element(int mmx)
{
    switch (mmx) {
    case 1: case 2: case 3: return "C";
    case 5: case 23: return "H";
    case 6: case 7: return "O";
    case 8: case 9: case 37: return "N";
    case 15: return "S";
    case 25: return "P";
    default: return "";
    }
}

// A name of two or more characters ends before its first digit.
void cut_at_digit(std::string& name)
{
    if (name.size() >= 2) {
        const std::size_t digit = name.find_first_of("0123456789");
        if (digit != std::string::npos)
            name.erase(digit);
    }
}

// The element that the name field (columns 13-16, blanks kept) gives a
// record without an element column, by the convention of the PDB: a
// one-letter element's name starts in column 14, a two-letter element's in
// column 13 (" CA " is carbon, "CA  " calcium), and a name of four
// characters that starts with H, or D for deuterium, is a hydrogen isotope
// (HD21, DD21). Empty when the name gives no element.
std::string element_of_name_field(const std::string& field)
{
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::string f = field.substr(0, 4);
    f.resize(4, ' ');
    if (f[0] == ' ' || std::isdigit(static_cast<unsigned char>(f[0])))
        return letter(f[1]) ? std::string(1, upper(f[1])) : "";
    if (!letter(f[0]))
        return "";
    if ((upper(f[0]) == 'H' || upper(f[0]) == 'D') && f[3] != ' ')
        return std::string(1, upper(f[0]));
    if (!letter(f[1]))
        return std::string(1, upper(f[0]));
    return std::string{upper(f[0]), lower(f[1])};
}

// A one-atom ion residue of the simulation programs and of the PDB's
// component dictionary: its element, which the atom name may not give
// (CHARMM's POT would read as polonium, SOD as nothing), and the ion's
// charge, which such files leave out of columns 79-80.
struct IonResidue {
    const char* residue;
    const char* element;
    int charge;
};

const IonResidue* ion_residue(const std::string& residue)
{
    static const IonResidue ions[] = {
        // CHARMM
        {"SOD", "Na", 1}, {"POT", "K", 1}, {"CLA", "Cl", -1}, {"CAL", "Ca", 2}, {"CES", "Cs", 1},
        {"ZN2", "Zn", 2}, {"LIT", "Li", 1}, {"RUB", "Rb", 1}, {"BAR", "Ba", 2}, {"CD2", "Cd", 2},
        // AMBER and GROMACS, old and new, and the component dictionary
        {"Na+", "Na", 1}, {"K+", "K", 1}, {"Cl-", "Cl", -1}, {"Li+", "Li", 1}, {"Rb+", "Rb", 1},
        {"Cs+", "Cs", 1}, {"Mg+", "Mg", 2}, {"F-", "F", -1}, {"Br-", "Br", -1}, {"I-", "I", -1},
        {"NA+", "Na", 1}, {"CL-", "Cl", -1}, {"IOD", "I", -1}, {"NA", "Na", 1}, {"CL", "Cl", -1},
        {"K", "K", 1}, {"LI", "Li", 1}, {"RB", "Rb", 1}, {"CS", "Cs", 1}, {"MG", "Mg", 2},
        {"ZN", "Zn", 2}, {"CA", "Ca", 2}, {"BR", "Br", -1}, {"F", "F", -1},
    };
    for (const IonResidue& ion : ions)
        if (residue == ion.residue)
            return &ion;
    return nullptr;
}

// The name field of a label, four columns wide.
std::string name_field(const std::string& name)
{
    return name.size() >= 4 ? name.substr(0, 4) : name + std::string(4 - name.size(), ' ');
}
}  // namespace

std::string Finfo::ReadPDBChar(std::string line, int start, int length)
{
    if (start < 0 || static_cast<std::size_t>(start) >= line.size() || length <= 0)
        return "";
    return line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

int Finfo::make_pdbatom(std::string& name, double x, double y, double z)
{
    cut_at_digit(name);
    return atom->make_atom(name, x, y, z);
}

bool Finfo::get_atomtype(std::string& name, std::string residue, int& code, int& mmx, int& mark)
{
    // Residue names stand in columns 18-20; the fourth column is read too
    // for four-letter names such as CYSH.
    code = residue_code(trim_blanks(residue));
    mmx = 0;
    mark = -1;
    if (code != UNKNOWN_RESIDUE) {
        const RuleType rule = residue_rule(name, PDB_Residue[code - 1]);
        if (rule.mmx > 0) {
            mmx = rule.mmx;
            mark = rule.mark;
            name = rule_element(rule.mmx);
            return true;
        }
        if (rule.mmx == 0)
            message_note("Atom names not recognized " + name + " and " + residue +
                         "; its element is taken from the name");
    }
    if (!name.empty() && (name[0] == 'C' || name[0] == 'c') && name.size() == 2 &&
        std::string("laruodse").find(name[1]) == std::string::npos)
        name.erase(1);
    else if (name.size() > 1 && name[0] == 'H')
        name = "H";
    return true;
}

namespace {
// The backbone mark an ATOM record with an element column gets.
int element_mark(const std::string& element, const std::string& name)
{
    if (element == "N" && name == "N")
        return BACKBONE_N;
    if (element == "C" && name == "CA")
        return BACKBONE_CA;
    if (element == "C" && name == "C")
        return BACKBONE_C;
    if (element == "O" && name == "O")
        return BACKBONE_O;
    return -1;
}

// A coordinate field as a number; false when it holds none ("nan", "inf" or
// anything else that is no number).
bool coordinate_field(const std::string& line, int start, double& value)
{
    const std::vector<std::string> words = white_words(Finfo::ReadPDBChar(line, start, 8));
    return words.size() == 1 && token_double(words[0], value) &&
           words[0].find_first_not_of("+-.0123456789eE") == std::string::npos;
}

// A real number of a fixed-column field, or the fallback when it holds none.
double field_double(const std::string& line, int start, int width, double fallback)
{
    const std::vector<std::string> words = white_words(Finfo::ReadPDBChar(line, start, width));
    double value = fallback;
    return words.size() == 1 && token_double(words[0], value) ? value : fallback;
}

// The formal charge of columns 79-80: a digit and its sign ("2+", "1-"), the
// sign first, or a sign alone for one; 0 for anything else.
int charge_field(const std::string& line)
{
    std::string field;
    for (const char c : Finfo::ReadPDBChar(line, 78, 2)) {
        if (c != ' ')
            field += c;
    }
    auto sign = [](char c) { return c == '+' ? 1 : c == '-' ? -1 : 0; };
    auto digit = [](char c) { return c >= '1' && c <= '9' ? c - '0' : 0; };
    if (field.size() == 1)
        return sign(field[0]);
    if (field.size() == 2)
        return digit(field[0]) * sign(field[1]) + digit(field[1]) * sign(field[0]);
    return 0;
}

// One ATOM or HETATM record; backbone marks only for ATOM records.
int process_record(Finfo& f, const std::string& line, bool backbone, HydrogenIsotopes& isotopes)
{
    if (line.size() <= Z_FIELD)
        return 0;
    std::string name = trim_blanks(Finfo::ReadPDBChar(line, 12, 4));
    const std::string residue = Finfo::ReadPDBChar(line, 17, 4);
    FileAtom a;
    coordinate_field(line, 30, a.x);
    coordinate_field(line, 38, a.y);
    coordinate_field(line, 46, a.z);
    a.charge = charge_field(line);
    std::string element;
    for (char c : Finfo::ReadPDBChar(line, 76, 2)) {
        if (c != ' ')
            element += c;
    }
    int mark = -1;
    const IonResidue* ion = ion_residue(trim_blanks(residue));
    if (!element.empty()) {
        if (element.size() == 2)
            element[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(element[1])));
        mark = element_mark(element, name);
        name = element;
        cut_at_digit(name);
    } else if (ion) {
        name = ion->element;
    } else {
        // The residue rules know the names of the standard residues; any
        // other name gives its element by where it starts.
        int code = 0, mmx = 0;
        f.get_atomtype(name, residue, code, mmx, mark);
        name = mmx > 0 ? name : element_of_name_field(Finfo::ReadPDBChar(line, 12, 4));
    }
    // The residue rules give a deuterium name (D, DD21, 1DD2) hydrogen's
    // type: it is counted with the isotopes all the same.
    if (element.empty() && name == "H") {
        const std::string given = trim_blanks(Finfo::ReadPDBChar(line, 12, 4));
        const std::size_t letter = given.find_first_not_of("0123456789");
        if (letter != std::string::npos && (given[letter] == 'D' || given[letter] == 'T'))
            name = given.substr(letter, 1);
    }
    a.symbol = isotopes.plain(name);
    // An ion's charge where the record gives none, so that a sodium ion is
    // not taken for a neutral atom with an unpaired electron.
    if (ion && a.charge == 0 && a.symbol == ion->element && trim_blanks(Finfo::ReadPDBChar(line, 78, 2)).empty())
        a.charge = ion->charge;
    const int before = f.atom->get_natom();
    if (make_file_atom(*f.atom, a)) {
        if (backbone && mark > 0)
            f.atom->set_flags(before, mark);
        ResidueLabel label;
        label.atom_name = Finfo::ReadPDBChar(line, 12, 4);
        label.alt_loc = line[16];
        label.residue = trim_blanks(Finfo::ReadPDBChar(line, 17, 3));
        label.chain = line[21];
        field_int(line, 22, 4, label.number);
        label.insertion = line[26];
        label.occupancy = field_double(line, 54, 6, label.occupancy);
        label.b_factor = field_double(line, 60, 6, label.b_factor);
        label.segment = trim_blanks(Finfo::ReadPDBChar(line, 72, 4));
        label.hetero = !backbone;
        f.atom->set_residue_label(before, label);
    }
    return 1;
}

// The serials of a CONECT record: the atom and its partners. Serials of up
// to four digits stand apart; wider ones may fill their five columns and
// run together, and are cut by column.
std::vector<int> conect_serials(const std::string& line)
{
    std::vector<int> serials;
    const std::vector<std::string> words = white_words(line.substr(std::min<std::size_t>(6, line.size())));
    const bool apart = std::all_of(words.begin(), words.end(), [](const std::string& w) {
        return w.size() <= CONECT_FIELD && w.find_first_not_of("0123456789") == std::string::npos;
    });
    if (apart) {
        for (const std::string& w : words)
            serials.push_back(token_int_or_zero(w));
        return serials;
    }
    for (std::size_t start = 6; start < line.size(); start += CONECT_FIELD) {
        int serial = 0;
        if (field_int(line, start, CONECT_FIELD, serial))
            serials.push_back(serial);
    }
    return serials;
}
}  // namespace

int Finfo::process_pdbatom(std::string line)
{
    HydrogenIsotopes isotopes;
    return process_record(*this, line, true, isotopes);
}

int Finfo::process_hetatom(std::string line)
{
    HydrogenIsotopes isotopes;
    return process_record(*this, line, false, isotopes);
}

namespace {
// Columns 79-80: the charge's digit and sign, blank when there is none.
std::string charge_text(int charge)
{
    if (charge == 0 || charge < -9 || charge > 9)
        return "  ";
    return std::to_string(std::abs(charge)) + (charge > 0 ? "+" : "-");
}
}  // namespace

void Finfo::write_pdb(std::string filename)
{
    const WrittenAtoms written(*atom);
    const int n = written.count();
    // A TER record takes the serial after the atom that ends its chain.
    std::vector<int> serial(static_cast<std::size_t>(n));
    int serials = 0;
    for (int k = 0; k < n; ++k) {
        serial[k] = ++serials;
        const ResidueLabel& label = atom->get_residue_label(written.atom(k));
        if (!label.residue.empty() && label.ends_chain)
            ++serials;
    }
    if (serials > SERIAL_LIMIT) {
        message_box(MSG_WARNING, "PDB File",
                    "This structure has " + std::to_string(n) +
                        " atoms, but a PDB file numbers at most 99999.\n"
                        "Nothing was written; save it in another format, such as Mol2.");
        return;
    }
    if (!coordinates_fit(*atom, written, 8, "PDB File", "a PDB file", 3))
        return;

    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "HEADER    MOLECULE\n";
    out << "COMPND    " << atom->get_struct_title() << "\n";
    out << "AUTHOR    Generated BY Quarvex V_10.0\n";
    out << std::fixed;
    for (int k = 0; k < n; ++k) {
        const int i = written.atom(k);
        const std::string symbol = upper_symbol(get_element_name(atom->get_atomnum(i)));
        const ResidueLabel& label = atom->get_residue_label(i);
        const bool labelled = !label.residue.empty();
        if (!labelled) {
            const std::string name = symbol.size() == 1 ? " " + symbol : symbol;
            out << "HETATM" << std::setw(5) << serial[k] << "  " << std::left << std::setw(4) << name << std::right
                << "UNK X" << std::setw(4) << 1 << "    ";
        } else {
            out << (label.hetero ? "HETATM" : "ATOM  ") << std::setw(5) << serial[k] << ' '
                << name_field(label.atom_name) << label.alt_loc << std::setw(3) << label.residue.substr(0, 3) << ' '
                << label.chain << std::setw(4) << label.number << label.insertion << "   ";
        }
        // The element stands in columns 77-78 alone: columns 73-76 hold the
        // segment, which only a read file gives.
        const Eigen::Vector3d r = written_position(*atom, i);
        out << std::setprecision(3) << std::setw(8) << r.x() << std::setw(8) << r.y() << std::setw(8) << r.z()
            << std::setprecision(2) << std::setw(6)
            << (labelled ? label.occupancy : 1.0) << std::setw(6) << (labelled ? label.b_factor : 0.0) << "      "
            << std::left << std::setw(4) << (labelled ? label.segment.substr(0, 4) : std::string()) << std::right
            << std::setw(2) << symbol << charge_text(written.charge(k)) << "\n";
        if (labelled && label.ends_chain)
            out << "TER   " << std::setw(5) << serial[k] + 1 << "      " << std::setw(3)
                << label.residue.substr(0, 3) << ' ' << label.chain << std::setw(4) << label.number
                << label.insertion << "\n";
    }
    for (int k = 0; k < n; ++k) {
        int listed = 0;
        for (const Partner p : atom->partners(written.atom(k))) {
            // Coordination bonds are listed too: the reader takes a
            // CONECT pair with a metal for one.
            const int q = written.position(p.atom);
            if (q < 0)
                continue;
            // Four partners a line in five-column fields.
            if (listed % 4 == 0)
                out << (listed == 0 ? "" : "\n") << "CONECT" << std::setw(5) << serial[k];
            out << std::setw(5) << serial[q];
            ++listed;
        }
        if (listed > 0)
            out << "\n";
    }
    out << "END \n";
    save_text(filename, out.str(), get_append());
}

void Finfo::read_pdb(std::string filename, int n)
{
    const int first = atom->get_natom();
    std::ifstream file(QFile::encodeName(QString::fromStdString(filename)).toStdString(), std::ios::binary);
    if (!file) {
        message_note("Error Opening PDB file " + filename);
        return;
    }
    std::string line;
    // A last line without its end, unless it is the END record, is a cut
    // record: the file was cut short inside it.
    bool unended = false;
    auto next_line = [&]() {
        if (!my_getline(file, line))
            return false;
        unended = !line_ended(file);
        return true;
    };
    bool reading = n <= 1;
    for (int counted = 0; !reading && next_line();) {
        if (counted < n - 1 && (first_token_is(line, "HEADER") || first_token_is(line, "MODEL")))
            ++counted;
        else if (counted == n - 1 && (first_token_is(line, "END") || first_token_is(line, "ENDMDL")))
            reading = true;
    }
    // The records of the structure are gathered and checked before any
    // enters the model, so that a damaged one leaves the model as it was.
    auto refuse = [&](const std::string& why, const std::string& record) {
        message_box(MSG_WARNING, "PDB File",
                    "Structure " + std::to_string(n < 1 ? 1 : n) + " of " + filename + " cannot be read: " + why +
                        (record.empty() ? "" : ":\n" + record) + "\nThe current structure is unchanged.");
    };
    std::vector<std::string> records;
    std::vector<std::string> conect;
    bool model_ended = false;
    const std::string cut = "the file ends inside its last record, which has no line end, and holds no END record: "
                            "it was cut short";
    while (reading && next_line()) {
        model_ended = first_token_is(line, "ENDMDL");
        if (model_ended || first_token_is(line, "END"))
            break;
        if (unended) {
            refuse(cut, line);
            return;
        }
        const bool atom_record = starts_with(line, "ATOM") || first_token_is(line, "ATOM");
        const bool het_record = starts_with(line, "HETATM") || first_token_is(line, "HETATM");
        if (atom_record || het_record || first_token_is(line, "TER"))
            records.push_back(line);
        if ((starts_with(line, "CONECT") || first_token_is(line, "CONECT")))
            conect.push_back(line);
        if (!atom_record && !het_record)
            continue;
        if (line.size() <= Z_FIELD) {
            refuse("this atom record ends before its z coordinate", line);
            return;
        }
        double x, y, z;
        if (!coordinate_field(line, 30, x) || !coordinate_field(line, 38, y) || !coordinate_field(line, 46, z)) {
            refuse("this atom record has no three numbers for its coordinates", line);
            return;
        }
    }
    // The bonds of every model of a file stand after the last one.
    for (bool in_model = false; model_ended && next_line();) {
        if (first_token_is(line, "MODEL"))
            in_model = true;
        else if (first_token_is(line, "ENDMDL"))
            in_model = false;
        else if (first_token_is(line, "END") || first_token_is(line, "HEADER"))
            break;
        else if (!in_model && (starts_with(line, "CONECT") || first_token_is(line, "CONECT")))
            conect.push_back(line);
    }
    if (file.bad()) {
        refuse("the system failed to read the file", "");
        return;
    }
    if (reading && unended && !first_token_is(line, "END") && !first_token_is(line, "ENDMDL")) {
        refuse(cut, line);
        return;
    }
    // The atom records by serial, and the bonds the CONECT records list
    // between them (record positions, from 0).
    std::map<int, int> position_of;
    std::vector<int> position_of_record(records.size(), -1);
    int positions = 0;
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (first_token_is(records[r], "TER"))
            continue;
        position_of_record[r] = positions++;
        int serial = 0;
        if (field_int(records[r], 6, 5, serial))
            position_of.emplace(serial, position_of_record[r]);
    }
    std::vector<std::pair<int, int>> listed;
    for (const std::string& record : conect) {
        const std::vector<int> serials = conect_serials(record);
        for (std::size_t k = 1; k < serials.size(); ++k) {
            const auto a = position_of.find(serials[0]), b = position_of.find(serials[k]);
            if (a != position_of.end() && b != position_of.end() && a->second != b->second)
                listed.emplace_back(std::min(a->second, b->second), std::max(a->second, b->second));
        }
    }
    if (const int over = overbonded_atom(static_cast<std::size_t>(positions), listed); over >= 0) {
        refuse(overbonded_reason(over), "");
        return;
    }

    atom->initialize_chain();
    std::vector<int> made(static_cast<std::size_t>(positions), -1);  // model atom of each position
    int last_made = -1;
    // One location of each atom: a residue keeps the atoms of the first
    // alternate location it names and those without one.
    std::map<std::string, char> kept_location;
    int other_locations = 0;
    HydrogenIsotopes isotopes;
    std::vector<std::string> no_element;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::string& record = records[r];
        const int before = atom->get_natom();
        if (position_of_record[r] >= 0 && record.size() > 16 && record[16] != ' ') {
            const char kept = kept_location.emplace(ReadPDBChar(record, 21, 6), record[16]).first->second;
            if (record[16] != kept) {
                ++other_locations;
                continue;
            }
        }
        if (starts_with(record, "HETATM") || first_token_is(record, "HETATM")) {
            process_record(*this, record, false, isotopes);
        } else if (starts_with(record, "ATOM") || first_token_is(record, "ATOM")) {
            process_record(*this, record, true, isotopes);
        } else {
            if (last_made >= 0) {
                ResidueLabel label = atom->get_residue_label(last_made);
                label.ends_chain = true;
                atom->set_residue_label(last_made, label);
            }
            atom->increment_chain();
            continue;
        }
        if (atom->get_natom() > before) {
            last_made = before;
            made[position_of_record[r]] = before;
        } else {
            no_element.push_back(record);
        }
    }
    atom->finalize_chain();
    atom->make_calpha();
    std::vector<std::pair<int, int>> bonds;
    for (const auto& [a, b] : listed) {
        if (made[a] >= 0 && made[b] >= 0)
            bonds.emplace_back(made[a], made[b]);
    }
    atom->mopaco(first, atom->get_natom(), bonds);
    if (!no_element.empty()) {
        std::string text = std::to_string(no_element.size()) +
                           (no_element.size() == 1 ? " atom record" : " atom records") + " of " + filename +
                           " name no element and were left out:";
        for (std::size_t k = 0; k < no_element.size() && k < 10; ++k)
            text += "\n" + no_element[k];
        if (no_element.size() > 10)
            text += "\n...";
        message_box(MSG_WARNING, "PDB File", text);
    }
    isotopes.note("PDB File", filename);
    if (other_locations > 0)
        message_box(MSG_INFORMATION, "PDB File",
                    filename +
                        " gives some atoms in alternate locations: the first location of each atom was read, and " +
                        std::to_string(other_locations) + (other_locations == 1 ? " record" : " records") +
                        " of other locations were left out.");
}
