#include "io/coordinate_width.h"
#include "io/finfo.h"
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
#include <array>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// Protein Data Bank files. Reading keeps elements, coordinates, the backbone
// roles of ATOM records, the chains between TER records, and each atom's
// name, residue, chain and residue number, which the writer gives back; an
// atom without them is written as a HETATM record of one residue UNK. Bonds
// always come from the distances, whatever CONECT records say.

namespace {
// Five columns hold the atom serial.
constexpr int SERIAL_LIMIT = 99999;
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
    if (starts_with(name, "H") ||
        (name.size() > 1 && std::isdigit(static_cast<unsigned char>(name[0])) && name[1] == 'H'))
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

double Finfo::ReadPDBFloat(std::string line, int start)
{
    const std::vector<std::string> words = white_words(ReadPDBChar(line, start, 8));
    return words.empty() ? 0.0 : double_or_zero(words[0]);
}

int Finfo::make_pdbatom(std::string& name, double x, double y, double z)
{
    if (name.size() >= 2) {
        const std::size_t digit = name.find_first_of("0123456789");
        if (digit != std::string::npos)
            name.erase(digit);
    }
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
            std::cout << "Atom names not recognized " << name << " and " << residue
                      << "; its element is taken from the name" << std::endl;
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

// One ATOM or HETATM record; backbone marks only for ATOM records.
int process_record(Finfo& f, const std::string& line, bool backbone)
{
    if (line.size() <= Z_FIELD)
        return 0;
    std::string name = trim_blanks(Finfo::ReadPDBChar(line, 12, 4));
    const std::string residue = Finfo::ReadPDBChar(line, 17, 4);
    const double x = Finfo::ReadPDBFloat(line, 30);
    const double y = Finfo::ReadPDBFloat(line, 38);
    const double z = Finfo::ReadPDBFloat(line, 46);
    std::string element;
    for (char c : Finfo::ReadPDBChar(line, 76, 2)) {
        if (c != ' ')
            element += c;
    }
    int mark = -1;
    if (!element.empty()) {
        if (element.size() == 2)
            element[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(element[1])));
        mark = element_mark(element, name);
        name = element;
    } else {
        int code = 0, mmx = 0;
        f.get_atomtype(name, residue, code, mmx, mark);
    }
    const int before = f.atom->get_natom();
    if (f.make_pdbatom(name, x, y, z) > before) {
        if (backbone && mark > 0)
            f.atom->set_flags(before, mark);
        ResidueLabel label;
        label.atom_name = Finfo::ReadPDBChar(line, 12, 4);
        label.residue = trim_blanks(Finfo::ReadPDBChar(line, 17, 3));
        label.chain = line.size() > 21 ? line[21] : ' ';
        field_int(line, 22, 4, label.number);
        label.hetero = !backbone;
        f.atom->set_residue_label(before, label);
    }
    return 1;
}
}  // namespace

int Finfo::process_pdbatom(std::string line)
{
    return process_record(*this, line, true);
}

int Finfo::process_hetatom(std::string line)
{
    return process_record(*this, line, false);
}

void Finfo::write_pdb(std::string filename)
{
    const WrittenAtoms written(*atom);
    const int n = written.count();
    if (n > SERIAL_LIMIT) {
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
        if (label.residue.empty()) {
            const std::string name = symbol.size() == 1 ? " " + symbol : symbol;
            out << "HETATM" << std::setw(5) << k + 1 << "  " << std::left << std::setw(4) << name << std::right
                << "UNK X" << std::setw(4) << 1 << "    ";
        } else {
            out << (label.hetero ? "HETATM" : "ATOM  ") << std::setw(5) << k + 1 << ' '
                << name_field(label.atom_name) << ' ' << std::setw(3) << label.residue.substr(0, 3) << ' '
                << label.chain << std::setw(4) << label.number << "    ";
        }
        out << std::setprecision(3) << std::setw(8) << atom->get_x(i)
            << std::setw(8) << atom->get_y(i) << std::setw(8) << atom->get_z(i) << std::setprecision(2)
            << std::setw(6) << 1.0 << std::setw(6) << 0.0 << "      " << std::left << std::setw(4) << symbol
            << std::right << std::setw(2) << symbol << "\n";
    }
    for (int k = 0; k < n; ++k) {
        int listed = 0;
        for (const Partner p : atom->partners(written.atom(k))) {
            const int q = written.position(p.atom);
            if (q < 0 || p.order == 9)
                continue;
            // Four partners a line in five-column fields.
            if (listed % 4 == 0)
                out << (listed == 0 ? "" : "\n") << "CONECT" << std::setw(5) << k + 1;
            out << std::setw(5) << q + 1;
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
        std::cout << "Error Opening PDB file";
        return;
    }
    std::string line;
    bool reading = n <= 1;
    for (int counted = 0; !reading && my_getline(file, line);) {
        if (counted < n - 1 && (first_token_is(line, "HEADER") || first_token_is(line, "MODEL")))
            ++counted;
        else if (counted == n - 1 && (first_token_is(line, "END") || first_token_is(line, "ENDMDL")))
            reading = true;
    }
    // The records of the structure are gathered and checked before any
    // enters the model, so that a damaged one leaves the model as it was.
    std::vector<std::string> records;
    while (reading && my_getline(file, line)) {
        if (first_token_is(line, "END") || first_token_is(line, "ENDMDL"))
            break;
        const bool atom_record = starts_with(line, "ATOM") || first_token_is(line, "ATOM");
        const bool het_record = starts_with(line, "HETATM") || first_token_is(line, "HETATM");
        if (atom_record || het_record || first_token_is(line, "TER"))
            records.push_back(line);
        if ((atom_record || het_record) && line.size() <= Z_FIELD) {
            std::cout << (atom_record ? " error  process pdbatom " : " error  process hetatom ") << line
                      << std::endl;
            message_box(MSG_WARNING, "PDB File",
                        "Structure " + std::to_string(n < 1 ? 1 : n) + " of " + filename +
                            " cannot be read: this atom record ends before its z coordinate:\n" + line +
                            "\nThe current structure is unchanged.");
            return;
        }
    }
    atom->initialize_chain();
    for (const std::string& record : records) {
        if (starts_with(record, "HETATM") || first_token_is(record, "HETATM"))
            process_hetatom(record);
        else if (starts_with(record, "ATOM") || first_token_is(record, "ATOM"))
            process_pdbatom(record);
        else
            atom->increment_chain();
    }
    atom->finalize_chain();
    atom->make_calpha();
    atom->mopaco(first, atom->get_natom());
}
