#ifndef QUARVEX_AROMATIC_H
#define QUARVEX_AROMATIC_H

// Aromaticity perception of the molecule model.

class Atom;
class Rings;

class Aromatic {
public:
    Aromatic(Atom* atom, Rings* rings);
    ~Aromatic();

    void find_aromaticity();

private:
    [[maybe_unused]] Atom* atom;
    [[maybe_unused]] Rings* rings;
};

#endif
