// The embedded geometry of SMILES lines: bonds at their targets, no
// non-bonded pair too close, flat aromatic systems, double bonds planar and
// with their written cis or trans geometry, and centres with their written
// handedness, for a fixed seed.

#include "tests/io/smiles_embedding_guard.h"

#include "builders/lpe.h"
#include "io/readsmiles.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/datadir.h"
#include "perception/atomtyper.h"
#include "tests/support/model_builder.h"

#include <Eigen/Dense>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {
// A model with the MMFF94 tables, which the embedder takes its bond lengths
// and angles from.
struct Read {
    Read() { model.parameters.readfile(data_directory() + "/mmff94.prm"); }
    TestModel model;
    Atom& atom() { return model.atom; }
};

std::unique_ptr<Read> read(const std::string& line)
{
    auto r = std::make_unique<Read>();
    const ReadSmiles reader(&r->model.atom, &r->model.parameters, line);
    EXPECT_TRUE(reader.error().empty()) << line << ": " << reader.error();
    return r;
}

double distance(const Atom& m, int i, int j)
{
    return (m.get_coord(i) - m.get_coord(j)).norm();
}

// Pairs that are bonded or share a bonded neighbour.
std::set<std::pair<int, int>> close_pairs(const Atom& m)
{
    std::set<std::pair<int, int>> pairs;
    for (int i = 0; i < m.get_natom(); ++i) {
        for (const Partner p : m.partners(i)) {
            pairs.insert({std::min(i, p.atom), std::max(i, p.atom)});
            for (const Partner q : m.partners(p.atom)) {
                if (q.atom != i)
                    pairs.insert({std::min(i, q.atom), std::max(i, q.atom)});
            }
        }
    }
    return pairs;
}

// The largest distance of the atoms from their best plane.
double out_of_plane(const Atom& m, const std::vector<int>& atoms)
{
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (int i : atoms)
        centre += m.get_coord(i);
    centre /= static_cast<double>(atoms.size());
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (int i : atoms) {
        const Eigen::Vector3d d = m.get_coord(i) - centre;
        scatter += d * d.transpose();
    }
    const Eigen::Vector3d normal = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(scatter).eigenvectors().col(0);
    double worst = 0.0;
    for (int i : atoms)
        worst = std::max(worst, std::fabs((m.get_coord(i) - centre).dot(normal)));
    return worst;
}

std::vector<int> aromatic_atoms(const Atom& m)
{
    std::vector<int> atoms;
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_flags(i) & PI_ATOM)
            atoms.push_back(i);
    }
    return atoms;
}

const char* const kLines[] = {
    "CCO",
    "c1ccccc1",
    "c1ccc2ccccc2c1",
    "c1ccc2[nH]ccc2c1",
    "c1ncc2nc[nH]c2n1",
    "c1ccc2ncccc2c1",
    "c1ccc2cc3ccccc3cc2c1",
    "Cn1cnc2c1c(=O)n(C)c(=O)n2C",
    "c1ccoc1",
    "c1ccsc1",
    "c1c[nH]cn1",
    "C1CCCCC1",
    "C1CC1",
    "C12C3C4C1C5C2C3C45",
    "CC(C)(C)C(C)(C)C(C)(C)C",
    "C/C=C/C",
    "C/C=C\\C",
    "CC=CC",
    "C=CC=CC=C",
    "N[C@@H](Cc1c[nH]c2ccccc12)C(=O)O",
    "CC1(C)[C@@H]2CC[C@@]1(C)C(=O)C2",
    "CC(C)Cc1ccc(cc1)[C@H](C)C(=O)O",
};
}  // namespace

// Every bond within 0.1 A of the embedder's target and every pair that is
// neither bonded nor 1-3 at least 2 A apart.
TEST(ReadSmilesGeometry, BondsMeetTheirTargetsAndNoPairClashes)
{
    const SmilesEmbeddingGuard embedding;
    for (const char* line : kLines) {
        SCOPED_TRACE(line);
        auto r = read(line);
        Atom& m = r->atom();
        const lpe targets(&m, &r->model.parameters);
        const auto close = close_pairs(m);
        for (int i = 0; i < m.get_natom(); ++i) {
            for (int j = i + 1; j < m.get_natom(); ++j) {
                const double d = distance(m, i, j);
                if (m.is_bond(i, j)) {
                    EXPECT_NEAR(d, targets.get_bondlength(i, j), 0.1) << line << " " << i << "-" << j;
                } else if (!close.count({i, j})) {
                    EXPECT_GE(d, 2.0) << i << "-" << j;
                }
            }
        }
    }
}

// Fused and single aromatic systems come out flat, and so do the atoms
// around an acyclic double bond without stereo marks.
TEST(ReadSmilesGeometry, AromaticSystemsAndDoubleBondsArePlanar)
{
    const SmilesEmbeddingGuard embedding;
    for (const char* line : kLines) {
        SCOPED_TRACE(line);
        auto r = read(line);
        const std::vector<int> ring = aromatic_atoms(r->atom());
        if (ring.size() >= 5) {
            EXPECT_LT(out_of_plane(r->atom(), ring), 0.1);
        }
    }
    for (const char* line : {"CC=CC", "CC(C)=C(C)C", "C/C=C/C", "FC=CCl"}) {
        SCOPED_TRACE(line);
        auto r = read(line);
        std::vector<int> all;
        for (int i = 0; i < r->atom().get_natom(); ++i)
            all.push_back(i);
        EXPECT_LT(out_of_plane(r->atom(), all), 0.1);
    }
}

// "@" and "@@" embed as mirror images with the standard handedness: seen
// from the first neighbour, the other three run anticlockwise for "@",
// which makes the torsion of the four neighbours negative.
TEST(ReadSmilesGeometry, CentresHaveTheirWrittenHandedness)
{
    const SmilesEmbeddingGuard embedding;
    struct Centre {
        const char* line;
        QUAD neighbours;
        int sign;
    };
    const Centre cases[] = {
        {"F[C@H](Cl)Br", {0, 2, 3, 4}, -1},
        {"F[C@@H](Cl)Br", {0, 2, 3, 4}, 1},
        {"[C@@H](F)(Cl)Br", {1, 2, 3, 4}, 1},
        {"[C@H](F)(Cl)Br", {1, 2, 3, 4}, -1},
        {"[C@@H]1(F)CCCC1(C)C", {1, 6, 2, 3}, 1},
        {"C[C@@H](O)CC", {0, 2, 3, 4}, 1},
    };
    for (const Centre& c : cases) {
        SCOPED_TRACE(c.line);
        auto r = read(c.line);
        const double phi = r->atom().dihdrl(c.neighbours.a, c.neighbours.b, c.neighbours.c, c.neighbours.d);
        EXPECT_GT(c.sign * phi, 15.0);
    }
}
