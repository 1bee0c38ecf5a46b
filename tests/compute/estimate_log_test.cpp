// The parameters a calculation estimated, no row covering them, are named in
// the output log, once for a structure however often it is set up.

#include "energy/estimate_report.h"
#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

// Boron trifluoride has no rows in either field: its B-F bonds, F-B-F angles
// and out-of-plane angles are named with their types and the values used;
// a second job on it names them no more.
TEST(EstimateLog, NamedOnceForAStructureUnderMmxAndMm3)
{
    for (const Field field : {Field::MMX, Field::MM3}) {
        SCOPED_TRACE(field_case_name(field));
        Job job;
        job.minimise("bf3.sdf", field);
        job.compute.do_singlepoint();
        const std::string log = job.log();
        EXPECT_EQ(occurrences(log, ESTIMATE_REPORT_TITLE), 1) << log;
        EXPECT_NE(log.find("bond          F(  2)- B(  1)  types 11-26: length 1.486 A"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("types 11-26-11: natural angle 120.0 deg, constant 0.200 mdyn A/rad2 "
                           "(3 angles)"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("out-of-plane  B(  1)- F(  4)  types 26-11: no out-of-plane term"),
                  std::string::npos)
            << log;
    }
}

// The published OPLS-AA set has no oxime: acetone oxime's C=N-O and N-O-H
// angles take the wild-ended rows of their centres, which are named with the
// values used; its C-C=N angles have rows of their own and are not.
TEST(EstimateLog, OplsWildAngleRowsAreNamed)
{
    Job job;
    job.minimise("opls_geometry_set.sdf", Field::OPLSAA, 62);
    const std::string log = job.log();
    EXPECT_EQ(occurrences(log, ESTIMATE_REPORT_TITLE), 1) << log;
    EXPECT_NE(log.find("types 10-57-44: natural angle 120.5 deg, constant 70.00 kcal/mol/rad2 "
                       "(the centre's row for any ends)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("types 36-44-57: natural angle 113.0 deg"), std::string::npos) << log;
    EXPECT_EQ(log.find("types 1-10-57:"), std::string::npos) << log;
}

// The published OPLS sets have no nitroso group: nitrosomethane's N=O bond,
// and under OPLS united atom its C-N=O angle, take rows that the files mark
// as made by analogy, named with the values used; its C-N bond, covered by
// a published row, is not named.
TEST(EstimateLog, OplsRowsMadeByAnalogyAreNamed)
{
    const struct {
        Field field;
        std::vector<std::string> named;
        std::string unnamed;
    } cases[] = {
        {Field::OPLSAA,
         {"bond          O(  3)- N(  2)  types 49-60: length 1.225 A, constant 550.0 kcal/mol/A2 "
          "(the file's row by analogy)"},
         "types 1-60:"},
        {Field::OPLSUA,
         {"bond          O(  3)- N(  2)  types 13-16: length 1.225 A, constant 550.0 kcal/mol/A2 "
          "(the file's row by analogy)",
          "angle         C(  1)- N(  2)- O(  3)  types 1-16-13: natural angle 120.5 deg, "
          "constant 70.00 kcal/mol/rad2 (the file's row by analogy)"},
         "types 1-16:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(field_case_name(c.field));
        Job job;
        job.minimise("nitrosomethane.sdf", c.field);
        const std::string log = job.log();
        EXPECT_EQ(occurrences(log, ESTIMATE_REPORT_TITLE), 1) << log;
        for (const std::string& line : c.named)
            EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(log.find(c.unnamed), std::string::npos) << log;
    }
}

// A carboxylate's O-C-O under OPLS united atom takes the published
// carboxylate row (126 degrees), not the carbonyl carbon's row for any ends
// (122.9): the glycine zwitterion names no estimate for it, and its minimum
// opens the angle beyond the catch-all's natural angle.
TEST(EstimateLog, OplsUnitedAtomCarboxylateTakesThePublishedRow)
{
    Job job;
    job.minimise("opls_geometry_set.sdf", Field::OPLSUA, 71);
    const std::string log = job.log();
    ASSERT_NE(log.find("Final Energy : "), std::string::npos) << log;
    EXPECT_EQ(log.find("types 13-8-13:"), std::string::npos) << log;
    // The united-atom glycine zwitterion: N1, C2, C3, O4, O5.
    ASSERT_EQ(job.atom.get_atomnum(4), 8);
    const Eigen::Vector3d u = (job.atom.get_coord(3) - job.atom.get_coord(2)).normalized();
    const Eigen::Vector3d v = (job.atom.get_coord(4) - job.atom.get_coord(2)).normalized();
    EXPECT_GT(std::acos(u.dot(v)) * 180.0 / M_PI, 123.5);
}

// Ethane is covered by rows in every field: no estimate is named.
TEST(EstimateLog, NothingForACoveredStructure)
{
    for (const Field field : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSAA, Field::OPLSUA}) {
        SCOPED_TRACE(field_case_name(field));
        Job job;
        job.minimise("ethane.sdf", field);
        EXPECT_EQ(job.log().find(ESTIMATE_REPORT_TITLE), std::string::npos) << job.log();
    }
}
