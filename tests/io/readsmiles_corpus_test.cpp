// The SMILES reader against RDKit: every line of tests/data/io/smiles_read.smi
// (RDKit's own SMILES, made by tools/make_smiles_read_fixture.py) is read,
// embedded and written as an SD file, whose standard InChI, stereo from the
// 3D coordinates included, must equal that of RDKit's reading of the line
// (tools/check_smiles_read.py; skipped where RDKit is not installed).

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/io/smiles_embedding_guard.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

TEST(ReadSmiles, RdkitReadsTheEmbeddedCorpusAsTheSameMolecules)
{
    const SmilesEmbeddingGuard embedding;
    QTemporaryDir dir;
    const std::string written = dir.filePath("read.sdf").toStdString();
    const std::vector<std::string> lines = lines_of(io_fixture("smiles_read.smi").toStdString());
    ASSERT_GE(lines.size(), 100u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        FormatModel m;
        m.finfo->set_read_file("corpus", io_fixture("smiles_read.smi"), 6);
        m.finfo->readfile(static_cast<int>(k + 1));
        ASSERT_GT(m.atom().get_natom(), 0) << lines[k];
        m.finfo->set_append(k > 0);
        m.finfo->write_sdf(written);
    }
    QProcess check;
    check.start(QString(QUARVEX_SOURCE_DIR) + "/tools/check_smiles_read.py",
                {QString::fromStdString(written), io_fixture("smiles_read.smi")});
    ASSERT_TRUE(check.waitForFinished(300000));
    const std::string output = check.readAllStandardOutput().toStdString();
    std::cout << output << check.readAllStandardError().toStdString();
    if (check.exitCode() == 77)
        GTEST_SKIP() << "RDKit is not installed";
    EXPECT_EQ(check.exitCode(), 0) << output;
}
