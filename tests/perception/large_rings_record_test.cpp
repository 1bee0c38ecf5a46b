// The large-ring lists, ring by ring in the order found, against a record
// made by the exhaustive search before its walk was bounded: the molecules
// of tests/data/perception/cip_mols.sdf, dense graphs where every small
// cycle has chords, and the MMFF94 suite where the reference folder is present.

#include "model/atom.h"
#include "perception/rings.h"
#include "tests/perception/sd_molecules.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// "a-b-c ..." with atoms from 1, one ring after the other.
std::string ring_lists(Atom& m)
{
    m.rings->find_large_rings();
    std::ostringstream out;
    for (int r = 0; r < m.rings->get_nrings(); ++r) {
        out << (r > 0 ? " " : "");
        for (int j = 0; j < m.rings->get_ring_size(r); ++j)
            out << (j > 0 ? "-" : "") << m.rings->get_ring_atoms(r, j) + 1;
    }
    return out.str();
}

std::map<std::string, std::string> read_record()
{
    std::map<std::string, std::string> record;
    std::ifstream in(test_data_dir() + "/perception/large_rings_record.tsv");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            record[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return record;
}

// Every molecule of an SD file against the record, under "prefix:name".
void expect_recorded(const std::string& file, const std::string& prefix,
                     const std::map<std::string, std::string>& record)
{
    const int count = for_each_molecule(file, [&](const std::string& name, Atom& m) {
        const auto want = record.find(prefix + name);
        EXPECT_EQ(ring_lists(m), want == record.end() ? "" : want->second) << prefix << name;
    });
    EXPECT_GT(count, 0) << file;
}

// n atoms, each bonded to every other.
std::unique_ptr<TestModel> complete_graph(int n)
{
    std::vector<ModelBond> bonds;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j)
            bonds.push_back({i, j});
    }
    return build_model(carbon_atoms(n), bonds);
}

// A cubic grid of n^3 atoms bonded along the edges and the face diagonals.
std::unique_ptr<TestModel> diagonal_grid(int n)
{
    std::vector<ModelBond> bonds;
    auto at = [n](int i, int j, int k) { return (i * n + j) * n + k; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                if (i + 1 < n)
                    bonds.push_back({at(i, j, k), at(i + 1, j, k)});
                if (j + 1 < n)
                    bonds.push_back({at(i, j, k), at(i, j + 1, k)});
                if (k + 1 < n)
                    bonds.push_back({at(i, j, k), at(i, j, k + 1)});
                if (i + 1 < n && j + 1 < n)
                    bonds.push_back({at(i, j, k), at(i + 1, j + 1, k)});
                if (j + 1 < n && k + 1 < n)
                    bonds.push_back({at(i, j, k), at(i, j + 1, k + 1)});
            }
        }
    }
    return build_model(carbon_atoms(n * n * n), bonds);
}

}  // namespace

TEST(LargeRingsRecord, FixtureMoleculesGiveTheRecordedRings)
{
    expect_recorded(test_data_dir() + "/perception/cip_mols.sdf", "fixture:", read_record());
}

TEST(LargeRingsRecord, DenseGraphsGiveTheRecordedRings)
{
    const auto record = read_record();
    for (int n = 4; n <= 8; ++n) {
        const std::string name = "complete:" + std::to_string(n);
        EXPECT_EQ(ring_lists(complete_graph(n)->atom), record.at(name)) << name;
    }
    for (int n = 2; n <= 4; ++n) {
        const std::string name = "grid:" + std::to_string(n);
        EXPECT_EQ(ring_lists(diagonal_grid(n)->atom), record.at(name)) << name;
    }
}

TEST(LargeRingsRecord, Mmff94SuiteGivesTheRecordedRings)
{
    const std::string ref = reference_data_dir();
    if (ref.empty())
        GTEST_SKIP() << "no reference data beside the project";
    expect_recorded(ref + "/mmff94-suite/MMFF94_hypervalent.sdf", "suite:", read_record());
}
