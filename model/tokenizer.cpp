/*
 * Cuts words from a stored text by moving one position forward: next() skips delimiters, takes the
 * run up to the next one and leaves the position there for the following call. The bitset mirrors
 * the delimiter string and must be marked again whenever that string changes.
 */
#include "model/tokenizer.h"

const std::string STANDARD_DELIMITERS = " :,\t\v\n\r\f";
const std::string XML_DELIMITERS = " <>\"\\";

Tokenizer::Tokenizer() : delimiters(STANDARD_DELIMITERS)
{
    mark_delimiters();
}

Tokenizer::Tokenizer(const std::string& delimiters) : delimiters(delimiters)
{
    mark_delimiters();
}

Tokenizer::Tokenizer(const std::string& text, const std::string& delimiters)
    : text(text), delimiters(delimiters)
{
    mark_delimiters();
}

void Tokenizer::mark_delimiters()
{
    delimiter.reset();
    // Through unsigned char a code above 127 indexes 128 to 255 instead of turning negative.
    for (const char c : delimiters)
        delimiter.set(static_cast<unsigned char>(c));
}

void Tokenizer::set(const std::string& newText, const std::string& newDelimiters)
{
    text = newText;
    delimiters = newDelimiters;
    mark_delimiters();
    position = 0;
}

void Tokenizer::setString(const std::string& newText)
{
    text = newText;
    position = 0;
}

void Tokenizer::setDelimiter(const std::string& newDelimiters)
{
    delimiters = newDelimiters;
    mark_delimiters();
    position = 0;
}

std::string Tokenizer::next()
{
    if (text.empty())
        return "";
    skipDelimiter();
    const std::string::size_type start = position;
    while (position < text.size() && !isDelimiter(text[position]))
        ++position;
    // At the end of the text start equals its size and the word is empty, which stops split().
    token.assign(text, start, position - start);
    return token;
}

std::vector<std::string> Tokenizer::split()
{
    std::vector<std::string> words;
    // Starts at the current position, so words already taken by next() do not come again.
    for (std::string word = next(); !word.empty(); word = next())
        words.push_back(word);
    return words;
}

void Tokenizer::skipDelimiter()
{
    while (position < text.size() && isDelimiter(text[position]))
        ++position;
}

bool Tokenizer::isDelimiter(char c) const
{
    return delimiter.test(static_cast<unsigned char>(c));
}

std::string ftrim(std::string s)
{
    std::string::size_type first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first);
}
