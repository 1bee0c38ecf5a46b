/*
 * Checks the molecule numbers stored in a model against pieces found independently from its bonds.
 * pieces_of labels each atom with its connected piece, and expect_numbered_as_pieces then maps
 * each piece to one stored number. The labels need not equal the stored numbers; only the grouping
 * and the range 0 to count - 1 must agree.
 */
#include "tests/support/molecule_pieces.h"

#include "model/atom.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

std::vector<int> pieces_of(const Atom& m)
{
    std::vector<int> piece(static_cast<std::size_t>(m.get_natom()), -1);
    int count = 0;
    for (int j = 0; j < m.get_natom(); ++j) {
        if (piece[j] >= 0)
            continue;
        std::vector<int> queue{j};
        piece[j] = count;
        // The queue grows during the walk, so it is read by index; iterators would be invalidated
        // by push_back.
        for (std::size_t q = 0; q < queue.size(); ++q)
            for (const Partner p : m.partners(queue[q]))
                if (piece[p.atom] < 0) {
                    // Marked when queued, not when visited, so an atom reached by two ways around
                    // a ring is queued once.
                    piece[p.atom] = count;
                    queue.push_back(p.atom);
                }
        ++count;
    }
    return piece;
}

}  // namespace

void expect_numbered_as_pieces(const Atom& m, int expected_pieces)
{
    const std::vector<int> piece = pieces_of(m);
    std::map<int, int> number_of_piece;
    std::set<int> numbers;
    for (int i = 0; i < m.get_natom(); ++i) {
        // emplace keeps the number of the piece's first atom, and later atoms are compared with
        // it.
        const auto [it, fresh] = number_of_piece.emplace(piece[i], m.get_molecule(i));
        EXPECT_EQ(it->second, m.get_molecule(i)) << "atom " << i << " apart from its piece";
        if (fresh)
            numbers.insert(m.get_molecule(i));
    }
    const int pieces = static_cast<int>(number_of_piece.size());
    EXPECT_EQ(pieces, expected_pieces);
    // get_nmolecule() is expected to be one below the count, so -1 for a model without atoms.
    EXPECT_EQ(m.get_nmolecule() + 1, pieces);
    EXPECT_EQ(static_cast<int>(numbers.size()), pieces) << "two pieces share a number";
    // As many distinct numbers as pieces, with lowest 0 and highest pieces - 1, leave no gaps. An
    // empty set has no ends to read.
    if (!numbers.empty()) {
        EXPECT_EQ(*numbers.begin(), 0);
        EXPECT_EQ(*numbers.rbegin(), pieces - 1);
    }
}
