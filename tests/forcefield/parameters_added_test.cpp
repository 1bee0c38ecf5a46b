/*
 * Checks how get_added_const turns lines of added constants into stored rows. Text goes from
 * write_param_file through Parameters into added_par, and stored_rows gives it back as one string
 * per row, which the tests compare with literal text. One table covers single lines; the other
 * tests cover the printed note, a file of many keywords, a repeated read and files that give
 * nothing. A NoteCapture has to exist before the read whose output it is to hold.
 */
#include "forcefield/parameters.h"

#include "tests/forcefield/added_rows.h"
#include "tests/forcefield/param_file.h"
#include "tests/support/note_capture.h"
#include "tests/support/refdata.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using Rows = std::vector<std::string>;

// Hands the rows back as strings, so they stay usable after the local ForceField and Parameters
// are gone.
Rows read_added(const std::string& text)
{
    ForceField ff;
    Parameters p(&ff);
    p.get_added_const(write_param_file(text));
    return stored_rows(*p.added_par);
}

struct LineCase {
    const char* line;
    Rows rows;
};

// The expected text is the stored form, not the input. A bndchrg key is the first type * 1000 +
// the second, so 1 5 gives 1005 and 5 1 gives 5001; 3000000 * 1000 is above the largest 32-bit
// int, and that line stores nothing. Of the number after each torsion constant a sign is left: 12
// gives 1, -2 and 0 give -1. The leading index of torsiondel moves to the end of its row.
const LineCase LINE_CASES[] = {
    {"bond 1 5 4.4 1.5", {"bond 001005 4.4 1.5"}},
    {"bond 1,5: 4.4 1.5", {"bond 001005 4.4 1.5"}},
    {"bond 01 005 4.4 1.5", {"bond 001005 4.4 1.5"}},
    {"Bond 1 5 4.4 1.5", {}},
    {"bonds 1 5 4.4 1.5", {}},
    {"angle 1 1 1 0.45 109.5", {"angle 001001001 0.45 109.5 0 0"}},
    {"angle 1 1 1 0.45 109.5 112", {"angle 001001001 0.45 109.5 112 0"}},
    {"piangle 2 2 2 0.4 120 118", {"piangle 002002002 0.4 120 118 0"}},
    {"bndchrg 1 5 0.1", {"bndchrg 1005 0.1"}},
    {"bndchrgdel 2 40 -0.05", {"bndchrgdel 2040 -0.05"}},
    {"bndchrg 5 1 -0.1", {"bndchrg 5001 -0.1"}},
    {"torsiondel 1 2 2 2 2 0.5 1 12 -2 0.3 3", {"torsiondel 002002002002 0.5 1 12 -1 0.3 1 1"}},
    {"torsion 1 1 1 1 0.2 0 0.27 2 0.093 3", {"torsion 001001001001 0.2 -1 0.27 1 0.093 1"}},
    {"strtors 1 1 0.059", {"strtors 001001 0.059"}},
    {"vdw 1 1.9 0.044", {"vdw 1 1.9 0.044 0 0 0"}},
    {"strbnd 2 1 1 0.12 0.12 0", {"strbnd 002001001 0.12 0.12 0 0"}},
    {"strbnd 2 1 1 0.12 0.12 0 3", {"strbnd 002001001 0.12 0.12 0 3"}},
    {"pibond 2 2 9.6 1.34", {}},
    // Further cases: long and letter types, CRLF ends, fields that are not
    // numbers, and records that stop before a required field.
    {"bond 1234 H 4.4 1.5", {"bond 123400H 4.4 1.5"}},
    {"dipole 1 5 0.6\r", {"dipole 001005 0.6"}},
    {"bond 1 5 x 1.5", {"bond 001005 0 1.5"}},
    {"vdwpr 1 5 3.6 0.05 extra fields", {"vdwpr 001005 1 5 3.6 0.05"}},
    {"torsion 1 1 1 1 0.2 1 0.27 2 0.093", {}},
    {"bond 1 5 4.4", {}},
    {"bndchrg 3000000 1 0.1", {}},
    {"  :, \t", {}},
};
}  // namespace

TEST(GetAddedConst, EachLineGivesItsRow)
{
    for (const LineCase& c : LINE_CASES) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(read_added(std::string(c.line) + "\n"), c.rows);
    }
}

TEST(GetAddedConst, ShortPibondLineIsReportedOnceAndReadingGoesOn)
{
    NoteCapture captured;
    // The last line has no newline and must still be read.
    const Rows rows = read_added("pibond 2 2 9.6 1.34\nbond 1 5 4.4 1.5");
    EXPECT_EQ(captured.text(), "A pibond line of the added constants has too few values; not used\n");
    EXPECT_EQ(rows, Rows{"bond 001005 4.4 1.5"});
}

TEST(GetAddedConst, EveryKeywordIsReadIntoItsKind)
{
    ForceField ff;
    Parameters p(&ff);
    p.get_added_const(test_data_dir() + "/added/every_keyword.par");
    const Rows rows = stored_rows(*p.added_par);
    // Stops on a wrong count, because the loop below reads rows[i + 1], which is in range only for
    // an even count.
    ASSERT_EQ(rows.size(), 72u);
    const Rows expected_samples[] = {
        {"bond 001001 4.1 1.41", "bond 002002 4.2 1.42"},
        {"angle3 002002002 0.32 64 65 0"},
        {"oplschrg 2 -0.22 OH"},
        {"mmffchrg 1 0.31 0.5 1"},
        {"vdwmmff 2 1.2 2.2 3.2 1.22 A"},
        {"torsiondel 002002002002 3.4 1 3.5 1 3.6 1 2"},
        {"imptors 002002002002 5.4 -1 5.5 -1 5.6 -1"},
        {"strbnd 002002002 0.41 0.42 0.43 2"},
    };
    for (const Rows& sample : expected_samples) {
        for (const std::string& row : sample)
            EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
    }
    // Two rows of each of the 36 keywords, the first keyed by type 1.
    for (size_t i = 0; i < rows.size(); i += 2) {
        // The blank added in the comparison keeps a bond3 row from passing as the partner of a
        // bond row.
        const std::string keyword = rows[i].substr(0, rows[i].find(' '));
        EXPECT_EQ(rows[i + 1].substr(0, keyword.size() + 1), keyword + " ") << rows[i];
    }
}

TEST(GetAddedConst, ReadingAFileTwiceKeepsEveryRowTwice)
{
    ForceField ff;
    Parameters p(&ff);
    const std::string path = write_param_file("bond 1 5 4.4 1.5\ncharge 5 0.1\n");
    p.get_added_const(path);
    p.get_added_const(path);
    // Rows come out grouped by kind: both bond rows stand before the charge rows, though the
    // second bond line was read after the first charge line.
    EXPECT_EQ(stored_rows(*p.added_par),
              (Rows{"bond 001005 4.4 1.5", "bond 001005 4.4 1.5", "charge 5 0.1", "charge 5 0.1"}));
}

TEST(GetAddedConst, EmptyBlankOrMissingFileStoresAndPrintsNothing)
{
    for (const std::string& path :
         {write_param_file(""), write_param_file("\n\n   \n"), std::string("/nonexistent/x.par")}) {
        SCOPED_TRACE(path);
        ForceField ff;
        Parameters p(&ff);
        NoteCapture captured2;
        p.get_added_const(path);
        EXPECT_EQ(captured2.text(), "");
        EXPECT_TRUE(stored_rows(*p.added_par).empty());
    }
}
