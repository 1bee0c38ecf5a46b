#include "io/finfo.h"

// Readers and writers whose formats are not built yet. Each reads or writes
// nothing and returns its failure value; its format's own file replaces it.

void Finfo::read_gausslog_batch(std::string, gControl*, int) {}  // reads nothing yet

