#include "model/atomflags.h"
#include "tests/energy/torsion_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Atoms of the given current-field types, on a zigzag so that every bond
// has a length; pi-atom flags where asked.
std::vector<KitAtom> typed(const std::vector<int>& types, int flags = 0)
{
    std::vector<KitAtom> atoms;
    for (size_t i = 0; i < types.size(); ++i) {
        const int t = types[i];
        atoms.push_back({t == 5 ? "H" : t == 6 ? "O" : "C", 1.3 * i, (i % 2) * 0.8, 0.1 * i, t,
                         flags});
    }
    return atoms;
}

struct TorsionCase {
    const char* name;
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
    int a, b, c, d;  // the torsion checked
    double v1, v2, v3;
    std::array<int, 3> signs;
};

const std::vector<ModelBond> CHAIN = {{0, 1}, {1, 2}, {2, 3}};

// The same molecule numbered from the other end.
TorsionCase reversed(TorsionCase c)
{
    const int last = static_cast<int>(c.atoms.size()) - 1;
    std::reverse(c.atoms.begin(), c.atoms.end());
    for (ModelBond& b : c.bonds)
        b = {last - b.i, last - b.j, b.order};
    c = {c.name, c.atoms, c.bonds, last - c.a, last - c.b, last - c.c, last - c.d,
         c.v1, c.v2, c.v3, c.signs};
    return c;
}

void check_cases(const std::string& params, const std::vector<TorsionCase>& cases)
{
    for (const TorsionCase& forward : cases)
        for (const TorsionCase& c : {forward, reversed(forward)}) {
            SCOPED_TRACE(std::string(c.name) + (&c == &forward ? "" : ", renumbered"));
            TorsionFixture f(params, c.atoms, c.bonds);
            const int n = f.find(c.a, c.b, c.c, c.d);
            ASSERT_GE(n, 0);
            const Torsions& t = *f.torsions;
            EXPECT_EQ(t.get_v1(n), c.v1);
            EXPECT_EQ(t.get_v2(n), c.v2);
            EXPECT_EQ(t.get_v3(n), c.v3);
            const std::array<int, 3> signs{t.get_phase1(n), t.get_phase2(n), t.get_phase3(n)};
            EXPECT_EQ(signs, c.signs);
        }
}

const std::array<int, 3> PLAIN{1, -1, 1};

}  // namespace

TEST(Ktorsion, MmxSearchStepsInTheirOrderBothNumberings)
{
    const std::vector<ModelBond> butadiene = {{0, 1, 2}, {1, 2}, {2, 3, 2}};
    check_cases(
        fixture_text("torsion_mmx.prm"),
        {
            {"exact key beats an earlier wild-card row", typed({1, 1, 1, 1}), CHAIN, 0, 1, 2, 3,
             0.11, 0.12, 0.13, PLAIN},
            {"exact key read from either end", typed({6, 1, 1, 5}), CHAIN, 0, 1, 2, 3, 0.15, 0.16,
             0.17, PLAIN},
            {"type 40 searched as 2", typed({1, 40, 40, 1}), CHAIN, 0, 1, 2, 3, 0.21, 0.22, 0.23,
             PLAIN},
            {"four type-56 atoms searched as 1", typed({56, 56, 56, 56}), CHAIN, 0, 1, 2, 3, 0.11,
             0.12, 0.13, PLAIN},
            {"class key", typed({3, 3, 3, 3}), CHAIN, 0, 1, 2, 3, 0.71, 0.72, 0.73, PLAIN},
            {"wild-card ends", typed({5, 1, 1, 5}), CHAIN, 0, 1, 2, 3, 0.01, 0.02, 0.03, PLAIN},
            // "0 22 2 1" is "1 2 22 0" read from the other end; it comes
            // before the row "0 0 22 0" that also fits.
            {"A B C 0 written backwards", typed({1, 2, 22, 5}), CHAIN, 0, 1, 2, 3, 0.31, 0.32,
             0.33, PLAIN},
            {"nothing fits", typed({5, 1, 6, 5}), CHAIN, 0, 1, 2, 3, 0.0, 0.0, 0.0, {0, 0, 0}},
            {"pi rows: first row of any key", typed({2, 2, 2, 2}, PI_ATOM), butadiene, 0, 1, 2, 3,
             0.91, 0.92, 0.93, PLAIN},
            {"conjugated single bond: fixed barriers, row signs", typed({2, 2, 2, 2}), butadiene,
             0, 1, 2, 3, 0.5, 1.0, 0.0, {-1, 1, -1}},
            {"four-ring rows before five-ring and general", typed({1, 1, 1, 1}),
             ring_bonds({0, 1, 2, 3}), 0, 1, 2, 3, 0.41, 0.42, 0.43, PLAIN},
            {"five-ring rows before general", typed({1, 1, 1, 1, 1}), ring_bonds({0, 1, 2, 3, 4}),
             0, 1, 2, 3, 0.51, 0.52, 0.53, PLAIN},
        });
}

TEST(Ktorsion, Mmff94TablesInOrderAndTheDelocalisedTypeRule)
{
    // 0=1-2=3: the middle bond takes the delocalised bond row.
    check_cases(fixture_text("torsion_mmff94.prm"),
                {
                    // The first "2 2 2 2" row is of type 2 and is passed
                    // over; the later one of type 1, the torsion's own, is
                    // taken before the class key's row.
                    {"delocalised: the row of the torsion's own type", typed({2, 2, 2, 2}),
                     {{0, 1, 2}, {1, 2}, {2, 3, 2}}, 0, 1, 2, 3, 0.64, 0.65, 0.66, PLAIN},
                    // 0=1-2=3 with 2-4-5: an end bond delocalised, the
                    // middle one not: the row must be of type 2.
                    {"delocalised end bond", typed({2, 2, 2, 2, 1, 5}),
                     {{0, 1, 2}, {1, 2}, {2, 3, 2}, {2, 4}, {4, 5}}, 1, 2, 4, 5, 0.81, 0.82, 0.83,
                     PLAIN},
                    {"four-ring rows before delocalised", typed({2, 2, 2, 2}),
                     ring_bonds({0, 1, 2, 3}, {2, 1, 2, 1}), 0, 1, 2, 3, 0.41, 0.42, 0.43, PLAIN},
                    {"five-ring rows before general", typed({1, 1, 1, 1, 1}),
                     ring_bonds({0, 1, 2, 3, 4}), 0, 1, 2, 3, 0.51, 0.52, 0.53, PLAIN},
                    // The five-ring type needs an alkyl carbon (type 1); the
                    // torsion turns about a double bond, so no delocalised type.
                    {"five-ring without an alkyl carbon: general rows", typed({2, 2, 2, 2, 2}),
                     ring_bonds({0, 1, 2, 3, 4}, {2, 1, 2, 1, 1}), 4, 0, 1, 2, 0.21, 0.22, 0.23, PLAIN},
                    {"general: wild-card ends", typed({5, 1, 1, 5}), CHAIN, 0, 1, 2, 3, 0.11, 0.12,
                     0.13, PLAIN},
                    // About a double bond the delocalised table is not read.
                    {"general exact key", typed({2, 2, 2, 2}), {{0, 1}, {1, 2, 2}, {2, 3}}, 0, 1, 2,
                     3, 0.21, 0.22, 0.23, PLAIN},
                });
}

TEST(Ktorsion, ConstantsByTypesInEitherDirection)
{
    TorsionFixture f(fixture_text("torsion_mmx.prm"), typed({6, 1, 1, 5}), CHAIN);
    double v1, v2, v3;
    f.torsions->get_torsion_constants(5, 1, 1, 6, &v1, &v2, &v3);
    EXPECT_EQ(v1, 0.15);
    EXPECT_EQ(v3, 0.17);
    f.torsions->set_v2(0, 2.5);
    f.torsions->get_torsion_constants(6, 1, 1, 5, &v1, &v2, &v3);
    EXPECT_EQ(v2, 2.5);
    f.torsions->get_torsion_constants(6, 1, 1, 6, &v1, &v2, &v3);
    EXPECT_EQ(v1 + v2 + v3, 0.0);
}

// A torsion that no row fits is named, once per row of types and read from
// either end as one; an allene's torsions take their fixed barrier and are
// not named, whatever their rows.
TEST(Ktorsion, TorsionsWithoutARowAreNamed)
{
    for (const bool renumbered : {false, true}) {
        SCOPED_TRACE(renumbered ? "renumbered" : "");
        // H-C-O-H and C-C-O-H about the C-O bond, and torsions about the C-C
        // bond that a row covers.
        std::vector<int> types = {5, 1, 6, 5, 1, 1};
        std::vector<ModelBond> bonds = {{0, 1}, {1, 2}, {2, 3}, {1, 4}, {4, 5}};
        if (renumbered) {
            std::reverse(types.begin(), types.end());
            for (ModelBond& b : bonds)
                b = {5 - b.i, 5 - b.j, b.order};
        }
        TorsionFixture f(fixture_text("torsion_mmx.prm"), typed(types), bonds);
        const EstimateReport& report = f.torsions->get_estimates();
        const std::string lines = report.lines(f.kit.atom());
        EXPECT_EQ(report.count(), 2) << lines;
        EXPECT_NE(lines.find("types 5-1-6-5: no barriers"), std::string::npos) << lines;
        EXPECT_NE(lines.find("types 1-1-6-5: no barriers"), std::string::npos) << lines;
    }
    const std::vector<KitAtom> allene = {
        {"C", 0, 0, 0, 2, 0, 2},          {"C", 1.31, 0, 0, 4, 0, 4},
        {"C", 2.62, 0, 0, 2, 0, 2},       {"H", -0.55, 0.95, 0, 5, 0, 5},
        {"H", -0.55, -0.95, 0, 5, 0, 5},  {"H", 3.17, 0, 0.95, 5, 0, 5},
        {"H", 3.17, 0, -0.95, 5, 0, 5}};
    TorsionFixture f(fixture_text("torsion_mmx.prm"), allene,
                     {{1, 0, 2}, {1, 2, 2}, {0, 3}, {0, 4}, {2, 5}, {2, 6}});
    ASSERT_EQ(f.torsions->get_nallene(), 4);
    EXPECT_EQ(f.torsions->get_estimates().count(), 0)
        << f.torsions->get_estimates().lines(f.kit.atom());
}
