#ifndef QUARVEX_DATADIR_H
#define QUARVEX_DATADIR_H

#include <string>

// The program's data directory: the application's own directory plus "/doc".
// Parameter files, templates and help pages are read from there.
std::string data_directory();

#endif
