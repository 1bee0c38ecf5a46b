// The amino-acid templates and peptides written as SD files and read by
// RDKit and Open Babel (tools/check_templates.py); skipped without them.

#include "builders/amino_templates.h"

#include "model/atom.h"
#include "tests/builders/template_geometry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>

namespace {

// One-letter codes of the residue templates.
const std::map<char, int> LETTERS = {
    {'A', 1},  {'C', 5},  {'D', 4},  {'E', 8},  {'F', 15}, {'G', 9},  {'H', 10},
    {'I', 11}, {'K', 13}, {'L', 12}, {'M', 14}, {'N', 3},  {'P', 16}, {'Q', 7},
    {'S', 17}, {'T', 18}, {'V', 21}, {'W', 19}, {'Y', 20},
};

}  // namespace

TEST(AminoOracle, EveryStereocentreHasItsCipLabel)
{
    // Template number -> atom -> label: the C-alpha is atom 2 (both in cystine:
    // 2 and 9), isoleucine's and threonine's beta carbon atom 5, the
    // hydroxylated ring carbon of hydroxyproline atom 6.
    CipLabels expected;
    for (int number = 1; number <= 24; ++number)
        if (number != 9 && number != 22 && number != 23)
            expected[number][2] = "S";
    expected[5][2] = "R";
    expected[6] = {{2, "R"}, {9, "R"}};
    expected[11][5] = "S";
    expected[18][5] = "R";
    expected[24][6] = "S";

    QTemporaryDir dir;
    const std::string path = dir.filePath("amino.sdf").toStdString();
    for (int number = 1; number <= 28; ++number) {
        auto model = empty_model();
        read_amino_data(number, &model->atom, 0, -1);
        write_sd_record(*model, path, number > 1);
    }
    const Oracle oracle = run_template_check({"cip", path});
    if (oracle.status == 77)
        GTEST_SKIP() << "RDKit is not installed";
    ASSERT_EQ(oracle.status, 0) << oracle.output;
    const CipLabels found = parse_cip_labels(oracle.output);
    EXPECT_EQ(found, expected);
}

TEST(AminoOracle, FreePeptideHasTheInchiOfItsSequence)
{
    const std::string sequence = "ACDEFGHIKLMNPQSTVWY";
    auto model = empty_model();
    for (char letter : sequence)
        read_amino_data(LETTERS.at(letter), &model->atom, 1, 0);
    QTemporaryDir dir;
    const std::string path = dir.filePath("peptide.sdf").toStdString();
    write_sd_record(*model, path, false);
    const Oracle oracle = run_template_check({"peptide", path, sequence});
    if (oracle.status == 77)
        GTEST_SKIP() << "RDKit or Open Babel is not installed";
    EXPECT_EQ(oracle.status, 0) << oracle.output;
    EXPECT_NE(oracle.output.find("ours:      InChI=1S/C"), std::string::npos) << oracle.output;
}
