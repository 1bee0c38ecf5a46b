#include "builders/amino_templates.h"

#include "builders/ring_templates.h"
#include "model/atom.h"
#include "tests/builders/template_geometry.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace {

struct Row {
    int number;
    int atoms;
    int bonds;
    const char* formula;
};

const Row CATALOGUE[] = {
    {1, 13, 12, "C3H7NO2"},    {2, 27, 26, "C6H15N4O2"},  {3, 17, 16, "C4H8N2O3"},
    {4, 16, 15, "C4H7NO4"},    {5, 14, 13, "C3H7NO2S"},   {6, 26, 25, "C6H12N2O4S2"},
    {7, 20, 19, "C5H10N2O3"},  {8, 19, 18, "C5H9NO4"},    {9, 10, 9, "C2H5NO2"},
    {10, 20, 20, "C6H9N3O2"},  {11, 22, 21, "C6H13NO2"},  {12, 22, 21, "C6H13NO2"},
    {13, 24, 23, "C6H14N2O2"}, {14, 20, 19, "C5H11NO2S"}, {15, 23, 23, "C9H11NO2"},
    {16, 17, 17, "C5H9NO2"},   {17, 14, 13, "C3H7NO3"},   {18, 17, 16, "C4H9NO3"},
    {19, 27, 28, "C11H12N2O2"}, {20, 24, 24, "C9H11NO3"}, {21, 19, 18, "C5H11NO2"},
    {22, 13, 12, "C3H7NO2"},   {23, 16, 15, "C4H9NO2"},   {24, 18, 18, "C5H9NO3"},
    {25, 7, 6, "C2H4O"},       {26, 4, 3, "CH2O"},        {27, 7, 6, "CH5N"},
    {28, 4, 3, "H3N"},
};

constexpr int HELIX = 0;

std::unique_ptr<TestModel> inserted(std::initializer_list<std::pair<int, int>> steps, int code = HELIX)
{
    auto model = empty_model();
    for (auto [number, connect] : steps)
        read_amino_data(number, &model->atom, connect, code);
    return model;
}

std::vector<int> marked(const Atom& m, int bit)
{
    std::vector<int> out;
    for (int i = 0; i < m.get_natom(); ++i)
        if (m.get_flags(i) & bit)
            out.push_back(i);
    return out;
}

// The neighbour of i that passes the test, -1 when none.
template <typename Test>
int neighbour(const Atom& m, int i, Test test)
{
    for (const Partner p : m.partners(i))
        if (test(p.atom))
            return p.atom;
    return -1;
}

int hydrogens_on(const Atom& m, int i)
{
    int n = 0;
    for (const Partner p : m.partners(i))
        n += m.get_atomnum(p.atom) == 1;
    return n;
}

double min_distance(const Atom& m, int molecule)
{
    double d = 1e9;
    for (int i = 0; i < m.get_natom(); ++i)
        for (int j = 0; j < m.get_natom(); ++j)
            if (m.get_molecule(i) == molecule && m.get_molecule(j) != molecule)
                d = std::min(d, m.distjm(i, j));
    return d;
}

// Backbone atoms of one residue and its neighbours along the chain.
struct Residue {
    int n, ca, c, o;
    int c_before = -1;  // carbonyl carbon bonded to n
    int n_after = -1;   // nitrogen bonded to c
};

// The residues with backbone marks, from the amino end to the carboxyl end.
std::vector<Residue> chain_of(const Atom& m)
{
    std::vector<Residue> residues;
    for (int ca : marked(m, BACKBONE_CA)) {
        Residue r;
        r.ca = ca;
        r.n = neighbour(m, ca, [&](int p) { return (m.get_flags(p) & BACKBONE_N) != 0; });
        r.c = neighbour(m, ca, [&](int p) { return (m.get_flags(p) & BACKBONE_C) != 0; });
        r.o = neighbour(m, r.c, [&](int p) { return (m.get_flags(p) & BACKBONE_O) != 0; });
        r.c_before = neighbour(m, r.n, [&](int p) {
            return p != ca && m.get_atomnum(p) == 6 &&
                   neighbour(m, p, [&](int q) { return m.get_atomnum(q) == 8; }) >= 0;
        });
        r.n_after = neighbour(m, r.c, [&](int p) { return m.get_atomnum(p) == 7; });
        residues.push_back(r);
    }
    std::vector<Residue> ordered;
    int c_before = -2;
    for (std::size_t k = 0; k < residues.size(); ++k) {
        auto next = std::find_if(residues.begin(), residues.end(), [&](const Residue& r) {
            return c_before == -2 ? (r.c_before < 0 || !(m.get_flags(r.c_before) & BACKBONE_C))
                                  : r.c_before == c_before;
        });
        if (next == residues.end())
            break;
        ordered.push_back(*next);
        c_before = next->c;
    }
    return ordered;
}

}  // namespace

TEST(AminoTemplates, EveryTemplateAloneHasItsCountsCompositionAndOneAtomPerMark)
{
    const std::map<std::string, std::pair<int, int>> bits = {
        {"NT", {LINK_START, 1}}, {"CT", {LINK_END, 8}},    {"NA", {BACKBONE_N, 7}}, {"CA", {BACKBONE_CA, 6}},
        {"CC", {BACKBONE_C, 6}}, {"OC", {BACKBONE_O, 8}}, {"FG", {FG_MARK, 1}}};
    for (const Row& row : CATALOGUE) {
        SCOPED_TRACE(row.number);
        const TemplateText& text = amino_texts[row.number - 1];
        auto model = inserted({{row.number, 0}});
        const Atom& m = model->atom;
        ASSERT_EQ(m.get_natom(), row.atoms);
        EXPECT_EQ(m.get_nbond(), row.bonds);
        EXPECT_EQ(formula_of(m), row.formula);
        std::size_t line = 0;
        while (std::string(text.lines[line]) != "M  END")
            ++line;
        int keys = 0;
        for (line += 4; std::string(text.lines[line]) != "$$$$"; ++line, ++keys) {
            std::istringstream words(text.lines[line]);
            std::string key;
            int k = -1;
            words >> key >> k;
            const auto [bit, element] = bits.at(key);
            EXPECT_EQ(marked(m, bit), std::vector<int>{k}) << key;
            EXPECT_EQ(m.get_atomnum(k), element) << key;
        }
        EXPECT_EQ(text.count, static_cast<std::size_t>(9 + row.atoms + row.bonds + keys));
        if (const int nt = first_marked_atom(m, LINK_START); nt >= 0) {
            EXPECT_EQ(m.get_atomnum(m.get_iat(nt, 0)), 7);
        }
        if (const int ct = first_marked_atom(m, LINK_END); ct >= 0) {
            EXPECT_EQ(m.get_atomnum(m.get_iat(ct, 0)), 6);
            EXPECT_EQ(hydrogens_on(m, ct), 1);
            EXPECT_LT(first_marked_atom(m, LINK_START), ct);
        }
    }
}

TEST(AminoTemplates, GlycineAndTheAmideCapAreTheTextsTheProgramAlwaysHad)
{
    const TemplateText& gly = amino_texts[8];
    ASSERT_EQ(gly.count, 34u);
    EXPECT_EQ(std::string(gly.lines[4]), "   -0.2284    0.6597    1.9213 H   0  0  0  0  0  0 ");
    EXPECT_EQ(std::string(gly.lines[10]), "    0.7956   -1.0245   -1.4274 O   0  0  0  0  0  0 ");
    EXPECT_EQ(std::string(gly.lines[22]), "  7  8  1  0");
    EXPECT_EQ(std::string(gly.lines[28]), "CT 6");
    const TemplateText& amide = amino_texts[27];
    ASSERT_EQ(amide.count, 17u);
    EXPECT_EQ(std::string(amide.lines[4]), "   -0.3519    0.2706   -0.0000 N   0  0  0  0  0  0 ");
    EXPECT_EQ(std::string(amide.lines[15]), "FG 3");
}

TEST(AminoTemplates, TypedUnderMmff94AsRdkitTypesThem)
{
    const auto fixture = rdkit_mmff_types("amino");
    ASSERT_EQ(fixture.size(), 28u) << "fixture missing";
    for (const auto& [number, types] : fixture) {
        SCOPED_TRACE(number);
        auto model = inserted({{number, 0}});
        ASSERT_EQ(model->atom.get_natom(), static_cast<int>(types.size()));
        for (std::size_t i = 0; i < types.size(); ++i)
            EXPECT_EQ(model->atom.get_mmff_type(static_cast<int>(i)), types[i]) << "atom " << i;
    }
}

TEST(AminoTemplates, NumbersOutsideTheCatalogueAddNothing)
{
    for (int number : {-1, 0, 29}) {
        auto model = inserted({{number, 1}});
        EXPECT_EQ(model->atom.get_natom(), 0);
    }
}

TEST(PeptideBuilding, GlycineThenGlycineInAHelix)
{
    auto model = inserted({{9, 0}, {9, 1}});
    const Atom& m = model->atom;
    ASSERT_EQ(m.get_natom(), 17);
    EXPECT_EQ(formula_of(m), "C4H8N2O3");
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(m.get_molecule(i), m.get_molecule(0));
    const auto chain = chain_of(m);
    ASSERT_EQ(chain.size(), 2u);
    const Residue& first = chain[0];
    const Residue& second = chain[1];
    ASSERT_EQ(second.c_before, first.c);
    // A peptide bond's length, not the text's C-OH bond and half an angstrom.
    EXPECT_NEAR(m.distjm(second.n, first.c), 1.33, 1e-9);
    EXPECT_EQ(hydrogens_on(m, second.n), 1);
    EXPECT_NEAR(m.dihdrl(second.ca, second.n, first.c, first.o), 0, 0.01);
    EXPECT_NEAR(m.dihdrl(second.n, second.ca, second.c, second.o), 134, 0.01);
    EXPECT_NEAR(m.dihdrl(second.c, second.ca, second.n, first.c), -62, 0.01);
    const auto nt = marked(m, LINK_START);
    const auto ct = marked(m, LINK_END);
    ASSERT_EQ(nt.size(), 1u);
    ASSERT_EQ(ct.size(), 1u);
    EXPECT_EQ(m.get_iat(nt[0], 0), first.n);
    EXPECT_EQ(m.get_iat(ct[0], 0), second.c);
}

TEST(PeptideBuilding, ConnectSwitchedOnLaterJoinsTheFirstTwoAndSetsTheThirdBeside)
{
    auto model = inserted({{9, 0}, {1, 0}, {21, 1}});
    const Atom& m = model->atom;
    // The residues by their side chains: glycine's C-alpha has one carbon
    // neighbour, alanine's two, valine's beta carbon three carbons.
    int gly = -1, ala = -1, val = -1;
    for (int ca : marked(m, BACKBONE_CA)) {
        std::vector<int> carbons;
        for (const Partner p : m.partners(ca))
            if (m.get_atomnum(p.atom) == 6)
                carbons.push_back(p.atom);
        if (carbons.size() == 1) {
            gly = ca;
            continue;
        }
        const int cb = m.get_flags(carbons[0]) & BACKBONE_C ? carbons[1] : carbons[0];
        int cb_carbons = 0;
        for (const Partner p : m.partners(cb))
            cb_carbons += m.get_atomnum(p.atom) == 6;
        (cb_carbons == 3 ? val : ala) = ca;
    }
    ASSERT_GE(gly, 0);
    ASSERT_GE(ala, 0);
    ASSERT_GE(val, 0);
    EXPECT_EQ(m.get_molecule(gly), m.get_molecule(ala));
    EXPECT_NE(m.get_molecule(val), m.get_molecule(ala));
    const auto chain = chain_of(m);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].ca, gly);
    EXPECT_EQ(chain[1].ca, ala);
    EXPECT_EQ(marked(m, LINK_END).size(), 2u);
    EXPECT_GE(min_distance(m, m.get_molecule(val)), 2.5);
}

TEST(PeptideBuilding, AResidueWithNoPartnerGoesBesideTheOthers)
{
    auto model = empty_model();
    Atom& m = model->atom;
    read_ring_data(13, &m);
    read_amino_data(1, &m, 1, HELIX);
    ASSERT_EQ(m.get_natom(), 25);
    EXPECT_EQ(m.get_molecule(12), 1);
    EXPECT_GE(min_distance(m, 1), 2.5);
}

// The joined ring nitrogen of proline or hydroxyproline (the nitrogen with
// three heavy neighbours), its ring carbons and the carbonyl before it.
struct RingAmide {
    int n = -1, ca = -1, cd = -1, c_before = -1, o_before = -1, c = -1;
};

RingAmide ring_amide(const Atom& m)
{
    auto carbonyl_oxygen = [&](int carbon) {
        return neighbour(m, carbon, [&](int p) { return m.get_atomnum(p) == 8 && m.bond_order(carbon, p) == 2; });
    };
    RingAmide r;
    for (int i = 0; i < m.get_natom(); ++i) {
        int heavy = 0;
        for (const Partner p : m.partners(i))
            heavy += m.get_atomnum(p.atom) > 1;
        if (m.get_atomnum(i) == 7 && heavy == 3)
            r.n = i;
    }
    if (r.n < 0)
        return r;
    r.c_before = neighbour(m, r.n, [&](int p) { return carbonyl_oxygen(p) >= 0; });
    r.o_before = r.c_before < 0 ? -1 : carbonyl_oxygen(r.c_before);
    r.ca = neighbour(m, r.n, [&](int p) {
        return p != r.c_before && neighbour(m, p, [&](int q) { return carbonyl_oxygen(q) >= 0; }) >= 0;
    });
    r.cd = neighbour(m, r.n, [&](int p) { return p != r.c_before && p != r.ca && m.get_atomnum(p) == 6; });
    if (r.ca >= 0)
        r.c = neighbour(m, r.ca, [&](int q) { return carbonyl_oxygen(q) >= 0; });
    return r;
}

// The ring nitrogen of proline and hydroxyproline becomes planar in the
// join: the carbonyl carbon before it lies in the plane of its two ring
// carbons and the peptide bond is trans, whichever code and whichever side
// (a residue before it, or an acetyl cap) joins; the ring keeps its shape.
TEST(PeptideBuilding, ProlineAmideIsPlanarAndItsRingKeepsItsShape)
{
    for (int number : {16, 24}) {
        // The torsion C-CA-N-CD of the text (N atom 1, CA 2, C 3), which
        // only the ring decides.
        auto alone = inserted({{number, 0}});
        const Atom& t = alone->atom;
        const int text_cd = neighbour(t, 1, [&](int p) { return p != 2 && t.get_atomnum(p) == 6; });
        ASSERT_GE(text_cd, 0);
        const double ring_torsion = t.dihdrl(3, 2, 1, text_cd);
        const std::vector<std::pair<int, int>> steps[] = {
            {{9, 0}, {number, 1}}, {{number, 0}, {25, 0}}, {{16, 0}, {number, 1}}, {{1, 0}, {number, 1}}};
        for (const auto& s : steps) {
            for (int code : {0, 1, 2, 3}) {
                SCOPED_TRACE("residue " + std::to_string(number) + " after " + std::to_string(s[0].first) +
                             " code " + std::to_string(code));
                auto model = empty_model();
                Atom& m = model->atom;
                for (auto [n, connect] : s)
                    read_amino_data(n, &m, connect, code);
                const RingAmide r = ring_amide(m);
                ASSERT_GE(r.n, 0);
                ASSERT_GE(r.c_before, 0);
                ASSERT_GE(r.ca, 0);
                ASSERT_GE(r.cd, 0);
                ASSERT_GE(r.c, 0);
                EXPECT_NEAR(m.angljm(r.ca, r.n, r.cd) + m.angljm(r.cd, r.n, r.c_before) +
                                m.angljm(r.c_before, r.n, r.ca),
                            360.0, 0.01);
                EXPECT_NEAR(m.dihdrl(r.ca, r.n, r.c_before, r.o_before), 0, 0.01);
                EXPECT_NEAR(std::fabs(m.dihdrl(r.cd, r.n, r.c_before, r.o_before)), 180, 0.01);
                // The ring is whole and keeps the shape of its text.
                EXPECT_NEAR(m.distjm(r.cd, r.n), 1.47, 0.03);
                EXPECT_NEAR(m.dihdrl(r.c, r.ca, r.n, r.cd), ring_torsion, 0.01);
            }
        }
    }
}

TEST(PeptideBuilding, CystineJoinsThroughItsFirstCysteine)
{
    auto model = inserted({{6, 0}, {9, 1}});
    const Atom& m = model->atom;
    const auto chain = chain_of(m);
    ASSERT_EQ(chain.size(), 2u);
    // Only the first cysteine carries backbone marks: the glycine bonds to its carbonyl carbon.
    EXPECT_EQ(chain[0].n_after, chain[1].n);
    EXPECT_EQ(marked(m, LINK_END).size(), 1u);
}

TEST(PeptideBuilding, CapsJoinTheMatchingEndsAndAnUnjoinedCapWaits)
{
    {
        // A cap first has no end to join: it waits with its mark, beside later residues.
        auto model = inserted({{25, 0}, {1, 1}});
        const Atom& m = model->atom;
        EXPECT_EQ(marked(m, FG_MARK).size(), 1u);
        EXPECT_EQ(marked(m, LINK_START).size(), 1u);
        EXPECT_GE(min_distance(m, 1), 2.5);
    }
    {
        // Acetyl on the amino end, the amide cap on the carboxyl end: one molecule, no marks left.
        auto model = inserted({{1, 0}, {25, 0}, {28, 0}});
        const Atom& m = model->atom;
        EXPECT_EQ(formula_of(m), "C5H10N2O2");
        for (int bit : {LINK_START, LINK_END, FG_MARK})
            EXPECT_TRUE(marked(m, bit).empty()) << bit;
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.get_molecule(i), m.get_molecule(0));
    }
    {
        // An amide cap waits; a later formyl join takes the older cap's mark:
        // the amide nitrogen goes onto glycine's, the formyl cap stays apart.
        auto model = inserted({{28, 0}, {9, 0}, {26, 0}});
        const Atom& m = model->atom;
        const auto chain = chain_of(m);
        ASSERT_EQ(chain.size(), 1u);
        const int other = neighbour(m, chain[0].n, [&](int p) { return m.get_atomnum(p) == 7; });
        EXPECT_GE(other, 0);
        int formyl = -1;
        for (int i = 0; i < m.get_natom(); ++i)
            if (m.get_atomnum(i) == 6 && m.get_molecule(i) != m.get_molecule(chain[0].ca))
                formyl = i;
        ASSERT_GE(formyl, 0);
        EXPECT_GE(min_distance(m, m.get_molecule(formyl)), 2.5);
    }
}

TEST(PeptideBuilding, CapWithoutConformationCodeTurnsTheNewBondToTwoDegrees)
{
    auto model = inserted({{9, 0}, {25, 0}}, -1);
    const Atom& m = model->atom;
    const auto chain = chain_of(m);
    ASSERT_EQ(chain.size(), 1u);
    const int c = chain[0].c_before;
    ASSERT_GE(c, 0);
    const int methyl = neighbour(m, c, [&](int p) { return m.get_atomnum(p) == 6; });
    EXPECT_NEAR(m.dihdrl(chain[0].ca, chain[0].n, c, methyl), 2, 0.01);
}

TEST(PeptideBuilding, CappedAlanineOctamerHasTheTorsionsOfEachCode)
{
    struct Case {
        int code;
        double phi, psi;
    };
    for (const Case c : {Case{0, -62, -46}, Case{1, 180, 180}, Case{2, -20, -90}, Case{3, -20, 90}}) {
        SCOPED_TRACE(c.code);
        auto model = empty_model();
        Atom& m = model->atom;
        for (int k = 0; k < 8; ++k)
            read_amino_data(1, &m, 1, c.code);
        read_amino_data(25, &m, 1, c.code);
        read_amino_data(27, &m, 1, c.code);
        EXPECT_EQ(formula_of(m), "C27H47N9O9");
        const auto chain = chain_of(m);
        ASSERT_EQ(chain.size(), 8u);
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const Residue& r = chain[k];
            SCOPED_TRACE(k);
            ASSERT_GE(r.c_before, 0);
            ASSERT_GE(r.n_after, 0);
            const double phi = m.dihdrl(r.c_before, r.n, r.ca, r.c);
            EXPECT_NEAR(std::remainder(phi - c.phi, 360.0), 0, 0.01);
            const double psi = m.dihdrl(r.n, r.ca, r.c, r.n_after);
            EXPECT_NEAR(std::remainder(psi - c.psi, 360.0), 0, 6);
            // The amide bond before the residue is trans (acetyl's included).
            const int ca_before = neighbour(m, r.c_before, [&](int p) { return m.get_atomnum(p) == 6; });
            EXPECT_GT(std::fabs(m.dihdrl(ca_before, r.c_before, r.n, r.ca)), 170);
        }
        // The N-methyl amide end: C(=O)-NH-CH3, its amide bond trans.
        const int n = chain.back().n_after;
        EXPECT_EQ(hydrogens_on(m, n), 1);
        const int methyl = neighbour(m, n, [&](int p) { return m.get_atomnum(p) == 6 && p != chain.back().c; });
        ASSERT_GE(methyl, 0);
        EXPECT_EQ(hydrogens_on(m, methyl), 3);
        EXPECT_NEAR(m.dihdrl(chain.back().o, chain.back().c, n, methyl), 0, 0.01);
        EXPECT_GT(std::fabs(m.dihdrl(chain.back().ca, chain.back().c, n, methyl)), 175);
    }
}

namespace {

// The number of bonds between every two atoms (-1 when not joined).
std::vector<std::vector<int>> bond_hops(const Atom& m)
{
    const int n = m.get_natom();
    std::vector<std::vector<int>> hops(n, std::vector<int>(n, -1));
    for (int a = 0; a < n; ++a) {
        std::vector<int> open{a};
        hops[a][a] = 0;
        for (std::size_t k = 0; k < open.size(); ++k)
            for (const Partner p : m.partners(open[k]))
                if (hops[a][p.atom] < 0) {
                    hops[a][p.atom] = hops[a][open[k]] + 1;
                    open.push_back(p.atom);
                }
    }
    return hops;
}

}  // namespace

// Capped peptides of every conformation code, alanines and a mixed chain
// with glycine, proline and large side chains, as built (nothing
// minimised): each amide bond made by a join is a peptide bond, and no two
// atoms three or more bonds apart touch (two hydrogens 1.8 A apart at least,
// a hydrogen and a heavy atom 1.5 A, as in a hydrogen bond, two heavy atoms
// 2.3 A: the turns' phi of -20 degrees sets each carbonyl oxygen 2.38 A
// from the next carbonyl carbon).
TEST(PeptideBuilding, NewPeptideBondsHaveTheirLengthAndNothingClashes)
{
    // Proline goes second: further in, its ring meets the carbonyl oxygen
    // four residues back in a helix, as in any real helix.
    const std::vector<std::vector<int>> chains = {{1, 1, 1, 1, 1, 1, 1, 1}, {9, 16, 15, 17, 19, 21, 13, 18, 11, 14}};
    for (int code = 0; code <= 3; ++code)
        for (const std::vector<int>& residues : chains) {
            SCOPED_TRACE("code " + std::to_string(code) + " chain of " + std::to_string(residues.size()));
            auto model = empty_model();
            Atom& m = model->atom;
            for (const int r : residues)
                read_amino_data(r, &m, 1, code);
            read_amino_data(25, &m, 1, code);
            read_amino_data(27, &m, 1, code);
            int amides = 0;
            for (int c = 0; c < m.get_natom(); ++c) {
                if (m.get_atomnum(c) != 6 || neighbour(m, c, [&](int p) { return m.get_atomnum(p) == 8 && m.bond_order(c, p) == 2; }) < 0)
                    continue;
                for (const Partner p : m.partners(c))
                    if (m.get_atomnum(p.atom) == 7) {
                        ++amides;
                        EXPECT_GE(m.distjm(c, p.atom), 1.30) << c << "-" << p.atom;
                        EXPECT_LE(m.distjm(c, p.atom), 1.36) << c << "-" << p.atom;
                    }
            }
            // Residues and caps joined: one amide bond less than the units.
            EXPECT_EQ(amides, static_cast<int>(residues.size()) + 1);
            const auto hops = bond_hops(m);
            for (int a = 0; a < m.get_natom(); ++a)
                for (int b = a + 1; b < m.get_natom(); ++b) {
                    if (hops[a][b] >= 0 && hops[a][b] < 3)
                        continue;
                    const int hydrogens = (m.get_atomnum(a) == 1) + (m.get_atomnum(b) == 1);
                    const double limit = hydrogens == 2 ? 1.8 : hydrogens == 1 ? 1.5 : 2.3;
                    EXPECT_GE(m.distjm(a, b), limit)
                        << m.get_atom_symbol(a) << a << " " << m.get_atom_symbol(b) << b << " " << hops[a][b];
                }
        }
}

namespace {

// Every bond length of the templates used, by its two elements and order.
std::map<std::tuple<int, int, int>, std::vector<double>> template_bonds(const std::vector<int>& numbers)
{
    std::map<std::tuple<int, int, int>, std::vector<double>> lengths;
    for (const int number : numbers) {
        auto alone = inserted({{number, 0}});
        const Atom& t = alone->atom;
        for (int i = 0; i < t.get_natom(); ++i)
            for (const Partner p : t.partners(i))
                if (p.atom > i) {
                    const int a = t.get_atomnum(i), b = t.get_atomnum(p.atom);
                    lengths[{std::min(a, b), std::max(a, b), p.order}].push_back(t.distjm(i, p.atom));
                }
    }
    return lengths;
}

}  // namespace

// Capped chains with prolines, glycines and every residue type, under each
// conformation code: every bond within 0.05 A of its template (the new
// peptide bonds at 1.33 A), and no two heavy atoms three or more bonds
// apart closer than 2.5 A, no two hydrogens closer than 1.8 A, no hydrogen
// and heavy atom closer than 1.5 A, unless the last join's message names
// the residues (the torsions of a helix or turn press some chains together).
TEST(PeptideBuilding, ChainsKeepTheirBondsAndSayWhereTheyClash)
{
    const std::vector<std::vector<int>> chains = {{16, 16, 16, 9, 9, 16},
                                                  {9, 16, 15, 19, 16, 13, 2, 18, 11, 9},
                                                  {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12},
                                                  {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}};
    for (int code = 0; code <= 3; ++code)
        for (const std::vector<int>& residues : chains) {
            SCOPED_TRACE("code " + std::to_string(code) + " chain of " + std::to_string(residues.size()) +
                         " from " + std::to_string(residues[0]));
            auto model = empty_model();
            Atom& m = model->atom;
            MessageRecorder messages;
            for (const int r : residues)
                read_amino_data(r, &m, 1, code);
            read_amino_data(25, &m, 1, code);
            // What the last join says, of the whole chain.
            messages.messages.clear();
            read_amino_data(27, &m, 1, code);
            std::vector<int> used = residues;
            used.insert(used.end(), {25, 27});
            auto lengths = template_bonds(used);
            lengths[{6, 7, 1}].push_back(1.33);
            for (int i = 0; i < m.get_natom(); ++i)
                for (const Partner p : m.partners(i)) {
                    if (p.atom < i)
                        continue;
                    const int a = m.get_atomnum(i), b = m.get_atomnum(p.atom);
                    double best = 1e9;
                    for (const double t : lengths[{std::min(a, b), std::max(a, b), p.order}])
                        best = std::min(best, std::fabs(m.distjm(i, p.atom) - t));
                    EXPECT_LE(best, 0.05) << m.get_atom_symbol(i) << i << "-" << m.get_atom_symbol(p.atom) << p.atom
                                          << " " << m.distjm(i, p.atom);
                }
            const auto hops = bond_hops(m);
            std::string close;
            for (int a = 0; a < m.get_natom(); ++a)
                for (int b = a + 1; b < m.get_natom(); ++b) {
                    if (hops[a][b] >= 0 && hops[a][b] < 3)
                        continue;
                    const int hydrogens = (m.get_atomnum(a) == 1) + (m.get_atomnum(b) == 1);
                    if (m.distjm(a, b) < (hydrogens == 2 ? 1.8 : hydrogens == 1 ? 1.5 : 2.5))
                        close += " " + m.get_atom_symbol(a) + std::to_string(a) + "-" + m.get_atom_symbol(b) +
                                 std::to_string(b);
                }
            if (close.empty()) {
                EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;
                continue;
            }
            ASSERT_FALSE(messages.messages.empty()) << close;
            EXPECT_EQ(messages.messages.back().kind, MSG_WARNING);
            EXPECT_NE(messages.messages.back().text.find("residues "), std::string::npos);
        }
}
