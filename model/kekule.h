#ifndef QUARVEX_KEKULE_H
#define QUARVEX_KEKULE_H

// The one Kekule assignment for aromatic bonds that a file states (Mol2 "ar",
// SD bond type 4). It works on the file's own atoms and bonds, before any
// model atom is made, and uses no coordinates, so the result depends only on
// the elements, the connections and the formal charges.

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

private:
    int other(int k, int i) const { return bonds[k].a == i ? bonds[k].b : bonds[k].a; }
    void link();
    bool left_over() const;
    void match(const std::vector<bool>* optional = nullptr);
    int free_options(int i) const;
    void greedy();
    bool augment(int start);

    const std::vector<int>& z;
    std::vector<int>& charge;
    std::vector<KekuleBond>& bonds;
    std::vector<int> degree;
    // Atoms with aromatic bonds and no double bond yet.
    std::vector<bool> open;
    std::vector<bool> wants;
    std::vector<std::vector<int>> neighbours;
    std::vector<int> mate;
    // Atoms reached by the current search carry its stamp.
    std::vector<int> visited;
    int stamp = 0;
};

#endif
