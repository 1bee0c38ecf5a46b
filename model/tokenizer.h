#ifndef QUARVEX_TOKENIZER_H
#define QUARVEX_TOKENIZER_H

// Splits a line into words: maximal runs of characters outside a delimiter
// set. No empty word is ever returned, so "" always means the end of the text.

#include <bitset>
#include <string>
#include <vector>

extern const std::string STANDARD_DELIMITERS;  // " :,\t\v\n\r\f"
extern const std::string XML_DELIMITERS;       // " <>\"\\"

class Tokenizer {
public:
    Tokenizer();
    Tokenizer(const std::string& text, const std::string& delimiters);

    void set(const std::string& text, const std::string& delimiters);
    void setString(const std::string& text);
    void setDelimiter(const std::string& delimiters);

    std::string next();
    std::vector<std::string> split();
    void skipDelimiter();
    bool isDelimiter(char c) const;

protected:
    explicit Tokenizer(const std::string& delimiters);

private:
    void mark_delimiters();

    std::string text;
    std::string token;
    std::string delimiters;
    // The delimiters by character code, for a test per character that does
    // not search the set.
    std::bitset<256> delimiter;
    std::string::size_type position = 0;
};

// Strips leading blanks (the blank character only); "" for a blank string.
std::string ftrim(std::string s);

#endif
