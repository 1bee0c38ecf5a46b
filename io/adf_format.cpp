#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/messages.h"

#include <QFile>
#include <fstream>
#include <string>
#include <vector>

// ADF output: the geometry of the n-th "Coordinates (Cartesian)" table,
// whose atom lines give the element label and the position in bohr and in
// angstrom.

namespace {
const char* const BOX = "Read ADF Output";
}

void Finfo::read_adf(std::string file, int n)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_box(MSG_INFORMATION, BOX, "Error opening ADF Output File: " + file);
        return;
    }
    std::string line;
    int seen = 0;
    bool taken = false;
    while (!taken && my_getline(in, line))
        if (holds(line, "Coordinates (Cartesian)"))
            taken = ++seen >= n;
    if (seen == 0) {
        message_box(MSG_INFORMATION, BOX, "No structure found in ADF file " + file);
        return;
    }
    AtomLines table;
    if (taken) {
        // The table closes with its first line of another shape; a file that
        // ends first, or inside that line (a cut atom line or rule: ADF
        // writes more after every table), was cut short.
        bool closed = false;
        for (bool whole = skip_lines(in, 5); whole && !closed && my_getline(in, line);) {
            const std::vector<std::string> t = qm_tokens(line);
            closed = t.size() != 11;
            if (!closed)
                table.atoms.push_back({t[1].substr(0, t[1].find('.')), token_double_or_zero(t[5]), token_double_or_zero(t[6]),
                                       token_double_or_zero(t[7])});
        }
        if (!closed || in.eof())
            table.error = "the file ends inside its coordinate table " + std::to_string(n) +
                          " (\"Coordinates (Cartesian)\").";
    }
    take_atom_lines(*atom, table, "", BOX, file, n);
    if (table.error.empty())
        atom->centerMolecule();
}
