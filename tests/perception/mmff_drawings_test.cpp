/*
 * Two tables of small molecules go through drawings(), which builds a model, sets charges and
 * hydrogens, runs the typer and then collects what MmffDrawings finds. The first table names the
 * atoms and a piece of text expected, while the second expects no atoms at all. Each molecule runs
 * twice, with its heavy atoms numbered as written and in reverse, and results are mapped back so
 * that one expected list serves both runs.
 */
#include "model/atom.h"
#include "model/atomflags.h"
#include "perception/atomtyper.h"
#include "perception/mmff_drawings.h"
#include "tests/support/typing_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

// Drawings that MMFF94's typing rules do not describe are found atom by atom,
// whatever the numbering; the ordinary drawings of the same groups are not.

namespace {

// Indices in the lists are positions in atoms, which drawings() turns into model numbers.
// Hydrogens are not written out: fill_hydrogens supplies them except on the atoms in bare, where
// added can put an exact number back.
struct DrawingCase {
    const char* name;
    std::vector<ModelAtom> atoms;  // heavy atoms
    std::vector<ModelBond> bonds;
    std::vector<std::pair<int, int>> charges;  // atom, formal charge
    std::vector<int> bare;                     // heavy atoms that take no hydrogens
    std::vector<std::pair<int, int>> added;    // heavy atom, hydrogens added to a bare one
    std::vector<int> radicals;                 // atoms marked as a file marks a radical
    // Keep this ascending, because drawings() sorts its result before the two vectors are
    // compared.
    std::vector<int> found;                    // the heavy atoms found, as written
    const char* why = "";                      // a part of the first finding's text
};

// The atoms found (as written) and the first finding's text, with the heavy
// atoms numbered as written or in reverse (the hydrogens follow them).
std::pair<std::vector<int>, std::string> drawings(const DrawingCase& c, bool reversed)
{
    const Numbering numbering{static_cast<int>(c.atoms.size()), reversed};
    // One mapping serves both directions, since reversing twice gives the index back: of four
    // atoms, 0 becomes 3 and 3 becomes 0.
    auto at = [&](int i) { return numbering.at(i); };
    auto model = build_numbered_model(c.atoms, c.bonds, numbering);
    Atom& m = model->atom;
    std::vector<int> bare;
    for (const auto& [i, q] : c.charges)
        m.set_formal_charge(at(i), q);
    for (int i : c.bare)
        bare.push_back(at(i));
    // A charge does not put an atom in bare, so a case lists it in both; the isopropyl cation then
    // gets its one central hydrogen from added.
    fill_hydrogens(m, bare);
    for (const auto& [i, count] : c.added)
        add_hydrogens(m, at(i), count);
    for (int i : c.radicals)
        m.set_flags(at(i), RADICAL_MARK);
    // Typing comes before the check because findings can rest on the types, as with a ring typed
    // aromatic.
    m.atomtyper->type();
    const MmffDrawings check(m);
    std::vector<int> found;
    for (const MmffDrawings::Finding& f : check.findings())
        found.push_back(at(f.atom));
    std::sort(found.begin(), found.end());
    // The text is that of the checker's first finding, whatever the sorting above did; where two
    // atoms are found, as in the charged benzene, the expected text has to suit either.
    return {found, check.findings().empty() ? std::string() : check.findings().front().why};
}

// An ordinary drawing: no hydrogens added by hand, no radical, nothing found.
struct Drawn {
    const char* name;
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    std::vector<std::pair<int, int>> charges;
    std::vector<int> bare;
};

const ModelAtom C = el("C"), N = el("N"), O = el("O"), S = el("S");

}  // namespace

TEST(MmffDrawings, DrawingsOutsideTheRulesAreFoundInEveryNumbering)
{
    // A bond without a third number is single. The sulfonyl radical's bare sulfur has 1 + 2 + 2 =
    // 5, and the uncharged bare nitroxide oxygen has just its one single bond, hence the sums in
    // their texts.
    const std::vector<DrawingCase> cases = {
        {"nitro group drawn [N+](=O)OH", {C, N, O, O}, {{0, 1}, {1, 2, 2}, {1, 3}}, {{1, 1}}, {1}, {}, {}, {1},
         "nitro group drawn with a single N-O"},
        {"nitro group drawn [N+](=O)O, no H", {C, N, O, O}, {{0, 1}, {1, 2, 2}, {1, 3}}, {{1, 1}}, {1, 3}, {}, {},
         {1}, "nitro group"},
        {"N=[N+]=C", {C, N, N}, {{0, 1, 2}, {1, 2, 2}}, {{1, 1}}, {1}, {}, {}, {1}, "two double bonds"},
        {"1,2,5-thiadiazole drawn N=S=N", {C, N, S, N, C}, {{0, 1}, {1, 2, 2}, {2, 3, 2}, {3, 4}, {4, 0, 2}}, {},
         {}, {}, {}, {2}, "N=S=N"},
        {"nitroxide drawn with a bare O", {C, N, C, O}, {{0, 1}, {1, 2}, {1, 3}}, {}, {3}, {}, {}, {3},
         "summing to 1 with a charge of 0"},
        {"nitroxide marked as a radical", {C, N, C, O}, {{0, 1}, {1, 2}, {1, 3}}, {}, {3}, {}, {3}, {3},
         "a radical"},
        {"sulfonyl radical drawn S(=O)=O", {C, S, O, O}, {{0, 1}, {1, 2, 2}, {1, 3, 2}}, {}, {1}, {}, {}, {1},
         "summing to 5"},
        {"benzene drawn with C+ and C-", {C, C, C, C, C, C},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}}, {{0, 1}, {4, -1}}, {0, 4}, {}, {}, {0, 4},
         "in a ring typed aromatic"},
        {"isopropyl cation", {C, C, C}, {{0, 1}, {1, 2}}, {{1, 1}}, {1}, {{1, 1}}, {}, {1}, "a carbocation"},
    };
    for (const DrawingCase& c : cases) {
        for (const bool reversed : {false, true}) {
            const auto [found, why] = drawings(c, reversed);
            EXPECT_EQ(found, c.found) << c.name << (reversed ? ", numbered in reverse" : "");
            EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        }
    }
}

TEST(MmffDrawings, OrdinaryDrawingsOfTheSameGroupsAreNotFound)
{
    // Some rows differ from a found drawing by one detail: charge-separated nitromethane has -1 on
    // oxygen 3, and the sulfur diimide keeps N=S=N but lacks the ring-closing bond from 4 to 0.
    const std::vector<Drawn> cases = {
        {"nitromethane, charges separated", {C, N, O, O}, {{0, 1}, {1, 2, 2}, {1, 3}}, {{1, 1}, {3, -1}}, {1, 3}},
        {"nitromethane, hypervalent", {C, N, O, O}, {{0, 1}, {1, 2, 2}, {1, 3, 2}}, {}, {1}},
        {"methyl azide", {C, N, N, N}, {{0, 1}, {1, 2, 2}, {2, 3, 2}}, {{2, 1}, {3, -1}}, {2, 3}},
        {"diazomethane", {C, N, N}, {{0, 1, 2}, {1, 2, 2}}, {{1, 1}, {2, -1}}, {1, 2}},
        {"dimethylsulfone drawn [S+2]([O-])[O-]", {C, S, C, O, O}, {{0, 1}, {1, 2}, {1, 3}, {1, 4}},
         {{1, 2}, {3, -1}, {4, -1}}, {1, 3, 4}},
        {"trimethylamine N-oxide", {C, N, C, C, O}, {{0, 1}, {1, 2}, {1, 3}, {1, 4}}, {{1, 1}, {4, -1}}, {1, 4}},
        {"methyl isocyanide", {C, N, C}, {{0, 1}, {1, 2, 3}}, {{1, 1}, {2, -1}}, {1, 2}},
        {"dimethyl sulfone", {C, S, C, O, O}, {{0, 1}, {1, 2}, {1, 3, 2}, {1, 4, 2}}, {}, {}},
        {"trimethylsulfonium", {C, S, C, C}, {{0, 1}, {1, 2}, {1, 3}}, {{1, 1}}, {1}},
        {"acetate", {C, C, O, O}, {{0, 1}, {1, 2, 2}, {1, 3}}, {{3, -1}}, {3}},
        {"an open-chain sulfur diimide", {C, N, S, N, C}, {{0, 1}, {1, 2, 2}, {2, 3, 2}, {3, 4}}, {}, {}},
        {"N-methylpyridinium", {C, C, C, C, C, N, C},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {5, 6}}, {{5, 1}}, {5}},
    };
    for (const Drawn& d : cases) {
        // The three empty lists are added, radicals and found; why keeps its default.
        const DrawingCase c{d.name, d.atoms, d.bonds, d.charges, d.bare, {}, {}, {}};
        for (const bool reversed : {false, true}) {
            EXPECT_TRUE(drawings(c, reversed).first.empty()) << c.name << (reversed ? ", numbered in reverse" : "");
        }
    }
}
