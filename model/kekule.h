#ifndef QUARVEX_KEKULE_H
#define QUARVEX_KEKULE_H

// The one Kekule assignment: for aromatic bonds that a file states (Mol2
// "ar", SD bond type 4), worked on the file's own atoms and bonds before any
// model atom is made, from the elements, the connections and the formal
// charges alone; and for the double bonds that bond lengths suggest, where
// the caller says which atoms have room for one.

#include <vector>

struct KekuleBond {
    int a, b;   // atoms, from 0
    int order;  // 0 to 3, 9 for coordination, or Kekule::AROMATIC
};

// Gives each aromatic system a Kekule structure: a matching of its atoms that
// want a double bond, over the aromatic bonds, found greedily from the most
// constrained atom and completed by augmenting paths. Matched bonds become
// double bonds, the others single. A file without formal charges may hold
// cationic rings that no such matching covers; then three-connected nitrogen
// and phosphorus, and after them two-connected oxygen and sulphur, may take
// the double bond that is left over, and carry the positive charge.
class Kekule {
public:
    static constexpr int AROMATIC = -1;

    // z: atomic numbers (0 for none); charge: the formal charges, which
    // assign may complete; bonds: the aromatic ones get order 1 or 2.
    Kekule(const std::vector<int>& z, std::vector<int>& charge, std::vector<KekuleBond>& bonds);

    // charges_given: the file stated the formal charges, so none is added.
    void assign(bool charges_given);

    // Double bonds from lengths: the aromatic bonds are the candidates, each
    // atom takes at most one of them. `room`: the atoms with a valence left
    // for a double bond; `carbon`: those of them that should take one before
    // the others may, so that a ring or a chain of carbons is given its
    // double bonds as a whole and a heteroatom gives its share up to a
    // carbon; `doubleness`, one per bond: how double its length looks, the
    // more double taken first. No charge is changed.
    void assign_by_length(const std::vector<bool>& room, const std::vector<bool>& carbon,
                          const std::vector<double>& doubleness);

private:
    int other(int k, int i) const { return bonds[k].a == i ? bonds[k].b : bonds[k].a; }
    void link();
    bool left_over() const;
    void match(const std::vector<bool>* optional = nullptr, bool displace = false);
    int free_options(int i) const;
    void greedy();
    bool augment(int start, bool displace);

    const std::vector<int>& z;
    std::vector<int>& charge;
    std::vector<KekuleBond>& bonds;
    std::vector<int> degree;
    // Atoms with aromatic bonds and no double bond yet.
    std::vector<bool> open;
    std::vector<bool> wants;
    std::vector<std::vector<int>> neighbours;
    std::vector<int> mate;
    // By length only: the atoms that the greedy start picks and that may
    // displace the others, and the bonds' preference.
    std::vector<bool> first_choice;
    std::vector<double> preference;
    // Atoms reached by the current search carry its stamp.
    std::vector<int> visited;
    int stamp = 0;
};

#endif
