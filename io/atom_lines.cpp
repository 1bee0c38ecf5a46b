#include "io/atom_lines.h"

#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/tokenizer.h"

AtomLines read_atom_lines(std::istream& in, int count, const std::string& delimiters, std::size_t symbol_word)
{
    AtomLines r;
    std::string line;
    for (int k = 0; k < count; ++k) {
        if (!my_getline(in, line)) {
            r.error = "the file ends after " + std::to_string(k) + " of its " + std::to_string(count) +
                      " atom lines";
            return r;
        }
        const std::vector<std::string> words = Tokenizer(line, delimiters).split();
        FileAtom a;
        double* xyz[3] = {&a.x, &a.y, &a.z};
        bool numbers = words.size() > symbol_word + 3;
        for (std::size_t c = 0; numbers && c < 3; ++c)
            numbers = leading_double(words[symbol_word + 1 + c], *xyz[c]);
        if (!numbers) {
            r.error = "atom line " + std::to_string(k + 1) + " has no x, y and z:\n" + line;
            return r;
        }
        a.symbol = words[symbol_word];
        r.atoms.push_back(a);
    }
    return r;
}

bool skip_lines(std::istream& in, int count)
{
    std::string line;
    for (int k = 0; k < count; ++k) {
        if (!my_getline(in, line))
            return false;
    }
    return true;
}

void make_atoms_bonded(Atom& atom, const std::vector<FileAtom>& atoms)
{
    const int first = atom.get_natom();
    for (const FileAtom& a : atoms)
        atom.make_atom(a.symbol, a.x, a.y, a.z);
    atom.mopaco(first, atom.get_natom());
}
