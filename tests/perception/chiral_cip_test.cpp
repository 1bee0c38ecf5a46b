// Stereocentre labels against RDKit's CIP labeller: the molecules of
// tests/data/perception/cip_mols.sdf and, where the reference folder is
// present, the published MMFF94 suite. tools/make_cip_fixtures.py wrote the
// labels once; every atom they do not list is no stereocentre. A pseudo-
// asymmetric centre (r, s) is left undecided, and so is a centre that only the
// stereo rules order (marked so in the tables).

#include "model/atom.h"
#include "tests/perception/sd_molecules.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Expected find_chirality per atom (from 0) of each molecule; atoms not listed give 0.
using Labels = std::map<std::string, std::map<int, int>>;

Labels read_labels(const std::string& file)
{
    Labels labels;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string name;
        std::string label;
        std::string decided_by;
        int serial = 0;
        if (!(s >> name >> serial >> label >> decided_by))
            continue;
        const int want = decided_by != "rule1" ? 0 : (label == "R" ? 1 : (label == "S" ? -1 : 0));
        labels[name][serial - 1] = want;
    }
    return labels;
}

// Every atom whose label differs from the table, as "atom: ours, wanted".
std::string differences(const std::string& name, Atom& m, const Labels& labels)
{
    const auto listed = labels.find(name);
    std::ostringstream out;
    for (int i = 0; i < m.get_natom(); ++i) {
        int want = 0;
        if (listed != labels.end() && listed->second.count(i))
            want = listed->second.at(i);
        const int got = m.find_chirality(i);
        if (got != want)
            out << " " << i + 1 << m.get_atom_symbol(i) << ": " << got << " not " << want << ";";
    }
    return out.str();
}

// The molecule with atom i renumbered as order[i]: same elements, places and bonds.
std::unique_ptr<TestModel> renumbered(const Atom& m, const std::vector<int>& order)
{
    const int n = m.get_natom();
    std::vector<ModelAtom> atoms(n);
    std::vector<ModelBond> bonds;
    for (int i = 0; i < n; ++i) {
        atoms[order[i]] = {m.get_atom_symbol(i), m.get_x(i), m.get_y(i), m.get_z(i)};
        for (int k = 0; k < MAXBOND; ++k) {
            const int p = m.get_iat(i, k);
            if (p > i)
                bonds.push_back({order[i], order[p], m.get_bo(i, k)});
        }
    }
    return build_model(atoms, bonds);
}

// The labels of the molecule renumbered in the given orders (atom i becomes
// order[i]) equal its own, atom for atom.
void expect_labels_kept(const std::string& name, Atom& m, const std::vector<std::vector<int>>& orders)
{
    for (const std::vector<int>& order : orders) {
        auto other = renumbered(m, order);
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(other->atom.find_chirality(order[i]), m.find_chirality(i)) << name << " atom " << i + 1;
    }
}

std::vector<int> reversed_order(int n)
{
    std::vector<int> order(n);
    std::iota(order.rbegin(), order.rend(), 0);
    return order;
}

const std::string FIXTURES = test_data_dir() + "/perception/";

}  // namespace

TEST(ChiralCip, FixtureMoleculesAgreeWithTheCipLabeller)
{
    const Labels labels = read_labels(FIXTURES + "cip_labels.tsv");
    int centres = 0;
    const int count = for_each_molecule(FIXTURES + "cip_mols.sdf", [&](const std::string& name, Atom& m) {
        EXPECT_EQ(differences(name, m, labels), "") << name;
        if (labels.count(name))
            centres += static_cast<int>(labels.at(name).size());
    });
    EXPECT_EQ(count, 40);
    EXPECT_GT(centres, 60);
}

TEST(ChiralCip, CentresWithTwoAlikeBranchesGiveZero)
{
    // Cage CH, the ring carbon of a 4-aryl-1,4-dihydropyridine with two equal
    // esters and the quaternary ring carbon of gabapentin are no stereocentres.
    const std::vector<std::string> named = {"adamantane", "cubane", "nifedipine", "gabapentin",
                                            "3-methylpentane"};
    int seen = 0;
    for_each_molecule(FIXTURES + "cip_mols.sdf", [&](const std::string& name, Atom& m) {
        if (std::find(named.begin(), named.end(), name) == named.end())
            return;
        ++seen;
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.find_chirality(i), 0) << name << " atom " << i + 1;
    });
    EXPECT_EQ(seen, static_cast<int>(named.size()));
}

TEST(ChiralCip, RenumberedMoleculesKeepTheirLabels)
{
    std::mt19937 random(7);
    for_each_molecule(FIXTURES + "cip_mols.sdf", [&](const std::string& name, Atom& m) {
        std::vector<int> shuffled = reversed_order(m.get_natom());
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        expect_labels_kept(name, m, {reversed_order(m.get_natom()), shuffled});
    });
}

TEST(ChiralCip, MirrorImagesGiveOppositeLabels)
{
    const Labels labels = read_labels(FIXTURES + "cip_labels.tsv");
    for_each_molecule(FIXTURES + "cip_mols.sdf", [&](const std::string& name, Atom& m) {
        for (int i = 0; i < m.get_natom(); ++i)
            m.set_coord(i, {m.get_x(i), m.get_y(i), -m.get_z(i)});
        Labels mirrored;
        if (labels.count(name)) {
            for (const auto& [atom, want] : labels.at(name))
                mirrored[name][atom] = -want;
        }
        EXPECT_EQ(differences(name, m, mirrored), "") << name;
    });
}

TEST(ChiralCip, Mmff94SuiteAgreesWithTheCipLabellerInAnyNumbering)
{
    const std::string ref = reference_data_dir();
    if (ref.empty())
        GTEST_SKIP() << "no reference data beside the project";
    const Labels labels = read_labels(FIXTURES + "cip_suite.tsv");
    int agree = 0;
    const int count = for_each_molecule(ref + "/mmff94-suite/MMFF94_dative.sdf",
                                        [&](const std::string& name, Atom& m) {
                                            const std::string diff = differences(name, m, labels);
                                            EXPECT_EQ(diff, "") << name;
                                            agree += diff.empty() ? 1 : 0;
                                            expect_labels_kept(name, m, {reversed_order(m.get_natom())});
                                        });
    EXPECT_GT(count, 500);
    std::cout << "labels agree in " << agree << " of " << count << " molecules\n";
}

TEST(ChiralCip, Mmff94SuiteGivesTheSameLabelsDrawnWithChargeSeparatedBonds)
{
    // Sulfonyl, phosphoryl and nitro groups drawn with double bonds, or
    // charge-separated: the same centres either way.
    const std::string ref = reference_data_dir();
    if (ref.empty())
        GTEST_SKIP() << "no reference data beside the project";
    std::map<std::string, std::vector<int>> hypervalent;
    for_each_molecule(ref + "/mmff94-suite/MMFF94_hypervalent.sdf", [&](const std::string& name, Atom& m) {
        for (int i = 0; i < m.get_natom(); ++i)
            hypervalent[name].push_back(m.find_chirality(i));
    });
    int compared = 0;
    for_each_molecule(ref + "/mmff94-suite/MMFF94_dative.sdf", [&](const std::string& name, Atom& m) {
        const auto other = hypervalent.find(name);
        if (other == hypervalent.end() || static_cast<int>(other->second.size()) != m.get_natom())
            return;
        ++compared;
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.find_chirality(i), other->second[i]) << name << " atom " << i + 1;
    });
    EXPECT_GT(compared, 500);
}
