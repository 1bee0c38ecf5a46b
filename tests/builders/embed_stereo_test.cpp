// The stereo of SMILES lines embedded in 3D: every centre and double bond
// that RDKit's CIP labeller labels in the SMILES carries the same label in
// our structure, read from its coordinates (tests/data/builders/
// embed_stereo.tsv, made by tools/make_embed_stereo_fixtures.py). A
// structure that cannot keep its stereo is reported.

#include "tests/io/smiles_embedding_guard.h"
#include "tests/builders/template_geometry.h"

#include "builders/lpe.h"
#include "builders/smiles_embedding.h"
#include "io/readsmiles.h"
#include "model/atom.h"
#include "model/datadir.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <Eigen/Dense>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Centre {
    int atom;
    char label;  // 'R' or 'S'
    int n[3];
};

struct Bond {
    int a, b, c, d;
    char label;  // 'E' or 'Z'
};

struct Molecule {
    std::string name, smiles;
    std::vector<Centre> centres;
    std::vector<Bond> bonds;
};

std::vector<Molecule> read_table(const std::string& file = "embed_stereo.tsv")
{
    std::ifstream in(test_data_dir() + "/builders/" + file);
    std::vector<Molecule> table;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "mol") {
            table.emplace_back();
            fields >> table.back().name >> table.back().smiles;
        } else if (kind == "centre" && !table.empty()) {
            Centre c;
            std::string label;
            fields >> c.atom >> label >> c.n[0] >> c.n[1] >> c.n[2];
            c.label = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
            table.back().centres.push_back(c);
        } else if (kind == "bond" && !table.empty()) {
            Bond b;
            std::string label;
            fields >> b.a >> b.b >> b.c >> b.d >> label;
            b.label = label[0];
            table.back().bonds.push_back(b);
        }
    }
    return table;
}

// The model atoms of the SMILES atoms: the reader keeps the written order
// and adds hydrogens of bracket atoms as atoms of their own.
std::vector<int> heavy_atoms(const Atom& m)
{
    std::vector<int> heavy;
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_atomnum(i) > 1)
            heavy.push_back(i);
    }
    return heavy;
}

// Seen from the centre's fourth neighbour when it has one: the centre lies
// inside the tetrahedron of its neighbours, on the fourth's side of the
// other three, so that the sign holds where two bonds of a small ring make
// three bonds nearly flat about the centre.
char centre_label(const Atom& m, const std::vector<int>& heavy, const Centre& c)
{
    int fourth = -1;
    for (const Partner p : m.partners(heavy[c.atom]))
        if (p.atom != heavy[c.n[0]] && p.atom != heavy[c.n[1]] && p.atom != heavy[c.n[2]])
            fourth = p.atom;
    const Eigen::Vector3d o = m.get_coord(fourth >= 0 ? fourth : heavy[c.atom]);
    const Eigen::Vector3d u = m.get_coord(heavy[c.n[0]]) - o;
    const Eigen::Vector3d v = m.get_coord(heavy[c.n[1]]) - o;
    const Eigen::Vector3d w = m.get_coord(heavy[c.n[2]]) - o;
    const double volume = u.dot(v.cross(w));
    // A flattened centre has no handedness.
    if (std::fabs(volume) < 0.1 * u.norm() * v.norm() * w.norm())
        return '0';
    // Nor has one whose four bonds, hydrogens included, do not surround it:
    // a labeller reading any three of them must find one handedness.
    std::vector<Eigen::Vector3d> bond;
    for (const Partner p : m.partners(heavy[c.atom]))
        bond.push_back((m.get_coord(p.atom) - m.get_coord(heavy[c.atom])).normalized());
    if (bond.size() == 4) {
        const double weight[4] = {bond[1].dot(bond[2].cross(bond[3])), -bond[0].dot(bond[2].cross(bond[3])),
                                  bond[0].dot(bond[1].cross(bond[3])), -bond[0].dot(bond[1].cross(bond[2]))};
        const bool positive = weight[0] > 0.0;
        for (const double e : weight)
            if ((e > 0.0) != positive || std::fabs(e) < 0.05)
                return '0';
    }
    return volume < 0.0 ? 'R' : 'S';
}

char bond_label(const Atom& m, const std::vector<int>& heavy, const Bond& b)
{
    const double phi = m.dihdrl(heavy[b.a], heavy[b.b], heavy[b.c], heavy[b.d]);
    return std::fabs(phi) > 90.0 ? 'E' : 'Z';
}

struct Read {
    Read() { model.parameters.readfile(data_directory() + "/mmff94.prm"); }
    TestModel model;
};

// The reader's embedder with other random starts, while it lives.
struct SeededEmbedding {
    explicit SeededEmbedding(unsigned seed)
    {
        ReadSmiles::set_embedder([seed](Atom* atom, Parameters* parameters, int first, const ReadSmiles::Stereo& s) {
            embed_smiles(atom, parameters, first, s, seed);
        });
    }
    ~SeededEmbedding() { ReadSmiles::set_embedder({}); }
    SeededEmbedding(const SeededEmbedding&) = delete;
    SeededEmbedding& operator=(const SeededEmbedding&) = delete;
};

}  // namespace

// With the reader's own start and with nine others, so that the stereo does
// not hang on one lucky start.
TEST(EmbedStereo, EveryCentreAndDoubleBondKeepsItsCipLabel)
{
    const std::vector<Molecule> table = read_table();
    ASSERT_GE(table.size(), 30u);
    for (unsigned seed : {lpe::DEFAULT_SEED, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        const SeededEmbedding embedding(seed);
        for (const Molecule& mol : table) {
            SCOPED_TRACE(mol.name + " " + mol.smiles + " seed " + std::to_string(seed));
            MessageRecorder recorder;
            Read r;
            const ReadSmiles reader(&r.model.atom, &r.model.parameters, mol.smiles);
            ASSERT_TRUE(reader.error().empty()) << reader.error();
            EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front().text;
            const Atom& m = r.model.atom;
            const std::vector<int> heavy = heavy_atoms(m);
            for (const Centre& c : mol.centres) {
                ASSERT_LT(c.atom, static_cast<int>(heavy.size()));
                EXPECT_EQ(centre_label(m, heavy, c), c.label) << "centre " << c.atom;
            }
            for (const Bond& b : mol.bonds)
                EXPECT_EQ(bond_label(m, heavy, b), b.label) << "bond " << b.b << "=" << b.c;
        }
    }
}

// Sulfur, phosphorus and ammonium centres, read back by RDKit from the
// structure written: a sulfur held flat with a conjugated ring reads as a
// bipyramid, without the label it was written with, whatever the sign of
// its neighbours' volume.
TEST(EmbedStereo, HeteroatomCentresKeepTheirLabelForRdkit)
{
    const SmilesEmbeddingGuard embedding;
    QTemporaryDir dir;
    const std::string path = dir.filePath("centres.sdf").toStdString();
    CipLabels expected;
    int record = 0;
    for (const Molecule& mol : read_table()) {
        if (mol.smiles.find("S@") == std::string::npos && mol.smiles.find("P@") == std::string::npos &&
            mol.smiles.find("N@") == std::string::npos)
            continue;
        SCOPED_TRACE(mol.name + " " + mol.smiles);
        MessageRecorder recorder;
        Read r;
        const ReadSmiles reader(&r.model.atom, &r.model.parameters, mol.smiles);
        ASSERT_TRUE(reader.error().empty()) << reader.error();
        EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front().text;
        const std::vector<int> heavy = heavy_atoms(r.model.atom);
        ++record;
        for (const Centre& c : mol.centres)
            expected[record][heavy[c.atom]] = std::string(1, c.label);
        write_sd_record(r.model, path, record > 1);
    }
    ASSERT_GE(record, 10);
    const Oracle oracle = run_template_check({"cip", path});
    if (oracle.status == 77)
        GTEST_SKIP() << "RDKit is not installed";
    ASSERT_EQ(oracle.status, 0) << oracle.output;
    EXPECT_EQ(parse_cip_labels(oracle.output), expected);
}

// A trans double bond in a ring of six cannot be built: the structure comes
// back with a message naming the atom (from 1) where it differs from the
// SMILES.
TEST(EmbedStereo, StereoThatCannotBeBuiltIsReported)
{
    const SmilesEmbeddingGuard embedding;
    MessageRecorder recorder;
    Read r;
    const ReadSmiles reader(&r.model.atom, &r.model.parameters, "C1CC/C=C/C1");
    ASSERT_TRUE(reader.error().empty()) << reader.error();
    EXPECT_EQ(r.model.atom.get_natom(), 6);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MSG_WARNING);
    const std::string& text = recorder.messages[0].text;
    EXPECT_NE(text.find("stereo"), std::string::npos) << text;
    EXPECT_TRUE(text.find(" 4") != std::string::npos || text.find(" 5") != std::string::npos) << text;
}

// A varied set of real molecules (tests/data/builders/embed_corpus.tsv, made
// by tools/make_embed_corpus.py from public PubChem examples): every centre
// and double bond keeps its label, and a structure is reported only when
// one of them truly differs.
TEST(EmbedStereo, CorpusKeepsItsStereoAndReportsOnlyRealMisses)
{
    const SmilesEmbeddingGuard embedding;
    const std::vector<Molecule> table = read_table("embed_corpus.tsv");
    ASSERT_GE(table.size(), 500u);
    int centres = 0, bonds = 0;
    std::vector<std::string> reported;
    for (const Molecule& mol : table) {
        SCOPED_TRACE(mol.name + " " + mol.smiles);
        MessageRecorder recorder;
        Read r;
        const ReadSmiles reader(&r.model.atom, &r.model.parameters, mol.smiles);
        ASSERT_TRUE(reader.error().empty()) << reader.error();
        const Atom& m = r.model.atom;
        const std::vector<int> heavy = heavy_atoms(m);
        std::vector<std::string> wrong;
        const int nheavy = static_cast<int>(heavy.size());
        for (const Centre& c : mol.centres) {
            ASSERT_LT(std::max({c.atom, c.n[0], c.n[1], c.n[2]}), nheavy);
            ++centres;
            if (centre_label(m, heavy, c) != c.label)
                wrong.push_back("centre " + std::to_string(c.atom));
        }
        for (const Bond& b : mol.bonds) {
            ASSERT_LT(std::max({b.a, b.b, b.c, b.d}), nheavy);
            ++bonds;
            if (bond_label(m, heavy, b) != b.label)
                wrong.push_back("bond " + std::to_string(b.b) + "=" + std::to_string(b.c));
        }
        EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
        EXPECT_EQ(recorder.messages.empty(), wrong.empty())
            << (recorder.messages.empty() ? std::string() : recorder.messages.front().text);
        if (!recorder.messages.empty())
            reported.push_back(mol.name);
    }
    EXPECT_GT(centres, 500);
    EXPECT_GT(bonds, 100);
    EXPECT_TRUE(reported.empty()) << testing::PrintToString(reported);
}
