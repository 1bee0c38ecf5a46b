#ifndef QUARVEX_RING_TEMPLATES_H
#define QUARVEX_RING_TEMPLATES_H

// The 32 ring systems of the ring palette (cycloalkanes, aromatics, C60,
// bicycles, decalins, steroids, indole, adamantane, twistane), numbered 1 to
// 32 as its buttons are.

#include "builders/template_text.h"

#include <array>

class Atom;

// The ring texts, number 1 first (written by tools/make_templates.py).
extern const std::array<TemplateText, 32> ring_texts;

// Adds ring `number` with all its hydrogens to the model as a new molecule,
// beside the atoms already there; any other number adds nothing.
void read_ring_data(int number, Atom* model);

#endif
