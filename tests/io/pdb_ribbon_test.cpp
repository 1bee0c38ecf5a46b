#include "model/atom.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"

#include <gtest/gtest.h>

// A protein entry read from its file gives the ribbon one band over the
// whole C-alpha list, across its chain breaks.
TEST(PdbRibbon, ProteinEntryGives199PointsPerStrand)
{
    FormatModel m;
    m.finfo->read_pdb(io_fixture("6c83.pdb").toStdString(), 1);
    Atom& a = m.atom();
    a.make_calpha();
    ASSERT_GT(a.get_ncalpha(), 3);
    ASSERT_GT(a.get_nchain(), 1);
    a.make_strands();
    EXPECT_EQ(a.get_strand1_size(), 199);
    EXPECT_EQ(a.get_strand2_size(), 199);
    EXPECT_EQ(a.get_strand3_size(), 199);
    EXPECT_EQ(a.get_strand4_size(), 199);
    // The first sample is the first guide point: between the first two
    // C-alpha atoms, at most 1 A from their midpoint.
    const Eigen::Vector3d mid = (a.get_coord(a.get_calpha(0)) + a.get_coord(a.get_calpha(1))) / 2;
    const Eigen::Vector3d edge(a.get_strand2_x(0), a.get_strand2_y(0), a.get_strand2_z(0));
    EXPECT_GT((edge - mid).norm(), 0.1);
    EXPECT_LE((edge - mid).norm(), 1.0 + 1e-9);
}
