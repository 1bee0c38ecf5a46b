#ifndef QUARVEX_MMFF_DRAWINGS_H
#define QUARVEX_MMFF_DRAWINGS_H

// Atoms drawn in a way that MMFF94's typing rules do not describe: radicals
// and atoms whose bonds and charge give no valence of a closed-shell
// molecule, carbocations and carbanions, a nitro group drawn [N+](=O)O, a
// cation drawn N=[N+]=C, a ring sulfur drawn N=S=N. The typer types them by
// the bonds drawn; the chemist is told so.

#include <string>
#include <vector>

class Atom;

class MmffDrawings {
public:
    struct Finding {
        int atom;         // from 0
        std::string why;  // what is outside the rules
    };

    explicit MmffDrawings(const Atom& atom);

    // One finding per atom, in atom order.
    const std::vector<Finding>& findings() const { return found; }

    // The note for a calculation's set-up, naming each atom (numbered from
    // 1) and what is outside the rules; empty when nothing is.
    std::string note() const;

private:
    const Atom& m;
    std::vector<Finding> found;
    std::vector<bool> told;  // atoms a finding of a neighbour already names

    bool judged(int i) const;
    void check_group(int i);
    void check_atom(int i);
    void add(int i, const std::string& why);
    int valence(int i) const;
    int hydrogens(int i) const;
    bool valence_allowed(int i) const;
    bool oxygen_on_phosphorus(int i) const;
    bool nitro_with_neutral_oxygen(int i);
    bool cumulated_cation(int i) const;
    bool ring_sulfur_diimide(int i) const;
    std::string charged_carbon(int i) const;
};

#endif
