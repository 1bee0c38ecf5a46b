#ifndef QUARVEX_SUGAR_TEMPLATES_H
#define QUARVEX_SUGAR_TEMPLATES_H

// The sugar palette's carbohydrates (1 to 25; 9 to 16 as alpha and beta
// anomers) and the building of glycoside chains on them.

#include "builders/template_text.h"

#include <array>

class Atom;

// The 33 texts in palette order, the beta text after the alpha one of
// numbers 9 to 16 (written by tools/make_templates.py).
extern const std::array<TemplateText, 33> sugar_texts;

// The text of palette number `number` with anomer code 11 (alpha) or 12
// (beta); nullptr for a number outside 1 to 25 or, for 9 to 16, another code.
const TemplateText* sugar_text(int number, int anomer);

// Adds sugar `number` as a new molecule. With `connect` 1 the unit added
// before it is joined by its anomeric carbon to the new unit's O4, or to O2,
// O3 or O6 for `linkage` 2, 3 or 6; the anomer code also sets the two
// glycosidic torsions. A unit that is not joined goes beside the others.
void read_sugar_data(int number, Atom* model, int connect, int anomer, int linkage);

#endif
