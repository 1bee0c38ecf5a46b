#include "io/finfo.h"
#include "io/save_text.h"
#include "io/writesmiles.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/messages.h"

#include <string>
#include <vector>

// SMILES files: one line per structure, the SMILES text, a blank and the
// title. Lone pairs are left out of the line and stay in the model.

void Finfo::write_smiles(std::string filename)
{
    const int n = atom->get_natom();
    std::vector<int> mask(n, 0);
    for (int i = 0; i < n; ++i) {
        atom->clear_flags(i, SMILES_MARK);
        mask[i] = atom->get_atomnum(i) > 1 && atom->get_atomnum(i) != 104 && atom->get_mmx_type(i) != 20;
    }
    WriteSmiles writer(mask, atom, parameters);
    std::string text;
    if (!writer.new_smiles(text)) {
        message_box(MSG_WARNING, "Smiles File",
                    "The structure could not be written as SMILES; " + filename + " is unchanged.");
        return;
    }
    save_text(filename, text + " " + atom->get_struct_title() + "\n", get_append());
}
