#ifndef QUARVEX_SD_MOLECULES_H
#define QUARVEX_SD_MOLECULES_H

// Molecules of an SD file for the perception tables, read one at a time
// into a fresh model as the reference checks read them.

#include <functional>
#include <string>

class Atom;

// Calls visit with each molecule in file order; returns how many there were.
int for_each_molecule(const std::string& file,
                      const std::function<void(const std::string& name, Atom& m)>& visit);

#endif
