#include "crystal/spacegroups.h"
#include "crystal/unitcell.h"
#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <cctype>
#include <fstream>

// CIF files, read line by line: the cell constants, the space-group names,
// the symmetry operators and the first atom-site loop of one data block. A
// file that lists no operators takes them from the space-group tables.

namespace {

bool contains(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

std::string first_token(const std::string& line)
{
    Tokenizer tokens;
    tokens.set(line, STANDARD_DELIMITERS);
    return tokens.next();
}

bool cif_block_line(const std::string& line)
{
    return !line.empty() && line[0] == 'd' && !contains(line, "data_global");
}

// The head of the next data block, which ends the block being read.
bool block_end(const std::string& line)
{
    const std::string trimmed = ftrim(line);
    return !trimmed.empty() && trimmed[0] == 'd' && contains(trimmed, "data_");
}

// A value with its standard uncertainty "(4)" dropped; false for "?", "."
// and anything else that is no number.
bool number_value(const std::string& text, double& value)
{
    const std::size_t open = text.find('(');
    if (open != std::string::npos && text.back() != ')')
        return false;
    return token_double(text.substr(0, open), value);
}

// The same, 0 for a value that is none (a cell item the file leaves open).
double number_or_zero(const std::string& text)
{
    double value = 0.0;
    return number_value(text, value) ? value : 0.0;
}

double second_token_number(const std::string& line)
{
    Tokenizer tokens;
    tokens.set(line, STANDARD_DELIMITERS);
    tokens.next();
    return number_or_zero(tokens.next());
}

// The value of a name item on its own line: from the first quote on, or the
// text after the first blank; "" when the key stands alone.
bool name_value(const std::string& line, std::string& value)
{
    const auto quote = line.find('\'');
    if (quote != std::string::npos) {
        value = line.substr(quote);
        return true;
    }
    const auto blank = line.find(' ');
    if (blank == std::string::npos)
        return false;
    const std::string rest = ftrim(line.substr(blank + 1));
    value = rest.empty() ? line.substr(blank + 1) : rest;
    return true;
}

// The values of a loop row, split at white space; a value that opens with a
// quote runs to the same quote followed by white space or the line's end.
std::vector<std::string> row_values(const std::string& line)
{
    std::vector<std::string> values;
    std::string::size_type pos = 0;
    const auto blank = [&](std::string::size_type p) {
        return p >= line.size() || std::isspace(static_cast<unsigned char>(line[p]));
    };
    while (pos < line.size()) {
        while (pos < line.size() && blank(pos))
            ++pos;
        if (pos >= line.size())
            break;
        const char open = line[pos];
        if (open == '\'' || open == '"') {
            std::string::size_type close = pos + 1;
            while (close < line.size() && !(line[close] == open && blank(close + 1)))
                ++close;
            values.push_back(line.substr(pos + 1, close - pos - 1));
            pos = close + 1;
        } else {
            const std::string::size_type start = pos;
            while (!blank(pos))
                ++pos;
            values.push_back(line.substr(start, pos - start));
        }
    }
    return values;
}

// The element of a site symbol: two letters, or one, as written ("Cl1" Cl,
// "CL1" CL, "O2-" O); "" when the symbol starts with no letter.
std::string element_of(const std::string& symbol)
{
    const auto letter = [&](std::size_t k) {
        return k < symbol.size() && std::isalpha(static_cast<unsigned char>(symbol[k]));
    };
    if (symbol == "O-H")
        return "OH";
    if (letter(0) && letter(1))
        return symbol.substr(0, 2);
    if (letter(0))
        return symbol.substr(0, 1);
    return "";
}

// A space-group symbol as files write it ('P 21/c', "-P 2ybc"): quotes
// dropped and blanks trimmed; inner blanks squeezed to one (Hall) or
// dropped (H-M).
std::string clean_symbol(const std::string& text, bool keepBlanks)
{
    std::string out;
    for (char ch : text) {
        if (ch == '\'' || ch == '"' || ch == '\r' || ch == '\t')
            ch = ' ';
        if (ch == ' ' && (!keepBlanks || out.empty() || out.back() == ' '))
            continue;
        out += ch;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

enum { K_NUMBER = 1, K_HALL, K_HM, K_ALPHA, K_BETA, K_GAMMA, K_A, K_B, K_C, K_SYMOP, K_EQUIV, K_ATOMS };

class CifReader {
public:
    CifReader(std::istream& in, UnitCell& cell) : in(in), cell(cell) {}
    void read(int n);

    std::vector<std::string> operators;
    std::string fileHall;
    std::string fileHM;
    // The cell lengths the file gave; a missing one leaves no cell to build.
    bool lengths[3] = {false, false, false};
    // Why the atom sites cannot be read (a row cut short, a coordinate that
    // is no number); empty when they can.
    std::string error;
    // The reader took a last line without its line end: the file was cut
    // inside that line.
    bool unended = false;
    HydrogenIsotopes isotopes;

private:
    // What the line loop does next: read a new line, apply the checks from
    // firstCheck on to a line already read, or stop at the file's end.
    struct Next {
        enum { READ, CHECK, END } what = READ;
        std::string line;
        int firstCheck = K_NUMBER;
    };

    Next apply_checks(const std::string& line, int firstCheck);
    Next read_operators(int key);
    Next read_atom_loop(const std::string& line);
    Next start_loop(int firstCheck);
    void add_site(const std::vector<std::string>& values);
    int column(const char* name) const;
    // my_getline, noting a line without its end.
    bool next_line(std::string& line);

    std::istream& in;
    UnitCell& cell;
    std::vector<std::string> columns;
    bool headerRun = false;
    bool atomLoopDone = false;
    int labelColumn = -1, xColumn = -1, yColumn = -1, zColumn = -1, occupancyColumn = -1,
        typeColumn = -1;
};

bool CifReader::next_line(std::string& line)
{
    if (!my_getline(in, line))
        return false;
    // A blank or comment line may lack its end in a whole file.
    const std::string t = ftrim(line);
    unended = !line_ended(in) && !t.empty() && t[0] != '#';
    return true;
}

int CifReader::column(const char* name) const
{
    int found = -1;
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (columns[k] == name)
            found = static_cast<int>(k);
    return found;
}

void CifReader::read(int n)
{
    std::string line;
    bool headSeen = n >= 2;
    for (int seen = 0; n >= 2 && seen < n;) {
        if (!next_line(line))
            return;
        if (cif_block_line(line))
            ++seen;
    }
    Next next;
    for (;;) {
        if (next.what == Next::END)
            return;
        if (next.what == Next::CHECK) {
            next = apply_checks(next.line, next.firstCheck);
            continue;
        }
        if (!next_line(line))
            return;
        const bool blockLine = cif_block_line(line);
        line = ftrim(line);
        if (!headSeen) {
            if (blockLine) {
                headSeen = true;
                continue;
            }
        } else if (block_end(line)) {
            return;
        }
        if (contains(line, "loop_")) {
            next = start_loop(K_NUMBER);
            continue;
        }
        if (headerRun) {
            if (!line.empty() && line[0] == '_')
                columns.push_back(first_token(line));
            else
                headerRun = false;
        }
        next = apply_checks(line, K_NUMBER);
    }
}

// A loop begins: its first header is the next line, checked from firstCheck on.
CifReader::Next CifReader::start_loop(int firstCheck)
{
    columns.clear();
    std::string header;
    if (!next_line(header) || block_end(header))
        return Next{Next::END, "", 0};
    columns.push_back(first_token(header));
    headerRun = true;
    return Next{Next::CHECK, header, firstCheck};
}

CifReader::Next CifReader::apply_checks(const std::string& line, int firstCheck)
{
    const auto from = [&](int check) { return firstCheck <= check; };
    std::string value;
    if (from(K_NUMBER) && contains(line, "_space_group_IT_number")) {
        Tokenizer tokens;
        tokens.set(line, STANDARD_DELIMITERS);
        tokens.next();
        int number = 0;
        if (token_int(tokens.next(), number))
            cell.setSpaceGroupNum(number);
    }
    if (from(K_HALL) && contains(line, "_space_group_name_Hall") && name_value(line, value)) {
        cell.setHallType(value);
        fileHall = value;
    }
    if (from(K_HM) &&
        (contains(line, "_symmetry_space_group_name_H-M") ||
         contains(line, "_space_group_name_H-M_alt")) &&
        name_value(line, value)) {
        cell.setHMType(value);
        fileHM = value;
    }
    if (from(K_ALPHA) && contains(line, "_cell_angle_alpha"))
        cell.setAlpha(second_token_number(line) * CELL_DEG_TO_RAD);
    if (from(K_BETA) && contains(line, "_cell_angle_beta"))
        cell.setBeta(second_token_number(line) * CELL_DEG_TO_RAD);
    if (from(K_GAMMA) && contains(line, "_cell_angle_gamma"))
        cell.setGamma(second_token_number(line) * CELL_DEG_TO_RAD);
    if (from(K_A) && contains(line, "_cell_length_a")) {
        cell.setA(second_token_number(line));
        lengths[0] = true;
    }
    if (from(K_B) && contains(line, "_cell_length_b")) {
        cell.setB(second_token_number(line));
        lengths[1] = true;
    }
    if (from(K_C) && contains(line, "_cell_length_c")) {
        cell.setC(second_token_number(line));
        lengths[2] = true;
    }
    if (from(K_SYMOP) && contains(line, "_space_group_symop_operation_xyz")) {
        const Next next = read_operators(K_SYMOP);
        if (next.what != Next::READ)
            return next;
    }
    if (from(K_EQUIV) && contains(line, "_symmetry_equiv_pos_as_xyz")) {
        const Next next = read_operators(K_EQUIV);
        if (next.what != Next::READ)
            return next;
    }
    if (from(K_ATOMS) && !atomLoopDone && contains(line, "_atom_site_label") &&
        !contains(line, "_atom_site_label_"))
        return read_atom_loop(line);
    return Next{};
}

// The operators of a loop: in a loop, the value of the operator's column (an
// id column before it is usual); elsewhere the whole line without quotes.
CifReader::Next CifReader::read_operators(int key)
{
    operators.clear();
    const char* name = key == K_SYMOP ? "_space_group_symop_operation_xyz" : "_symmetry_equiv_pos_as_xyz";
    int opColumn = headerRun ? column(name) : -1;
    std::string line;
    for (;;) {
        // The next block's head ends the reading here too.
        if (!next_line(line) || block_end(line))
            return Next{Next::END, "", 0};
        const std::string first = first_token(line);
        if (first == "loop_")
            return start_loop(key + 1);
        if (first.empty())
            continue;
        if (line[0] == '_') {
            // Further headers of the operator's own loop.
            if (opColumn >= 0 && operators.empty() && headerRun) {
                columns.push_back(first);
                continue;
            }
            headerRun = false;
            return Next{Next::CHECK, line, K_NUMBER};
        }
        headerRun = false;
        if (opColumn < 0) {
            for (char& ch : line)
                if (ch == '\'')
                    ch = ' ';
            operators.push_back(line);
            continue;
        }
        const std::vector<std::string> values = row_values(line);
        if (static_cast<int>(values.size()) <= opColumn)
            continue;
        std::string op = values[opColumn];
        // Unquoted "x, y, z" in the last column spans several values.
        if (opColumn + 1 == static_cast<int>(columns.size()))
            for (std::size_t k = opColumn + 1; k < values.size(); ++k)
                op += " " + values[k];
        operators.push_back(op);
    }
}

CifReader::Next CifReader::read_atom_loop(const std::string& labelLine)
{
    atomLoopDone = true;
    headerRun = false;
    if (column("_atom_site_label") < 0)
        columns.push_back(first_token(labelLine));
    std::string line;
    for (;;) {
        if (!next_line(line) || block_end(line))
            return Next{Next::END, "", 0};
        line = ftrim(line);
        if (line.empty() || line[0] != '_')
            break;
        columns.push_back(first_token(line));
    }
    labelColumn = column("_atom_site_label");
    xColumn = column("_atom_site_fract_x");
    yColumn = column("_atom_site_fract_y");
    zColumn = column("_atom_site_fract_z");
    occupancyColumn = column("_atom_site_occupancy");
    typeColumn = column("_atom_site_type_symbol");

    // The loop ends at an empty line, a new loop, an item or the block's
    // end; a row's values may run over several lines. A row left short at
    // the loop's end was cut.
    std::vector<std::string> row;
    auto row_end = [this, &row](Next next) {
        if (!row.empty() && error.empty())
            error = "the atom site row that starts with " + row.front() + " holds " + std::to_string(row.size()) +
                    " of the " + std::to_string(columns.size()) + " values of its loop";
        return next;
    };
    for (;;) {
        const std::string first = first_token(line);
        if (first == "loop_" || line.empty())
            return row_end(Next{});
        if (line[0] == '_')
            return row_end(Next{Next::CHECK, line, K_NUMBER});
        for (std::string& value : row_values(line)) {
            row.push_back(std::move(value));
            if (row.size() == columns.size()) {
                add_site(row);
                row.clear();
            }
        }
        if (!next_line(line) || block_end(line))
            return row_end(Next{Next::END, "", 0});
        line = ftrim(line);
    }
}

void CifReader::add_site(const std::vector<std::string>& values)
{
    const auto value = [&](int k) { return k >= 0 && k < static_cast<int>(values.size()) ? values[k] : std::string(); };
    const std::string symbol = value(typeColumn >= 0 ? typeColumn : labelColumn);
    double occupancy = 1.0;
    // "." (not applicable) and "?" (unknown) mean a full site.
    if (const std::string text = value(occupancyColumn);
        occupancyColumn >= 0 && text != "." && text != "?" && !number_value(text, occupancy)) {
        if (error.empty())
            error = "the occupancy " + text + " of the atom site " + value(labelColumn) + " is no number";
        return;
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    const int at[3] = {xColumn, yColumn, zColumn};
    for (int a = 0; a < 3; ++a) {
        if (!number_value(value(at[a]), xyz[a])) {
            if (error.empty())
                error = "the atom site " + value(labelColumn) + " has no number for its coordinate " +
                        std::string(1, static_cast<char>('x' + a)) + " (" + value(at[a]) + ")";
            return;
        }
    }
    const std::string element = isotopes.plain(element_of(symbol));
    if (element.empty()) {
        message_note("The CIF atom label " + symbol + " names no element; the site is left out");
        return;
    }
    cell.make_cifAtom(element, xyz[0], xyz[1], xyz[2], occupancy);
}

// The Hall symbol of the settings table for an H-M symbol, where a symbol
// without a setting takes the usual one (unique axis b, hexagonal axes
// unless the cell is rhombohedral, origin choice 1); the cell keeps it.
// Empty when the table has none.
std::string hall_of_hm(UnitCell& cell, const std::string& hm)
{
    const std::string key = clean_symbol(hm, false);
    if (key.empty())
        return {};
    std::vector<std::string> candidates = {key};
    if (key.find(':') == std::string::npos) {
        candidates.push_back(key + ":b");
        candidates.push_back(key + ":b1");
        candidates.push_back(key.substr(0, 1) + "1" + key.substr(1) + "1");
        candidates.push_back(key + (cell.getLatticeName() == "Rhombohedral" ? ":R" : ":H"));
        candidates.push_back(key + ":1");
    }
    for (const std::string& candidate : candidates) {
        const std::string found = cell.HM_to_Hall(candidate);
        if (!found.empty())
            return found;
    }
    return {};
}

// The operators of the tables: first for the file's Hall symbol, then for
// its H-M symbol in the settings table.
std::vector<std::string> table_operators(UnitCell& cell, const std::string& hall, const std::string& hm)
{
    std::vector<std::string> ops;
    const std::string hallKey = clean_symbol(hall, true);
    if (!hallKey.empty() && append_symops(hallKey, ops) > 0) {
        cell.setHallType(hallKey);
        return ops;
    }
    const std::string found = hall_of_hm(cell, hm);
    if (!found.empty())
        append_symops(found, ops);
    return ops;
}

}  // namespace

void Finfo::read_cif(std::string path, int n)
{
    if (!unitcell)
        return;
    std::ifstream in(path);
    if (!in) {
        message_box(MSG_INFORMATION, tr("CIF File Reader").toStdString(),
                    tr("Could not open CIF file.").toStdString(), MSG_YES, MSG_NOBUTTON);
        return;
    }
    unitcell->init();
    CifReader reader(in, *unitcell);
    reader.read(n);
    in.close();
    // A cut file is refused whole, as a damaged atom site: a part of a
    // crystal is no crystal.
    std::string cut = reader.unended ? "it ends inside its last line, which has no line end: it was cut short"
                                     : reader.error;
    if (cut.empty() && unitcell->get_number_cifatoms() == 0)
        cut = "it holds no atom sites (no _atom_site_label loop with fractional coordinates)";
    if (!cut.empty()) {
        unitcell->init();
        refuse_structure(tr("CIF File Reader").toStdString(), path, n, cut);
        return;
    }

    std::vector<std::string> operators = reader.operators;
    if (operators.empty()) {
        message_note("The CIF file lists no symmetry operations; they are taken from its space group");
        operators = table_operators(*unitcell, reader.fileHall, reader.fileHM);
    } else if (reader.fileHall.empty()) {
        // The file's own operators are used; its H-M name still names the
        // group on the crystal page, wherever the item stood.
        hall_of_hm(*unitcell, reader.fileHM);
    }
    if (operators.empty()) {
        message_box(MSG_WARNING, tr("CIF File Reader").toStdString(),
                    "The crystal of " + path +
                        " is not built: it lists no symmetry operations and its space group is not in the tables.");
        return;
    }
    std::string status;
    if (!reader.lengths[0] || !reader.lengths[1] || !reader.lengths[2])
        status = "The file gives no cell lengths.";
    if (status.empty())
        status = unitcell->buildCifMatrices();
    if (status.empty())
        status = unitcell->buildTransformMatrices(operators);
    if (!status.empty()) {
        message_box(MSG_WARNING, tr("CIF File Reader").toStdString(),
                    "The crystal of this file is not built. " + status);
        return;
    }
    unitcell->make_unit_cell(atom);
    reader.isotopes.note(tr("CIF File Reader").toStdString(), path);
}
