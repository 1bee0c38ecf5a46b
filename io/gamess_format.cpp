#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"

#include <QFile>
#include <QString>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// GAMESS input files: the groups that the set-up dialog composes, then the
// $DATA group with the Cartesian coordinates in angstrom.

namespace {
const char* const INPUT_BOX = "Gamess Input";
}  // namespace

void Finfo::write_gamess(std::string file, Atom* model, QString control, QString system, QString basis,
                         QString guess, QString solvent, QString other, QString title)
{
    // Lone pairs are not atoms to GAMESS; the model keeps them.
    const WrittenAtoms written(*model);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << " $CONTRL " << control.toStdString() << " COORD=UNIQUE $END\n";
    if (system.isEmpty())
        out << " $SYSTEM mwords=200  $END\n";
    else
        out << " $SYSTEM " << system.toStdString() << " $END\n";
    out << " $BASIS " << basis.toStdString() << " $END\n";
    if (!guess.isEmpty())
        out << " $GUESS " << guess.toStdString() << "$END\n";
    if (!solvent.isEmpty())
        out << " $PCM " << solvent.toStdString() << " $END\n";
    if (!other.isEmpty())
        out << " $" << other.toStdString() << " $END\n";
    out << " $DATA \n" << title.toStdString() << "\n Cn 1 \n\n";
    // Six significant digits in the general notation, as %g writes them.
    out.precision(6);
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        const int z = model->get_atomnum(i);
        const Eigen::Vector3d r = written_position(*model, i);
        out << get_element_name(z) << " " << static_cast<double>(z) << " " << r.x() << " " << r.y() << " " << r.z()
            << " \n";
    }
    out << "$END \n";
    save_text(file, out.str(), get_append());
}

void Finfo::read_gamess_input(std::string file)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_note("Error opening gamess input file " + file);
        return;
    }
    std::string line;
    bool found = false;
    while (!found && my_getline(in, line))
        found = holds(line, "$DATA");
    if (!found) {
        refuse_structure(INPUT_BOX, file, 1, "the file holds no $DATA group.");
        return;
    }
    // The title and the point group; the blank line after a group such as
    // "Cn 1" only when it is there, so that "C1" followed at once by the
    // first atom keeps that atom. The group closes with $END: a file that
    // ends first was cut inside it.
    my_getline(in, line);
    my_getline(in, line);
    bool pending = false;
    if (my_getline(in, line))
        pending = !qm_tokens(line).empty();
    std::vector<FileAtom> group;
    bool closed = false;
    std::string damaged;
    HydrogenIsotopes isotopes;
    while (!closed && (pending || my_getline(in, line))) {
        pending = false;
        closed = holds(line, "$END");
        const std::vector<std::string> t = qm_tokens(line);
        if (closed || t.size() < 5)
            continue;
        // The nuclear charge names the element; the label is free text.
        FileAtom a;
        double charge = 0.0;
        if (!token_double(t[1], charge) || !token_double(t[2], a.x) || !token_double(t[3], a.y) ||
            !token_double(t[4], a.z)) {
            if (damaged.empty())
                damaged = line;
            continue;
        }
        // A charge beyond the elements names none (and is never cast to int).
        a.symbol = charge >= 0.5 && charge < 200.0 ? qm_element(static_cast<int>(charge + 0.5)) : "";
        if (a.symbol.empty())
            a.symbol = isotopes.plain(label_element(t[0]));
        group.push_back(a);
    }
    if (!damaged.empty()) {
        refuse_structure(INPUT_BOX, file, 1, "this line of its $DATA group holds a value that is no number:\n" +
                                                 damaged);
        return;
    }
    if (!closed) {
        refuse_structure(INPUT_BOX, file, 1,
                         "the file ends inside its $DATA group, after " + std::to_string(group.size()) +
                             " atoms, without its $END.");
        return;
    }
    const int before = atom->get_natom();
    std::vector<std::string> left_out;
    for (std::size_t k = 0; k < group.size(); ++k) {
        const FileAtom& a = group[k];
        const int made = atom->get_natom();
        if (atom->make_atom(a.symbol, a.x, a.y, a.z) == made)
            left_out.push_back("atom " + std::to_string(k + 1) + " of the $DATA group");
    }
    atom->mopaco(before, atom->get_natom());
    isotopes.note(INPUT_BOX, file);
    report_left_out(INPUT_BOX, file, left_out);
}
