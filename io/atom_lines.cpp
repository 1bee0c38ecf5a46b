/*
 * Turns the atom lines of a coordinate file into atoms of the model in two stages. Parsing only
 * fills an AtomLines with symbols, positions and a possible error; the second stage looks at that
 * error before it touches the model, so a file cut short adds nothing. Symbols that yield no atom
 * are gathered and reported in one box. The write helper goes the other way, from one model atom
 * to text.
 */
#include "io/atom_lines.h"

#include "io/coordinate_width.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <iomanip>

AtomLines read_atom_lines(std::istream& in, int count, const std::string& delimiters, std::size_t symbol_word)
{
    AtomLines r;
    std::string line;
    // A count of zero or less reads nothing and gives an empty list without an error.
    for (int k = 0; k < count; ++k) {
        if (!my_getline(in, line)) {
            r.error = "the file ends after " + std::to_string(k) + " of its " + std::to_string(count) +
                      " atom lines";
            return r;
        }
        const std::vector<std::string> words = Tokenizer(line, delimiters).split();
        FileAtom a;
        double* xyz[3] = {&a.x, &a.y, &a.z};
        // The symbol and three words after it must exist: with symbol_word 1, at least 5 words.
        // Further words are ignored.
        bool numbers = words.size() > symbol_word + 3;
        for (std::size_t c = 0; numbers && c < 3; ++c)
            numbers = token_double(words[symbol_word + 1 + c], *xyz[c]);
        if (!numbers) {
            r.error = "atom line " + std::to_string(k + 1) + " has no x, y and z:\n" + line;
            return r;
        }
        a.symbol = words[symbol_word];
        r.atoms.push_back(a);
    }
    return r;
}

bool skip_lines(std::istream& in, int count)
{
    std::string line;
    for (int k = 0; k < count; ++k) {
        if (!my_getline(in, line))
            return false;
    }
    return true;
}

void refuse_structure(const std::string& box, const std::string& filename, int n, const std::string& error)
{
    message_box(MSG_WARNING, box,
                "Structure " + std::to_string(n < 1 ? 1 : n) + " of " + filename + " cannot be read: " + error +
                    "\nThe current structure is unchanged.");
}

void take_atom_lines(Atom& atom, const AtomLines& lines, const std::string& title, const std::string& box,
                     const std::string& filename, int n)
{
    if (!lines.error.empty()) {
        refuse_structure(box, filename, n, lines.error);
        return;
    }
    if (!title.empty())
        atom.set_struct_title(title);
    const int first = atom.get_natom();
    HydrogenIsotopes isotopes;
    std::vector<std::string> unknown;
    for (std::size_t k = 0; k < lines.atoms.size(); ++k) {
        const FileAtom& a = lines.atoms[k];
        const int before = atom.get_natom();
        // A result equal to the earlier count means no atom was added; k = 4 is then listed as
        // "atom 5".
        if (atom.make_atom(isotopes.plain(a.symbol), a.x, a.y, a.z) == before)
            unknown.push_back("atom " + std::to_string(k + 1) + ": " + a.symbol);
    }
    // Starting at first leaves atoms that were already in the model out of the bonding.
    atom.mopaco(first, atom.get_natom());
    isotopes.note(box, filename);
    report_left_out(box, filename, unknown);
}

void report_left_out(const std::string& box, const std::string& filename, const std::vector<std::string>& atoms)
{
    if (atoms.empty())
        return;
    std::string text = std::to_string(atoms.size()) + (atoms.size() == 1 ? " atom" : " atoms") + " of " + filename +
                       (atoms.size() == 1 ? " names" : " name") + " no element and " +
                       (atoms.size() == 1 ? "was" : "were") + " left out:";
    // For 12 atoms the heading says 12, ten are listed and the dots stand for the last two.
    for (std::size_t k = 0; k < atoms.size() && k < 10; ++k)
        text += "\n" + atoms[k];
    if (atoms.size() > 10)
        text += "\n...";
    message_box(MSG_WARNING, box, text);
}

void write_symbol_and_coordinates(std::ostream& out, const Atom& atom, int i, int symbol_width, int width,
                                  int decimals)
{
    // setw holds for the symbol alone, so coordinate_field gets the width itself.
    out << std::setw(symbol_width) << get_element_name(atom.get_atomnum(i));
    const Eigen::Vector3d r = written_position(atom, i);
    for (const double c : {r.x(), r.y(), r.z()})
        out << coordinate_field(c, width, decimals);
}
