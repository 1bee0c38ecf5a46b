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

void Finfo::read_adf(std::string file, int n)
{
    const int before = atom->get_natom();
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_box(MSG_INFORMATION, "Read ADF Output", "Error opening ADF Output File: " + file);
        return;
    }
    std::string line;
    int seen = 0;
    bool taken = false;
    while (!taken && my_getline(in, line))
        if (holds(line, "Coordinates (Cartesian)"))
            taken = ++seen >= n;
    if (seen == 0) {
        message_box(MSG_INFORMATION, "Read ADF Output", "No structure found in ADF file " + file);
        return;
    }
    if (taken) {
        skip_lines(in, 5);
        while (my_getline(in, line)) {
            const std::vector<std::string> t = qm_tokens(line);
            if (t.size() != 11)
                break;
            atom->make_atom(t[1].substr(0, t[1].find('.')), double_or_zero(t[5]), double_or_zero(t[6]),
                            double_or_zero(t[7]));
        }
    }
    atom->mopaco(before, atom->get_natom());
    atom->centerMolecule();
}
