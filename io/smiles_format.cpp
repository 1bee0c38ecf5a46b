#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/readsmiles.h"
#include "io/record_index.h"
#include "io/save_text.h"
#include "io/writesmiles.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/messages.h"

#include <QFile>
#include <fstream>
#include <string>
#include <vector>

// SMILES files: one line per structure, the SMILES text, a blank and the
// title. Lone pairs are left out of the line and stay in the model.

void Finfo::write_smiles(std::string filename)
{
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->clear_flags(i, SMILES_MARK);
    WriteSmiles writer(WriteSmiles::written_atoms(*atom), atom, parameters);
    std::string text;
    if (!writer.new_smiles(text)) {
        message_box(MSG_WARNING, "Smiles File",
                    "The structure could not be written as SMILES; " + filename + " is unchanged.");
        return;
    }
    save_text(filename, text + " " + atom->get_struct_title() + "\n", get_append());
}

// Structure n is line n of the file.
void Finfo::read_smiles(std::string filename, int n)
{
    const std::string path = QFile::encodeName(QString::fromStdString(filename)).toStdString();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message_box(MSG_WARNING, "Smiles File", filename + " could not be opened; nothing was read.");
        return;
    }
    std::string line;
    const long offset = RecordIndex::offset(path, in, n, [](const char*, const char*) { return true; });
    if (offset < 0 || !in.seekg(offset) || !my_getline(in, line))
        line.clear();
    const ReadSmiles reader(atom, parameters, line);
    const std::string structure = "Structure " + std::to_string(n < 1 ? 1 : n) + " of " + filename;
    if (!reader.error().empty()) {
        message_box(MSG_WARNING, "Smiles File",
                    structure + " could not be read: " + reader.error() + ".\nThe model is unchanged.");
        return;
    }
    std::string notes;
    if (!reader.incomplete().empty())
        notes = structure + " is incomplete: " + reader.incomplete() + ".\nIt was read as far as it goes.";
    if (!reader.isotope_label().empty()) {
        // A label may be all that tells two neighbours of a centre apart.
        const bool marked = line.substr(0, line.find_first_of(" \t")).find('@') != std::string::npos;
        notes += (notes.empty() ? structure : "\nIt") + " holds the isotope label " + reader.isotope_label() +
                 ", read as the common element: the model keeps no isotopes." +
                 (marked ? " A stereocentre that only isotope labels make loses its mark." : "");
    }
    if (!notes.empty())
        message_box(MSG_WARNING, "Smiles File", notes);
}
