/*
 * Checks the large-ring search on hand-made graphs and against a second, simpler search kept here
 * as a yardstick. FirstLargeRings does all its work in the constructor: it copies the neighbour
 * lists, strips dangling atoms, walks cycles of three to six atoms and then looks for a smallest
 * ring from each atom with two neighbours left. Random molecules must give identical lists from
 * both searches, which can be demanded only while the fixed queue has not overflowed; the last
 * test builds a graph where it does.
 */
#include "model/atom.h"
#include "perception/rings.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {
using RingList = std::vector<std::vector<int>>;

// The search must run first, as it fills the lists read here. Rings and their atoms keep the order
// found, so comparing two RingLists also compares start atom and direction.
RingList large_rings(Atom& m)
{
    m.rings->find_large_rings();
    RingList got;
    for (int r = 0; r < m.rings->get_nrings(); ++r) {
        got.emplace_back();
        for (int j = 0; j < m.rings->get_ring_size(r); ++j)
            got.back().push_back(m.rings->get_ring_atoms(r, j));
    }
    return got;
}

std::vector<int> sizes(const RingList& rings)
{
    std::vector<int> s;
    for (const auto& r : rings)
        s.push_back(static_cast<int>(r.size()));
    return s;
}

void append(std::vector<ModelBond>& to, const std::vector<ModelBond>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Every ring is a cycle of the model: distinct atoms, each bonded to the next.
void expect_cycles(const Atom& m, const RingList& rings)
{
    for (const auto& r : rings) {
        EXPECT_EQ(std::set<int>(r.begin(), r.end()).size(), r.size());
        // The modulo closes the ring: with six atoms, k = 5 checks the bond from r[5] to r[0].
        for (size_t k = 0; k < r.size(); ++k)
            EXPECT_TRUE(m.is_bond(r[k], r[(k + 1) % r.size()])) << r[k];
    }
}

struct LargeCase {
    const char* name;
    int natom;
    std::vector<ModelBond> bonds;
    std::vector<int> sizes;  // ring sizes in list order
};

std::vector<ModelBond> cubane_bonds()
{
    std::vector<ModelBond> b = ring_bonds({0, 1, 2, 3});
    append(b, ring_bonds({4, 5, 6, 7}));
    for (int i = 0; i < 4; ++i)
        b.push_back({i, i + 4});
    return b;
}

// A twelve-membered ring (0-11) bridged by a chain 12-13-14 from atom 0 to atom 6.
std::vector<ModelBond> bridged_twelve_bonds()
{
    // Each half of the ring has seven atoms from 0 to 6 and the bridge adds three, so the expected
    // sizes are 10 and 10, without the 12.
    std::vector<ModelBond> b = ring_bonds(atom_range(0, 12));
    append(b, {{0, 12}, {12, 13}, {13, 14}, {14, 6}});
    return b;
}

// A twelve-membered ring (0-11) fused along its bond 0-1 to the six-membered
// ring 0-12-13-14-15-1.
std::vector<ModelBond> fused_six_twelve_bonds()
{
    std::vector<ModelBond> b = ring_bonds(atom_range(0, 12));
    append(b, {{0, 12}, {12, 13}, {13, 14}, {14, 15}, {15, 1}});
    return b;
}
}  // namespace

TEST(LargeRings, RingSizesOfTheListedRings)
{
    std::vector<ModelBond> biphenyl = ring_bonds(atom_range(0, 6));
    append(biphenyl, ring_bonds(atom_range(6, 6)));
    biphenyl.push_back({0, 6});
    // A ring that holds all atoms of a smaller listed one is absent: naphthalene's outer
    // ten-membered ring goes. Norbornane's six-membered ring stays, since both five-membered rings
    // need atom 6, which it lacks.
    const LargeCase cases[] = {
        {"one atom", 1, {}, {}},
        {"two atoms", 2, {{0, 1}}, {}},
        {"hexane", 6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}, {}},
        {"cyclododecane", 12, ring_bonds(atom_range(0, 12)), {12}},
        {"naphthalene", 10,
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 3}},
         {6, 6}},
        {"norbornane", 7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 6}, {6, 3}},
         {5, 5, 6}},
        {"bicyclobutane", 4, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}}, {3, 3}},
        {"cubane", 8, cubane_bonds(), {4, 4, 4, 4, 4, 4, 6, 6, 6, 6}},
        {"bridged twelve-membered ring", 15, bridged_twelve_bonds(), {10, 10}},
        {"six fused to twelve", 16, fused_six_twelve_bonds(), {6, 12}},
        {"biphenyl", 12, biphenyl, {6, 6}},
    };
    for (const LargeCase& c : cases) {
        auto model = build_model(carbon_atoms(c.natom), c.bonds);
        const RingList got = large_rings(model->atom);
        EXPECT_EQ(sizes(got), c.sizes) << c.name;
        expect_cycles(model->atom, got);
    }
}

TEST(LargeRings, ChelateRingThroughCoordinationBondsIsNotListed)
{
    // Metal 0 held by the two nitrogens of ethylenediamine, and a cyclopentane.
    std::vector<ModelBond> bonds = {{0, 1, 9}, {1, 2}, {2, 3}, {3, 4}, {4, 0, 9}};
    // The chelate ring 0-1-2-3-4 closes only through its two bonds of order 9, so it would show up
    // as a second five-membered ring if those counted.
    for (const ModelBond& b : ring_bonds(atom_range(5, 5)))
        bonds.push_back(b);
    auto model = build_model(atoms_of({"Fe", "N", "C", "C", "N", "C", "C", "C", "C", "C"}), bonds);
    EXPECT_EQ(large_rings(model->atom), (RingList{atom_range(5, 5)}));
}

TEST(LargeRings, SubstituentsAndHydrogensAreStripped)
{
    std::vector<ModelBond> bonds = ring_bonds(atom_range(0, 12));
    append(bonds, {{0, 12}, {5, 13}, {13, 14}});
    auto model = build_model(carbon_atoms(15), bonds);
    fill_hydrogens(model->atom);
    const RingList got = large_rings(model->atom);
    ASSERT_EQ(got.size(), 1u);
    // As the search from atom 0 closed it: its bond to 11 comes second, and the
    // paths down both sides meet at atoms 6 and 7.
    EXPECT_EQ(got[0], (std::vector<int>{0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(LargeRings, EnvelopesAndDuplicatesAreLeftOut)
{
    // Cubane: the chordless six-cycles hold no face; no eight-cycle is listed.
    auto cube = build_model(carbon_atoms(8), cubane_bonds());
    const RingList cube_rings = large_rings(cube->atom);
    ASSERT_EQ(cube_rings.size(), 10u);
    // Rings of four are listed before rings of six, so entries 0 to 5 are the faces and 6 to 9 the
    // six-cycles. The sets supply the sorted ranges std::includes needs.
    for (int f = 0; f < 6; ++f) {
        const std::set<int> face(cube_rings[f].begin(), cube_rings[f].end());
        for (int r = 6; r < 10; ++r) {
            const std::set<int> atoms(cube_rings[r].begin(), cube_rings[r].end());
            EXPECT_FALSE(std::includes(atoms.begin(), atoms.end(), face.begin(), face.end()));
        }
    }

    // Bridged twelve-membered ring: the two rings through the bridge.
    auto bridged = build_model(carbon_atoms(15), bridged_twelve_bonds());
    const RingList got = large_rings(bridged->atom);
    ASSERT_EQ(got.size(), 2u);
    std::set<std::set<int>> sets;
    for (const auto& r : got)
        sets.insert(std::set<int>(r.begin(), r.end()));
    EXPECT_EQ(sets, (std::set<std::set<int>>{{0, 1, 2, 3, 4, 5, 6, 12, 13, 14},
                                             {0, 6, 7, 8, 9, 10, 11, 12, 13, 14}}));
}

TEST(LargeRings, SmallRingListsAndBitsAreNotTouched)
{
    auto model = build_model(carbon_atoms(7), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0},
                                          {0, 6}, {6, 3}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    // Cut between the two searches: the large one sees just the six-membered ring, while the count
    // of two five-membered rings and the RING5 bit on atom 6 remain from the small one.
    m.delete_bond(0, 6);
    m.rings->find_large_rings();
    EXPECT_EQ(m.rings->get_nrings(), 1);
    EXPECT_EQ(m.rings->get_nring5(), 2);
    EXPECT_EQ(m.get_flags(6), RING5);
}

namespace {
// The large-ring search as first written: every atom's path from the root
// kept whole in an n x n table, and a circular queue of 100 atoms that drops
// atoms when more wait. The growable search must give the same rings
// whenever this one did not overflow.
class FirstLargeRings {
public:
    explicit FirstLargeRings(const Atom& m) : m(m), n(m.get_natom())
    {
        for (int i = 0; i < n; ++i) {
            // present[i] holds i until strip() removes the atom and sets -1; nb is a private copy,
            // so stripping leaves the model as it was.
            present.push_back(i);
            nb.emplace_back();
            for (int k = 0; k < m.count_attachments(i); ++k)
                nb[i].push_back(m.get_iat(i, k));
        }
        if (n <= 2)
            return;
        strip();
        // Ascending sizes matter: log() can drop an enveloping ring only if the smaller ring is
        // already listed.
        for (int size = 3; size <= 6; ++size) {
            for (int a1 = 0; a1 < n; ++a1) {
                if (present[a1] >= 0) {
                    std::vector<int> path{a1};
                    walk(path, size);
                }
            }
        }
        std::vector<int> roots;
        for (int i = 0; i < n; ++i) {
            // A ring through an atom with two neighbours left must use both. Cubane has no such
            // atom, so its list ends with the walks above.
            if (present[i] >= 0 && live(i) == 2)
                roots.push_back(i);
        }
        if (roots.size() < 3)
            return;
        for (int root : roots) {
            std::vector<int> ring;
            if (get_ring(root, ring))
                log(ring);
        }
    }
    RingList rings;
    bool overflowed = false;

private:
    int live(int i) const
    {
        return static_cast<int>(
            std::count_if(nb[i].begin(), nb[i].end(), [](int a) { return a >= 0; }));
    }
    void strip()
    {
        // Taking one atom can leave its neighbour dangling, so passes repeat until one removes
        // nothing. With a chain 5-13-14 on ring atom 5, 14 goes in the first pass and 13 in the
        // second.
        for (bool again = true; again;) {
            again = false;
            for (int i = 0; i < n; ++i) {
                if (present[i] < 0 || live(i) > 1)
                    continue;
                present[i] = -1;
                for (int a : nb[i]) {
                    if (a >= 0)
                        std::replace(nb[a].begin(), nb[a].end(), i, -1);
                }
                std::fill(nb[i].begin(), nb[i].end(), -1);
                again = true;
            }
        }
    }
    void walk(std::vector<int>& path, int size)
    {
        for (int next : nb[path.back()]) {
            if (next < 0 || std::find(path.begin(), path.end(), next) != path.end())
                continue;
            const bool closing = static_cast<int>(path.size()) + 1 == size;
            // An atom bonded back to the start too early would close a smaller cycle. The second
            // atom is exempt, being bonded to the start by construction. Other chords pass here,
            // and log() rejects the result.
            if (!closing && path.size() >= 2 && m.is_bond(path[0], next))
                continue;
            path.push_back(next);
            if (!closing)
                walk(path, size);
            else if (m.is_bond(path[0], next))
                log(path);
            path.pop_back();
        }
    }
    void log(const std::vector<int>& ring)
    {
        std::vector<int> s = ring;
        std::sort(s.begin(), s.end());
        for (const auto& known : rings) {
            std::vector<int> k = known;
            std::sort(k.begin(), k.end());
            // Equal sets count as one ring met from another start or direction; a strictly larger
            // set around a known ring is an envelope. Sorting is for this test only, and the ring
            // kept stays in walk order.
            if (k == s ||
                (k.size() < s.size() && std::includes(s.begin(), s.end(), k.begin(), k.end())))
                return;
        }
        rings.push_back(ring);
    }
    void addq(int atom)
    {
        // front is the slot last read, so 99 atoms can wait. One more brings rear onto front,
        // which deleteq() reads as an empty queue: the waiting atoms are lost and overflowed stays
        // set.
        rear = (rear + 1) % 100;
        if (rear == front)
            overflowed = true;
        else
            queue[rear] = atom;
    }
    int deleteq()
    {
        if (front == rear)
            return -1;
        front = (front + 1) % 100;
        return queue[front];
    }
    static int length(const std::vector<int>& path)
    {
        return static_cast<int>(std::find(path.begin(), path.end(), -1) - path.begin());
    }
    static int intersection(const std::vector<int>& a, const std::vector<int>& b)
    {
        int c = 0;
        for (int x : a) {
            for (int y : b) {
                if (x >= 0 && x == y)
                    ++c;
            }
        }
        return c;
    }
    // Breadth-first from root, where path[v] holds the whole way from root to v. The first two
    // ways to meet that share only the root give the ring; false comes back when the queue runs
    // dry, as for an atom on a chain linking two ring systems.
    bool get_ring(int root, std::vector<int>& ring)
    {
        std::vector<std::vector<int>> path(n, std::vector<int>(n, -1));
        front = rear = -1;
        for (int v : nb[root]) {
            if (v < 0)
                continue;
            addq(v);
            path[root][0] = root;
            path[v][0] = root;
            path[v][1] = v;
        }
        for (int x = deleteq(); x >= 0; x = deleteq()) {
            const int len = length(path[x]);
            for (int y : nb[x]) {
                if (y < 0)
                    continue;
                if (path[y][0] >= 0) {
                    // Skips the atom x was reached from. Otherwise a neighbour of the root would
                    // meet the root's own one-atom path, share one atom with it and report a ring
                    // of two.
                    if (len >= 2 && path[x][len - 2] == y)
                        continue;
                    if (intersection(path[x], path[y]) == 1) {
                        // Out along x's path and back along y's, stopping at 1 so the root is not
                        // repeated. In cyclododecane searched from atom 0, x = 7 meets y = 6:
                        // 0,11,10,9,8,7 is followed by 6,5,4,3,2,1.
                        ring.assign(path[x].begin(), path[x].begin() + len);
                        for (int k = length(path[y]) - 1; k >= 1; --k)
                            ring.push_back(path[y][k]);
                        return true;
                    }
                } else {
                    addq(y);
                    path[y] = path[x];
                    path[y][len] = y;
                }
            }
        }
        return false;
    }

    const Atom& m;
    int n;
    std::vector<int> present;
    std::vector<std::vector<int>> nb;
    int queue[100] = {};
    int front = -1;
    int rear = -1;
};

// A random molecule: a tree of carbons with at most four bonds each, a few
// more bonds that close rings, and hydrogens on some carbons.
std::unique_ptr<TestModel> random_molecule(std::mt19937& rng)
{
    const int n = std::uniform_int_distribution<int>(4, 36)(rng);
    std::vector<int> degree(n, 0);
    std::vector<ModelBond> bonds;
    std::set<std::pair<int, int>> have;
    auto try_bond = [&](int a, int b) {
        const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
        // insert() comes last, so a pair is recorded only when the bond is really made; the
        // ordered key treats a-b and b-a as one.
        if (a == b || degree[a] >= 4 || degree[b] >= 4 || !have.insert(key).second)
            return;
        ++degree[a];
        ++degree[b];
        bonds.push_back({a, b});
    };
    // A partner that already has four bonds refuses, so atom i can stay unconnected here and the
    // model can fall into several pieces.
    for (int i = 1; i < n; ++i)
        try_bond(i, std::uniform_int_distribution<int>(0, i - 1)(rng));
    const int extra = std::uniform_int_distribution<int>(1, n / 2 + 1)(rng);
    for (int e = 0; e < extra; ++e)
        try_bond(std::uniform_int_distribution<int>(0, n - 1)(rng),
                 std::uniform_int_distribution<int>(0, n - 1)(rng));
    // Varies the order of the neighbour lists, on which the order of the rings found depends.
    std::shuffle(bonds.begin(), bonds.end(), rng);
    auto model = build_model(carbon_atoms(n), bonds);
    for (int i = 0; i < n; ++i) {
        if (degree[i] < 4 && rng() % 3 == 0) {
            const int h = model->atom.make_atom("H", 0, 0, 0) - 1;
            model->atom.make_bond(i, h, 1);
        }
    }
    return model;
}
}  // namespace

TEST(LargeRings, SameRingsAsTheFixedQueueSearchWhereItDidNotOverflow)
{
    std::mt19937 rng(20261212);
    int with_large = 0;
    for (int trial = 0; trial < 400; ++trial) {
        auto model = random_molecule(rng);
        const FirstLargeRings first(model->atom);
        // Guards the comparison: a dropped atom could make the yardstick miss a ring.
        ASSERT_FALSE(first.overflowed);
        const RingList got = large_rings(model->atom);
        EXPECT_EQ(got, first.rings) << "trial " << trial;
        with_large +=
            std::any_of(got.begin(), got.end(), [](const auto& r) { return r.size() > 6; });
    }
    EXPECT_GT(with_large, 40) << "too few molecules exercised the smallest-ring searches";
}

TEST(LargeRings, WideSearchFindsTheRingWhereAHundredSlotQueueOverflowed)
{
    // Two binary trees of depth 7 (atoms 0-254 and 255-509, children of k at
    // 2k+1 and 2k+2), leaf k of the first bonded to leaf k of the second. The
    // search from the first root has 128 atoms waiting at once; its smallest
    // ring runs down both halves of each tree: 30 atoms.
    std::vector<ModelBond> bonds;
    // t shifts the second tree. Atoms 0 to 126 of each tree are inner nodes, and the leaves 127 to
    // 254 pair with 382 to 509.
    for (int t : {0, 255}) {
        for (int k = 0; k < 127; ++k) {
            bonds.push_back({t + k, t + 2 * k + 1});
            bonds.push_back({t + k, t + 2 * k + 2});
        }
    }
    for (int k = 127; k < 255; ++k)
        bonds.push_back({k, k + 255});
    auto model = build_model(carbon_atoms(510), bonds);

    const FirstLargeRings first(model->atom);
    EXPECT_TRUE(first.overflowed);

    const RingList got = large_rings(model->atom);
    expect_cycles(model->atom, got);
    int through_root = 0;
    for (const auto& r : got) {
        if (r.size() > 6) {
            EXPECT_EQ(r.size(), 30u);
            through_root += std::find(r.begin(), r.end(), 0) != r.end();
        }
    }
    EXPECT_GE(through_root, 1);
    // Two sibling leaves, their parent and the three matching atoms of the other tree make a
    // six-membered ring, one for each of the 64 lowest parents.
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const auto& r) { return r.size() == 6; }),
              64);
}
