#include "builders/sugar_templates.h"

#include "builders/amino_templates.h"
#include "builders/ring_templates.h"
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/builders/template_geometry.h"
#include "tests/support/message_recorder.h"
#include "tests/support/refdata.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr int ALPHA = 11;
constexpr int BETA = 12;

std::string line_of(const TemplateText& text, std::size_t k)
{
    return text.lines[k];
}

std::unique_ptr<TestModel> alone(const TemplateText& text)
{
    auto model = empty_model();
    const std::size_t end = read_template_block(text, &model->atom);
    EXPECT_GT(end, 0u);
    model->atom.generate_bonds();
    return model;
}

// Sign of the volume spanned by three neighbours around a centre.
int handedness(const Atom& m, int centre, int a, int b, int c)
{
    const Eigen::Vector3d o = m.get_coord(centre);
    const double v = (m.get_coord(a) - o).dot((m.get_coord(b) - o).cross(m.get_coord(c) - o));
    return v > 0 ? 1 : -1;
}

// The heavy neighbours of a text atom, in text order.
std::vector<int> heavy_neighbours(const Atom& m, int i)
{
    std::vector<int> out;
    for (const Partner p : m.partners(i))
        if (m.get_atomnum(p.atom) > 1)
            out.push_back(p.atom);
    std::sort(out.begin(), out.end());
    return out;
}

// Where the text atoms of one unit stand in a joined model: every unit
// keeps its atoms in order except its hydrogens on carbon (made anew at the
// end) and the atoms the join took; units follow one another.
struct Unit {
    const TemplateText* text;
    std::set<int> taken;  // text atoms the joins removed
};

std::vector<std::map<int, int>> unit_maps(const std::vector<Unit>& units)
{
    std::vector<std::map<int, int>> maps;
    int next = 0;
    for (const Unit& u : units) {
        auto model = alone(*u.text);
        const Atom& m = model->atom;
        std::map<int, int> map;
        for (int i = 0; i < m.get_natom(); ++i) {
            const bool on_carbon = m.get_atomnum(i) == 1 && m.get_atomnum(m.get_iat(i, 0)) == 6;
            if (!on_carbon && !u.taken.count(i))
                map[i] = next++;
        }
        maps.push_back(map);
    }
    return maps;
}

// Every ring stereocentre of each unit (text atoms 0 to 4) turns as in its
// text; `replaced` gives, per unit, text atoms whose place a new partner took.
void expect_text_handedness(const Atom& joined, const std::vector<Unit>& units,
                            const std::vector<std::map<int, int>>& maps,
                            const std::vector<std::map<int, int>>& replaced)
{
    for (std::size_t u = 0; u < units.size(); ++u) {
        auto model = alone(*units[u].text);
        const Atom& m = model->atom;
        for (int c = 0; c < 5; ++c) {
            const auto n = heavy_neighbours(m, c);
            if (n.size() < 3)
                continue;
            std::vector<int> there;
            for (int k : n)
                there.push_back(replaced[u].count(k) ? replaced[u].at(k) : maps[u].at(k));
            EXPECT_EQ(handedness(joined, maps[u].at(c), there[0], there[1], there[2]), handedness(m, c, n[0], n[1], n[2]))
                << "unit " << u << " atom " << c;
        }
    }
}

// The Haworth face of a substituent of a ring atom (text atoms 0..5 are the
// ring C1..C5, O5): above or below the ring's hydrogen on that atom, along the
// ring normal.
double ring_face(const Atom& m, const std::map<int, int>& map, int ring_atom, int substituent)
{
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (int k = 0; k < 6; ++k)
        centroid += m.get_coord(map.at(k)) / 6;
    const Eigen::Vector3d normal =
        (m.get_coord(map.at(0)) - centroid).cross(m.get_coord(map.at(2)) - centroid).normalized();
    const int atom = map.at(ring_atom);
    int hydrogen = -1;
    for (const Partner p : m.partners(atom))
        if (m.get_atomnum(p.atom) == 1)
            hydrogen = p.atom;
    return (m.get_coord(substituent) - m.get_coord(hydrogen)).dot(normal);
}

std::unique_ptr<TestModel> sugars(std::initializer_list<std::array<int, 4>> steps, Field field = Field::MMFF94)
{
    auto model = empty_model();
    if (field != Field::MMFF94) {
        model->forcefield.set_field(field);
        model->parameters.get_parameters(field);
    }
    for (const auto& s : steps)
        read_sugar_data(s[0], &model->atom, s[1], s[2], s[3]);
    return model;
}

int molecules_of(const Atom& m)
{
    std::set<int> seen;
    for (int i = 0; i < m.get_natom(); ++i)
        seen.insert(m.get_molecule(i));
    return static_cast<int>(seen.size());
}

}  // namespace

TEST(SugarTemplates, NumbersAndAnomerCodesChooseTheTexts)
{
    for (int number = 1; number <= 25; ++number) {
        SCOPED_TRACE(number);
        const TemplateText* a = sugar_text(number, ALPHA);
        const TemplateText* b = sugar_text(number, BETA);
        ASSERT_TRUE(a && b);
        const std::string ta = line_of(*a, 0), tb = line_of(*b, 0);
        if (number >= 9 && number <= 16) {
            EXPECT_EQ(ta.substr(0, 4), "a-D-");
            EXPECT_EQ(tb.substr(0, 4), "b-D-");
            EXPECT_EQ(ta.substr(4), tb.substr(4));
        } else {
            EXPECT_EQ(a, b);
        }
        EXPECT_EQ(sugar_text(number, 13) == nullptr, number >= 9 && number <= 16);
    }
    for (int number : {0, 26, -1})
        EXPECT_EQ(sugar_text(number, ALPHA), nullptr);
    auto model = sugars({{11, 0, 13, 4}, {26, 1, ALPHA, 4}});
    EXPECT_EQ(model->atom.get_natom(), 0);
}

TEST(SugarTemplates, EveryTextHasItsCountsFormulaAndMarks)
{
    for (std::size_t k = 0; k < sugar_texts.size(); ++k) {
        const TemplateText& text = sugar_texts[k];
        SCOPED_TRACE(line_of(text, 0));
        const bool open_chain = k < 4;
        const bool pentose = k >= 4 && k < 8;
        const bool marked = k >= 8 && k <= 24;
        const int atoms = k == 0 ? 12 : open_chain ? 16 : pentose ? 20 : 24;
        const int bonds = open_chain ? atoms - 1 : atoms;
        const char* formula = k == 0 ? "C3H6O3" : k == 3 ? "C4H6O6" : open_chain ? "C4H8O4" : pentose ? "C5H10O5" : "C6H12O6";
        EXPECT_EQ(text.count, static_cast<std::size_t>(9 + atoms + bonds + (marked ? 5 : 0)));
        auto model = empty_model();
        Atom& m = model->atom;
        const int number = k < 8 ? static_cast<int>(k) + 1 : k <= 23 ? 9 + static_cast<int>(k - 8) / 2 : static_cast<int>(k) - 7;
        read_sugar_data(number, &m, 0, k >= 8 && k <= 23 && (k - 8) % 2 ? BETA : ALPHA, 4);
        ASSERT_EQ(m.get_natom(), atoms);
        EXPECT_EQ(m.get_nbond(), bonds);
        EXPECT_EQ(formula_of(m), formula);
        EXPECT_EQ(count_bonds_of_order(m, 2), open_chain ? (k == 3 ? 2 : 1) : 0);
        if (marked) {
            const std::size_t tail = text.count - 6;
            EXPECT_EQ(line_of(text, tail), "OT 14");
            EXPECT_EQ(line_of(text, tail + 1), "CT 15");
            EXPECT_EQ(line_of(text, tail + 2), "OTWO 11");
            EXPECT_EQ(line_of(text, tail + 3), "OTHR 12");
            EXPECT_EQ(line_of(text, tail + 4), "OSIX 13");
            EXPECT_EQ(first_marked_atom(m, LINK_START), 14);
            EXPECT_EQ(m.get_atomnum(14), 1);
            EXPECT_EQ(first_marked_atom(m, LINK_END), 15);
            EXPECT_EQ(m.get_atomnum(15), 8);
            EXPECT_EQ(m.get_iat(15, 0), 0);  // the anomeric oxygen's first bond is to C1
            for (int h : {11, 12, 13, 14})
                EXPECT_EQ(m.get_atomnum(m.get_iat(h, 0)), 8) << h;
        } else {
            EXPECT_EQ(first_marked_atom(m, LINK_START | LINK_END), -1);
        }
        // The bounding box is centred.
        Eigen::Vector3d low = m.get_coord(0), high = low;
        const auto p = text_coordinates(text);
        for (const auto& q : p) {
            low = low.cwiseMin(q);
            high = high.cwiseMax(q);
        }
        EXPECT_LT(((low + high) / 2).norm(), 0.1);
    }
}

TEST(SugarTemplates, AlphaAndBetaDifferOnlyAtTheAnomericCarbon)
{
    for (int number = 9; number <= 16; ++number) {
        SCOPED_TRACE(number);
        const TemplateText& a = *sugar_text(number, ALPHA);
        const TemplateText& b = *sugar_text(number, BETA);
        ASSERT_EQ(a.count, b.count);
        for (std::size_t k = 28; k < a.count; ++k)
            if (k != a.count - 8) {  // the title
                EXPECT_EQ(line_of(a, k), line_of(b, k)) << k;
            }
        auto ma = alone(a), mb = alone(b);
        for (int c = 0; c < 5; ++c) {
            const auto n = heavy_neighbours(ma->atom, c);
            ASSERT_EQ(n, heavy_neighbours(mb->atom, c));
            const int sa = handedness(ma->atom, c, n[0], n[1], n[2]);
            const int sb = handedness(mb->atom, c, n[0], n[1], n[2]);
            if (c == 0)
                EXPECT_NE(sa, sb);
            else
                EXPECT_EQ(sa, sb) << c;
        }
    }
}

TEST(SugarTemplates, TypedUnderMmff94AsRdkitTypesThem)
{
    const auto fixture = rdkit_mmff_types("sugar");
    ASSERT_EQ(fixture.size(), 33u) << "fixture missing";
    for (const auto& [index, types] : fixture) {
        SCOPED_TRACE(index);
        auto model = alone(sugar_texts[index - 1]);
        model->atom.atomtyper->type();
        ASSERT_EQ(model->atom.get_natom(), static_cast<int>(types.size()));
        for (std::size_t i = 0; i < types.size(); ++i)
            EXPECT_EQ(model->atom.get_mmff_type(static_cast<int>(i)), types[i]) << "atom " << i;
    }
}

TEST(SugarOracle, EveryStereocentreHasTheConfigurationItsTitleNames)
{
    CipLabels expected;
    std::ifstream in(test_data_dir() + "/builders/sugar_cip_labels.tsv");
    ASSERT_TRUE(in);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        int text = 0, atom = 0;
        std::string label;
        words >> text >> atom >> label;
        expected[text][atom] = label;
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath("sugars.sdf").toStdString();
    for (std::size_t k = 0; k < sugar_texts.size(); ++k) {
        auto model = alone(sugar_texts[k]);
        write_sd_record(*model, path, k > 0);
    }
    const Oracle oracle = run_template_check({"cip", path});
    if (oracle.status == 77)
        GTEST_SKIP() << "RDKit is not installed";
    ASSERT_EQ(oracle.status, 0) << oracle.output;
    CipLabels found = parse_cip_labels(oracle.output);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found[1], (std::map<int, std::string>{{1, "R"}}));  // D-glyceraldehyde
}

TEST(GlycosideBuilding, MaltoseCellobioseAndLactoseKeepEveryConfiguration)
{
    struct Case {
        const char* name;
        int first, anomer;
        int second;
        bool alpha_face;
    };
    for (const Case c : {Case{"maltose", 11, ALPHA, 11, true}, Case{"cellobiose", 11, BETA, 11, false},
                         Case{"lactose", 15, BETA, 11, false}}) {
        SCOPED_TRACE(c.name);
        auto model = sugars({{c.first, 1, c.anomer, 4}, {c.second, 1, ALPHA, 4}});
        const Atom& m = model->atom;
        ASSERT_EQ(m.get_natom(), 45);
        EXPECT_EQ(formula_of(m), "C12H22O11");
        EXPECT_EQ(molecules_of(m), 1);
        const std::vector<Unit> units = {{sugar_text(c.first, c.anomer), {15, 16}},
                                         {sugar_text(c.second, ALPHA), {14}}};
        const auto maps = unit_maps(units);
        const int c1 = maps[0].at(0), o4 = maps[1].at(8);
        ASSERT_TRUE(m.is_bond(c1, o4));
        // The covalent radii of carbon and oxygen, not the text's C1-O1 bond
        // and half an angstrom.
        EXPECT_NEAR(m.distjm(c1, o4), 1.43, 1e-9);
        expect_text_handedness(m, units, maps, {{{15, o4}}, {}});
        // The glycosidic oxygen stands on the face of the earlier ring opposite C6 for alpha, on
        // C6's face for beta.
        const double o_face = ring_face(m, maps[0], 0, o4), c6_face = ring_face(m, maps[0], 4, maps[0].at(9));
        EXPECT_EQ(o_face * c6_face < 0, c.alpha_face);
        // Both glycosidic torsions start at 0; the hydrogens made anew stand within a few degrees,
        // and where the hydroxyls of the two rings still press together the torsions are turned
        // off them by up to two 10-degree steps.
        const int h1 = [&] {
            for (const Partner p : m.partners(c1))
                if (m.get_atomnum(p.atom) == 1)
                    return p.atom;
            return -1;
        }();
        const int c4 = maps[1].at(3);
        int h4 = -1;
        for (const Partner p : m.partners(c4))
            if (m.get_atomnum(p.atom) == 1)
                h4 = p.atom;
        ASSERT_GE(h1, 0);
        ASSERT_GE(h4, 0);
        EXPECT_NEAR(m.dihdrl(h1, c1, o4, c4), 0, 25);
        EXPECT_NEAR(m.dihdrl(c1, o4, c4, h4), 0, 25);
        // Set again on these hydrogens, both are 0 exactly.
        model->atom.set_sugar_angles(o4, c1, c.anomer, 0);
        EXPECT_NEAR(m.dihdrl(h1, c1, o4, c4), 0, 0.01);
        EXPECT_NEAR(m.dihdrl(c1, o4, c4, h4), 0, 0.01);
        EXPECT_NEAR(m.distjm(c1, o4), 1.43, 1e-9);
    }
}

TEST(GlycosideBuilding, LinkagesTwoThreeAndSixBondToThoseOxygens)
{
    struct Case {
        int linkage;
        int hydrogen;  // text atom of the link hydrogen
        int oxygen;    // text atom of O2, O3, O6
    };
    for (const Case c : {Case{2, 11, 6}, Case{3, 12, 7}, Case{4, 14, 8}, Case{6, 13, 10}}) {
        SCOPED_TRACE(c.linkage);
        auto model = sugars({{11, 1, ALPHA, 4}, {11, 1, ALPHA, c.linkage}});
        const Atom& m = model->atom;
        ASSERT_EQ(m.get_natom(), 45);
        const std::vector<Unit> units = {{sugar_text(11, ALPHA), {15, 16}}, {sugar_text(11, ALPHA), {c.hydrogen}}};
        const auto maps = unit_maps(units);
        EXPECT_TRUE(m.is_bond(maps[0].at(0), maps[1].at(c.oxygen)));
        expect_text_handedness(m, units, maps, {{{15, maps[1].at(c.oxygen)}}, {}});
    }
}

TEST(GlycosideBuilding, ThreeGlucosesMakeOneChainGrowingAtItsReducingEnd)
{
    auto model = sugars({{11, 1, ALPHA, 4}, {11, 1, ALPHA, 4}, {11, 1, BETA, 4}});
    const Atom& m = model->atom;
    EXPECT_EQ(formula_of(m), "C18H32O16");
    EXPECT_EQ(molecules_of(m), 1);
    const std::vector<Unit> units = {{sugar_text(11, ALPHA), {15, 16}},
                                     {sugar_text(11, ALPHA), {14, 15, 16}},
                                     {sugar_text(11, BETA), {14}}};
    const auto maps = unit_maps(units);
    EXPECT_TRUE(m.is_bond(maps[0].at(0), maps[1].at(8)));
    EXPECT_TRUE(m.is_bond(maps[1].at(0), maps[2].at(8)));
    // The newest unit keeps its anomeric hydroxyl with the end mark.
    EXPECT_EQ(first_marked_atom(m, LINK_END), maps[2].at(15));
    EXPECT_EQ(m.get_atomnum(m.get_iat(maps[2].at(16), 0)), 8);
    expect_text_handedness(m, units, maps, {{{15, maps[1].at(8)}}, {{15, maps[2].at(8)}}, {}});
}

TEST(GlycosideBuilding, ConnectSwitchedOnLaterJoinsEarlierUnitsAndSetsTheNewOneBeside)
{
    {
        // 1-4: the first unit joins the second's O4, the third stays apart.
        auto model = sugars({{11, 0, ALPHA, 4}, {15, 0, ALPHA, 4}, {12, 1, ALPHA, 4}});
        const Atom& m = model->atom;
        EXPECT_EQ(molecules_of(m), 2);
        const std::vector<Unit> units = {{sugar_text(11, ALPHA), {15, 16}}, {sugar_text(15, ALPHA), {14}},
                                         {sugar_text(12, ALPHA), {}}};
        const auto maps = unit_maps(units);
        EXPECT_TRUE(m.is_bond(maps[0].at(0), maps[1].at(8)));
        EXPECT_GE([&] {
            double d = 1e9;
            for (const auto& [k, i] : maps[2])
                for (int j = 0; j < m.get_natom(); ++j)
                    if (m.get_molecule(j) != m.get_molecule(i))
                        d = std::min(d, m.distjm(i, j));
            return d;
        }(), 2.5);
    }
    {
        // 1-6: the link hydrogen is the newest unit's, so the first joins the third.
        auto model = sugars({{11, 0, ALPHA, 4}, {15, 0, ALPHA, 4}, {12, 1, ALPHA, 6}});
        const Atom& m = model->atom;
        EXPECT_EQ(molecules_of(m), 2);
        const std::vector<Unit> units = {{sugar_text(11, ALPHA), {15, 16}}, {sugar_text(15, ALPHA), {}},
                                         {sugar_text(12, ALPHA), {13}}};
        const auto maps = unit_maps(units);
        EXPECT_TRUE(m.is_bond(maps[0].at(0), maps[2].at(10)));
    }
}

TEST(GlycosideBuilding, UnmarkedTextsAndLoneUnitsAreNotJoinedButSetBeside)
{
    for (auto steps : {std::initializer_list<std::array<int, 4>>{{7, 1, ALPHA, 4}, {11, 1, ALPHA, 4}},
                       std::initializer_list<std::array<int, 4>>{{11, 1, ALPHA, 4}, {7, 1, ALPHA, 4}}}) {
        auto model = sugars(steps);
        const Atom& m = model->atom;
        EXPECT_EQ(m.get_natom(), 44);
        EXPECT_EQ(molecules_of(m), 2);
        double d = 1e9;
        for (int i = 0; i < 44; ++i)
            for (int j = 0; j < 44; ++j)
                if (m.get_molecule(i) != m.get_molecule(j))
                    d = std::min(d, m.distjm(i, j));
        EXPECT_GE(d, 2.5);
    }
    // A ring first, then a glucose alone with Connect on: beside the ring.
    auto model = empty_model();
    read_ring_data(13, &model->atom);
    read_sugar_data(11, &model->atom, 1, ALPHA, 4);
    EXPECT_EQ(molecules_of(model->atom), 2);
}

TEST(GlycosideBuilding, FructoseAheadAndAResiduesCarboxylAheadAreJoined)
{
    {
        // Fructopyranose's anomeric C2 (text atom 0) to glucose's O4.
        auto model = sugars({{17, 1, ALPHA, 4}, {11, 1, ALPHA, 4}});
        const Atom& m = model->atom;
        EXPECT_EQ(molecules_of(m), 1);
        const std::vector<Unit> units = {{sugar_text(17, ALPHA), {15, 16}}, {sugar_text(11, ALPHA), {14}}};
        const auto maps = unit_maps(units);
        EXPECT_TRUE(m.is_bond(maps[0].at(0), maps[1].at(8)));
        expect_text_handedness(m, units, maps, {{{15, maps[1].at(8)}}, {}});
    }
    {
        // Glycine's carboxyl carbon (text atom 3) to glucose's O4: an ester.
        auto model = empty_model();
        Atom& m = model->atom;
        read_amino_data(9, &m, 0, -1);
        read_sugar_data(11, &m, 1, ALPHA, 4);
        EXPECT_EQ(molecules_of(m), 1);
        EXPECT_EQ(formula_of(m), "C8H15NO7");
        int ester = 0;
        for (int i = 0; i < m.get_natom(); ++i) {
            if (!(m.get_flags(i) & BACKBONE_C))
                continue;
            for (const Partner p : m.partners(i))
                ester += m.get_atomnum(p.atom) == 8 && m.get_molecule(p.atom) == m.get_molecule(i) &&
                         !(m.get_flags(p.atom) & BACKBONE_O);
        }
        EXPECT_EQ(ester, 1);
    }
}

TEST(GlycosideBuilding, JoinsUnderMmxSetTheSameBonds)
{
    auto model = sugars({{11, 1, ALPHA, 4}, {11, 1, ALPHA, 4}}, Field::MMX);
    const Atom& m = model->atom;
    // MMX puts lone pairs on the oxygens when the join adds the hydrogens again.
    int atoms = 0;
    for (int i = 0; i < m.get_natom(); ++i)
        atoms += m.get_atomnum(i) != 104;
    ASSERT_EQ(atoms, 45);
    const std::vector<Unit> units = {{sugar_text(11, ALPHA), {15, 16}}, {sugar_text(11, ALPHA), {14}}};
    const auto maps = unit_maps(units);
    const int c1 = maps[0].at(0), o4 = maps[1].at(8);
    EXPECT_TRUE(m.is_bond(c1, o4));
    expect_text_handedness(m, units, maps, {{{15, o4}}, {}});
}

TEST(SugarOracle, JoinsHaveTheConnectivityOfMaltoseAndIsomaltose)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("disaccharides.sdf").toStdString();
    write_sd_record(*sugars({{11, 1, ALPHA, 4}, {11, 1, ALPHA, 4}}), path, false);
    write_sd_record(*sugars({{11, 1, ALPHA, 4}, {11, 1, ALPHA, 6}}), path, true);
    write_sd_record(*sugars({{15, 1, BETA, 4}, {11, 1, BETA, 4}}), path, true);
    const Oracle oracle = run_template_check(
        {"connectivity", path, "OCC1OC(OC2C(CO)OC(O)C(O)C2O)C(O)C(O)C1O",
         "OCC1OC(OCC2OC(O)C(O)C(O)C2O)C(O)C(O)C1O", "OCC1OC(OC2C(CO)OC(O)C(O)C2O)C(O)C(O)C1O"});
    if (oracle.status == 77)
        GTEST_SKIP() << "RDKit is not installed";
    EXPECT_EQ(oracle.status, 0) << oracle.output;
}

namespace {

// The closest two atoms of the model three or more bonds apart, with a
// hydrogen among them, and the closest two heavy atoms so apart.
std::pair<double, double> closest_contacts(const Atom& m)
{
    double hydrogen = 1e9, heavy = 1e9;
    for (int a = 0; a < m.get_natom(); ++a) {
        const std::set<int> near = within_two_bonds(m, a);
        for (int b = a + 1; b < m.get_natom(); ++b)
            if (!near.count(b)) {
                const double d = m.distjm(a, b);
                double& closest = m.get_atomnum(a) == 1 || m.get_atomnum(b) == 1 ? hydrogen : heavy;
                closest = std::min(closest, d);
            }
    }
    return {hydrogen, heavy};
}

}  // namespace

// Every anomer and linkage the palette offers, as a disaccharide and a
// tetrasaccharide of glucose (the other joinable hexoses as disaccharides,
// kept out of the mending): one molecule with every glycosidic bond, no
// hydrogen closer than 1.5 A to another atom three or more bonds away and
// no such heavy atoms closer than 2.5 A, or a warning naming the units.
// Four glucoses joined alpha 1-3 once put a hydroxyl hydrogen 0.65 A from a
// hydrogen of the next unit without a word.
TEST(GlycosideBuilding, EveryAnomerAndLinkageGivesASoundChainOrSaysWhere)
{
    double worst = 1e9;
    for (int number = 9; number <= 17; ++number)
        for (const int anomer : {ALPHA, BETA})
            for (const int linkage : {2, 3, 4, 6})
                for (const int units : {2, 4}) {
                    if (units == 4 && number != 11)
                        continue;
                    SCOPED_TRACE(std::to_string(units) + " of sugar " + std::to_string(number) + " anomer " +
                                 std::to_string(anomer) + " 1-" + std::to_string(linkage));
                    MessageRecorder boxes;
                    auto model = empty_model();
                    for (int k = 0; k < units; ++k)
                        read_sugar_data(number, &model->atom, 1, anomer, linkage);
                    const Atom& m = model->atom;
                    EXPECT_EQ(molecules_of(m), 1);
                    const auto [hydrogen, heavy] = closest_contacts(m);
                    if (boxes.messages.empty()) {
                        EXPECT_GE(hydrogen, 1.5);
                        EXPECT_GE(heavy, 2.5);
                        worst = std::min(worst, hydrogen);
                    } else {
                        ASSERT_EQ(boxes.messages.size(), 1u);
                        EXPECT_NE(boxes.messages[0].text.find("units counted from the first"), std::string::npos)
                            << boxes.messages[0].text;
                    }
                }
    std::cout << "[ closest  ] hydrogen to any atom in a built chain: " << worst << " A\n";
}
