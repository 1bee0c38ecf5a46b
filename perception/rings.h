#ifndef QUARVEX_RINGS_H
#define QUARVEX_RINGS_H

// The ring finder of the molecule model: the 3-, 4-, 5- and 6-membered rings
// as lists of atom indices, each ring in path order around the ring.

#include <vector>

class Atom;

class Rings {
public:
    explicit Rings(Atom* atom);
    ~Rings();

    void find_small_rings();
    int get_nring5() const { return static_cast<int>(rings5.size()); }
    int get_nring6() const { return static_cast<int>(rings6.size()); }
    void get_ring5(int k, int* members) const;
    void get_ring6(int k, int* members) const;
    // Whether atom i lies in a listed five-membered ring; the first such ring
    // in list order, left unwritten when there is none.
    bool is_ring51(int i) const;
    void get_ring51(int i, int* members) const;

private:
    using Ring = std::vector<int>;
    void walk(std::vector<int>& path, int size);
    void keep(const Ring& ring);

    Atom* atom;
    std::vector<Ring> all_rings;
    std::vector<Ring> rings3;
    std::vector<Ring> rings4;
    std::vector<Ring> rings5;
    std::vector<Ring> rings6;
};

#endif
