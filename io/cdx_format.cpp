/*
 * Loads a binary ChemDraw drawing into the current model and tells the user what went wrong.
 * Constructing ChemdrawCDX does all the reading and adds atoms directly to the model; the status
 * it leaves decides whether they stay, stay with a warning, or are taken out again.
 */
#include "io/chemdrawcdx.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"

#include <QFile>
#include <fstream>

// Binary ChemDraw drawings are read; their XML form is not.

int Finfo::read_chemdrawcdx(std::string filename, int)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(filename)).toStdString(), std::ios::binary);
    if (!in)
        return 0;
    int status = 0;
    // Atoms from this index on come from the drawing, which is what lets status 3 remove them
    // alone.
    const int first = atom->get_natom();
    ChemdrawCDX drawing(in, atom, &status);
    if (status == 1) {
        message_box(MSG_WARNING, "ChemDraw File", "Error Read ChemDraw Binary - Invalid file no Chemdraw Header");
        return 0;
    }
    if (status == 3) {
        message_box(MSG_WARNING, "ChemDraw File",
                    "The ChemDraw file " + filename + " cannot be read: a node has more than " +
                        std::to_string(MAXBOND) +
                        " bonds, more than the model holds.\nThe current structure is unchanged.");
        const std::vector<std::vector<int>> named_by = atom->slot_namers();
        // With 5 atoms before and 3 read, indices 7, 6 and 5 go in that order, so those still to
        // be deleted lie below the one just removed.
        for (int i = atom->get_natom() - 1; i >= first; --i)
            atom->delete_atom(i, named_by);
        atom->reseq();
        return 0;
    }
    if (status == 2)
        message_box(MSG_WARNING, "ChemDraw File",
                    "The ChemDraw file " + filename +
                        " is damaged (it ends inside an object or nests objects too deeply); the atoms "
                        "before the damage were read.");
    atom->centerMolecule();
    return 1;
}

int Finfo::read_chemdrawcdxml(std::string, int) { return 0; }
