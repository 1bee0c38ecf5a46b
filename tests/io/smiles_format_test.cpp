// The SMILES writer: a canonical line whatever the atom numbering, ring
// closures past 9, bracket atoms with their hydrogens and charges, and marks
// that RDKit reads as the stereo of the 3D structure
// (tools/check_smiles.py over tests/data/io/smiles_corpus.sdf, made by
// tools/make_smiles_corpus.py; skipped where RDKit is not installed).

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"

#include "model/atom.h"
#include "io/writesmiles.h"
#include "model/atomflags.h"
#include "perception/atomtyper.h"

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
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

// With hydrogens drawn, an atom short of them is written with its own count
// ("[CH2]" for a carbon with two); a model without any hydrogens leaves them
// to the reader, as an SD file of it would.
TEST(WriteSmiles, HydrogenCountsAreTheModelsOwnOrLeftToTheReader)
{
    auto bare = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"O", 2.9, 0, 0}}, {{0, 1, 1}, {1, 2, 1}});
    EXPECT_EQ(smiles_of_model(bare->atom), "CCO t");
    auto built = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"O", 2.9, 0, 0}}, {{0, 1, 1}, {1, 2, 1}});
    add_hydrogens(built->atom, 0, 3);
    add_hydrogens(built->atom, 1, 1);
    add_hydrogens(built->atom, 2, 1);
    EXPECT_EQ(smiles_of_model(built->atom), "C[CH]O t");
}

TEST(WriteSmiles, OnlyHydrogensWriteABlankAndTheTitle)
{
    auto built = build_model({{"H", 0, 0, 0}, {"H", 0.74, 0, 0}}, {{0, 1, 1}});
    EXPECT_EQ(smiles_of_model(built->atom, "hydrogen"), " hydrogen");
}

// Random renumberings of every corpus molecule: the symmetric ones
// (benzene, neopentane, adamantane, cubane, dodecahedrane), a 200-atom
// alkane whose neighbour products outgrow 32 bits, and the stereo molecules,
// whose mirror-image atoms the bond graph alone cannot tell apart.
TEST(WriteSmiles, LineDoesNotDependOnAtomNumbering)
{
    std::mt19937 random(20261212);
    QTemporaryDir dir;
    for (const std::string& record : corpus_records()) {
        SCOPED_TRACE(title_of(record));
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

// The record with every z coordinate negated: the mirror image.
std::string mirrored(const std::string& record)
{
    std::istringstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const int natoms = std::stoi(lines[3].substr(0, 3));
    for (int k = 0; k < natoms; ++k) {
        std::string& line = lines[4 + k];
        char z[16];
        std::snprintf(z, sizeof z, "%10.4f", -std::stod(line.substr(20, 10)));
        line.replace(20, 10, z);
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// A centre's mark follows its 3D shape, wherever it stands in the line (the
// first atom, a ring atom, another element): the mirror image swaps every
// "@" and "@@" and nothing else.
TEST(WriteSmiles, MirrorImageSwapsEveryTetrahedralMark)
{
    QTemporaryDir dir;
    for (const std::string& record : corpus_records()) {
        const std::string name = title_of(record);
        const std::string line = smiles_of_record(dir, record);
        // Molecules whose mirror-image atoms the graph leaves tied may start
        // elsewhere; the others must be swapped exactly.
        if (line.find('@') == std::string::npos || name.find("tartaric") != std::string::npos ||
            name.find("dimethylcyclo") != std::string::npos || name.find("butylcyclo") != std::string::npos ||
            name.find("decalin") != std::string::npos || name == "ten_cyclopropyls")
            continue;
        std::string swapped;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (line.compare(k, 2, "@@") == 0) {
                swapped += "@";
                ++k;
            } else {
                swapped += line[k] == '@' ? "@@" : std::string(1, line[k]);
            }
        }
        EXPECT_EQ(smiles_of_record(dir, mirrored(record)), swapped) << name;
    }
}

// Cis or trans by the side the methyls stand on, not by a near-zero
// dihedral: a twisted cis 2-butene is still cis.
TEST(WriteSmiles, ButeneMarksFollowTheSideOfTheMethyls)
{
    const struct {
        double dihedral;
        const char* smiles;
    } cases[] = {{0, "C/C=C\\C t"}, {30, "C/C=C\\C t"}, {-60, "C/C=C\\C t"},
                 {150, "C/C=C/C t"},  {180, "C/C=C/C t"},   {-120, "C/C=C/C t"}};
    for (const auto& c : cases) {
        const double t = c.dihedral * 3.14159265358979 / 180.0;
        auto built = build_model({{"C", -0.7, 1.2, 0}, {"C", 0, 0, 0}, {"C", 1.34, 0, 0},
                                  {"C", 2.04, 1.2 * std::cos(t), 1.2 * std::sin(t)}},
                                 {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}});
        fill_hydrogens(built->atom);
        EXPECT_EQ(smiles_of_model(built->atom), c.smiles) << c.dihedral;
    }
}

TEST(WriteSmiles, NeighbourProductsKeepTheirOrderPastSixtyFourBits)
{
    using Product = WriteSmiles::Product;
    Product big, bigger;
    for (int k = 0; k < 4; ++k)
        big.multiply(4294967291u);  // the largest prime below 2^32
    bigger = big;
    bigger.multiply(2);
    Product small;
    small.multiply(3);
    EXPECT_TRUE(big < bigger);
    EXPECT_FALSE(bigger < big);
    EXPECT_TRUE(small < big);
    EXPECT_EQ(big.limbs.size(), 4u);
    EXPECT_EQ(bigger.limbs.size(), 5u);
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
                             "dodecahedrane", "branched_alkane_200", "tetramethylammonium",
                             "dimethyl_sulfoxide"})
        EXPECT_EQ(lines.at(name).find('@'), std::string::npos) << lines.at(name);
    // Stereocentres of other elements keep their own symbol.
    EXPECT_NE(lines.at("chiral_silane").find("[Si@"), std::string::npos) << lines.at("chiral_silane");
    EXPECT_NE(lines.at("chiral_phosphonate").find("[P@"), std::string::npos);
    EXPECT_NE(lines.at("chiral_ammonium").find("[N@"), std::string::npos);
    EXPECT_NE(lines.at("chiral_borate").find("[B@"), std::string::npos);
    // So do sulfoxides and sulfonium ions, whose lone pair is the fourth partner.
    EXPECT_NE(lines.at("r_methyl_phenyl_sulfoxide").find("[S@"), std::string::npos);
    EXPECT_NE(lines.at("chiral_sulfonium").find("[S@"), std::string::npos);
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
        const int lp = with_pairs->atom.make_typed_atom(20, Field::MMX, 1.8, y, 0, "LP") - 1;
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

// A second write of the same model gives the same line; the marked centres
// carry the writer's flag afterwards, and only they.
TEST(WriteSmiles, WritingTwiceGivesTheSameLineAndFlagsTheMarkedCentres)
{
    const std::vector<std::string> records = corpus_records();
    const auto menthol = std::find_if(records.begin(), records.end(),
                                      [](const std::string& r) { return title_of(r) == "menthol"; });
    ASSERT_NE(menthol, records.end());
    QTemporaryDir dir;
    const QString sdf = dir.filePath("menthol.sdf");
    std::ofstream(sdf.toStdString(), std::ios::binary) << *menthol;
    FormatModel m;
    m.finfo->set_read_file("menthol", sdf, 2);
    m.finfo->readfile(1);
    const std::string path = dir.filePath("twice.smi").toStdString();
    for (const bool append : {false, true}) {
        m.finfo->set_append(append);
        m.finfo->write_smiles(path);
    }
    const std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    int flagged = 0;
    for (int i = 0; i < m.atom().get_natom(); ++i)
        flagged += (m.atom().get_flags(i) & SMILES_MARK) ? 1 : 0;
    int marks = 0;
    for (std::size_t k = 0; k < lines[0].size(); ++k) {
        if (lines[0][k] == '@') {
            ++marks;
            k += lines[0].compare(k, 2, "@@") == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(marks, 3) << lines[0];
    EXPECT_EQ(flagged, marks);
}

// RDKit reads every written line as the molecule it reads from the 3D
// source, stereocentres and double-bond stereo included: the SMILES corpus,
// and the molecules of the SD interoperability tests (ions, radicals, salts).
TEST(WriteSmiles, RdkitReadsTheCorpusBackAsTheSourceMolecules)
{
    QTemporaryDir dir;
    for (const char* source : {"smiles_corpus.sdf", "rdkit_mols.sdf"}) {
        SCOPED_TRACE(source);
        const std::string written = dir.filePath(QString(source) + ".smi").toStdString();
        std::size_t count = 0;
        {
            std::ifstream in(io_fixture(source).toStdString(), std::ios::binary);
            for (std::string line; std::getline(in, line);)
                count += line.rfind("$$$$", 0) == 0 ? 1 : 0;
        }
        ASSERT_GE(count, 100u);
        for (std::size_t k = 0; k < count; ++k) {
            FormatModel m;
            m.finfo->set_read_file("corpus", io_fixture(source), 2);
            m.finfo->readfile(static_cast<int>(k + 1));
            m.finfo->set_append(k > 0);
            m.finfo->write_smiles(written);
        }
        QProcess check;
        check.start(QString(QUARVEX_SOURCE_DIR) + "/tools/check_smiles.py",
                    {QString::fromStdString(written), io_fixture(source)});
        ASSERT_TRUE(check.waitForFinished(300000));
        const std::string output = check.readAllStandardOutput().toStdString();
        std::cout << source << ":\n" << output;
        if (check.exitCode() == 77)
            GTEST_SKIP() << "RDKit is not installed";
        EXPECT_EQ(check.exitCode(), 0) << output;
    }
}
