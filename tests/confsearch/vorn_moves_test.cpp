/*
 * Checks the random moves that give the search its new geometries: mvbond turns torsions and flaps
 * ring corners, mvatom shifts single atoms. One group of tests counts random numbers: it replays
 * the expected rule from a seed, runs the move from the same seed, and compares the next std::rand
 * value with the one due at that place in the sequence. The other group compares positions,
 * lengths and torsions before and after a move. The generator is global state, so std::srand has
 * to come right before a move whose draws are counted.
 */
#include "model/atomflags.h"
#include "tests/confsearch/vorn_kit.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

namespace {

// Scales a draw to the range 0 to 1; the largest value, 2147483647, gives exactly 1.0. The bond
// replay tests this with < and the atom replay with <=, so at chance 1.0 that one draw would leave
// a bond alone but still move an atom.
double draw_value(int r)
{
    return r / 2147483647.0;
}

// Draws a bond move takes, replayed from the rule: one per bond, two more
// for each bond that moves, one per ring flap.
int bond_move_draws(unsigned seed, int nbonds, double chance, int flaps)
{
    // Seeds the shared generator again, so the caller must seed once more before the real move.
    // The two discarded draws matter: without them the next bond would be decided by the wrong
    // number.
    std::srand(seed);
    int k = 0;
    for (int b = 0; b < nbonds; ++b) {
        ++k;
        if (draw_value(std::rand()) < chance) {
            std::rand();
            std::rand();
            k += 2;
        }
    }
    return k + flaps;
}

// Draws a Cartesian move takes: one per qualifying atom, six more when it moves.
int atom_move_draws(unsigned seed, int qualifying, double chance)
{
    std::srand(seed);
    int k = 0;
    for (int a = 0; a < qualifying; ++a) {
        ++k;
        if (draw_value(std::rand()) <= chance) {
            for (int d = 0; d < 6; ++d)
                std::rand();
            k += 6;
        }
    }
    return k;
}

// Brings an angle into the range above -180 up to and including 180. A torsion going from 170 to
// -130 differs by -300, which becomes the true turn of 60.
double wrap(double a)
{
    while (a > 180.0)
        a -= 360.0;
    while (a <= -180.0)
        a += 360.0;
    return a;
}

// Searchable bonds 1-2, 2-3, ... of a carbon chain.
void search_chain_bonds(Vorn& v, int nbonds, int step)
{
    // Starts at bond 1-2 because bond 0-1 has no atom before it to define a torsion. A chain
    // therefore needs nbonds + 3 atoms for the last bond to have a neighbour on both sides.
    for (int b = 0; b < nbonds; ++b)
        v.search_bonds.push_back({b + 1, b + 2, step});
}

}  // namespace

TEST(MoveDraws, BondMoveTakesOnePerBondLeftAloneThreePerMovedBondOnePerFlap)
{
    struct Case {
        int nbonds;
        int nrejected;
        double chance;
    };
    // The chance is what the replay expects and is never passed to the engine. The rows put it at
    // 1.0 for one and four bonds, 0.8 for five and nine, and 0.6 for ten and twelve. With 1001
    // rejections it is 0.5 whatever the number of bonds, while 1000 rejections still leave 1.0.
    for (const Case& c : {Case{1, 0, 1.0}, Case{4, 0, 1.0}, Case{5, 0, 0.8}, Case{9, 0, 0.8},
                          Case{10, 0, 0.6}, Case{12, 0, 0.6}, Case{3, 1001, 0.5}, Case{12, 1001, 0.5},
                          Case{4, 1000, 1.0}}) {
        for (unsigned seed : {1u, 7u, 51723u, 99991u}) {
            VornModel m(carbon_chain(c.nbonds + 3));
            search_chain_bonds(m.vorn, c.nbonds, 60);
            m.vorn.nrejected = c.nrejected;
            const int k = bond_move_draws(seed, c.nbonds, c.chance, 0);
            if (c.chance == 1.0) {
                EXPECT_EQ(k, 3 * c.nbonds);
            }
            std::srand(seed);
            m.vorn.mvbond();
            // If the move took k draws, this is number k + 1 of the sequence. It has to be fetched
            // before nth_rand, which seeds the generator again.
            const int next = std::rand();
            EXPECT_EQ(next, nth_rand(seed, k + 1)) << c.nbonds << " bonds, seed " << seed;
            EXPECT_EQ(m.vorn.nrejected, 0);
        }
    }
}

TEST(MoveDraws, RingFlapsTakeOneDrawEach)
{
    for (int entries : {2, 3, 6, 7}) {
        VornModel m(chair());
        m.vorn.search_rings.push_back(atom_range(0, 6));
        // The indexes wrap round the six-ring, so a list of seven entries repeats the first
        // torsion.
        for (int e = 0; e < entries; ++e)
            m.vorn.ring_torsions[0].push_back({e % 6, (e + 1) % 6, (e + 2) % 6, (e + 3) % 6});
        search_chain_bonds(m.vorn, 0, 60);
        std::srand(5);
        m.vorn.mvbond();
        const int next = std::rand();
        // The number of flaps is a third of the entries, rounded down: 2 entries give none, 3 give
        // one, 6 and 7 give two. With no bonds to search, those are the only draws.
        EXPECT_EQ(next, nth_rand(5, entries / 3 + 1)) << entries;
    }
}

// Hydrogens, lone pairs, inactive atoms and pi atoms take no draw.
TEST(MoveDraws, AtomMoveTakesSevenPerMovedAtomOnePerAtomLeftAlone)
{
    struct Case {
        int carbons;
        int nrejected;
        double chance;
    };
    // Rejections work the other way round than for bonds: 1001 of them raise the chance from 0.5
    // to 0.9. Atom 0 is made inactive and atom 1 a pi atom, so the chain gets two carbons more
    // than the number that should draw.
    for (const Case& c : {Case{4, 0, 1.0}, Case{5, 0, 0.5}, Case{7, 0, 0.5}, Case{12, 0, 0.5},
                          Case{12, 1001, 0.9}, Case{5, 1001, 0.9}}) {
        for (unsigned seed : {3u, 51723u, 4242u}) {
            VornModel m(carbon_chain(c.carbons + 2));
            Atom& a = m.atom();
            a.set_use(0, false);
            a.set_flags(1, PI_ATOM);
            add_hydrogens(a, 2, 2);
            m.vorn.nrejected = c.nrejected;
            const int k = atom_move_draws(seed, c.carbons, c.chance);
            if (c.chance == 1.0) {
                EXPECT_EQ(k, 7 * c.carbons);
            }
            std::srand(seed);
            m.vorn.mvatom();
            const int next = std::rand();
            EXPECT_EQ(next, nth_rand(seed, k + 1)) << c.carbons << " carbons, seed " << seed;
        }
    }
}

TEST(BondMove, MovedBondTurnsByAMultipleOfItsStepAndOthersKeepTheirTorsions)
{
    for (int step : {60, 120, 30, 45}) {
        for (unsigned seed : {11u, 12u, 13u}) {
            VornModel m(carbon_chain(9));
            search_chain_bonds(m.vorn, 3, step);
            const Atom& a = m.atom();
            std::vector<double> before;
            for (int t = 0; t + 3 < 9; ++t)
                before.push_back(a.dihdrl(t, t + 1, t + 2, t + 3));
            std::vector<double> lengths;
            for (int t = 0; t + 1 < 9; ++t)
                lengths.push_back(a.distjm(t, t + 1));
            std::srand(seed);
            m.vorn.mvbond();
            // Torsion t turns about the bond between atoms t + 1 and t + 2, so t = 0 to 2 are the
            // searched bonds and the rest must stay as they were. A searched bond that was left
            // alone passes as zero steps. Wrapping by 360 does no harm, since 360 is a multiple of
            // each step in the table (8 times 45).
            for (int t = 0; t + 3 < 9; ++t) {
                const double change = wrap(a.dihdrl(t, t + 1, t + 2, t + 3) - before[t]);
                if (t < 3) {
                    const double steps = change / step;
                    EXPECT_NEAR(change, std::round(steps) * step, 1e-9) << "bond " << t + 1 << " step " << step;
                } else {
                    EXPECT_NEAR(change, 0.0, 1e-6);
                }
            }
            for (int t = 0; t + 1 < 9; ++t)
                EXPECT_NEAR(a.distjm(t, t + 1), lengths[t], 1e-9);
        }
    }
}

// Two bonds at chance 1.0 take three draws each, so the seventh number comes next although nothing
// moves. The first bond has a step of 0; the second has no atom beyond atom 4 to define its
// torsion.
TEST(BondMove, ZeroStepNeverTurnsAndABondWithoutTorsionAtomIsLeftButDrawn)
{
    VornModel m(carbon_chain(5));
    m.vorn.search_bonds = {{1, 2, 0}, {3, 4, 60}};  // atom 4 ends the chain
    const auto before = coords(m.atom());
    std::srand(8);
    m.vorn.mvbond();
    const int next = std::rand();
    EXPECT_EQ(next, nth_rand(8, 7));
    const auto after = coords(m.atom());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR((after[i] - before[i]).norm(), 0.0, 1e-12);
}

TEST(AtomMove, MethylCarriesItsHydrogensAndHydrogensNeverMoveAlone)
{
    // Propane with its hydrogens, an inactive carbon and a pi carbon of a
    // second fragment, and a lone pair on an oxygen.
    auto model = build_model({{"C", 0, 0, 0},
                              {"C", 1.5, 0.2, 0},
                              {"C", 3.0, 0, 0.1},
                              {"C", 0, 5, 0},
                              {"C", 3, 5, 0},
                              {"O", 6, 5, 0},
                              {"LP", 6.5, 5.5, 0, 20}},
                             {{0, 1}, {1, 2}, {5, 6}});
    fill_hydrogens(model->atom);
    VornModel m(std::move(model));
    Atom& a = m.atom();
    a.set_use(3, false);
    a.set_flags(4, PI_ATOM);
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // The model is not rebuilt between seeds, so the reference positions are taken afresh on
        // each pass.
        const auto before = coords(a);
        std::srand(seed);
        m.vorn.mvatom();
        const auto after = coords(a);
        auto shift = [&](int i) { return Eigen::Vector3d(after[i] - before[i]); };
        // Three active carbons and the oxygen qualify, and with four atoms the chance is 1.0, so
        // atom 0 is certain to move.
        EXPECT_GT(shift(0).norm(), 0.0);
        EXPECT_EQ(shift(3).norm(), 0.0);
        EXPECT_EQ(shift(4).norm(), 0.0);
        for (int i = 0; i < a.get_natom(); ++i) {
            // Leaves only atoms with a single neighbour that are not carbon, here the hydrogens
            // and the lone pair. Each must shift exactly as its carrier does, or not at all when
            // the carrier is inactive or a pi atom.
            if (a.count_attachments(i) != 1 || a.get_atomnum(i) == 6)
                continue;
            const int carrier = a.get_iat(i, 0);
            const bool carried = a.get_use(carrier) && !(a.get_flags(carrier) & PI_ATOM);
            EXPECT_NEAR((shift(i) - (carried ? shift(carrier) : Eigen::Vector3d::Zero())).norm(), 0.0, 1e-12)
                << "atom " << i;
        }
    }
}

// Every component of a displacement lies between a half and the whole step.
TEST(AtomMove, StepFollowsTheShareOfNewConformers)
{
    struct Case {
        int nminim;
        int nfound;
        double step;
    };
    // The step shrinks as the share nfound / nminim grows: 5 percent gives 3.0, 10 and 20 give
    // 2.0, 30 and 35 give 1.5, and 50 gives 0.7. The shares 10 and 30 already belong to the
    // smaller step. Before the first minimization both counts are 0, and the step is 0.7.
    for (const Case& c : {Case{0, 0, 0.7}, Case{100, 5, 3.0}, Case{100, 20, 2.0}, Case{100, 35, 1.5},
                          Case{100, 50, 0.7}, Case{100, 10, 2.0}, Case{100, 30, 1.5}}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            // The atom starts at the origin, so its position after the move is the displacement
            // itself.
            VornModel m(build_model({{"C", 0, 0, 0}}));
            m.vorn.nminim = c.nminim;
            m.vorn.nfound = c.nfound;
            std::srand(seed);
            m.vorn.mvatom();
            const Eigen::Vector3d p = m.atom().get_coord(0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(std::fabs(p[k]), 0.5 * c.step - 1e-12) << c.nfound;
                EXPECT_LE(std::fabs(p[k]), c.step + 1e-12) << c.nfound;
            }
        }
    }
}

namespace {

// Signed height of p above the plane through a, b and d.
double height(const Atom& m, int p, int a, int b, int d)
{
    // The sign depends on the order of a, b and d, so heights can be compared only when the order
    // is the same. The three must not lie on one line, or there is no normal.
    const Eigen::Vector3d n =
        (m.get_coord(b) - m.get_coord(a)).cross(m.get_coord(d) - m.get_coord(a)).normalized();
    return (m.get_coord(p) - m.get_coord(a)).dot(n);
}

// Flaps the corner c of the ring torsion (a, b, c, d) once.
void flap(VornModel& m, const QUAD& q)
{
    // Three equal entries allow exactly one flap, and whichever of them is drawn is q, so the
    // result does not depend on the seed.
    m.vorn.search_rings = {atom_range(0, 6)};
    m.vorn.ring_torsions[0] = {q, q, q};
    m.vorn.mvbond();
}

}  // namespace

TEST(RingFlap, CornerLandsOnItsMirrorPositionThroughThePlaneAndTwoFlapsRestore)
{
    for (bool hydrogens : {false, true}) {
        for (double pucker : {0.25, -0.25}) {
            for (int k = 0; k < 6; ++k) {
                VornModel m(chair(pucker, hydrogens));
                Atom& a = m.atom();
                // Going through k makes each of the six carbons the corner c once, on both sides
                // of the ring plane.
                const QUAD q{k, (k + 1) % 6, (k + 2) % 6, (k + 3) % 6};
                const double h0 = height(a, q.c, q.a, q.b, q.d);
                const double ca = a.distjm(q.c, q.a), cb = a.distjm(q.c, q.b), cd = a.distjm(q.c, q.d);
                std::vector<double> torsions, bonds;
                for (int t = 0; t < 6; ++t) {
                    torsions.push_back(a.dihdrl(t, (t + 1) % 6, (t + 2) % 6, (t + 3) % 6));
                    bonds.push_back(a.distjm(t, (t + 1) % 6));
                }
                // These distances are compared only after the second flap, because the first one
                // changes how far the corner is from the hydrogens of the other carbons.
                std::vector<double> ch;
                for (int i = 6; i < a.get_natom(); ++i)
                    ch.push_back(a.distjm(q.c, i));
                // chair appends two hydrogens per carbon after the six carbons, so those of corner
                // c are 6 + 2c and 7 + 2c.
                double hh = hydrogens ? a.distjm(6 + 2 * q.c, 7 + 2 * q.c) : 0.0;

                flap(m, q);
                EXPECT_NEAR(height(a, q.c, q.a, q.b, q.d), -h0, 1e-9) << "corner " << q.c;
                EXPECT_NEAR(a.distjm(q.c, q.a), ca, 1e-9);
                EXPECT_NEAR(a.distjm(q.c, q.b), cb, 1e-9);
                EXPECT_NEAR(a.distjm(q.c, q.d), cd, 1e-9);
                for (int t = 0; t < 6; ++t)
                    EXPECT_NEAR(a.distjm(t, (t + 1) % 6), bonds[t], 1e-9);
                if (hydrogens) {
                    // The corner's own hydrogens turn with it, rigidly.
                    EXPECT_NEAR(a.distjm(6 + 2 * q.c, 7 + 2 * q.c), hh, 1e-9);
                    // The first hydrogen of each pair is the axial one, placed exactly 1.09 from
                    // its carbon.
                    EXPECT_NEAR(a.distjm(q.c, 6 + 2 * q.c), 1.09, 1e-9);
                }

                flap(m, q);
                for (int t = 0; t < 6; ++t)
                    EXPECT_NEAR(wrap(a.dihdrl(t, (t + 1) % 6, (t + 2) % 6, (t + 3) % 6) - torsions[t]), 0.0, 1e-9);
                EXPECT_NEAR(height(a, q.c, q.a, q.b, q.d), h0, 1e-9);
                for (int i = 6; i < a.get_natom(); ++i)
                    EXPECT_NEAR(a.distjm(q.c, i), ch[i - 6], 1e-9);
            }
        }
    }
}

TEST(RingFlap, CornerWithinFifteenDegreesOfThePlaneIsNotFlapped)
{
    // A four-ring a(0), b(1), c(2), d(3) with the corner c at angle phi out
    // of the plane of a, b and d, seen from the midpoint of b and d.
    struct Case {
        double phi;
        bool flapped;
    };
    // The limit counts on both sides, at 14.9 and 15.1 degrees. At 160 the corner lies across the
    // b-d line from a, only 20 degrees off the plane, and is flapped like the case of 20.
    for (const Case& c : {Case{0.0, false}, Case{10.0, false}, Case{14.9, false}, Case{-14.9, false},
                          Case{15.1, true}, Case{20.0, true}, Case{-20.0, true}, Case{160.0, true}}) {
        const double r = 1.2, t = c.phi * M_PI / 180.0;
        VornModel m(build_model({{"C", -0.8, 1.4, 0.0},
                                 {"C", 0.0, 0.0, 0.0},
                                 {"C", 1.25, r * std::cos(t), r * std::sin(t)},
                                 {"C", 2.5, 0.0, 0.0}},
                                ring_bonds(atom_range(0, 4))));
        const double h0 = height(m.atom(), 2, 0, 1, 3);
        flap(m, {0, 1, 2, 3});
        EXPECT_NEAR(height(m.atom(), 2, 0, 1, 3), c.flapped ? -h0 : h0, 1e-9) << c.phi;
        // The corner swings about the b-d line, so its distance from b stays at hypot(1.25, 1.2),
        // about 1.73, whether or not it was flapped.
        EXPECT_NEAR(m.atom().distjm(1, 2), std::hypot(1.25, r), 1e-9);
    }
}
