#ifndef QUARVEX_QM_TOKENS_H
#define QUARVEX_QM_TOKENS_H

// Shared pieces of the quantum-chemistry result readers: their lines split
// at the standard delimiters (blank, colon, comma, tab and line ends), the
// substring test of their section markers, and the elements of their centres.

#include <fstream>
#include <string>
#include <vector>

std::vector<std::string> qm_tokens(const std::string& line);

inline bool holds(const std::string& line, const char* marker)
{
    return line.find(marker) != std::string::npos;
}

// The token at position i, or "" past the end of the line.
inline const std::string& token_at(const std::vector<std::string>& tokens, std::size_t i)
{
    static const std::string none;
    return i < tokens.size() ? tokens[i] : none;
}

// The element symbol of an atomic number; "" for ghost (0), dummy (-1) and
// other centres outside the element table.
std::string qm_element(int atomic_number);

// The element of an atom label of an input file: an atomic number ("6"), or
// the element symbol that starts the label, two letters before one and
// letter case aside ("C1", "CL2", "h", "C_a", "H(Iso=2)"). Dummy ("X...",
// but not xenon) and ghost ("Bq...") centres and other labels give "".
std::string label_element(const std::string& label);

std::string lower_case(std::string text);

// Opens a Gaussian checkpoint or cube file and measures it, since no count
// in it can ask for more values than it has characters; on failure the
// line "Error opening FCH file" goes to standard output and false comes back.
bool open_fch(const std::string& path, std::ifstream& in, long long& size);

// Every line of a file, whatever its line ends; false when it cannot be
// opened or the system fails to read it. With ended_only a last line
// without its end is left out: the programs end every line they write, so
// such a line was cut.
bool read_all_lines(const std::string& path, std::vector<std::string>& lines, bool ended_only = false);

#endif
