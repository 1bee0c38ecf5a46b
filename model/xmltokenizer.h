#ifndef QUARVEX_XMLTOKENIZER_H
#define QUARVEX_XMLTOKENIZER_H

#include "model/tokenizer.h"

// The tokenizer of the CML reader: the same splitter, whose default set
// separates words at blanks, angle brackets, double quotes and backslashes.
class XMLTokenizer : public Tokenizer {
public:
    XMLTokenizer();
    using Tokenizer::Tokenizer;
};

#endif
