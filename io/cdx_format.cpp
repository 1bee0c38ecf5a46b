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
    ChemdrawCDX drawing(in, atom, &status);
    if (status == 1) {
        message_box(MSG_WARNING, "ChemDraw File", "Error Read ChemDraw Binary - Invalid file no Chemdraw Header");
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
