#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Expected {
    std::string residue;
    std::string name;
    int hydrogens;
    bool aromatic_ch;
};

std::vector<Expected> expected_hydrogens()
{
    std::ifstream in(test_data_dir() + "/compute/1ubq_hydrogens.tsv");
    std::vector<Expected> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int k = 0, aromatic = 0;
        Expected e;
        fields >> k >> e.residue >> e.name >> e.hydrogens >> aromatic;
        e.aromatic_ch = aromatic != 0;
        out.push_back(e);
    }
    return out;
}

int hydrogens_on(const Atom& m, int i)
{
    int n = 0;
    for (const Partner p : m.partners(i))
        n += m.get_atomnum(p.atom) == 1;
    return n;
}

// Where the neutral protein has a choice that lengths do not settle: which
// oxygen of a carboxyl, which nitrogen of a histidine or of an arginine's
// guanidine holds the hydrogen.
bool tautomeric(const std::vector<Expected>& all, std::size_t i)
{
    const Expected& e = all[i];
    const bool c_terminal = e.name == "OXT" || (e.name == "O" && i + 1 < all.size() && all[i + 1].name == "OXT");
    return c_terminal || (e.residue == "ASP" && e.name.rfind("OD", 0) == 0) ||
           (e.residue == "GLU" && e.name.rfind("OE", 0) == 0) ||
           (e.residue == "HIS" && (e.name == "ND1" || e.name == "NE2")) ||
           (e.residue == "ARG" && (e.name == "NE" || e.name == "NH1" || e.name == "NH2"));
}

}  // namespace

// Ubiquitin as deposited, without hydrogens, read and given its hydrogens:
// every atom holds as many as RDKit gives the residue with its amino acid's
// bond orders, but where a carboxyl, a histidine or a guanidine may hold
// them on another atom of the group; the number of hydrogens and every
// aromatic CH are the same. Before, ten ring carbons of Phe 4, Phe 45 and
// Tyr 59 held two double bonds and no hydrogen, and every carboxyl carbon
// was C(=O)=O (C378H723N105O176S against C378H745N105O176S).
TEST(HydrogenLessProtein, GetsTheHydrogensOfItsResidues)
{
    MessageRecorder boxes;
    Job job;
    job.parameters.get_parameters(Field::MMFF94);
    job.forcefield.set_field(Field::MMFF94);
    const std::string path = test_data_dir() + "/compute/1ubq_heavy.pdb";
    job.finfo.set_read_file("1ubq_heavy.pdb", QString::fromStdString(path), 4);
    job.finfo.readfile(1);
    const std::vector<Expected> expected = expected_hydrogens();
    ASSERT_EQ(job.n(), 660);
    ASSERT_EQ(expected.size(), 660u);
    job.atom.add_or_delete_hydrogens();
    int hydrogens = 0, expected_total = 0;
    for (int i = 0; i < job.n(); ++i)
        hydrogens += job.atom.get_atomnum(i) == 1;
    for (int i = 0; i < 660; ++i) {
        const Expected& e = expected[i];
        expected_total += e.hydrogens;
        if (e.aromatic_ch) {
            EXPECT_EQ(hydrogens_on(job.atom, i), 1) << e.residue << " " << e.name << " atom " << i;
        }
        if (!tautomeric(expected, static_cast<std::size_t>(i))) {
            EXPECT_EQ(hydrogens_on(job.atom, i), e.hydrogens) << e.residue << " " << e.name << " atom " << i;
        }
        EXPECT_LE(job.atom.count_bond_order(i), job.atom.get_atomnum(i) == 6 ? 4 : job.atom.get_atomnum(i) == 7 ? 3 : 2)
            << e.residue << " " << e.name << " atom " << i;
    }
    EXPECT_EQ(hydrogens, expected_total);
    EXPECT_EQ(expected_total, 745);
}
