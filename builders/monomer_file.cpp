/*
 * Turns a model into the text of a one-unit V2000 molfile, and appends such a unit from a file to
 * a model. Writing numbers the kept atoms from 1, checks the counts and tags, then assembles the
 * text, so atom, bond and tag lines share one numbering. Reading parses the file into plain
 * records first and touches the model after the last check has passed, mapping file numbers to
 * indices behind the atoms already there. Both directions must agree on the charge codes and on
 * the spelling of the tags.
 */
#include "builders/monomer_file.h"

#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/elements.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Atoms of this MMX type are left out of the file together with their bonds.
constexpr int LONE_PAIR_MMX = 20;
// Three columns hold each count of a V2000 counts line.
constexpr int V2000_LIMIT = 999;

// Formats one short line. vsnprintf cuts the result at 127 characters, so text of unbounded
// length, such as the title, must be joined on as a string instead.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// MDL charge code from the MMX type: 3 for +1, 5 for -1.
int charge_code(const Atom& model, int i)
{
    int mmx = model.get_mmx_type(i);
    if (mmx == 41)
        return 3;
    if (mmx == 42)
        return 5;
    // Type 66 counts as negative when its first attachment slot holds a single bond; with an empty
    // slot or another bond order it is written as 0.
    if (mmx == 66 && model.get_iat(i, 0) >= 0 && model.get_bo(i, 0) == 1)
        return 5;
    return 0;
}

struct UnitAtom {
    double x, y, z;
    std::string symbol;
    // The MDL code, not the charge itself; 0 when the line has no such column.
    int charge;
};

struct UnitBond {
    int a, b, order;
};

struct Unit {
    std::vector<UnitAtom> atoms;
    std::vector<UnitBond> bonds;
    std::vector<std::pair<int, int>> marks;  // flag bit, atom number from 1
};

bool read_atom_line(const std::string& line, UnitAtom& atom)
{
    std::vector<std::string> words = white_words(line);
    if (words.size() < 4 || !leading_double(words[0], atom.x) || !leading_double(words[1], atom.y) ||
        !leading_double(words[2], atom.z))
        return false;
    // These three results are discarded: the lookup serves to reject a symbol that is not in the
    // element table.
    int number = 0, mmx = 0;
    double weight = 0.0;
    if (!get_element_data(words[3], &number, &weight, &mmx))
        return false;
    atom.symbol = words[3];
    atom.charge = words.size() > 5 ? int_or_zero(words[5]) : 0;
    return true;
}

bool read_bond_line(const std::string& line, int natom, UnitBond& bond)
{
    // Fixed columns rather than words, as three-digit numbers leave no blank between them: "100101
    // 1" is a single bond from atom 100 to atom 101.
    if (!field_int(line, 0, 3, bond.a) || !field_int(line, 3, 3, bond.b) || !field_int(line, 6, 3, bond.order))
        return false;
    bool known_order = bond.order == 1 || bond.order == 2 || bond.order == 3 || bond.order == 9;
    return known_order && bond.a >= 1 && bond.a <= natom && bond.b >= 1 && bond.b <= natom && bond.a != bond.b;
}

// The marks that a tag line sets, tested each on its own as the tag names
// overlap ("SR" also holds an "S").
bool read_tag_line(const std::string& line, int natom, std::vector<std::pair<int, int>>& marks)
{
    // The blank in "S " and "E " keeps these two from matching "SR 4" or "EA 9". A line that
    // matches no entry sets no mark and still counts as read, so blank lines may stand in the
    // block.
    static const std::array<std::pair<const char*, int>, MONOMER_TAGS> tests = {{{"SR", LINK_START},
                                                                                 {"SA", LINK_START3},
                                                                                 {"S ", LINK_START2},
                                                                                 {"ER", LINK_END},
                                                                                 {"EA", LINK_END3},
                                                                                 {"E ", LINK_END2}}};
    for (const auto& test : tests) {
        if (line.find(test.first) == std::string::npos)
            continue;
        std::vector<std::string> words = white_words(line);
        int n = 0;
        if (words.size() < 2 || !leading_int(words[1], n) || n < 1 || n > natom)
            return false;
        marks.push_back({test.second, n});
    }
    return true;
}

bool read_unit(std::istream& in, Unit& unit)
{
    std::string line;
    // Reads past three header lines; the fourth, the counts line, stays in `line` for the fields
    // below.
    for (int k = 0; k < 4; ++k)
        if (!my_getline(in, line))
            return false;
    int natom = 0, nbond = 0;
    if (!field_int(line, 0, 3, natom))
        natom = 0;
    if (!field_int(line, 3, 3, nbond))
        nbond = 0;
    if (natom < 1 || nbond < 0)
        return false;
    for (int k = 0; k < natom; ++k) {
        UnitAtom atom;
        if (!my_getline(in, line) || !read_atom_line(line, atom))
            return false;
        unit.atoms.push_back(atom);
    }
    for (int k = 0; k < nbond; ++k) {
        UnitBond bond;
        if (!my_getline(in, line) || !read_bond_line(line, natom, bond))
            return false;
        unit.bonds.push_back(bond);
    }
    bool block = false;
    while (!block && my_getline(in, line))
        block = line.find("<Monomer>") != std::string::npos;
    // Ends at the separator or at the end of the file, so a missing "$$$$" is accepted. Without a
    // "<Monomer>" line no mark is read and the test at the end fails.
    while (block && my_getline(in, line) && line.find("$$$$") == std::string::npos)
        if (!read_tag_line(line, natom, unit.marks))
            return false;
    int found = 0;
    for (const auto& mark : unit.marks)
        found |= mark.first;
    // SA and EA are optional, so their bits are not asked for.
    const int needed = LINK_START2 | LINK_START | LINK_END2 | LINK_END;
    return (found & needed) == needed;
}

}  // namespace

bool monomer_text(const Atom& model, const std::array<int, MONOMER_TAGS>& tags, std::string& text,
                  std::string& error)
{
    const int natom = model.get_natom();
    // File numbers of the atoms written: every atom but lone pairs and blanks.
    std::vector<int> number(static_cast<std::size_t>(natom), 0);
    int written = 0;
    // Skipped atoms keep 0 and leave no gap: if the second of three atoms is a lone pair, the
    // numbers are 1, 0, 2.
    for (int i = 0; i < natom; ++i)
        if (model.get_atomnum(i) > 0 && model.get_atomnum(i) < 104 && model.get_mmx_type(i) != LONE_PAIR_MMX)
            number[static_cast<std::size_t>(i)] = ++written;
    std::string bonds;
    int nbond = 0;
    for (int i = 0; i < natom; ++i) {
        if (number[static_cast<std::size_t>(i)] == 0)
            continue;
        for (Partner p : model.partners(i)) {
            // A bond is listed from its lower-numbered atom, so it appears once; bonds to skipped
            // atoms are dropped.
            if (p.atom <= i || p.atom >= natom || number[static_cast<std::size_t>(p.atom)] == 0)
                continue;
            bonds += format("%3d%3d%3d  0\n", number[static_cast<std::size_t>(i)],
                            number[static_cast<std::size_t>(p.atom)], p.order);
            ++nbond;
        }
    }
    if (written > V2000_LIMIT || nbond > V2000_LIMIT) {
        error = "A monomer file holds at most 999 atoms and 999 bonds";
        return false;
    }
    for (int tag : tags) {
        if (tag < 0 || tag >= natom || number[static_cast<std::size_t>(tag)] == 0) {
            error = "A monomer tag names no atom of the structure";
            return false;
        }
    }
    const std::string title = model.get_struct_title();
    // The caller's string is first changed here, so it keeps its old content when a check above
    // fails.
    text = title + "\n QUARVEX  v10.0   1.00000     0.00000\n\n";
    text += format("%3d%3d  0  0  0  0              1 V2000\n", written, nbond);
    // The charge code becomes the sixth word of the line, which is where read_atom_line looks for
    // it.
    for (int i = 0; i < natom; ++i)
        if (number[static_cast<std::size_t>(i)] != 0)
            text += format("%10.4f%10.4f%10.4f %-2s  0%3d  0  0  0  0 \n", model.get_x(i), model.get_y(i),
                           model.get_z(i), get_element_name(model.get_atomnum(i)).c_str(), charge_code(model, i));
    text += bonds;
    text += "M  END\n>  <name>\n" + title + "\n\n<Monomer>\n";
    for (int k = 0; k < MONOMER_TAGS; ++k)
        text += std::string(monomer_tag_names[k]) + " " +
                std::to_string(number[static_cast<std::size_t>(tags[k])]) + "\n";
    text += "\n$$$$\n";
    return true;
}

bool read_monomer_file(Atom* model, const std::string& path)
{
    std::ifstream in(path);
    Unit unit;
    if (!in || !read_unit(in, unit))
        return false;
    // Taken before atoms are added: with 10 atoms present, atom 3 of the file becomes index 12.
    const int m = model->get_natom();
    for (const UnitAtom& a : unit.atoms) {
        // The reverse of charge_code for N and O; a charge on another element is not carried over.
        // A type 66 oxygen written with code 5 comes back as type 42.
        if (a.symbol == "N" && a.charge == 3)
            model->make_typed_atom(41, Field::MMX, a.x, a.y, a.z, a.symbol);
        else if (a.symbol == "O" && a.charge == 5)
            model->make_typed_atom(42, Field::MMX, a.x, a.y, a.z, a.symbol);
        else
            model->make_atom(a.symbol, a.x, a.y, a.z);
    }
    for (const UnitBond& b : unit.bonds)
        make_read_bond(*model, m + b.a - 1, m + b.b - 1, b.order);
    for (const auto& mark : unit.marks)
        model->set_flags(m + mark.second - 1, mark.first);
    return true;
}
