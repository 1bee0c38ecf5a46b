// Oxygen and sulfur on sp2 carbons under MMX. One lone pair of the oxygen
// of a phenol, an enol or an aryl ether joins the pi system; the other
// stays, and the oxygen's out-of-plane rows hold it in the plane of its
// neighbours, where the angles of a tetrahedral lone pair opened phenol's
// C-O-H to 121.5 degrees (108.8 in experiment), and the ether oxygen's
// H-C-O row put furan's O-C-H at 121.5 (115.9). A sulfide sulfur between an alkyl and an sp2 carbon
// had no angle row, and the estimate put thioanisole's C-S-C at 119
// degrees. Conjugated esters and isoxazole, whose C-O and N-O bonds have no
// pi-bond rows, wrote raw lines to standard output.

#include "tests/compute/compute_job.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr Field MMX = Field::MMX;

struct AngleCase {
    const char* file;
    int a, b, c;  // 0-based, b the centre
    double low, high;
};

void PrintTo(const AngleCase& c, std::ostream* out) { *out << c.file; }

class ArylHeteroatomAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(ArylHeteroatomAngles, MmxMinimumHasTheAngle)
{
    const AngleCase& c = GetParam();
    Job job;
    job.minimise(std::string("aryl_heteroatoms/") + c.file, MMX);
    EXPECT_TRUE(job.compute.get_min_converged()) << job.compute.min_shortfall();
    ASSERT_TRUE(job.atom.is_bond(c.a, c.b) && job.atom.is_bond(c.b, c.c));
    const Eigen::Vector3d u = (job.atom.get_coord(c.a) - job.atom.get_coord(c.b)).normalized();
    const Eigen::Vector3d v = (job.atom.get_coord(c.c) - job.atom.get_coord(c.b)).normalized();
    const double angle = std::acos(u.dot(v)) * 180.0 / M_PI;
    EXPECT_GT(angle, c.low);
    EXPECT_LT(angle, c.high);
}

// Experiment: phenol C-O-H 108.8, furan O-C-H 115.9; MP2/cc-pVTZ: methyl vinyl sulfide C-S-C
// 100.8. Thioanisole (103.6 by electron diffraction, planar) turns its
// methyl out of the ring's plane under MMX, as under MM3 and MMFF94
// (100.0 and 99.9).
INSTANTIATE_TEST_SUITE_P(
    Table, ArylHeteroatomAngles,
    ::testing::Values(AngleCase{"phenol.sdf", 1, 0, 7, 106.8, 110.8},
                      AngleCase{"phenol_reversed.sdf", 5, 6, 12, 106.8, 110.8},
                      AngleCase{"paracetamol.sdf", 7, 8, 17, 106.8, 110.8},
                      AngleCase{"vinyl_alcohol.sdf", 1, 2, 6, 106.8, 110.8},
                      AngleCase{"furan.sdf", 3, 2, 7, 113.9, 117.9},
                      AngleCase{"thioanisole.sdf", 0, 1, 2, 98.0, 104.0},
                      AngleCase{"methyl_vinyl_sulfide.sdf", 1, 2, 3, 98.8, 102.8}));

// The pi calculation scales a torsion's twofold barrier by its bond's pi
// order, a quarter for a phenol's C-O, so the published barrier alone left
// phenol's O-H turning with 0.8 kcal/mol: started across the ring it stayed
// there, the C-O at pi order 0 and 1.414 A (1.375 in experiment).
TEST(ArylHeteroatomTorsions, PhenolStartedAcrossTheRingComesIntoItsPlane)
{
    Job job;
    job.minimise("aryl_heteroatoms/phenol_turned.sdf", MMX);
    EXPECT_TRUE(job.compute.get_min_converged()) << job.compute.min_shortfall();
    const Eigen::Vector3d c = job.atom.get_coord(1);
    const Eigen::Vector3d o = job.atom.get_coord(0);
    const Eigen::Vector3d ring = (job.atom.get_coord(2) - c).cross(job.atom.get_coord(6) - c);
    const double out_of_plane = std::fabs(ring.normalized().dot((job.atom.get_coord(7) - o).normalized()));
    EXPECT_LT(out_of_plane, std::sin(5.0 * M_PI / 180.0));
    EXPECT_NEAR((o - c).norm(), 1.37, 0.02);
}

// Neither published set has torsion rows about the C(=O)-O bond of an ester
// whose oxygen carries an sp2 carbon, so phenyl and vinyl acetate turned
// their acyl group 80-100 degrees out of the C-O-C plane from a planar start
// (MP2: a planar Z ester). Their C(=O)-O is longer than an alkyl ester's, the
// oxygen's lone pair shared with the pi system (MP2/cc-pVTZ phenyl acetate
// 1.37 A, vinyl acetate 1.366, methyl acetate 1.351); both fields had it at
// an alkyl ester's, 1.34-1.36.
struct EsterCase {
    const char* file;
    Field field;
    int carbonyl_o, carbon, oxygen, sp2;  // 0-based: O=C-O-C
};

void PrintTo(const EsterCase& c, std::ostream* out)
{
    *out << c.file << (c.field == MMX ? " MMX" : " MM3");
}

class ArylEsters : public ::testing::TestWithParam<EsterCase> {};

TEST_P(ArylEsters, StayPlanarAndZWithALongerAcylBond)
{
    const EsterCase& c = GetParam();
    Job job;
    job.minimise(std::string("aryl_heteroatoms/") + c.file, c.field);
    EXPECT_TRUE(job.compute.get_min_converged()) << job.compute.min_shortfall();
    const Eigen::Vector3d o = job.atom.get_coord(c.carbonyl_o);
    const Eigen::Vector3d b = job.atom.get_coord(c.carbon);
    const Eigen::Vector3d x = job.atom.get_coord(c.oxygen);
    const Eigen::Vector3d r = job.atom.get_coord(c.sp2);
    const Eigen::Vector3d axis = (x - b).normalized();
    const Eigen::Vector3d u = (o - b) - (o - b).dot(axis) * axis;
    const Eigen::Vector3d v = (r - x) - (r - x).dot(axis) * axis;
    const double torsion = std::acos(u.normalized().dot(v.normalized())) * 180.0 / M_PI;
    EXPECT_LT(torsion, 20.0);
    EXPECT_NEAR((x - b).norm(), 1.377, 0.012);
}

constexpr Field MM3 = Field::MM3;

INSTANTIATE_TEST_SUITE_P(
    Table, ArylEsters,
    ::testing::Values(EsterCase{"phenyl_acetate.sdf", MMX, 2, 1, 3, 4},
                      EsterCase{"phenyl_acetate.sdf", MM3, 2, 1, 3, 4},
                      EsterCase{"phenyl_acetate_reversed.sdf", MMX, 9, 7, 6, 5},
                      EsterCase{"phenyl_acetate_reversed.sdf", MM3, 9, 7, 6, 5},
                      EsterCase{"vinyl_acetate.sdf", MMX, 5, 3, 2, 1},
                      EsterCase{"vinyl_acetate.sdf", MM3, 5, 3, 2, 1},
                      EsterCase{"phenyl_carbamate.sdf", MMX, 2, 1, 3, 4},
                      EsterCase{"phenyl_carbamate.sdf", MM3, 2, 1, 3, 4}));

// The torsion about an sp2 carbon's bond to a sulfide sulfur's alkyl end
// had no row under MM3, so thioanisole and methyl vinyl sulfide turned the
// methyl about 90 degrees out of the plane from any start (planar by
// electron diffraction and MP2, methyl vinyl sulfide's syn form 2.0 kcal/mol
// below the anti one in the MP2/cc-pVDZ minima).
double sulfide_turn(const Job& job, int sp2_end, int sp2, int sulfur, int alkyl)
{
    const Eigen::Vector3d b = job.atom.get_coord(sp2), c = job.atom.get_coord(sulfur);
    const Eigen::Vector3d axis = (c - b).normalized();
    const Eigen::Vector3d a = job.atom.get_coord(sp2_end) - b, d = job.atom.get_coord(alkyl) - c;
    const Eigen::Vector3d u = a - a.dot(axis) * axis, v = d - d.dot(axis) * axis;
    return std::acos(std::max(-1.0, std::min(1.0, u.normalized().dot(v.normalized())))) * 180.0 /
           M_PI;
}

TEST(ArylSulfides, Mm3ThioanisoleStartedTurnedComesIntoTheRingsPlane)
{
    Job job;
    job.minimise("aryl_heteroatoms/thioanisole.sdf", MM3);
    EXPECT_TRUE(job.compute.get_min_converged()) << job.compute.min_shortfall();
    const double turn = sulfide_turn(job, 3, 2, 1, 0);
    EXPECT_LT(std::min(turn, 180.0 - turn), 5.0);
}

TEST(ArylSulfides, Mm3MethylVinylSulfideIsSynBelowAnti)
{
    Job syn, anti;
    syn.minimise("aryl_heteroatoms/methyl_vinyl_sulfide_syn.sdf", MM3);
    anti.minimise("aryl_heteroatoms/methyl_vinyl_sulfide.sdf", MM3);
    EXPECT_LT(sulfide_turn(syn, 0, 1, 2, 3), 5.0);
    EXPECT_GT(sulfide_turn(anti, 0, 1, 2, 3), 175.0);
    const double gap = anti.compute.get_total_energy() - syn.compute.get_total_energy();
    EXPECT_NEAR(gap, 2.0, 0.5);
}

class UnrowedPiBonds : public ::testing::TestWithParam<const char*> {};

TEST_P(UnrowedPiBonds, ListedInTheLogNotOnStandardOutput)
{
    Job job;
    job.read(std::string("aryl_heteroatoms/") + GetParam());
    job.forcefield.set_field(MMX);
    job.parameters.get_parameters(MMX);
    std::string printed;
    {
        NoteCapture capture;
        job.compute.do_minimize();
        printed = capture.text();
    }
    EXPECT_EQ(printed, "");
    EXPECT_NE(read_text(job.finfo.get_qvxOutname()).find("No pi-bond row"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, UnrowedPiBonds,
                         ::testing::Values("methyl_acrylate.sdf", "isoxazole.sdf"));

}  // namespace
