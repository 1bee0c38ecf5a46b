#ifndef QUARVEX_BATCH_SET_H
#define QUARVEX_BATCH_SET_H

// Compacts a batch conformer set to the conformers whose flag is set, in
// their order, through a temporary copy, so that the set itself (and every
// holder of its pointer) keeps its identity. Job data, atoms and bonds stay;
// of the modes, those the control file carries (0 to 3N - 7) are kept. A
// missing flag counts as not set; with every flag set nothing changes.

#include <deque>

class gControl;

void compact_batch_set(gControl& set, const std::deque<bool>& keep);

#endif
