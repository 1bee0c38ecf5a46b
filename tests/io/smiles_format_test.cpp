// The SMILES writer: a canonical line whatever the atom numbering, ring
// closures past 9, bracket atoms with their hydrogens and charges, and marks
// that RDKit reads as the stereo of the 3D structure
// (tools/check_smiles.py over tests/data/io/smiles_corpus.sdf, made by
// tools/make_smiles_corpus.py; skipped where RDKit is not installed).

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "perception/atomtyper.h"

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kCorpus = "smiles_corpus.sdf";

std::vector<std::string> corpus_records()
{
    std::ifstream in(io_fixture(kCorpus).toStdString(), std::ios::binary);
    std::vector<std::string> records;
    std::string record;
    for (std::string line; std::getline(in, line);) {
        record += line + "\n";
        if (line.rfind("$$$$", 0) == 0) {
            records.push_back(record);
            record.clear();
        }
    }
    return records;
}

std::string title_of(const std::string& record)
{
    return record.substr(0, record.find('\n'));
}

std::string field(int value, int width)
{
    std::string s = std::to_string(value);
    return std::string(std::max(0, width - static_cast<int>(s.size())), ' ') + s;
}

// The record with its atoms in the order perm gives: new atom k is old atom
// perm[k]; bonds and charge lines follow their atoms.
std::string permuted(const std::string& record, const std::vector<int>& perm)
{
    std::istringstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const int natoms = std::stoi(lines[3].substr(0, 3));
    const int nbonds = std::stoi(lines[3].substr(3, 3));
    std::vector<int> where(natoms);
    for (int k = 0; k < natoms; ++k)
        where[perm[k]] = k;
    std::string out = lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n";
    for (int k = 0; k < natoms; ++k)
        out += lines[4 + perm[k]] + "\n";
    for (int b = 0; b < nbonds; ++b) {
        const std::string& line = lines[4 + natoms + b];
        const int i = std::stoi(line.substr(0, 3)) - 1;
        const int j = std::stoi(line.substr(3, 3)) - 1;
        out += field(where[i] + 1, 3) + field(where[j] + 1, 3) + line.substr(6) + "\n";
    }
    for (std::size_t k = 4 + natoms + nbonds; k < lines.size(); ++k) {
        std::string line = lines[k];
        if (line.rfind("M  CHG", 0) == 0 || line.rfind("M  RAD", 0) == 0) {
            const int count = std::stoi(line.substr(6, 3));
            for (int e = 0; e < count; ++e) {
                const std::size_t at = 9 + 8 * e;
                line.replace(at, 4, field(where[std::stoi(line.substr(at, 4)) - 1] + 1, 4));
            }
        }
        out += line + "\n";
    }
    return out;
}

// Reads an SD file through the read command and writes the model as SMILES.
std::string smiles_of_file(const QString& path, const std::string& written, bool append = false)
{
    FormatModel m;
    m.finfo->set_read_file("corpus", path, 2);
    m.finfo->readfile(1);
    m.finfo->set_append(append);
    m.finfo->write_smiles(written);
    const std::vector<std::string> lines = lines_of(written);
    return lines.empty() ? "" : lines.back();
}

std::string smiles_of_record(const QTemporaryDir& dir, const std::string& record)
{
    const QString sdf = dir.filePath("one.sdf");
    {
        std::ofstream out(sdf.toStdString(), std::ios::binary);
        out << record;
    }
    return smiles_of_file(sdf, dir.filePath("one.smi").toStdString());
}

std::string smiles_of_model(Atom& a, const std::string& title = "t")
{
    a.set_struct_title(title);
    a.atomtyper->type();
    a.generate_bonds();
    Finfo finfo(&a, a.forcefield, a.parameters, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr);
    QTemporaryDir dir;
    const std::string path = dir.filePath("m.smi").toStdString();
    finfo.write_smiles(path);
    const std::vector<std::string> lines = lines_of(path);
    return lines.empty() ? "" : lines[0];
}

std::map<std::string, std::string> corpus_lines()
{
    static std::map<std::string, std::string> lines;
    if (lines.empty()) {
        QTemporaryDir dir;
        for (const std::string& record : corpus_records())
            lines[title_of(record)] = smiles_of_record(dir, record);
    }
    return lines;
}

std::string smiles_part(const std::string& line)
{
    return line.substr(0, line.find(' '));
}
}  // namespace

TEST(WriteSmiles, MethanolIsCoWhateverTheAtomOrder)
{
    for (const bool carbon_first : {true, false}) {
        auto built = carbon_first ? build_model({{"C", 0, 0, 0}, {"O", 1.4, 0, 0}}, {{0, 1, 1}})
                                  : build_model({{"O", 1.4, 0, 0}, {"C", 0, 0, 0}}, {{0, 1, 1}});
        fill_hydrogens(built->atom);
        EXPECT_EQ(smiles_of_model(built->atom, "methanol"), "CO methanol") << carbon_first;
    }
}

TEST(WriteSmiles, OnlyHydrogensWriteABlankAndTheTitle)
{
    auto built = build_model({{"H", 0, 0, 0}, {"H", 0.74, 0, 0}}, {{0, 1, 1}});
    EXPECT_EQ(smiles_of_model(built->atom, "hydrogen"), " hydrogen");
}

// Random renumberings of symmetric molecules, of a 200-atom alkane whose
// neighbour products outgrow 32 bits, and of stereo molecules.
TEST(WriteSmiles, LineDoesNotDependOnAtomNumbering)
{
    const std::vector<std::string> names = {
        "benzene",     "neopentane",        "adamantane", "cubane",       "branched_alkane_200",
        "cholesterol", "beta_d_glucose",    "morphine",   "dodecahedrane", "hexa_2e_4z_diene",
        "l_threonine", "exocyclic_ethylidene", "chiral_ammonium", "ten_cyclopropyls", "caffeine"};
    std::mt19937 random(20261212);
    QTemporaryDir dir;
    std::map<std::string, std::string> records;
    for (const std::string& record : corpus_records())
        records[title_of(record)] = record;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(records.count(name));
        const std::string& record = records[name];
        const std::string reference = smiles_of_record(dir, record);
        ASSERT_FALSE(reference.empty());
        const int natoms = std::stoi(record.substr(record.find('\n', record.find('\n', record.find('\n') + 1) + 1) + 1, 3));
        std::vector<int> perm(natoms);
        for (int k = 0; k < natoms; ++k)
            perm[k] = k;
        for (int trial = 0; trial < 4; ++trial) {
            std::shuffle(perm.begin(), perm.end(), random);
            EXPECT_EQ(smiles_of_record(dir, permuted(record, perm)), reference) << "trial " << trial;
        }
    }
}

TEST(WriteSmiles, CorpusLinesShowAtomsBondsAndMarksAsStandardSmiles)
{
    const std::map<std::string, std::string> lines = corpus_lines();
    const std::map<std::string, std::string> expected = {
        {"methanol", "CO"},
        {"trans_2_butene", "C/C=C/C"},
        {"cis_2_butene", "C/C=C\\C"},
        {"methylammonium", "C[NH3+]"},
        {"methylsilane", "C[SiH3]"},
        {"ammonium", "[NH4+]"},
        {"hydroxide", "[OH-]"},
        {"methyl_radical", "[CH3]"},
        {"neopentane", "CC(C)(C)C"},
        {"benzene", "C1=CC=CC=C1"},
    };
    for (const auto& [name, smiles] : expected)
        EXPECT_EQ(lines.at(name), smiles + " " + name);
    EXPECT_NE(lines.at("acetate").find("[O-]"), std::string::npos) << lines.at("acetate");
    EXPECT_NE(lines.at("tetramethylammonium").find("[N+]"), std::string::npos);
    // Centres whose neighbours the graph cannot tell apart carry no mark.
    for (const char* name : {"neopentane", "adamantane", "cubane", "methylcyclohexane", "spiro_nonane",
                             "dodecahedrane", "branched_alkane_200", "tetramethylammonium"})
        EXPECT_EQ(lines.at(name).find('@'), std::string::npos) << lines.at(name);
    // Stereocentres of other elements keep their own symbol.
    EXPECT_NE(lines.at("chiral_silane").find("[Si@"), std::string::npos) << lines.at("chiral_silane");
    EXPECT_NE(lines.at("chiral_phosphonate").find("[P@"), std::string::npos);
    EXPECT_NE(lines.at("chiral_ammonium").find("[N@"), std::string::npos);
    EXPECT_NE(lines.at("chiral_borate").find("[B@"), std::string::npos);
}

TEST(WriteSmiles, RingClosuresPastNineAreWrittenWithPercentAndNeverReused)
{
    const std::string line = smiles_part(corpus_lines().at("dodecahedrane"));
    EXPECT_NE(line.find("%10"), std::string::npos) << line;
    EXPECT_NE(line.find("%11"), std::string::npos) << line;
    std::map<std::string, int> uses;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] == '%') {
            ++uses[line.substr(k, 3)];
            k += 2;
        } else if (std::isdigit(static_cast<unsigned char>(line[k]))) {
            ++uses[line.substr(k, 1)];
        }
    }
    EXPECT_EQ(uses.size(), 11u) << line;
    for (const auto& [number, count] : uses)
        EXPECT_EQ(count, 2) << number << " in " << line;
}

TEST(WriteSmiles, LonePairsAreLeftOutAndStayInTheModel)
{
    auto plain = build_model({{"C", 0, 0, 0}, {"O", 1.4, 0, 0}}, {{0, 1, 1}});
    fill_hydrogens(plain->atom);
    const std::string expected = smiles_of_model(plain->atom);
    auto with_pairs = build_model({{"C", 0, 0, 0}, {"O", 1.4, 0, 0}}, {{0, 1, 1}});
    fill_hydrogens(with_pairs->atom);
    for (const double y : {0.5, -0.5}) {
        const int lp = with_pairs->atom.make_typed_atom(20, 1, 1.8, y, 0, "LP") - 1;
        with_pairs->atom.make_bond(1, lp, 1);
    }
    const int before = with_pairs->atom.get_natom();
    EXPECT_EQ(smiles_of_model(with_pairs->atom), expected);
    EXPECT_EQ(with_pairs->atom.get_natom(), before);
}

TEST(WriteSmiles, AppendAddsOneLinePerStructure)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("two.smi").toStdString();
    const std::vector<std::string> records = corpus_records();
    for (int k = 0; k < 2; ++k) {
        const QString sdf = dir.filePath("one.sdf");
        std::ofstream(sdf.toStdString(), std::ios::binary) << records[k];
        smiles_of_file(sdf, path, k > 0);
    }
    EXPECT_EQ(lines_of(path), (std::vector<std::string>{"CO methanol", "C1=CC=CC=C1 benzene"}));
}

// RDKit reads every written line as the molecule it reads from the 3D
// source, stereocentres and double-bond stereo included.
TEST(WriteSmiles, RdkitReadsTheCorpusBackAsTheSourceMolecules)
{
    QTemporaryDir dir;
    const std::string written = dir.filePath("corpus.smi").toStdString();
    const std::vector<std::string> records = corpus_records();
    ASSERT_EQ(records.size(), 100u);
    for (std::size_t k = 0; k < records.size(); ++k) {
        FormatModel m;
        m.finfo->set_read_file("corpus", io_fixture(kCorpus), 2);
        m.finfo->readfile(static_cast<int>(k + 1));
        m.finfo->set_append(k > 0);
        m.finfo->write_smiles(written);
    }
    QProcess check;
    check.start(QString(QUARVEX_SOURCE_DIR) + "/tools/check_smiles.py", {QString::fromStdString(written)});
    ASSERT_TRUE(check.waitForFinished(300000));
    const std::string output = check.readAllStandardOutput().toStdString();
    std::cout << output;
    if (check.exitCode() == 77)
        GTEST_SKIP() << "RDKit is not installed";
    EXPECT_EQ(check.exitCode(), 0) << output;
}
