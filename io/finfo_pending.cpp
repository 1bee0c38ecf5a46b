#include "io/finfo.h"

// Readers and writers whose formats are not built yet. Each reads or writes
// nothing and returns its failure value; its format's own file replaces it.

void Finfo::read_gausjob(std::string, int) {}    // reads nothing yet
void Finfo::read_mopac(std::string, int) {}      // reads nothing yet
void Finfo::read_arcfile(std::string, int) {}    // reads nothing yet
void Finfo::read_auxfile(std::string, int) {}    // reads nothing yet
void Finfo::read_mopac_log(std::string, int) {}  // reads nothing yet
void Finfo::read_gamess_input(std::string) {}    // reads nothing yet
void Finfo::read_gamess(std::string, int) {}     // reads nothing yet
void Finfo::read_nwchem_input(std::string) {}    // reads nothing yet
void Finfo::read_nwchem_output(std::string, int) {}  // reads nothing yet
void Finfo::read_turbomole(std::string, int) {}  // reads nothing yet
void Finfo::read_tm_vib(std::string) {}          // reads nothing yet
void Finfo::read_adf(std::string, int) {}        // reads nothing yet
void Finfo::read_vib(std::string) {}             // reads nothing yet
void Finfo::write_gauss(std::string, Atom*) {}   // writes nothing yet
void Finfo::gaus_zmat(std::string, Atom*) {}     // writes nothing yet
void Finfo::write_mopac(std::string, Atom*, std::string, std::string, std::string, bool) {}  // writes nothing yet
void Finfo::write_gamess(std::string, Atom*, QString, QString, QString, QString, QString, QString,
                         QString) {}  // writes nothing yet
void Finfo::write_nwchem(std::string, Atom*, QString, QString, int, int, int) {}  // writes nothing yet

void Finfo::read_gaussjob(std::string, gControl*) {}             // reads nothing yet
void Finfo::write_gaussjob(std::string, gControl*) {}            // writes nothing yet
void Finfo::read_gausslog_batch(std::string, gControl*, int) {}  // reads nothing yet

void Finfo::read_cif(std::string, int) {}  // reads nothing yet
