/*
 * Turns a fragment's stored text into the atoms and bonds of a new molecule. read_orgmet_data
 * picks the text by number and hands it to read_orgmet_text, which takes the atom count from the
 * second line and makes an atom from each "AT" line it meets from the fifth line on. read_records
 * then reads the rest of that line, setting metal marks at once but putting bonds aside. The bonds
 * are made after the last atom; typing, bond generation and the initial transform follow, once the
 * molecule is whole.
 */
#include "builders/orgmet_templates.h"

#include "forcefield/parameters.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/tokenizer.h"
#include "perception/atomtyper.h"

#include <string>
#include <vector>

namespace {

struct PendingBond {
    int from;
    int to;
    int order;
};

// The metal electron marks of an "M" record. A first value of 2 sets both
// bits of the pair, as the second value does.
int metal_marks(int first, int second, bool has_second)
{
    // The first value picks from bits 0x10 and 0x20, the second from 0x40 and 0x80: values 2 and 1
    // give 0x30 | 0x80 = 0xB0. A value outside 0 to 2 adds no bit.
    int bits = 0;
    if (first == 0 || first == 2)
        bits |= 0x10;
    if (first == 1 || first == 2)
        bits |= 0x20;
    if (has_second) {
        if (second == 0 || second == 2)
            bits |= 0x40;
        if (second == 1 || second == 2)
            bits |= 0x80;
    }
    return bits;
}

// Reads one atom line's records after the coordinates; bonds to later atoms
// are collected, not made, since the partner does not exist yet.
void read_records(Tokenizer& words, Atom* atom, int self, int natom0, std::vector<PendingBond>& bonds)
{
    std::string key = words.next();
    for (;;) {
        if (key == "B") {
            int partner = 0;
            key = words.next();
            if (!leading_int(key, partner))
                continue;
            for (;;) {
                int order = int_or_zero(words.next());
                // Partners are numbered from 1 within the text: with 10 atoms in the model
                // beforehand, partner 3 is index 12. A bond listed on both its atoms is kept only
                // from the lower one, so it is made once.
                int index = partner + natom0 - 1;
                if (index > self)
                    bonds.push_back({self, index, order});
                key = words.next();
                if (!leading_int(key, partner))
                    break;
            }
        } else if (key == "S" || key == "C" || key == "R") {
            words.next();
            key = words.next();
        } else if (key == "M") {
            int first = int_or_zero(words.next());
            int second = 0;
            key = words.next();
            // The second value is optional. A word that is no number is already the key of the
            // next record and must not be skipped.
            bool has_second = leading_int(key, second);
            atom->set_flags(self, metal_marks(first, second, has_second));
            if (has_second)
                key = words.next();
        } else {
            return;
        }
    }
}

}  // namespace

void read_orgmet_data(int n, Atom* atom, Parameters* parameters)
{
    if (n >= 1 && n <= static_cast<int>(orgmet_texts.size()))
        read_orgmet_text(orgmet_texts[n - 1], atom, parameters);
}

void read_orgmet_text(const TemplateText& text, Atom* atom, Parameters* parameters)
{
    if (text.count < 2)
        return;
    const int natom0 = atom->get_natom();
    atom->increment_molecule();
    const std::string title = text.lines[0];
    if (title.size() > 4 && natom0 == 0)
        atom->set_struct_title(title.substr(4));
    Tokenizer head(text.lines[1], STANDARD_DELIMITERS);
    head.next();
    const int count = int_or_zero(head.next());
    std::vector<PendingBond> bonds;
    // The count may promise more atom lines than the text holds; the second test ends the loop at
    // the text's last line.
    for (int k = 0; k < count && 4 + static_cast<std::size_t>(k) < text.count; ++k) {
        Tokenizer words(text.lines[4 + k], STANDARD_DELIMITERS);
        if (words.next() != "AT")
            continue;
        words.next();
        const std::string kind = words.next();
        int type = 0;
        if (!leading_int(kind, type))
            type = 0;
        const double x = double_or_zero(words.next());
        const double y = double_or_zero(words.next());
        const double z = double_or_zero(words.next());
        int made;
        if (type != 0) {
            const std::string symbol = type == 20 ? "LP" : parameters->atom_k->get_typename(type, Field::MMX);
            made = atom->make_typed_atom(type, Field::MMX, x, y, z, symbol);
        } else {
            made = atom->make_atom(kind, x, y, z);
        }
        read_records(words, atom, made - 1, natom0, bonds);
    }
    const int natom = atom->get_natom();
    for (const PendingBond& b : bonds) {
        if (b.to >= natom)
            continue;
        make_read_bond(*atom, b.from, b.to, b.order);
    }
    atom->atomtyper->type();
    if (natom0 > 0)
        atom->substr_scale();
    atom->generate_bonds();
    atom->initialTransform();
}
