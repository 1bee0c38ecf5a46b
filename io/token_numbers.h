#ifndef QUARVEX_TOKEN_NUMBERS_H
#define QUARVEX_TOKEN_NUMBERS_H

// The one number parser of the file readers. Numbers are read from one token
// of a text file the way a stream in the classic locale reads them, whatever
// locale the program runs in ("-12.5000" is -12.5 also where the decimal
// point is a comma).
//
// A token is a number when the number is the whole of it (token_int,
// token_double): "0.9x572", "12ab" and "1.5" read as an integer are no
// numbers, so a reader refuses a damaged value instead of taking its first
// digits. The native format's rule, and the data files written in it, take
// the longest number that starts the token instead (leading_int,
// leading_double: "12ab" is 12, "1.5" read as an integer is 1). A token
// whose number does not fit reads as nothing either way.

#include <cstddef>
#include <string>
#include <vector>

bool token_int(const std::string& token, int& value);
// Finite values only: "inf" and "nan" are not numbers here.
bool token_double(const std::string& token, double& value);

bool leading_int(const std::string& token, int& value);
bool leading_double(const std::string& token, double& value);

// The leading number, 0 when the token reads as nothing.
int int_or_zero(const std::string& token);
double double_or_zero(const std::string& token);
// The whole token as a number, 0 when it is none.
int token_int_or_zero(const std::string& token);
double token_double_or_zero(const std::string& token);

// The words of a line split at white space, as a stream reads them.
std::vector<std::string> white_words(const std::string& line);

// The integer of the fixed-column field [first, first + width) of a line,
// blanks around it skipped; false for a field that is blank, cut off by the
// line's end or holds anything but the number.
bool field_int(const std::string& line, std::size_t first, std::size_t width, int& value);

#endif
