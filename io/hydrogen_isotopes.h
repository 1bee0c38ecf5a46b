#ifndef QUARVEX_HYDROGEN_ISOTOPES_H
#define QUARVEX_HYDROGEN_ISOTOPES_H

// Deuterium and tritium are hydrogen to the model, which keeps no isotopes
// (as gemmi, RDKit and Open Babel read them, hydrogen with a mass). A reader
// passes the element symbols of a file through plain() and, once the file is
// read, tells the user how many atoms it read so.

#include <string>

class HydrogenIsotopes {
public:
    // "H" for "D" and "T" (either case), which are counted; any other
    // symbol as it is.
    std::string plain(const std::string& symbol);
    int count() const { return isotopes; }
    // One box, titled `box`, naming the file and the count; none when no
    // isotope was read.
    void note(const std::string& box, const std::string& filename) const;

private:
    int isotopes = 0;
};

#endif
