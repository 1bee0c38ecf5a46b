#ifndef QUARVEX_TOKEN_NUMBERS_H
#define QUARVEX_TOKEN_NUMBERS_H

// The one number parser of the file readers. Numbers are read from one token
// of a text file the way a stream in the classic locale reads them, whatever
// locale the program runs in: an optional sign and the longest number that
// starts the token ("12ab" is 12, "1.5" read as an integer is 1, "-12.5000"
// is -12.5 also where the decimal point is a comma). A token that does not
// start with a number, or whose number does not fit, reads as nothing.

#include <cstddef>
#include <string>
#include <vector>

bool leading_int(const std::string& token, int& value);
// Finite values only: "inf" and "nan" are not numbers here.
bool leading_double(const std::string& token, double& value);

// The same, 0 when the token reads as nothing.
int int_or_zero(const std::string& token);
double double_or_zero(const std::string& token);

// The words of a line split at white space, as a stream reads them.
std::vector<std::string> white_words(const std::string& line);

// The integer of the fixed-column field [first, first + width) of a line,
// blanks before it skipped; false for a field that is blank, cut off by the
// line's end or does not start with a number.
bool field_int(const std::string& line, std::size_t first, std::size_t width, int& value);

#endif
