/*
 * Reads the points of a MOPAC IRC or DRC run in one scan, guided by marker words, and then puts
 * them into display order. The scan gathers the element symbols, the optimised coordinates if
 * there are any, and one Record per point. After it, read_mopac checks the symbols, orders the
 * records and flattens them into path_x, path_y and path_z, and only then lets take replace the
 * model's atoms. The IRC and DRC readers share all of this and differ only in the ordering.
 */
#include "spectra/reaction_path.h"

#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <fstream>

namespace {
bool refuse(const QString& text)
{
    message_box(MSG_INFORMATION, "Read IRC", text.toStdString(), MSG_OK);
    return false;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ReactionPath", text);
}

bool contains(const std::string& line, const char* what)
{
    return line.find(what) != std::string::npos;
}

// The integer between the first "[" and the first "]"; -1 when there is none.
int bracket_count(const std::string& line)
{
    // "[12]" gives 12. The -1 for a missing or unreadable count fails the callers' checks as well,
    // so they need no separate test.
    const std::size_t open = line.find('['), close = line.find(']');
    int n = -1;
    if (open == std::string::npos || close == std::string::npos || close < open ||
        !leading_int(line.substr(open + 1, close - open - 1), n))
        return -1;
    return n;
}

// The number behind the first "=", written with D or E exponents.
bool number_after_equals(std::string line, double& value)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    line = line.substr(eq + 1);
    // Stream-style parsing does not know the D exponent: "-0.15D+03" becomes "-0.15E+03", which is
    // -150.
    std::replace(line.begin(), line.end(), 'D', 'E');
    const std::vector<std::string> w = white_words(line);
    return !w.empty() && leading_double(w[0], value);
}

bool read_xyz(std::istream& in, double xyz[3])
{
    std::string line;
    if (!my_getline(in, line))
        return false;
    const std::vector<std::string> w = white_words(line);
    return w.size() >= 3 && leading_double(w[0], xyz[0]) && leading_double(w[1], xyz[1]) &&
           leading_double(w[2], xyz[2]);
}

// The symbol as the model's atom maker reads it names an element.
bool known_symbol(std::string symbol)
{
    // Only the second letter of a two-letter symbol is lowered, so "CL" is looked up as "Cl". "Lp"
    // is accepted without a lookup.
    if (symbol.size() == 2)
        symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
    int number = 0, mmx = 0;
    double mass = 0.0;
    return symbol == "Lp" || get_element_data(symbol, &number, &mass, &mmx);
}

struct Record {
    double ref;
    double energy;
    std::vector<double> xyz;  // x, y, z per atom
};
}  // namespace

int ReactionPath::check_mopac_file(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    while (my_getline(in, line)) {
        // The first line with KEYWORDS decides, and IRC is tested before DRC, so a line with both
        // counts as IRC.
        if (contains(line, "KEYWORDS"))
            return contains(line, "IRC") ? 1 : contains(line, "DRC") ? 2 : 0;
    }
    return 0;
}

bool ReactionPath::read_mopac_irc(const std::string& path)
{
    return read_mopac(path, true);
}

bool ReactionPath::read_mopac_drc(const std::string& path)
{
    return read_mopac(path, false);
}

bool ReactionPath::read_mopac(const std::string& path, bool irc)
{
    std::ifstream in(path);
    if (!in)
        return false;
    ReactionPath read(atom);
    std::vector<std::string> symbols;
    std::vector<PathAtom> atoms;
    std::vector<Record> records;
    std::string line;
    while (my_getline(in, line)) {
        if (contains(line, "ATOM_EL")) {
            const int count = bracket_count(line);
            // Points already read hold coordinates of the first count.
            if (count < 1 || count > MAX_ATOMS || (read.mopac_atoms > 0 && count != read.mopac_atoms))
                return refuse(tr("The atom count of the MOPAC file cannot be used."));
            read.mopac_atoms = count;
            symbols.clear();
            Tokenizer words;
            for (int s = 0; s < read.mopac_atoms; ++s) {
                // Symbols stand 40 to a line, so a new line is read at s = 0, 40, 80; 41 atoms
                // take two lines. An empty token adds nothing, and the shorter list is caught by
                // the name check after the scan.
                if (s % 40 == 0) {
                    if (!my_getline(in, line))
                        return refuse(tr("The element list of the MOPAC file ends early."));
                    words.set(line, STANDARD_DELIMITERS);
                }
                const std::string symbol = words.next();
                if (!symbol.empty())
                    symbols.push_back(symbol);
            }
        } else if (contains(line, "ATOM_X_OPT")) {
            atoms.clear();
            for (int i = 0; i < read.mopac_atoms; ++i) {
                double xyz[3];
                if (!read_xyz(in, xyz))
                    return refuse(tr("The optimised coordinates of the MOPAC file end early."));
                // Every coordinate line is consumed even when symbols are short, which keeps the
                // scan in step with the file.
                if (i < static_cast<int>(symbols.size()))
                    atoms.push_back({symbols[i], xyz[0], xyz[1], xyz[2]});
            }
        } else if (contains(line, "REF_POINT")) {
            Record r{0.0, 0.0, {}};
            if (read.mopac_atoms < 1 || !number_after_equals(line, r.ref))
                return refuse(tr("A point of the MOPAC file comes before its atoms or has no number."));
            // The energy is on the POTENTIAL line; the coordinates follow the "[3N]=" line.
            bool energy = false, coordinates = false;
            // The energy must come before the coordinates, because the loop ends at the coordinate
            // heading. Meeting the next REF_POINT first leaves the point incomplete, and it is
            // refused below.
            while (!coordinates && my_getline(in, line)) {
                if (contains(line, "REF_POINT"))
                    break;
                Tokenizer words(line, STANDARD_DELIMITERS);
                if (words.next() == "POTENTIAL") {
                    energy = number_after_equals(line, r.energy);
                    if (!energy)
                        return refuse(tr("The energy of a point of the MOPAC file cannot be read."));
                } else if (contains(line, "]=")) {
                    // For 3 atoms the heading must state 9 coordinates.
                    if (bracket_count(line) != 3 * read.mopac_atoms)
                        return refuse(tr("A point of the MOPAC file holds coordinates of another atom count."));
                    coordinates = true;
                }
            }
            if (!energy || !coordinates)
                return refuse(tr("A point of the MOPAC file ends before its energy and coordinates."));
            for (int i = 0; i < read.mopac_atoms; ++i) {
                double xyz[3];
                if (!read_xyz(in, xyz))
                    return refuse(tr("The coordinates of a point of the MOPAC file end early."));
                r.xyz.insert(r.xyz.end(), xyz, xyz + 3);
            }
            records.push_back(std::move(r));
        }
    }
    if (records.empty())
        return refuse(tr("The MOPAC file holds no points of a path."));
    if (atoms.empty()) {
        // No optimised geometry (a DRC run): the atoms stand where the path starts.
        for (int i = 0; i < read.mopac_atoms && i < static_cast<int>(symbols.size()); ++i)
            atoms.push_back({symbols[i], records[0].xyz[3 * i], records[0].xyz[3 * i + 1], records[0].xyz[3 * i + 2]});
    }
    // The count must match as well as the names, since mopac_frame writes one position per atom.
    bool named = static_cast<int>(atoms.size()) == read.mopac_atoms;
    for (const PathAtom& a : atoms)
        named = named && known_symbol(a.symbol);
    if (!named)
        return refuse(tr("The element list of the MOPAC file does not name every atom."));

    // Points numbered 0, 1, 2, ... form one branch in file order. Otherwise
    // each point numbered 1.0 starts a branch: the first is shown backwards
    // to its start, then the second from the point after its start.
    std::vector<const Record*> order;
    bool rising = true;
    // Equal neighbouring numbers still count as rising.
    for (std::size_t i = 1; i < records.size(); ++i)
        rising = rising && records[i].ref >= records[i - 1].ref;
    if (!irc || rising) {
        for (const Record& r : records)
            order.push_back(&r);
    } else {
        // The lists point into records, which must not grow or be reordered from here on.
        std::vector<const Record*> first, second;
        int k = 0;
        for (const Record& r : records) {
            // Numbers 1, 2, 3, 1, 2, 3 put the first three records into first and the rest into
            // second. Shown are then 3, 2, 1 of the first branch and 2, 3 of the second.
            k += r.ref == 1.0;
            (k == 1 ? first : second).push_back(&r);
        }
        order.assign(first.rbegin(), first.rend());
        // The second branch loses its starting point only when both branches exist, so a lone
        // branch is shown in full.
        order.insert(order.end(), second.begin() + (first.empty() || second.empty() ? 0 : 1), second.end());
    }
    const int n = static_cast<int>(order.size());
    if (static_cast<long long>(n) * read.mopac_atoms * 3 > MAX_VALUES)
        return refuse(tr("The MOPAC file holds more points than can be read."));
    for (int j = 0; j < n; ++j) {
        read.path_energy.push_back(order[j]->energy);
        // The coordinate is not taken from the file but is the even position j / n: four points
        // get 0, 0.25, 0.5 and 0.75.
        read.path_coord.push_back(static_cast<double>(j) / n);
        for (int i = 0; i < read.mopac_atoms; ++i) {
            read.path_x.push_back(order[j]->xyz[3 * i]);
            read.path_y.push_back(order[j]->xyz[3 * i + 1]);
            read.path_z.push_back(order[j]->xyz[3 * i + 2]);
        }
    }
    read.mopac_points = n;
    read.nframes = n;
    take(std::move(read), atoms);
    return true;
}
