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
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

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

// Lines whose sense other readers take from the atoms' bracket form: an
// atom bonded beyond every normal valence of its element keeps its bracket
// (readers disagree on the hydrogens of a bare "I" with two bonds), and the
// E/Z of a double bond whose one end holds only a hydrogen is written with
// that hydrogen as an atom, and only where the bond has a sense. Each line
// is read, embedded and written, and the written line read and written
// again gives itself; the two senses of each double bond give two
// different lines.
TEST(SmilesRoundTrip, BracketsAndHydrogenStereoAsOtherReadersNeedThem)
{
    const SmilesEmbeddingGuard embedding;
    struct Case {
        const char* line;
        std::vector<const char*> holds;  // parts the written line must hold
        const char* other_sense;         // the line of the other sense, or null
    };
    const Case cases[] = {
        {"Cc1ccc(cc1)[I]Cl", {"[I]"}, nullptr},
        {"ClI(Cl)c1ccccc1", {"[I]"}, nullptr},
        {"[H]/N=C(/C)c1ccccc1", {"[H]", "/"}, "[H]/N=C(\\C)c1ccccc1"},
        {"[H]/N=N/C", {"[H]", "N=N"}, "[H]/N=N\\C"},
        {"[H]/N=C(/CC)C", {"[H]", "/"}, "[H]/N=C(\\CC)C"},
        {"[H]N=C(C)C", {}, nullptr},
    };
    QTemporaryDir dir;
    auto write_line = [&dir](const std::string& smiles) {
        const std::string in = dir.filePath("in.smi").toStdString();
        const std::string out = dir.filePath("out.smi").toStdString();
        std::ofstream(in, std::ios::binary) << smiles << " t\n";
        FormatModel m;
        m.model->parameters.read_startup_files(data_directory());
        m.finfo->set_read_file("in.smi", QString::fromStdString(in), 6);
        m.finfo->readfile(1);
        m.finfo->write_smiles(out);
        const std::vector<std::string> lines = lines_of(out);
        return lines.empty() ? std::string() : lines[0].substr(0, lines[0].find(' '));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string written = write_line(c.line);
        for (const char* part : c.holds)
            EXPECT_NE(written.find(part), std::string::npos) << written;
        if (c.holds.empty()) {
            EXPECT_EQ(written.find("[H]"), std::string::npos) << written;
        } else {
            EXPECT_EQ(write_line(written), written);
        }
        if (c.other_sense) {
            EXPECT_NE(write_line(c.other_sense), written);
        }
    }
}

// Centres whose two branches differ only in the E/Z of their double bonds
// (tools/make_ez_centre_fixture.py): each line is read, embedded and
// written, and RDKit reads the written line as the source molecule with the
// same CIP labels (tools/check_smiles_cip.py; skipped without RDKit); the
// lines of the two senses of such a centre are written differently.
TEST(SmilesRoundTrip, CentresOfBranchesThatDifferInEZKeepTheirSense)
{
    const SmilesEmbeddingGuard embedding;
    QTemporaryDir dir;
    const QString source = io_fixture("smiles_ez_centres.smi");
    const std::string written = dir.filePath("written.smi").toStdString();
    const std::vector<std::string> lines = lines_of(source.toStdString());
    ASSERT_EQ(lines.size(), 27u);
    FormatModel m;
    m.finfo->set_read_file("centres", source, 6);
    std::vector<std::string> centres;  // the written lines of stereocentres
    for (std::size_t k = 0; k < lines.size(); ++k) {
        m.atom().init();
        m.finfo->readfile(static_cast<int>(k + 1));
        m.finfo->set_append(k > 0);
        m.finfo->write_smiles(written);
        const std::string line = lines_of(written).back();
        if (lines[k].find('R') != std::string::npos || lines[k].find('S') != std::string::npos)
            centres.push_back(line.substr(0, line.find(' ')));
    }
    ASSERT_EQ(centres.size(), 16u);
    std::sort(centres.begin(), centres.end());
    EXPECT_EQ(std::unique(centres.begin(), centres.end()), centres.end());
    QProcess check;
    check.start(QString(QUARVEX_SOURCE_DIR) + "/tools/check_smiles_cip.py",
                {source, QString::fromStdString(written)});
    ASSERT_TRUE(check.waitForFinished(120000));
    const std::string output = check.readAllStandardOutput().toStdString();
    std::cout << output << check.readAllStandardError().toStdString();
    if (check.exitCode() == 77)
        GTEST_SKIP() << "RDKit is not installed";
    EXPECT_EQ(check.exitCode(), 0) << output;
}
