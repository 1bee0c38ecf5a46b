#ifndef QUARVEX_CHIRAL_H
#define QUARVEX_CHIRAL_H

// The R or S sense of one stereocentre: +1 for "R", -1 for "S", 0 when the
// atom is no stereocentre or its branches cannot be ranked.

class Atom;

class Chiral {
public:
    explicit Chiral(Atom* atom);
    int get_chirality(int i);

private:
    [[maybe_unused]] Atom* atom;
};

#endif
