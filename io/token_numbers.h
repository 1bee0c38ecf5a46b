#ifndef QUARVEX_TOKEN_NUMBERS_H
#define QUARVEX_TOKEN_NUMBERS_H

// Numbers read from one token of a text file the way a stream reads them: an
// optional sign and the longest number that starts the token ("12ab" is 12,
// "1.5" read as an integer is 1). A token that does not start with a number,
// or whose number does not fit, reads as nothing.

#include <string>

bool leading_int(const std::string& token, int& value);
// Finite values only: "inf" and "nan" are not numbers here.
bool leading_double(const std::string& token, double& value);

#endif
