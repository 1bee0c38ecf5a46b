/*
 * Checks which improper torsion terms kimptor() builds from the "imptors" parameter rows, and in
 * what atom order. The helpers build a star-shaped molecule with its centre at atom 0, put the
 * wanted rows into the parameter text, run the assignment and return each term as four atom
 * indices. A row lists four types with the centre third, while a term lists the centre first and
 * then the atoms for the row's first, second and fourth types. The terms have to be read after
 * kimptor() has run on the fixture.
 */
#include "tests/energy/angles_fixture.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace {

const char* symbol_of(int type)
{
    return type == 3 ? "N" : type == 4 ? "O" : type == 5 ? "H" : "C";
}

// A trigonal centre 0 of type 2 with neighbours of the given types, in the
// given order, around it in the plane; further atoms bonded to nothing else.
std::vector<KitAtom> centre(const std::vector<int>& neighbours, int centre_type = 2)
{
    // The centre is atom 0, so neighbours[k] becomes atom k + 1, the numbering that spokes()
    // relies on. There are positions for at most four neighbours.
    std::vector<KitAtom> atoms = {{"C", 0, 0, 0, centre_type}};
    const double at[4][3] = {{1.3, 0, 0.1}, {-0.65, 1.1, 0}, {-0.65, -1.1, -0.1}, {0, 0.1, 1.4}};
    for (size_t k = 0; k < neighbours.size(); ++k)
        atoms.push_back({symbol_of(neighbours[k]), at[k][0], at[k][1], at[k][2], neighbours[k]});
    return atoms;
}

std::vector<ModelBond> spokes(int n)
{
    std::vector<ModelBond> bonds;
    for (int k = 1; k <= n; ++k)
        bonds.push_back({0, k});
    return bonds;
}

// The improper terms as {centre, [1], [2], [3]} and V2 with its sign.
struct Terms {
    std::vector<std::array<int, 4>> atoms;
    std::vector<double> v2;
};

Terms improper(const std::string& params, const std::vector<KitAtom>& atoms,
               const std::vector<ModelBond>& bonds)
{
    AnglesFixture f(params, atoms, bonds);
    f.angles->kimptor();
    Terms t;
    for (int n = 0; n < f.angles->get_nimptors(); ++n) {
        const QUAD q = f.angles->get_iiprop(n);
        t.atoms.push_back({q.a, q.b, q.c, q.d});
        int a, b, c, d;
        // The same term is read through both accessors, so every test that uses this helper also
        // checks that they agree.
        f.angles->get_imptor_atoms(n, &a, &b, &c, &d);
        EXPECT_EQ((std::array<int, 4>{a, b, c, d}), t.atoms.back());
    }
    return t;
}

std::string with_rows(const std::string& rows)
{
    std::string p = fixture_text("imptor_opls.prm");
    // Everything from the first "imptors" to the end of the text is replaced, so the given rows
    // are the only improper rows left and an empty string leaves none. If the word were absent,
    // replace() would throw std::out_of_range.
    p.replace(p.find("imptors"), std::string::npos, rows);
    return p;
}

}  // namespace

TEST(Kimptor, ThreeTermsPerCentreInTheRowsOrderWhateverTheNeighboursOrder)
{
    // Row 3 5 2 4: [1] the type-3 atom, [2] the type-5 atom, [3] the type-4 atom.
    const std::vector<std::vector<int>> orders = {{3, 5, 4}, {4, 3, 5}, {5, 4, 3}, {4, 5, 3}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        // Gives the atom number of a type, with + 1 because the centre is atom 0. For the order
        // {4, 5, 3} the types 3, 5 and 4 are atoms 3, 2 and 1, so the expected term is {0, 3, 2,
        // 1}.
        auto index = [&order](int type) {
            return static_cast<int>(std::find(order.begin(), order.end(), type) - order.begin()) + 1;
        };
        const Terms t = improper(fixture_text("imptor_opls.prm"), centre(order), spokes(3));
        const std::array<int, 4> expected = {0, index(3), index(5), index(4)};
        // Three neighbours form three angles at the centre, and each contributes one term with the
        // same four atoms.
        EXPECT_EQ(t.atoms, (std::vector<std::array<int, 4>>(3, expected)));
    }
}

TEST(Kimptor, RowsThatDoNotMatchTheCentre)
{
    struct Case {
        const char* name;
        std::string rows;
        std::vector<KitAtom> atoms;
        std::vector<ModelBond> bonds;
        size_t count;
    };
    std::vector<KitAtom> four = centre({3, 5, 4, 5});
    std::vector<KitAtom> metal = centre({3, 5, 4}, 300);
    // Some cases differ in a single point. The row "03 5 2 004" still gives 3 terms, so types
    // compare as numbers and not as text. The molecule with four neighbours gives 0 terms with
    // plain bonds but 3 once its fourth bond is a coordination bond. Centre type 300 gives none
    // although its row fits and it has three neighbours.
    const std::vector<Case> cases = {
        {"centre type not third", "imptors 2 5 3 4 0.0 1 2.5 -2 0.0 3\n", centre({3, 5, 4}),
         spokes(3), 0},
        {"row written with short types matches", "imptors 03 5 2 004 0.0 1 2.5 -2 0.0 3\n",
         centre({3, 5, 4}), spokes(3), 3},
        {"two neighbours", "imptors 3 5 2 4 0.0 1 2.5 -2 0.0 3\n", centre({3, 5}), spokes(2), 0},
        {"four neighbours", "imptors 3 5 2 4 0.0 1 2.5 -2 0.0 3\n", four, spokes(4), 0},
        {"coordination bond not counted", "imptors 3 5 2 4 0.0 1 2.5 -2 0.0 3\n", four,
         {{0, 1}, {0, 2}, {0, 3}, {0, 4, 9}}, 3},
        {"centre type 300", "imptors 3 5 300 4 0.0 1 2.5 -2 0.0 3\n", metal, spokes(3), 0},
        {"no rows", "", centre({3, 5, 4}), spokes(3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(improper(with_rows(c.rows), c.atoms, c.bonds).atoms.size(), c.count);
    }
}

TEST(Kimptor, TwoMatchingRowsGiveSixTermsRowByRowWithinEachAngle)
{
    const std::string rows = "imptors 3 5 2 4 0.0 1 2.5 -2 0.0 3\n"
                             "imptors 4 3 2 5 0.0 1 1.5 2 0.0 3\n";
    AnglesFixture f(with_rows(rows), centre({3, 5, 4}), spokes(3));
    f.angles->kimptor();
    ASSERT_EQ(f.angles->get_nimptors(), 6);
    for (int n = 0; n < 6; ++n) {
        const QUAD q = f.angles->get_iiprop(n);
        const std::array<int, 4> got = {q.a, q.b, q.c, q.d};
        // The second row, 4 3 2 5, picks atoms 3, 1 and 2, hence {0, 3, 1, 2}. Even n belongs to
        // the first row and odd n to the second, so the rows alternate within each angle instead
        // of coming as two blocks of three.
        EXPECT_EQ(got, (n % 2 == 0 ? std::array<int, 4>{0, 1, 2, 3} : std::array<int, 4>{0, 3, 1, 2}));
    }
    // Building again gives the same list, not a doubled one.
    f.angles->kimptor();
    EXPECT_EQ(f.angles->get_nimptors(), 6);
}

TEST(Kimptor, TwoLikeNeighboursMayStandEitherWayRound)
{
    const Terms t = improper(with_rows("imptors 5 5 2 4 0.0 1 2.5 -2 0.0 3\n"), centre({5, 5, 4}),
                             spokes(3));
    ASSERT_EQ(t.atoms.size(), 3u);
    for (const std::array<int, 4>& a : t.atoms) {
        EXPECT_EQ(a[0], 0);
        EXPECT_EQ(a[3], 3);
        // Atoms 1 and 2 both have type 5 and fit either of the first two places, so only their
        // sum, 1 + 2 = 3, is fixed. Atom 3 is the only one of type 4 and has to come last.
        EXPECT_EQ(a[1] + a[2], 3);
    }
}
