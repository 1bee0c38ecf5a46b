#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"

#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// XYZ files: a count line, a title line and one line per atom with its
// element symbol and coordinates; structures follow one another.

namespace {
const std::string WHITE_SPACE = " \t\n\v\f\r";

// Six decimals keep every coordinate to a millionth of an angstrom through
// a round trip, however far from the origin.
constexpr int XYZ_DECIMALS = 6;
constexpr int XYZ_WIDTH = 14;

int count_of(const std::string& line)
{
    const std::vector<std::string> words = white_words(line);
    const int count = words.empty() ? 0 : token_int_or_zero(words[0]);
    return count > 0 ? count : 0;
}
}  // namespace

void Finfo::write_xyz(std::string filename)
{
    const WrittenAtoms written(*atom);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setw(10) << written.count() << "\n" << atom->get_struct_title() << "\n";
    for (int k = 0; k < written.count(); ++k) {
        write_symbol_and_coordinates(out, *atom, written.atom(k), 5, XYZ_WIDTH, XYZ_DECIMALS);
        out << "\n";
    }
    save_text(filename, out.str(), get_append());
}

void Finfo::read_xyz(std::string filename, int n)
{
    std::ifstream in(filename, std::ios::binary);
    if (!in)
        return;
    std::string line;
    for (int k = 1; k < n && my_getline(in, line);) {
        const int count = count_of(line);
        if (count > 0 && !skip_lines(in, count + 1))
            break;
        ++k;
    }
    // Past the last structure, a blank line or a count of 0 there is nothing
    // to read; a count line of another kind is a damaged file.
    if (!my_getline(in, line))
        return;
    const int count = count_of(line);
    int number = 0;
    const std::vector<std::string> words = white_words(line);
    if (count == 0 && (words.empty() || (token_int(words[0], number) && number == 0)))
        return;
    std::string title;
    AtomLines lines;
    if (count == 0)
        lines.error = "its count line gives no number of atoms:\n" + line;
    else if (!my_getline(in, title))
        lines.error = "the file ends after its count line";
    else
        lines = read_atom_lines(in, count, WHITE_SPACE, 0);
    take_atom_lines(*atom, lines, title, "XYZ File", filename, n);
}
