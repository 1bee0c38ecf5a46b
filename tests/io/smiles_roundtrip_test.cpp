// SMILES read and written again: every line of tests/data/io/smiles_roundtrip.smi
// (2,000 molecules of RDKit's NCI set, made by
// tools/make_smiles_roundtrip_corpus.py) is read, embedded and written as
// SMILES, once as read and once after hydrogens were added ("Build"); RDKit
// must read at least 99.5% of the written lines as the source molecules
// with their stereo (tools/check_smiles_roundtrip.py; skipped where RDKit
// is not installed).

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/io/smiles_embedding_guard.h"

#include "model/atom.h"
#include "model/datadir.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

TEST(SmilesRoundTrip, RdkitReadsTheWrittenLinesAsTheSourceMolecules)
{
    const SmilesEmbeddingGuard embedding;
    QTemporaryDir dir;
    const std::string as_read = dir.filePath("as_read.smi").toStdString();
    const std::string built = dir.filePath("built.smi").toStdString();
    const std::vector<std::string> lines = lines_of(io_fixture("smiles_roundtrip.smi").toStdString());
    ASSERT_GE(lines.size(), 2000u);
    // One model for all lines, with the parameter files as at start-up:
    // "Build" takes the hydrogen counts of the types from them.
    FormatModel m;
    m.model->parameters.read_startup_files(data_directory());
    m.finfo->set_read_file("corpus", io_fixture("smiles_roundtrip.smi"), 6);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        m.atom().init();
        m.finfo->readfile(static_cast<int>(k + 1));
        m.finfo->set_append(k > 0);
        m.finfo->write_smiles(as_read);
        m.atom().hadd();
        m.finfo->write_smiles(built);
    }
    QProcess check;
    check.start(QString(QUARVEX_SOURCE_DIR) + "/tools/check_smiles_roundtrip.py",
                {io_fixture("smiles_roundtrip.smi"), QString::fromStdString(as_read), QString::fromStdString(built)});
    ASSERT_TRUE(check.waitForFinished(600000));
    const std::string output = check.readAllStandardOutput().toStdString();
    std::cout << output << check.readAllStandardError().toStdString();
    if (check.exitCode() == 77)
        GTEST_SKIP() << "RDKit is not installed";
    EXPECT_EQ(check.exitCode(), 0) << output;
}
