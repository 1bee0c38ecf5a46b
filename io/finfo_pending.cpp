#include "io/finfo.h"

// Readers and writers whose formats are not built yet. Each reads or writes
// nothing and returns its failure value; its format's own file replaces it.

void Finfo::read_mopac(std::string, int) {}      // reads nothing yet
void Finfo::read_arcfile(std::string, int) {}    // reads nothing yet
void Finfo::read_auxfile(std::string, int) {}    // reads nothing yet
void Finfo::read_mopac_log(std::string, int) {}  // reads nothing yet
void Finfo::write_mopac(std::string, Atom*, std::string, std::string, std::string, bool) {}  // writes nothing yet

void Finfo::read_gausslog_batch(std::string, gControl*, int) {}  // reads nothing yet

