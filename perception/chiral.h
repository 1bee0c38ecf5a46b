#ifndef QUARVEX_CHIRAL_H
#define QUARVEX_CHIRAL_H

// The R or S sense of one stereocentre: +1 for "R", -1 for "S", 0 when the
// atom is no stereocentre or its branches cannot be ranked.
//
// The four branches that leave the centre are ranked by the atomic numbers
// met sphere by sphere outward (up to sphere 5); an atom reached through a
// double bond counts twice, through a triple bond three times. The sense is
// the sign of the torsion through the ranked neighbours 1-2-3-4. A Chiral
// answers one question and is then thrown away.

#include <vector>

class Atom;

class Chiral {
public:
    explicit Chiral(Atom* model);
    int get_chirality(int atom);

private:
    static constexpr int NLEVEL = 6;

    struct BRANCH {
        int atom = -1;
        std::vector<int> level[NLEVEL];  // sphere L of the branch, multiple bonds repeated
        int sum[NLEVEL] = {};            // atomic numbers of each sphere added
        int rank = -1;                   // 1 (highest) to 4; -1 while unranked
        int maxnum = 0;                  // largest atomic number of the sphere loaded last
    };

    void assign_ranks(int level);
    void load_data(int level, int* values, int* branch_of);
    int check_set() const;
    bool check_use(const std::vector<bool>& visited) const;
    bool get_next_rank(const std::vector<int>& sphere, std::vector<bool>& visited,
                       std::vector<int>& next) const;
    void ksort(int n, int* values, int* keys) const;
    void assign4(int* values, int* branch_of);
    void assign3(int* values, int* branch_of);
    void assign2(int* values, int* branch_of);

    // Gives rank r to branch b unless either is already taken.
    void give(int b, int r);
    int smallest_free() const;
    int largest_free() const;

    Atom* model;
    BRANCH branches[4];
    bool ranked[4] = {false, false, false, false};
    int holder[4] = {-1, -1, -1, -1};
    std::vector<bool> visited;
};

#endif
