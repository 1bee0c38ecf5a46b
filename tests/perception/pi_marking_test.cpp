#include "model/atom.h"
#include "tests/perception/pi_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Marked = std::vector<int>;

namespace {

// Pi-capable MMX type 2 carbons and non-capable type 1 carbons, bonded as
// given, MMX current; the listed atoms carry the aromatic mark.
std::unique_ptr<TestModel> chain(const std::vector<int>& mmx, const std::vector<ModelBond>& bonds,
                                 const std::vector<int>& aromatic = {})
{
    std::vector<ModelAtom> atoms;
    for (int t : mmx)
        atoms.push_back({"C", 0, 0, 0, t});
    auto model = build_model(atoms, bonds, Field::MMX);
    store_pi_types(*model);
    for (int i : aromatic)
        model->atom.set_flags(i, AROMATIC_ATOM);
    return model;
}

}

// Under the other fields the MMX types, the base types, decide, so that the
// pi system logP reads and MMX takes over is the same whichever field was
// current when it was marked.
TEST(IsPiatom, AsksTheMm3TableUnderMm3AndTheMmxTableElsewhere)
{
    auto model = chain({2, 1}, {{0, 1}});
    Atom& m = model->atom;
    // Atom 0 is a pi type of MMX only, atom 1 of MM3 only.
    m.set_mm3_type(0, 1);
    m.set_mm3_type(1, 50);
    EXPECT_TRUE(m.is_piatom(0));
    EXPECT_FALSE(m.is_piatom(1));
    model->forcefield.set_field(Field::MM3);
    EXPECT_FALSE(m.is_piatom(0));
    EXPECT_TRUE(m.is_piatom(1));
    for (Field field : {Field::MMFF94, Field::OPLSUA, Field::OPLSAA}) {
        model->forcefield.set_field(field);
        EXPECT_TRUE(m.is_piatom(0)) << field;
        EXPECT_FALSE(m.is_piatom(1)) << field;
    }
}

TEST(Bbchk, MarksConjugatedSystems)
{
    struct Case {
        const char* what;
        std::vector<int> mmx;
        std::vector<ModelBond> bonds;
        std::vector<int> aromatic;
        Marked want;
    };
    const Case cases[] = {
        {"chain of four", {2, 2, 2, 2}, {{0, 1, 2}, {1, 2}, {2, 3, 2}}, {}, {0, 1, 2, 3}},
        {"two alone", {2, 2, 1}, {{0, 1, 2}, {1, 2}}, {}, {}},
        {"chain of three", {2, 2, 2, 1}, {{0, 1, 2}, {1, 2}, {2, 3}}, {}, {}},
        {"aromatic seed spreads up", {2, 2, 2}, {{0, 1}, {1, 2}}, {0}, {0, 1, 2}},
        // Atom 1 is reached by the seed 2 only after the pass went past it,
        // so it spreads no further to 0.
        {"spread in one pass", {2, 2, 2}, {{0, 1}, {1, 2}}, {2}, {1, 2}},
        {"type 40 is no seed", {40, 2}, {{0, 1}}, {0}, {}},
        {"type 40 marked by a seed", {2, 40}, {{0, 1}}, {0, 1}, {0, 1}},
        {"type 40 on a chain of four", {40, 2, 2, 2}, {{0, 1}, {1, 2}, {2, 3}}, {}, {0, 1, 2, 3}},
        // CH2=C=CH-CH=CH2 with the cumulated centre 1: it and both partners
        // end unmarked when its double bonds fill slots 0 and 1.
        {"cumulated centre", {2, 4, 2, 2, 2}, {{1, 0, 2}, {1, 2, 2}, {2, 3}, {3, 4, 2}}, {}, {3, 4}},
        // The same centre with a hydrogen-like neighbour in slot 0 stays marked.
        {"cumulated centre, other slots", {2, 4, 2, 2, 2, 1},
         {{1, 5}, {1, 0, 2}, {1, 2, 2}, {2, 3}, {3, 4, 2}}, {}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto model = chain(c.mmx, c.bonds, c.aromatic);
        model->atom.bbchk(false);
        EXPECT_EQ(pi_marked(model->atom), c.want) << c.what;
    }
}

TEST(Bbchk, ClearsOldMarksAndKeepsOtherFlags)
{
    auto model = chain({2, 2, 1}, {{0, 1, 2}, {1, 2}});
    Atom& m = model->atom;
    m.set_flags(2, PI_ATOM | METAL_MARK);
    m.bbchk(true);
    EXPECT_EQ(pi_marked(m), Marked{});
    EXPECT_EQ(m.get_flags(2), METAL_MARK);
}

TEST(Bbchk, BothArgumentsMarkTheSameAtoms)
{
    auto a = butadiene();
    auto b = butadiene();
    a->atom.bbchk(false);
    b->atom.bbchk(true);
    EXPECT_EQ(pi_marked(a->atom), (Marked{0, 1, 2, 3}));
    EXPECT_EQ(pi_marked(b->atom), pi_marked(a->atom));
}

TEST(Bbchk, RunsUpToOneThousandAtoms)
{
    for (int natom : {1000, 1001}) {
        auto model = butadiene();
        Atom& m = model->atom;
        while (m.get_natom() < natom)
            m.make_atom("He", 0, 0, 0);
        m.set_flags(5, PI_ATOM);
        m.bbchk(false);
        const Marked want = natom == 1000 ? Marked{0, 1, 2, 3} : Marked{};
        EXPECT_EQ(pi_marked(m), want) << natom;
    }
}

// Adding hydrogens under MMFF94 cleared every mark, and nothing marked them
// again when MMX became current.
TEST(Bbchk, OtherFieldsMarkTheMmxPiSystem)
{
    for (Field field : {Field::MMFF94, Field::OPLSUA, Field::OPLSAA}) {
        auto model = butadiene();
        model->forcefield.set_field(field);
        model->atom.bbchk(false);
        EXPECT_EQ(pi_marked(model->atom), (Marked{0, 1, 2, 3})) << field;
    }
}
