#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <QFile>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// Tinker coordinate files: a header with the atom count and the title, then
// per atom its serial, element symbol, coordinates, atom type of the current
// force field and the serials of its partners. Reading takes the symbols and
// coordinates; bonds come from the distances and types from the typing that
// follows every read.

namespace {
// Tinker's own layout: coordinates with six decimals in twelve columns.
constexpr int TINKER_DECIMALS = 6;
constexpr int TINKER_WIDTH = 12;

// The atom count that leads the header line (0 when there is none) and the
// title after it.
int header_count(const std::string& line, std::string* title = nullptr)
{
    const std::size_t start = line.find_first_not_of(" \t");
    const std::size_t stop = start == std::string::npos ? start : line.find_first_of(" \t", start);
    int count = start == std::string::npos ? 0 : token_int_or_zero(line.substr(start, stop - start));
    if (title && stop != std::string::npos) {
        const std::size_t from = line.find_first_not_of(" \t", stop);
        if (from != std::string::npos)
            *title = line.substr(from, line.find_last_not_of(" \t") - from + 1);
    }
    return count > 0 ? count : 0;
}
}  // namespace

void Finfo::write_tinker(std::string filename)
{
    const WrittenAtoms written(*atom);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setw(6) << written.count() << "  " << atom->get_struct_title() << "\n";
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        out << std::setw(6) << k + 1;
        write_symbol_and_coordinates(out, *atom, i, 3, TINKER_WIDTH, TINKER_DECIMALS);
        out << std::setw(9) << atom->get_type(i);
        for (const Partner p : atom->partners(i)) {
            const int q = written.position(p.atom);
            if (q >= 0 && p.order != 9)
                out << std::setw(6) << q + 1;
        }
        out << "\n";
    }
    save_text(filename, out.str(), get_append());
}

void Finfo::read_tinker(std::string filename, int n)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(filename)).toStdString(), std::ios::binary);
    if (!in)
        return;
    std::string line;
    for (int k = 1; k < n && my_getline(in, line); ++k) {
        if (!skip_lines(in, header_count(line)))
            break;
    }
    std::string title;
    const int count = my_getline(in, line) ? header_count(line, &title) : 0;
    if (count == 0) {
        message_note("The Tinker file " + filename + " states no atom count");
        return;
    }
    const AtomLines lines = read_atom_lines(in, count, STANDARD_DELIMITERS, 1);
    take_atom_lines(*atom, lines, title, "Tinker File", filename, n);
}
