// MMFF94 bond type indices and the charges that follow from them on ordinary
// molecules, against RDKit's MMFF94: small molecules drawn as a reader makes
// them, completed with hydrogens and typed by the driver.

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "energy/torsions.h"
#include "model/fixed.h"
#include "perception/atomtyper.h"
#include "tests/checks/mmff_suite.h"
#include "tests/support/typing_cases.h"

#include <gtest/gtest.h>

namespace {

const ModelAtom C = el("C"), N = el("N"), O = el("O");

// A typed molecule with the shipped MMFF94 file live and its bond parameters.
struct MmffMolecule {
    explicit MmffMolecule(const std::vector<ModelAtom>& atoms, const std::vector<ModelBond>& bonds,
                          const std::vector<std::pair<int, int>>& charges = {})
        : model(build_model(atoms, bonds))
    {
        load_mmff94(*model);
        Atom& m = model->atom;
        std::vector<int> bare;
        for (const auto& [i, q] : charges) {
            m.set_formal_charge(i, q);
            bare.push_back(i);
        }
        fill_hydrogens(m, bare);
        m.atomtyper->type();
        use_mmff94_types(m);
        derivs = std::make_unique<Derivs>(m.get_natom());
        bonds_list = std::make_unique<Bonds>(&m, &model->parameters, &model->forcefield, derivs.get(),
                                             &fixed, "");
        bonds_list->get_bonds();
        assigned = bonds_list->kbond() == 1;
    }

    std::unique_ptr<TestModel> model;
    Fixed fixed;
    std::unique_ptr<Derivs> derivs;
    std::unique_ptr<Bonds> bonds_list;
    bool assigned = false;
};

struct BondCase {
    const char* name;
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    int i, j;  // the bond
    int index;  // MMFF94 bond type
    double kb, r0;
};

// Bonds of ordinary molecules drawn in one Kekule form. A single bond between
// two aromatic rings is type 1, with its own row or else the empirical rule;
// one that an aromatic ring holds is type 0, whichever way it is drawn.
TEST(MmffBondTypes, SingleBondsBetweenAndWithinAromaticRings)
{
    const std::vector<BondCase> cases = {
        // 1-methyl-4-(1H-imidazol-2-yl)pyrazole: 64-63 has no type 1 row.
        {"pyrazole-imidazole bond: type 1 by the empirical rule", {C, N, N, C, C, C, C, N, C, C, N},
         {{0, 1}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 1}, {4, 6}, {6, 7, 2}, {7, 8}, {8, 9, 2},
          {9, 10}, {10, 6}},
         4, 6, 1, 3.403846905179782, 1.54},
        {"biphenyl bond: type 1 row", {C, C, C, C, C, C, C, C, C, C, C, C},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {5, 6}, {6, 7, 2}, {7, 8}, {8, 9, 2},
          {9, 10}, {10, 11, 2}, {11, 6}},
         5, 6, 1, 5.178, 1.436},
        {"fluorene: the bond between the benzene rings in the five-membered ring is type 1",
         {C, C, C, C, C, C, C, C, C, C, C, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 5}, {5, 6, 2}, {6, 1}, {6, 7}, {7, 8, 2}, {8, 9},
          {9, 10, 2}, {10, 11}, {11, 12, 2}, {12, 7}, {12, 0}},
         6, 7, 1, 5.178, 1.436},
        {"naphthalene drawn with a single fusion bond: type 0", {C, C, C, C, C, C, C, C, C, C},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 6}, {6, 7, 2}, {7, 8}, {8, 3}, {8, 9, 2},
          {9, 0}},
         3, 8, 0, 5.573, 1.374},
        {"indole drawn with a single fusion bond: type 0", {C, C, C, C, N, C, C, C, C},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5}, {5, 6, 2}, {6, 7}, {7, 3}, {7, 8, 2}, {8, 0}},
         3, 7, 0, 7.118, 1.377},
    };
    for (const BondCase& c : cases) {
        MmffMolecule molecule(c.atoms, c.bonds);
        ASSERT_TRUE(molecule.assigned) << c.name;
        const int n = molecule.bonds_list->find_bond(c.i, c.j);
        ASSERT_GE(n, 0) << c.name;
        EXPECT_EQ(molecule.bonds_list->get_index(n), c.index) << c.name;
        EXPECT_NEAR(molecule.bonds_list->get_bk(n), c.kb, 1e-9) << c.name;
        EXPECT_NEAR(molecule.bonds_list->get_bl(n), c.r0, 1e-9) << c.name;
    }
}

// A torsion about an aromatic ring's bond is no torsion about a single bond,
// however the ring is drawn: phthalide's CH2-C-C-C(=O) in the five-membered
// ring takes the five-ring row (V2 6.0, as RDKit), not the general one (7.0)
// that a single fusion bond beside the carbonyl's type 1 bond led to.
TEST(MmffBondTypes, TorsionAboutAnAromaticBondIsTypedTheSameInBothKekuleForms)
{
    const std::vector<ModelBond> outside = {{0, 1, 2}, {1, 2}, {2, 3}, {3, 4}, {9, 1}};
    const std::vector<std::vector<ModelBond>> benzene = {
        {{4, 5, 2}, {5, 6}, {6, 7, 2}, {7, 8}, {8, 9, 2}, {9, 4}},
        {{4, 5}, {5, 6, 2}, {6, 7}, {7, 8, 2}, {8, 9}, {9, 4, 2}}};
    for (const std::vector<ModelBond>& ring : benzene) {
        std::vector<ModelBond> bonds = outside;
        bonds.insert(bonds.end(), ring.begin(), ring.end());
        MmffMolecule molecule({O, C, O, C, C, C, C, C, C, C}, bonds);
        ASSERT_TRUE(molecule.assigned);
        Atom& m = molecule.model->atom;
        Torsions torsions(&m, &molecule.model->parameters, &molecule.model->forcefield,
                          molecule.derivs.get(), molecule.bonds_list.get(), &molecule.fixed, "");
        torsions.get_torsions();
        std::streambuf* out = std::cout.rdbuf(nullptr);
        torsions.ktorsion();
        std::cout.rdbuf(out);
        int found = 0;
        for (int n = 0; n < torsions.get_ntor(); ++n) {
            const QUAD q = torsions.get_i14(n);
            const bool forward = q.a == 3 && q.b == 4 && q.c == 9 && q.d == 1;
            const bool backward = q.a == 1 && q.b == 9 && q.c == 4 && q.d == 3;
            if (!forward && !backward)
                continue;
            ++found;
            EXPECT_DOUBLE_EQ(torsions.get_v2(n), 6.0) << "fusion bond order " << ring.back().order;
        }
        EXPECT_EQ(found, 1);
    }
}

// The ring bonds of a pyrylium are aromatic although MMFF94 types its oxygen
// (51) as no aromatic atom: a single C-C bond of the ring is type 0.
TEST(MmffBondTypes, PyryliumRingBondIsAromatic)
{
    const ModelAtom OXONIUM = el("O", 46);
    MmffMolecule molecule({C, C, C, C, OXONIUM, C, C},
                          {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 5}, {5, 6, 2}, {6, 1}}, {{4, 1}});
    ASSERT_TRUE(molecule.assigned);
    EXPECT_EQ(molecule.model->atom.get_mmff_type(4), 51);
    const int n = molecule.bonds_list->find_bond(2, 3);
    ASSERT_GE(n, 0);
    EXPECT_EQ(molecule.bonds_list->get_index(n), 0);
}

// A pyrazolium's positive charge stays on the nitrogen drawn with it: the
// cation's partial charges add up to +1, as RDKit's do (0.136 and -0.864 on
// its nitrogens).
TEST(MmffBondTypes, PyrazoliumChargesAddUpToOne)
{
    const ModelAtom AMMONIUM = el("N", 41);
    MmffMolecule molecule({C, AMMONIUM, C, C, C, N, C},
                          {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 5}, {5, 1}, {5, 6}}, {{1, 1}});
    ASSERT_TRUE(molecule.assigned);
    Atom& m = molecule.model->atom;
    Nonbond nonbond(&m, &molecule.model->parameters, &molecule.model->forcefield, molecule.derivs.get(),
                    molecule.bonds_list.get(), "");
    nonbond.get_attached();
    nonbond.kcharge();
    double total = 0.0;
    for (int i = 0; i < m.get_natom(); ++i)
        total += m.get_charge(i);
    EXPECT_NEAR(total, 1.0, 1e-9);
    EXPECT_NEAR(m.get_charge(1), 0.136, 5e-4);
    EXPECT_NEAR(m.get_charge(5), -0.864, 5e-4);
}

}  // namespace
