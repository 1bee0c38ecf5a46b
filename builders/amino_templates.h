#ifndef QUARVEX_AMINO_TEMPLATES_H
#define QUARVEX_AMINO_TEMPLATES_H

// The amino-acid palette's residues (1 to 24) and terminal caps (25 acetyl,
// 26 formyl, 27 N-methyl amide, 28 amide), and the peptide building on them.

#include "builders/template_text.h"

#include <array>

class Atom;

// The texts, number 1 first (written by tools/make_templates.py).
extern const std::array<TemplateText, 28> amino_texts;

// Adds residue or cap `number` as a new molecule. A residue with `connect` 1
// is joined by a peptide bond to the chain's free carboxyl end, a cap always
// to the matching free end when there is one; the conformation code (-1, or
// 0 helix, 1 strand, 2 and 3 turns) sets the backbone torsions of the join.
// A residue or cap that is not joined goes beside the other molecules. Any
// other number adds nothing.
void read_amino_data(int number, Atom* model, int connect, int code);

#endif
