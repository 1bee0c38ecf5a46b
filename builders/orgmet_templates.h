#ifndef QUARVEX_ORGMET_TEMPLATES_H
#define QUARVEX_ORGMET_TEMPLATES_H

// The 16 organometallic and boron fragments of the organometallic palette,
// kept as atom lines of the native structure format: metals by element
// symbol, every other atom by its MMX type, coordination bonds of order 9.

#include "builders/template_text.h"

#include <array>

class Atom;
class Parameters;

// The texts f1_dat ... f16_dat, number 1 first (written by
// tools/make_orgmet.py).
extern const std::array<TemplateText, 16> orgmet_texts;

// Reads one text in that layout as a new molecule.
void read_orgmet_text(const TemplateText& text, Atom* atom, Parameters* parameters);

// Adds fragment n (1 to 16) to the model as a new molecule, beside the atoms
// already there; `parameters` names the element of each MMX type. Bonds are
// made after all atoms of the fragment, in the order of its lines; any other
// n adds nothing.
void read_orgmet_data(int n, Atom* atom, Parameters* parameters);

#endif
