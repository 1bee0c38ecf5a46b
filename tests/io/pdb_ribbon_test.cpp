#include "model/atom.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"

#include <Eigen/Core>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

Eigen::Vector3d strand_point(const Atom& a, int which, int i)
{
    switch (which) {
    case 1: return {a.get_strand1_x(i), a.get_strand1_y(i), a.get_strand1_z(i)};
    case 2: return {a.get_strand2_x(i), a.get_strand2_y(i), a.get_strand2_z(i)};
    case 3: return {a.get_strand3_x(i), a.get_strand3_y(i), a.get_strand3_z(i)};
    default: return {a.get_strand4_x(i), a.get_strand4_y(i), a.get_strand4_z(i)};
    }
}

double distance_to_segment(const Eigen::Vector3d& p, const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    const Eigen::Vector3d ab = b - a;
    const double t = std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0);
    return (a + t * ab - p).norm();
}

// How far p lies from the C-alpha trace of residues first .. last - 1.
double distance_to_trace(const Atom& a, const Eigen::Vector3d& p, int first, int last)
{
    double best = std::numeric_limits<double>::max();
    for (int k = first; k + 1 < last; ++k)
        best = std::min(best, distance_to_segment(p, a.get_coord(a.get_calpha(k)), a.get_coord(a.get_calpha(k + 1))));
    return best;
}

// The model of a protein file of tests/data/io with its backbone perceived
// and its ribbon built.
Atom& ribbon_of(FormatModel& m, const char* fixture)
{
    m.finfo->read_pdb(io_fixture(fixture).toStdString(), 1);
    Atom& a = m.atom();
    a.make_calpha();
    a.make_strands();
    return a;
}

}  // namespace

// A protein entry read from its file gives the ribbon one piece per chain,
// each starting at the first guide point of its chain: between the chain's
// first two C-alpha atoms, at most 1 A from their midpoint.
TEST(PdbRibbon, ProteinEntryGivesOnePiecePerChain)
{
    FormatModel m;
    const Atom& a = ribbon_of(m, "6c83.pdb");
    ASSERT_GT(a.get_nchain(), 1);
    int chains = 0;
    for (int c = 0; c < a.get_nchain(); ++c)
        chains += a.get_chain_end(c) - a.get_chain_start(c) >= 3;
    ASSERT_EQ(a.get_nribbon_piece(), chains);
    EXPECT_EQ(a.get_strand2_size(), a.get_strand1_size());
    EXPECT_EQ(a.get_strand3_size(), a.get_strand1_size());
    EXPECT_EQ(a.get_strand4_size(), a.get_strand1_size());
    int piece = 0;
    for (int c = 0; c < a.get_nchain(); ++c) {
        const int first = a.get_chain_start(c);
        const int residues = a.get_chain_end(c) - first;
        if (residues < 3)
            continue;
        SCOPED_TRACE(c);
        const int start = a.get_ribbon_piece_start(piece);
        EXPECT_EQ(a.get_ribbon_piece_end(piece) - start, Atom::RIBBON_POINTS_PER_RESIDUE * (residues - 2) + 1);
        const Eigen::Vector3d mid = (a.get_coord(a.get_calpha(first)) + a.get_coord(a.get_calpha(first + 1))) / 2;
        const double off = (strand_point(a, 2, start) - mid).norm();
        EXPECT_GT(off, 0.1);
        EXPECT_LE(off, 1.0 + 1e-9);
        ++piece;
    }
}

// A chain of 320 residues: eight points per residue, and every line the view
// draws between them stays close to the chain's C-alpha trace.
TEST(PdbRibbon, LongChainRibbonFollowsTheCalphaTrace)
{
    FormatModel m;
    const Atom& a = ribbon_of(m, "long_chain.pdb");
    ASSERT_EQ(a.get_ncalpha(), 320);
    ASSERT_EQ(a.get_nribbon_piece(), 1);
    ASSERT_EQ(a.get_strand1_size(), 8 * 318 + 1);
    double farthest = 0.0;
    for (int s = 1; s <= 4; ++s) {
        for (int i = 0; i + 1 < a.get_strand1_size(); ++i) {
            const Eigen::Vector3d p = strand_point(a, s, i), q = strand_point(a, s, i + 1);
            for (const double t : {0.0, 0.25, 0.5, 0.75})
                farthest = std::max(farthest, distance_to_trace(a, p + t * (q - p), 0, 320));
        }
    }
    EXPECT_LT(farthest, 2.0);
}
