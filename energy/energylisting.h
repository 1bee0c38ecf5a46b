#ifndef QUARVEX_ENERGYLISTING_H
#define QUARVEX_ENERGYLISTING_H

// The listing of one energy term appended to the output log: an empty line,
// a title and a column header, then one line per interaction: a tag, each
// atom as its element symbol (width 2) and 1-based number (width 3), the
// values in fixed notation with 3 decimals in width 8, " = " and the energy.
// Every line is flushed as it is written.

#include <fstream>
#include <initializer_list>
#include <string>

class Atom;

class EnergyListing {
public:
    // Opens the log for appending; nothing is written when it cannot be opened.
    EnergyListing(const std::string& logname, const Atom* atom);

    bool is_open() const { return out.is_open(); }
    // The empty line, the title and the header.
    void begin(const std::string& title, const std::string& header);
    // A whole line: tag, atoms, values and energy.
    void line(const std::string& tag, std::initializer_list<int> atoms,
              std::initializer_list<double> values, double energy);

    // A line in pieces, for terms that separate their values.
    void atoms(const std::string& tag, std::initializer_list<int> atoms);
    // The same with the text that follows each atom's number given.
    void atoms(const std::string& tag, std::initializer_list<int> atoms,
               std::initializer_list<const char*> after);
    void values(std::initializer_list<double> values);
    void text(const std::string& t) { out << t; }
    // " = " and the energy in width 8 with the given decimals; the line ends.
    void energy(double e, int decimals = 3);

private:
    // Element symbol in width 2, "(" and the 1-based number in width 3.
    void label(int i);

    std::ofstream out;
    const Atom* atom;
};

#endif
