// OPLS-AA charges from atom environments: the descriptions each atom is
// offered, in order, for the molecules of the usual structural formulas,
// and the look-up rules. Every atom gets a type of its own (its index + 1),
// so a parameter row names one atom.

#include "energy/nonbond.h"
#include "model/atomflags.h"
#include "tests/energy/term_kit.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

struct Molecule {
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
};

// Heavy atoms and their bonds; hydrogens are appended atom by atom until C,
// N, O and S have their neutral valence (4, 3, 2, 2).
Molecule with_hydrogens(std::vector<KitAtom> heavy, std::vector<ModelBond> bonds)
{
    static const std::map<std::string, int> VALENCE = {{"C", 4}, {"N", 3}, {"O", 2}, {"S", 2}};
    Molecule m{heavy, bonds};
    for (size_t i = 0; i < heavy.size(); ++i) {
        const auto v = VALENCE.find(heavy[i].symbol);
        if (v == VALENCE.end())
            continue;
        int sum = 0;
        for (const ModelBond& b : bonds)
            if (b.i == static_cast<int>(i) || b.j == static_cast<int>(i))
                sum += b.order;
        for (int h = sum; h < v->second; ++h) {
            m.bonds.push_back({static_cast<int>(i), static_cast<int>(m.atoms.size()), 1});
            m.atoms.push_back({"H", heavy[i].x, heavy[i].y, heavy[i].z + 1.1});
        }
    }
    for (size_t i = 0; i < m.atoms.size(); ++i)
        m.atoms[i].type = static_cast<int>(i) + 1;
    return m;
}

// Heavy atoms in a row, 1.5 angstrom apart.
std::vector<KitAtom> chain(const std::vector<std::string>& symbols)
{
    std::vector<KitAtom> atoms;
    for (size_t i = 0; i < symbols.size(); ++i)
        atoms.push_back({symbols[i], 1.5 * static_cast<double>(i), 0.3 * (i % 2), 0.0});
    return atoms;
}

const std::map<std::string, Molecule>& molecules()
{
    static const std::map<std::string, Molecule> m = {
        {"ethanol", with_hydrogens(chain({"C", "C", "O"}), {{0, 1}, {1, 2}})},
        {"acetone", with_hydrogens(chain({"C", "C", "O", "C"}), {{0, 1}, {1, 2, 2}, {1, 3}})},
        {"acetonitrile", with_hydrogens(chain({"C", "C", "N"}), {{0, 1}, {1, 2, 3}})},
        {"cyclopentane", with_hydrogens(chain({"C", "C", "C", "C", "C"}),
                                        {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}})},
        {"dimethyl sulfoxide",
         with_hydrogens(chain({"S", "O", "C", "C"}), {{0, 1, 2}, {0, 2}, {0, 3}})},
        {"chloromethane", with_hydrogens(chain({"C", "Cl"}), {{0, 1}})},
    };
    return m;
}

// Runs the charge assignment of OPLS-AA with the given rows.
struct OplsRun {
    OplsRun(const Molecule& m, const std::string& rows,
            const std::vector<std::pair<int, int>>& user = {})
        : kit("forcefield OPLSAA\n" + rows)
    {
        kit.build(m.atoms, m.bonds);
        for (const auto& [i, q] : user)
            kit.atom().add_user_charge(i, q);
        nonbond = std::make_unique<Nonbond>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                            kit.derivs.get(), nullptr, kit.logname);
        for (int i = 0; i < kit.atom().get_natom(); ++i)
            flags_before.push_back(kit.atom().get_flags(i));
        nonbond->kcharge();
    }
    double charge(int i) { return kit.atom().get_charge(i); }
    TermFixture kit;
    std::unique_ptr<Nonbond> nonbond;
    std::vector<int> flags_before;
};

std::string env_row(int atom, double q, const std::string& description)
{
    std::ostringstream s;
    s << "oplschrg " << atom + 1 << " " << q << " " << description << "\n";
    return s.str();
}

std::string plain_row(int atom, double q)
{
    std::ostringstream s;
    s << "charge " << atom + 1 << " " << q << "\n";
    return s.str();
}

// True when atom i of the molecule is offered the description.
bool offers(const Molecule& m, int i, const std::string& description)
{
    OplsRun run(m, env_row(i, 0.5, description) + plain_row(i, -0.9));
    return run.charge(i) == 0.5;
}

struct Example {
    const char* molecule;
    const char* atom;
    int index;
    std::vector<std::string> candidates;
};

// The worked examples: every atom is offered its candidates in this order,
// then "ALL". A hydrogen is offered "H" before each description of its atom,
// and a triple-bonded nitrogen's long form names its partner's neighbours.
const std::vector<Example> EXAMPLES = {
    {"ethanol", "methyl carbon", 0, {"CC(O)", "CC"}},
    {"ethanol", "methylene carbon", 1, {"COC", "COC"}},
    {"ethanol", "oxygen", 2, {"OC(C)", "OC"}},
    {"ethanol", "hydroxyl hydrogen", 8, {"HOC(C)", "HOC"}},
    {"ethanol", "methylene hydrogen", 6, {"HCOC"}},
    {"acetone", "oxygen", 2, {"O=C(C)(C)"}},
    {"acetone", "carbonyl carbon", 1, {"C=OCC"}},
    {"acetone", "methyl carbon", 0, {"CC(=OC)", "CC"}},
    {"acetonitrile", "nitrogen", 2, {"N#C(C)", "N#C"}},
    {"acetonitrile", "nitrile carbon", 1, {"C#NC"}},
    {"acetonitrile", "methyl carbon", 0, {"CC(#N)", "CC"}},
    {"cyclopentane", "carbon", 0, {"C[CCCC]"}},
    {"cyclopentane", "hydrogen", 5, {"HC[CCCC]"}},
    {"dimethyl sulfoxide", "sulfur", 0, {"SOCC"}},
    {"dimethyl sulfoxide", "oxygen", 1, {"O=S(C)(C)"}},
    {"chloromethane", "carbon", 0, {"CCl", "CCl"}},
    {"chloromethane", "chlorine", 1, {}},
};

}  // namespace

TEST(ComputeOpls, WorkedExamplesOfferTheirCandidatesInOrder)
{
    for (const Example& x : EXAMPLES) {
        const Molecule& m = molecules().at(x.molecule);
        const std::string what = std::string(x.molecule) + ", " + x.atom;
        // Each candidate alone is found.
        for (const std::string& c : x.candidates)
            EXPECT_TRUE(offers(m, x.index, c)) << what << ": " << c;
        // With rows for all of them, written last first, the first candidate
        // wins (a repeated candidate is the same row); without any, the
        // type's plain charge.
        std::string rows = plain_row(x.index, -0.9);
        for (size_t k = x.candidates.size(); k-- > 0;)
            if (k == 0 || x.candidates[k] != x.candidates[0])
                rows += env_row(x.index, 0.1 * static_cast<double>(k + 1), x.candidates[k]);
        OplsRun run(m, rows);
        EXPECT_DOUBLE_EQ(run.charge(x.index), x.candidates.empty() ? -0.9 : 0.1) << what;
    }
}

TEST(ComputeOpls, RowsMatchOnlyTheirTypeAndTheExactDescription)
{
    const Molecule& m = molecules().at("ethanol");
    EXPECT_FALSE(offers(m, 2, "oc(c)"));  // letter case
    EXPECT_FALSE(offers(m, 1, "CCO"));    // symbol order
    EXPECT_FALSE(offers(m, 0, "C"));
    // A row of another atom's type never gives this atom its charge.
    OplsRun run(m, env_row(1, 0.5, "CC(O)") + plain_row(0, -0.2));
    EXPECT_DOUBLE_EQ(run.charge(0), -0.2);
    // Two rows with one type and description: the earlier one.
    OplsRun twice(m, env_row(0, 0.3, "CC") + env_row(0, 0.7, "CC"));
    EXPECT_DOUBLE_EQ(twice.charge(0), 0.3);
    // An environment row "ALL" is never used; the plain row is.
    OplsRun all(m, env_row(0, 0.3, "ALL") + plain_row(0, 0.4));
    EXPECT_DOUBLE_EQ(all.charge(0), 0.4);
}

TEST(ComputeOpls, UserChargeStandsOnlyWhenNothingMatches)
{
    const Molecule& m = molecules().at("chloromethane");
    OplsRun run(m, env_row(0, 0.25, "CCl"), {{0, 1}, {1, -1}});
    EXPECT_DOUBLE_EQ(run.charge(0), 0.25);
    EXPECT_DOUBLE_EQ(run.charge(1), -1.0);
    EXPECT_DOUBLE_EQ(run.nonbond->get_sigma_charge(1), -1.0);
    // Chlorine has no descriptions, only its plain charge.
    EXPECT_FALSE(offers(m, 1, "ClC"));
    OplsRun plain(m, plain_row(1, -0.2), {{1, -1}});
    EXPECT_DOUBLE_EQ(plain.charge(1), -0.2);
}

TEST(ComputeOpls, RingCasesTakeTheSmallestCountingRing)
{
    // Bicyclo[3.1.0]hexane: the bridgehead carbon 0 lies in the
    // three-membered ring 0-1-2 and the five-membered ring 0-3-4-5-1.
    const Molecule bicyclo = with_hydrogens(chain({"C", "C", "C", "C", "C", "C"}),
                                            {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 5}, {5, 1}});
    EXPECT_TRUE(offers(bicyclo, 0, "C[CC]C"));
    // Aziridine's nitrogen has no ring case: the chain cases describe it.
    const Molecule aziridine = with_hydrogens(chain({"N", "C", "C"}), {{0, 1}, {1, 2}, {2, 0}});
    EXPECT_TRUE(offers(aziridine, 0, "NC(C)C(C)"));
    EXPECT_TRUE(offers(aziridine, 0, "NCC"));
    // Cyclobutane counts as no ring.
    const Molecule cyclobutane =
        with_hydrogens(chain({"C", "C", "C", "C"}), {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    EXPECT_TRUE(offers(cyclobutane, 0, "CC(C)C(C)"));
    // A hydrogen on a three-membered ring carbon of cyclopropane.
    const Molecule cyclopropane = with_hydrogens(chain({"C", "C", "C"}), {{0, 1}, {1, 2}, {2, 0}});
    EXPECT_TRUE(offers(cyclopropane, 3, "HC[CC]"));
}

TEST(ComputeOpls, DoubleBondOutOfTheRingIsMarkedInSixMembersOnly)
{
    const Molecule pentanone = with_hydrogens(chain({"C", "C", "C", "C", "C", "O"}),
                                              {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5, 2}});
    EXPECT_TRUE(offers(pentanone, 0, "C[CCCC]O"));
    const Molecule hexanone =
        with_hydrogens(chain({"C", "C", "C", "C", "C", "C", "O"}),
                       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 6, 2}});
    EXPECT_TRUE(offers(hexanone, 0, "C[CCCCC]=O"));
}

TEST(ComputeOpls, FusedRingAtomListsTheOtherRingsNeighbourOutside)
{
    // Decalin: ring 0-1-2-3-4-5 and ring 4-6-7-8-9-5 share the bond 4-5.
    const Molecule decalin =
        with_hydrogens(chain({"C", "C", "C", "C", "C", "C", "C", "C", "C", "C"}),
                       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 6}, {6, 7}, {7, 8},
                        {8, 9}, {9, 5}});
    EXPECT_TRUE(offers(decalin, 4, "C[CCCCC]C"));
    // A ring with a nitrogen: the ring part holds it where the stored ring does.
    const Molecule piperidine = with_hydrogens(chain({"N", "C", "C", "C", "C", "C"}),
                                               {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}});
    EXPECT_TRUE(offers(piperidine, 0, "N[CCCCC]"));
    EXPECT_TRUE(offers(piperidine, 6, "HN[CCCCC]"));
}

TEST(ComputeOpls, ChainCarbonWithMoreThanFourNeighboursAndMultipleBonds)
{
    // A carbon with five chlorines: the long description covers four.
    const Molecule crowded = with_hydrogens(chain({"C", "Cl", "Cl", "Cl", "Cl", "F"}),
                                            {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    EXPECT_TRUE(offers(crowded, 0, "CClClClCl"));
    EXPECT_TRUE(offers(crowded, 0, "CClClClClF"));
    // Two triple bonds: only the first triple-bonded neighbour after "#".
    const Molecule dicyano = with_hydrogens(chain({"N", "C", "N"}), {{0, 1, 3}, {1, 2, 3}});
    EXPECT_TRUE(offers(dicyano, 1, "C#N"));
    // An allene's central carbon writes both double-bonded neighbours.
    const Molecule allene = with_hydrogens(chain({"C", "C", "C"}), {{0, 1, 2}, {1, 2, 2}});
    EXPECT_TRUE(offers(allene, 1, "C=CC"));
    // Ethyne's hydrogen.
    const Molecule ethyne = with_hydrogens(chain({"C", "C"}), {{0, 1, 3}});
    EXPECT_TRUE(offers(ethyne, 2, "HC#C"));
}

TEST(ComputeOpls, EqualNeighboursAreWrittenInOneOrderWhateverTheirSlots)
{
    // Toluene's methyl carbon 6 on ring carbon 0 (drawn without the aromatic
    // flag), whose ring bonds stand in the slots in the order they were made:
    // neighbours of one element are written by their text.
    const std::vector<std::string> atoms = {"C", "C", "C", "C", "C", "C", "C"};
    const Molecule double_first = with_hydrogens(
        chain(atoms), {{0, 1, 2}, {0, 5}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {0, 6}});
    const Molecule single_first = with_hydrogens(
        chain(atoms), {{0, 5}, {0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {0, 6}});
    EXPECT_TRUE(offers(double_first, 6, "CC(=CC)"));
    EXPECT_TRUE(offers(single_first, 6, "CC(=CC)"));
}

TEST(ComputeOpls, FlagWordsAreLeftAsTheyWereAndAromaticAtomsAreWrittenInLowerCase)
{
    Molecule m = molecules().at("acetone");
    m.atoms[2].flags = PI_ATOM;
    OplsRun pi(m, env_row(0, 0.5, "CC(=OC)"));
    EXPECT_DOUBLE_EQ(pi.charge(0), 0.5);
    m.atoms[1].flags = PI_ATOM | AROMATIC_ATOM;
    OplsRun run(m, env_row(0, 0.5, "Cc(=OC)"));
    EXPECT_DOUBLE_EQ(run.charge(0), 0.5);
    for (size_t i = 0; i < m.atoms.size(); ++i) {
        EXPECT_EQ(run.kit.atom().get_flags(static_cast<int>(i)), run.flags_before[i]) << i;
        EXPECT_EQ(run.flags_before[i] & PI_ATOM, m.atoms[i].flags & PI_ATOM) << i;
    }
}

TEST(ComputeOpls, RepeatingTheRunGivesTheSameCharges)
{
    const Molecule& m = molecules().at("acetone");
    std::string rows;
    for (const Example& x : EXAMPLES)
        if (std::string(x.molecule) == "acetone")
            rows += env_row(x.index, 0.1 * x.index + 0.05, x.candidates[0]);
    OplsRun run(m, rows);
    std::vector<double> first;
    for (size_t i = 0; i < m.atoms.size(); ++i)
        first.push_back(run.charge(static_cast<int>(i)));
    run.nonbond->kcharge();
    for (size_t i = 0; i < m.atoms.size(); ++i)
        EXPECT_EQ(run.charge(static_cast<int>(i)), first[i]) << i;
    EXPECT_DOUBLE_EQ(first[2], 0.25);
}

// Heavy atoms with the given numbers of hydrogens, each atom of its own type.
Molecule with_counted_hydrogens(std::vector<std::string> heavy, std::vector<ModelBond> bonds,
                                const std::vector<int>& hydrogens)
{
    Molecule m{chain(heavy), bonds};
    for (size_t i = 0; i < heavy.size(); ++i)
        for (int h = 0; h < hydrogens[i]; ++h) {
            m.bonds.push_back({static_cast<int>(i), static_cast<int>(m.atoms.size()), 1});
            m.atoms.push_back({"H", m.atoms[i].x, m.atoms[i].y, m.atoms[i].z + 1.1});
        }
    for (size_t i = 0; i < m.atoms.size(); ++i)
        m.atoms[i].type = static_cast<int>(i) + 1;
    return m;
}

std::vector<std::string> descriptions_of(const Molecule& m, int i)
{
    OplsRun run(m, "");
    return run.nonbond->opls_descriptions(i);
}

TEST(ComputeOpls, ChargeMarksFollowTheValenceOfTheAtom)
{
    const Molecule ammonium = with_counted_hydrogens({"C", "N"}, {{0, 1}}, {3, 3});
    EXPECT_EQ(descriptions_of(ammonium, 1), (std::vector<std::string>{"N+C"}));
    EXPECT_EQ(descriptions_of(ammonium, 0), (std::vector<std::string>{"CN+"}));
    const Molecule methoxide = with_counted_hydrogens({"C", "O"}, {{0, 1}}, {3, 0});
    EXPECT_EQ(descriptions_of(methoxide, 1), (std::vector<std::string>{"O-C"}));
    const Molecule thiolate = with_counted_hydrogens({"C", "S"}, {{0, 1}}, {3, 0});
    EXPECT_EQ(descriptions_of(thiolate, 1), (std::vector<std::string>{"S-C"}));
    // The carboxylate's single-bonded oxygen keeps its mark; its carbon names both.
    const Molecule acetate =
        with_counted_hydrogens({"C", "C", "O", "O"}, {{0, 1}, {1, 2, 2}, {1, 3}}, {3, 0, 0, 0});
    EXPECT_EQ(descriptions_of(acetate, 1), (std::vector<std::string>{"C=OO-C"}));
    EXPECT_EQ(descriptions_of(acetate, 3).back(), "O-C");
}

TEST(ComputeOpls, ChargeSeparatedAndMultipleBondDrawingsReadAlike)
{
    // Nitromethane as C-[N+](=O)[O-] and as C-N(=O)=O; DMSO as [S+]-[O-] and S=O.
    const std::vector<std::pair<Molecule, Molecule>> pairs = {
        {with_counted_hydrogens({"C", "N", "O", "O"}, {{0, 1}, {1, 2, 2}, {1, 3}}, {3, 0, 0, 0}),
         with_counted_hydrogens({"C", "N", "O", "O"}, {{0, 1}, {1, 2, 2}, {1, 3, 2}}, {3, 0, 0, 0})},
        {with_counted_hydrogens({"C", "S", "C", "O"}, {{0, 1}, {1, 2}, {1, 3}}, {3, 0, 3, 0}),
         with_counted_hydrogens({"C", "S", "C", "O"}, {{0, 1}, {1, 2}, {1, 3, 2}}, {3, 0, 3, 0})},
    };
    for (const auto& [separated, bonded] : pairs)
        for (size_t i = 0; i < separated.atoms.size(); ++i)
            EXPECT_EQ(descriptions_of(separated, static_cast<int>(i)),
                      descriptions_of(bonded, static_cast<int>(i)))
                << i;
    EXPECT_EQ(descriptions_of(pairs[0].first, 1), (std::vector<std::string>{"N=OOC"}));
}

TEST(ComputeOpls, RingPartReadsTheSameInEveryNumbering)
{
    // Pyridine with its nitrogen first and third; the carbons meta to the
    // nitrogen (2 and 4 in the first) and the hydrogen on one of them.
    auto pyridine = [](int n) {
        std::vector<std::string> symbols(6, "C");
        symbols[n] = "N";
        Molecule m = with_counted_hydrogens(
            symbols, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}},
            {n == 0 ? 0 : 1, n == 1 ? 0 : 1, n == 2 ? 0 : 1, 1, 1, 1});
        for (int i = 0; i < 6; ++i)
            m.atoms[i].flags = AROMATIC_ATOM;
        return m;
    };
    const std::vector<std::string> meta = {"c[cccnc]"};
    EXPECT_EQ(descriptions_of(pyridine(0), 2), meta);
    EXPECT_EQ(descriptions_of(pyridine(0), 4), meta);
    EXPECT_EQ(descriptions_of(pyridine(2), 0), meta);
    EXPECT_EQ(descriptions_of(pyridine(2), 4), meta);
    EXPECT_EQ(descriptions_of(pyridine(0), 7), (std::vector<std::string>{"Hc[cccnc]"}));
    // A ring nitrogen's hydrogen and a ring atom's neighbours outside the ring
    // are written in the first description only; the second leaves out the
    // substituents of the other ring carbons and the last names the ring
    // position alone. The way round is the one whose position description
    // comes first, so that a substituent never turns it.
    Molecule pyrrole = with_counted_hydrogens({"N", "C", "C", "C", "C", "C"},
                                              {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {1, 5}},
                                              {1, 0, 1, 1, 1, 3});
    for (int i = 0; i < 5; ++i)
        pyrrole.atoms[i].flags = AROMATIC_ATOM;
    EXPECT_EQ(descriptions_of(pyrrole, 2),
              (std::vector<std::string>{"c[ccn(H)c(C)]", "c[ccn(H)c]", "c[ccnc]"}));
    EXPECT_EQ(descriptions_of(pyrrole, 1),
              (std::vector<std::string>{"c[cccn(H)]C", "c[cccn]C", "c[cccn(H)]", "c[cccn]"}));
}

TEST(ComputeOpls, PublishedTypesAndTheirIncrementsMakeTheCharges)
{
    // Chloromethane: the carbon is an alkane carbon (81) here, its chlorine
    // the alkyl chloride (800), its hydrogens the alkane hydrogen (85).
    const Molecule& m = molecules().at("chloromethane");
    std::string rows = "oplstype 1 81 0 CCl\noplstype 2 800 0 ALL\n";
    for (int h = 3; h <= 5; ++h)
        rows += "oplstype " + std::to_string(h) + " 85 0 ALL\n";
    rows += "bndchrg 81 85 0.06\nbndchrg 81 800 -0.2\n";
    OplsRun run(m, rows);
    EXPECT_NEAR(run.charge(0), 0.02, 1e-12);
    EXPECT_NEAR(run.charge(1), -0.2, 1e-12);
    EXPECT_NEAR(run.charge(2), 0.06, 1e-12);
    // An environment charge row wins over the published type; a pair without
    // an increment adds nothing; a formal charge stays with its type.
    OplsRun overridden(m, rows + "oplschrg 1 0.5 CCl\n");
    EXPECT_DOUBLE_EQ(overridden.charge(0), 0.5);
    EXPECT_NEAR(overridden.charge(1), -0.2, 1e-12);
    OplsRun no_pair(m, "oplstype 1 81 0 CCl\noplstype 2 800 -1 ALL\nbndchrg 81 85 0.06\n");
    EXPECT_NEAR(no_pair.charge(0), 0.0, 1e-12);
    EXPECT_NEAR(no_pair.charge(1), -1.0, 1e-12);
    EXPECT_NEAR(no_pair.charge(2), 0.0, 1e-12);
}

TEST(ComputeOpls, StatedChargeOfAGroupWithoutPublishedTypesIsSharedByItsLikeAtoms)
{
    // Methanesulfonate, its three oxygens of one type, the file's charge on one.
    Molecule m = with_counted_hydrogens({"C", "S", "O", "O", "O"},
                                        {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}}, {3, 0, 0, 0, 0});
    for (int o : {2, 3, 4})
        m.atoms[o].type = 50;
    TermFixture kit("forcefield OPLSAA\n");
    kit.build(m.atoms, m.bonds);
    kit.atom().set_formal_charge(4, -1);
    Nonbond nonbond(&kit.atom(), &kit.parameters(), &kit.forcefield(), kit.derivs.get(), nullptr,
                    kit.logname);
    nonbond.kcharge();
    for (int o : {2, 3, 4})
        EXPECT_NEAR(kit.atom().get_charge(o), -1.0 / 3.0, 1e-12) << o;
    EXPECT_NEAR(kit.atom().get_charge(1), 0.0, 1e-12);
}

TEST(Ksortr, SortsHighestFirstAndKeepsTiesInOrder)
{
    std::vector<int> key = {6, 8, 6, 17, 8};
    std::vector<int> a = {0, 1, 2, 3, 4};
    std::vector<int> b = {10, 11, 12, 13, 14};
    PartialCharges::ksortr(key, a, b);
    EXPECT_EQ(key, (std::vector<int>{17, 8, 8, 6, 6}));
    EXPECT_EQ(a, (std::vector<int>{3, 1, 4, 0, 2}));
    EXPECT_EQ(b, (std::vector<int>{13, 11, 14, 10, 12}));
}

TEST(ComputeOpls, HydrogenWithAnEmptyFirstSlotKeepsItsCharge)
{
    // The hydrogen 1 is bonded to the chlorine first, then to the carbon;
    // once the first bond is gone its slot 0 is empty.
    const Molecule m{{{"C", 0, 0, 0, 1}, {"H", 1, 0, 0, 2}, {"Cl", 2, 0, 0, 3}}, {{1, 2}, {0, 1}}};
    OplsRun run(m, env_row(1, 0.4, "HC") + plain_row(1, 0.1));
    EXPECT_DOUBLE_EQ(run.charge(1), 0.1);
    run.kit.atom().delete_bond(1, 2);
    run.kit.atom().add_user_charge(1, 1);
    run.nonbond->kcharge();
    EXPECT_EQ(run.kit.atom().get_iat(1, 0), -1);
    EXPECT_DOUBLE_EQ(run.charge(1), 1.0);
}
