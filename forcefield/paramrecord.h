#ifndef QUARVEX_PARAMRECORD_H
#define QUARVEX_PARAMRECORD_H

// The fields of one line of a parameter file, read left to right. Fields are
// separated by white space; a number field must be the whole token, so "1.5x"
// or "3." in an integer field is not a number. Numbers are parsed without the
// C locale, which the toolkit may have set to one with a decimal comma.
// Every read answers whether it found its field; on failure the out-value is
// left alone.

#include <string>
#include <vector>

class ParamRecord {
public:
    // Starts reading at index `start` of `line`.
    explicit ParamRecord(const std::string& line, std::string::size_type start = 0);

    bool word(std::string& out);
    bool integer(int& out);
    bool real(double& out);
    // `count` type words joined into a string key, each written right-aligned
    // in three characters with "0" fill.
    bool type_key(int count, std::string& key);

    // Index just past the last field read.
    std::string::size_type position() const { return pos; }
    // Goes on reading at index `start` (past the end: nothing left).
    void seek(std::string::size_type start) { pos = start; }
    // Up to `count` characters from index `start`; "" when the line is shorter.
    std::string columns(std::string::size_type start, std::string::size_type count) const;

private:
    std::string text;
    std::string::size_type pos;
};

// A type written as a key piece: at least three characters, "0"-filled on the left.
std::string key_piece(const std::string& type);

// first × 1000 + second; false when that does not fit an int.
bool pair_key(int first, int second, int& key);

// The characters that separate the fields of a parameter line.
extern const char* const PARAM_WHITESPACE;

#endif
