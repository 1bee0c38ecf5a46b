#ifndef QUARVEX_BATCH_SET_H
#define QUARVEX_BATCH_SET_H

// Compacts a batch conformer set to the conformers whose flag is set, in
// their order, through a temporary copy, so that the set itself (and every
// holder of its pointer) keeps its identity. Job data, atoms and bonds stay;
// of the modes, those the control file carries (0 to 3N - 7) are kept. A
// missing flag counts as not set; with every flag set nothing changes.

#include <array>
#include <deque>
#include <functional>
#include <vector>

class gControl;

void compact_batch_set(gControl& set, const std::deque<bool>& keep);

// The conformers of a batch that are not minima or repeat another lose
// their flag (one per conformer). A saddle point has a mode among 0 to
// 3N - 7 below -1 cm-1 (imaginary frequencies are printed negative).
void drop_saddle_points(const gControl& set, std::deque<bool>& use);

// One row of x, y, z per atom of a conformer.
using ConformerCoords = std::vector<std::array<double, 3>>;
// A later conformer whose QM energy lies within 1e-4 hartree of a flagged
// earlier one is compared with it by `same` (non-zero: one structure) and
// loses its flag when they are the same; a conformer without its flag
// takes no part in further comparisons.
void drop_duplicates(const gControl& set, std::deque<bool>& use,
                     const std::function<int(ConformerCoords&, ConformerCoords&)>& same);

#endif
