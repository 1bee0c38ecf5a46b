// The embedder lpe on connection tables built directly: bond and angle
// targets and their fallbacks, cis and trans records in either direction,
// unbonded molecules kept apart, stereocentres with their handedness and
// the set-up messages, and atoms before `first` left alone.

#include "builders/lpe.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "perception/atomtyper.h"
#include "tests/support/note_capture.h"
#include "tests/support/model_builder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Carbon chains and rings without parameter tables, so every bond and angle
// takes the fallbacks.
std::unique_ptr<TestModel> chain(const std::vector<std::string>& symbols, const std::vector<ModelBond>& bonds)
{
    auto m = build_model(atoms_of(symbols), bonds);
    m->atom.atomtyper->quick_type();
    return m;
}

double angle(const Atom& m, int i, int j, int k)
{
    const Eigen::Vector3d a = m.get_coord(i) - m.get_coord(j), b = m.get_coord(k) - m.get_coord(j);
    return std::acos(a.dot(b) / (a.norm() * b.norm())) * 180.0 / M_PI;
}
}  // namespace

TEST(Lpe, OneAtomEndsInsideTheCube)
{
    auto m = chain({"C"}, {});
    lpe embedder(&m->atom, &m->parameters);
    embedder.do_lpe();
    for (double v : {m->atom.get_x(0), m->atom.get_y(0), m->atom.get_z(0)}) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 5.0);
    }
}

// Without parameters a bond takes the covalent radii, shortened for double
// and triple bonds; an angle takes 109.5, or 120 at a double bond, or 180
// at a triple bond.
TEST(Lpe, FallbacksWithoutParameters)
{
    auto m = chain({"C", "C", "C", "C", "C", "N"}, {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}, {3, 4, 1}, {4, 5, 3}});
    const lpe embedder(&m->atom, &m->parameters);
    EXPECT_NEAR(embedder.get_bondlength(0, 1), 1.54, 1e-9);
    EXPECT_NEAR(embedder.get_bondlength(1, 2), 0.87 * 1.54, 1e-9);
    EXPECT_NEAR(embedder.get_bondlength(4, 5), 0.78 * 1.47, 1e-9);
    EXPECT_DOUBLE_EQ(embedder.get_angle(2, 3, 4), 109.5);
    EXPECT_DOUBLE_EQ(embedder.get_angle(0, 1, 2), 120.0);
    EXPECT_DOUBLE_EQ(embedder.get_angle(3, 4, 5), 180.0);

    // Sulfur with double bonds: tetrahedral with four bonds (a sulfoximine),
    // bent with two (sulfur dioxide), never straight.
    auto s = chain({"C", "S", "O", "N", "C", "O", "S", "O"},
                   {{0, 1, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4, 1}, {5, 6, 2}, {6, 7, 2}});
    const lpe sulfur(&s->atom, &s->parameters);
    EXPECT_DOUBLE_EQ(sulfur.get_angle(2, 1, 3), 109.5);
    EXPECT_DOUBLE_EQ(sulfur.get_angle(0, 1, 4), 109.5);
    EXPECT_DOUBLE_EQ(sulfur.get_angle(5, 6, 7), 120.0);
}

// The ring closure of cyclopropane is a bond like the others, and all
// three angles come out at 60 degrees.
TEST(Lpe, ThreeRingClosesAtItsBondLength)
{
    auto m = chain({"C", "C", "C"}, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}});
    lpe embedder(&m->atom, &m->parameters);
    embedder.do_lpe();
    for (const auto& [i, j] : {std::pair(0, 1), std::pair(1, 2), std::pair(0, 2)})
        EXPECT_NEAR(m->atom.distjm(i, j), 1.54, 0.05);
    EXPECT_NEAR(angle(m->atom, 0, 1, 2), 60.0, 3.0);
}

TEST(Lpe, FindBondMatchesEitherDirection)
{
    auto m = chain({"F", "C", "C", "F"}, {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}});
    lpe embedder(&m->atom, &m->parameters);
    EXPECT_EQ(embedder.find_bond(0, 1, 2, 3), -1);
    embedder.set_db_stereochemistry({{0, 1, 2, 3, 2}});
    EXPECT_EQ(embedder.find_bond(0, 1, 2, 3), 2);
    EXPECT_EQ(embedder.find_bond(3, 2, 1, 0), 2);
    EXPECT_EQ(embedder.find_bond(0, 2, 1, 3), -1);
}

// A record of kind 2 holds the ends cis, kind 3 trans, in either direction;
// the four atoms lie in one plane.
TEST(Lpe, DoubleBondRecordsGiveCisOrTrans)
{
    struct Record {
        STEREO s;
        bool cis;
    };
    const Record records[] = {{{0, 1, 2, 3, 2}, true},
                              {{3, 2, 1, 0, 2}, true},
                              {{0, 1, 2, 3, 3}, false},
                              {{3, 2, 1, 0, 3}, false}};
    for (const Record& r : records) {
        auto m = chain({"F", "C", "C", "F"}, {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}});
        lpe embedder(&m->atom, &m->parameters);
        embedder.set_db_stereochemistry({r.s});
        embedder.do_lpe();
        const double phi = std::fabs(m->atom.dihdrl(0, 1, 2, 3));
        if (r.cis)
            EXPECT_LT(phi, 10.0);
        else
            EXPECT_GT(phi, 170.0);
    }
    // Without a record the bond is still planar: cis or trans, never between.
    auto m = chain({"C", "C", "C", "C"}, {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}});
    lpe embedder(&m->atom, &m->parameters);
    embedder.do_lpe();
    const double phi = std::fabs(m->atom.dihdrl(0, 1, 2, 3));
    EXPECT_TRUE(phi < 10.0 || phi > 170.0) << phi;
}

// Two molecules without bonds between them keep at least 2.5 A apart.
TEST(Lpe, SeparateMoleculesKeepApart)
{
    auto m = chain({"C", "C", "O", "C", "C", "O"}, {{0, 1, 1}, {1, 2, 1}, {3, 4, 1}, {4, 5, 1}});
    lpe embedder(&m->atom, &m->parameters);
    embedder.do_lpe();
    const double side = std::pow(15.0 * 6 / 1.07, 0.33) > 5.0 ? std::pow(15.0 * 6 / 1.07, 0.33) : 5.0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 3; j < 6; ++j) {
            EXPECT_GE(m->atom.distjm(i, j), 2.5 - 0.05);
            EXPECT_LE(m->atom.distjm(i, j), side + 0.05);
        }
    }
}

// The two senses of one centre embed as mirror images: "@" (sense -1)
// gives a negative torsion of its four neighbours, "@@" a positive one.
TEST(Lpe, CentresTakeTheirSense)
{
    for (int sense : {-1, 1}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            auto m = chain({"F", "C", "H", "Cl", "Br"}, {{0, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}});
            lpe embedder(&m->atom, &m->parameters);
            embedder.set_seed(seed);
            embedder.set_chirality(1, {1}, {sense}, {{0, 2, 3, 4}});
            embedder.do_lpe();
            EXPECT_TRUE(embedder.chirality_ok());
            EXPECT_GT(sense * m->atom.dihdrl(0, 2, 3, 4), 15.0) << sense << " " << seed;
        }
    }
}

// A centre with a negative neighbour is not set up, and is reported among
// the mismatches, for nothing kept its stereo; the centres after it are set
// up all the same. A centre of sense 0 never fails.
TEST(Lpe, CentresThatCannotBeSetUp)
{
    auto m = chain({"F", "C", "H", "Cl", "Br"}, {{0, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}});
    lpe embedder(&m->atom, &m->parameters);
    NoteCapture out;
    embedder.set_chirality(2, {1, 1}, {1, -1}, {{0, 2, 3, -1}, {0, 2, 3, 4}});
    EXPECT_EQ(out.text(), "error setting up chirality in lpe for center: 0\n");
    embedder.do_lpe();
    EXPECT_TRUE(embedder.chirality_ok());
    EXPECT_EQ(embedder.stereo_mismatches(), std::vector<int>{1});
    EXPECT_LT(m->atom.dihdrl(0, 2, 3, 4), -15.0);

    lpe neutral(&m->atom, &m->parameters);
    neutral.set_chirality(1, {1}, {0}, {{0, 2, 3, 4}});
    neutral.do_lpe();
    EXPECT_TRUE(neutral.chirality_ok());
}

// Atoms before `first` keep their coordinates; the others are embedded.
TEST(Lpe, AtomsBeforeFirstStayWhereTheyAre)
{
    auto m = build_model({{"O", 7.0, 8.0, 9.0}, {"C"}, {"C"}, {"O"}}, {{1, 2, 1}, {2, 3, 1}});
    m->atom.atomtyper->quick_type();
    lpe embedder(&m->atom, &m->parameters, 1);
    embedder.do_lpe();
    EXPECT_EQ(m->atom.get_coord(0), Eigen::Vector3d(7.0, 8.0, 9.0));
    EXPECT_NEAR(m->atom.distjm(1, 2), 1.54, 0.05);
    EXPECT_NEAR(m->atom.distjm(2, 3), 1.43, 0.05);
    EXPECT_DOUBLE_EQ(embedder.upper(0, 1), 0.0);
}

// The same seed gives the same structure.
TEST(Lpe, TheSameSeedGivesTheSameStructure)
{
    std::vector<Eigen::Vector3d> runs[2];
    for (auto& run : runs) {
        auto m = chain({"C", "C", "C", "C", "O"}, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}});
        lpe embedder(&m->atom, &m->parameters);
        embedder.do_lpe();
        for (int i = 0; i < 5; ++i)
            run.push_back(m->atom.get_coord(i));
    }
    EXPECT_EQ(runs[0], runs[1]);
}
