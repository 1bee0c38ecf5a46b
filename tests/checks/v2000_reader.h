#ifndef QUARVEX_V2000_READER_H
#define QUARVEX_V2000_READER_H

// A minimal reader of SD files (V2000) for the reference checks: atom symbols
// and coordinates, bonds of order 1 to 3 and "M  CHG" charges. Atoms are made
// as the structure readers make them: a charged atom that the typer knows as
// an ion gets its ion types, every other atom its element's default types.

#include <istream>
#include <string>

class Atom;

class V2000Reader {
public:
    explicit V2000Reader(std::istream& in) : in(in) {}

    // Reads the next record into the model, after the atoms already there.
    // False at the end of the input; a malformed record also gives false,
    // with a message in error().
    bool read_record(Atom& m, std::string* name);
    const std::string& error() const { return message; }

private:
    bool fail(const std::string& text);
    void skip_to_end_of_record();

    std::istream& in;
    std::string message;
};

#endif
