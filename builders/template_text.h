#ifndef QUARVEX_TEMPLATE_TEXT_H
#define QUARVEX_TEMPLATE_TEXT_H

// The built-in templates of the builders: constant molfile texts, one line
// per string, and the reading that every template reader shares.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Atom;

struct TemplateText {
    const char* const* lines;
    std::size_t count;
};

// Block reading: opens a new molecule and makes the text's atoms and bonds
// after the atoms already in the model. Returns the index of the line after
// the bond block ("M  END"), where property lines may follow; a text whose
// counts promise more lines than it holds adds nothing and returns 0.
std::size_t read_template_block(const TemplateText& text, Atom* model);

// A property key of the amino-acid and sugar texts and the flag bit it sets.
struct TemplateMark {
    const char* key;
    int bit;
};

// Property lines: from line `from` up to "$$$$", each line of a word and a
// number ("CT 7") as (key, k) in text order; other lines are passed over.
std::vector<std::pair<std::string, int>> template_properties(const TemplateText& text, std::size_t from);

// Each property line whose key is one of `marks` sets that key's bit on atom
// first + k (k counts the text's atoms from 0); atoms outside the model are
// passed over.
void read_template_marks(const TemplateText& text, std::size_t from, Atom* model, int first,
                         const std::vector<TemplateMark>& marks);

// The lowest-numbered atom of the model carrying `bit` at or after atom
// `from`; -1 when none does.
int first_marked_atom(const Atom& model, int bit, int from = 0);

// Finishing: types the whole model, sets the new molecule beside the others
// when `place`, runs `join` (a reader's joining step, may be empty), then
// rebuilds the bond lists and re-centres the model with its view box.
void finish_template(Atom* model, bool place, const std::function<void()>& join = {});

#endif
