/*
 * Gives the default constructor the XML delimiters; Tokenizer does the splitting.
 */
#include "model/xmltokenizer.h"

XMLTokenizer::XMLTokenizer() : Tokenizer(XML_DELIMITERS) {}
