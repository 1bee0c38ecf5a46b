#ifndef QUARVEX_TEMPLATE_TEXT_H
#define QUARVEX_TEMPLATE_TEXT_H

// The built-in templates of the builders: constant molfile texts, one line
// per string, and the reading that every template reader shares.

#include <cstddef>
#include <functional>
#include <string>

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

// Finishing: types the whole model, sets the new molecule beside the others
// when `place`, runs `join` (a reader's joining step, may be empty), then
// rebuilds the bond lists and re-centres the model with its view box.
void finish_template(Atom* model, bool place, const std::function<void()>& join = {});

#endif
