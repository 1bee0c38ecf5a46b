#include "model/atom.h"
#include "tests/checks/v2000_reader.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

using Doubles = std::vector<double>;
constexpr double kNatural = 1e30;

Doubles parse_list(const std::string& text)
{
    Doubles out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        out.push_back(std::stod(item));
    return out;
}

struct SplineCase {
    Doubles x, y;
    std::vector<std::pair<double, double>> values;  // t and SciPy's value there
};

// The SciPy natural splines of tools/make_spline_fixtures.py, by set name.
std::map<std::string, SplineCase> natural_splines()
{
    std::ifstream in(test_data_dir() + "/model/natural_splines.tsv");
    std::map<std::string, SplineCase> sets;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream row(line);
        std::string name, x, y, t, value;
        std::getline(row, name, '\t');
        std::getline(row, x, '\t');
        std::getline(row, y, '\t');
        std::getline(row, t, '\t');
        std::getline(row, value, '\t');
        SplineCase& c = sets[name];
        c.x = parse_list(x);
        c.y = parse_list(y);
        c.values.emplace_back(std::stod(t), std::stod(value));
    }
    return sets;
}

std::vector<Eigen::Vector3d> strand(const Atom& m, int which)
{
    std::vector<Eigen::Vector3d> out;
    const int n = which == 1 ? m.get_strand1_size()
                  : which == 2 ? m.get_strand2_size()
                  : which == 3 ? m.get_strand3_size()
                               : m.get_strand4_size();
    for (int i = 0; i < n; ++i) {
        switch (which) {
        case 1: out.emplace_back(m.get_strand1_x(i), m.get_strand1_y(i), m.get_strand1_z(i)); break;
        case 2: out.emplace_back(m.get_strand2_x(i), m.get_strand2_y(i), m.get_strand2_z(i)); break;
        case 3: out.emplace_back(m.get_strand3_x(i), m.get_strand3_y(i), m.get_strand3_z(i)); break;
        default: out.emplace_back(m.get_strand4_x(i), m.get_strand4_y(i), m.get_strand4_z(i)); break;
        }
    }
    return out;
}

void expect_strand_sizes(const Atom& m, int size)
{
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(strand(m, s).size(), static_cast<std::size_t>(size)) << "strand " << s;
}

// Ala-Gly-Ser-Ala of tools/make_tetrapeptide.py, its backbone perceived.
std::unique_ptr<TestModel> tetrapeptide()
{
    auto model = std::make_unique<TestModel>(Field::MMFF94);
    model->atom.nmolecule = 0;
    std::ifstream sdf(test_data_dir() + "/model/tetrapeptide.sdf");
    V2000Reader reader(sdf);
    std::string name;
    EXPECT_TRUE(reader.read_record(model->atom, &name)) << reader.error();
    model->atom.find_calpha();
    return model;
}

// Guide point k of the band's edge on the +s side, computed afresh.
Eigen::Vector3d edge_guide(const Atom& m, int k)
{
    const Eigen::Vector3d N = m.get_coord(m.namide[k]), C = m.get_coord(m.ccarb[k]);
    const Eigen::Vector3d O = m.get_coord(m.ocarb[k]);
    const Eigen::Vector3d A = m.get_coord(m.calpha[k]), B = m.get_coord(m.calpha[k + 1]);
    const Eigen::Vector3d p = (N - C).normalized().cross((O - C).normalized());
    return (A + B) / 2 + (A - B).normalized().cross(p);
}

}  // namespace

TEST(RibbonSpline, NaturalEndsMatchScipy)
{
    const auto sets = natural_splines();
    ASSERT_EQ(sets.size(), 5u);
    for (const auto& [name, c] : sets) {
        const int n = static_cast<int>(c.x.size());
        Doubles y2;
        Atom::spline(n, c.x, c.y, kNatural, kNatural, y2);
        ASSERT_EQ(y2.size(), c.x.size());
        EXPECT_DOUBLE_EQ(y2.front(), 0.0) << name;
        EXPECT_NEAR(y2.back(), 0.0, 1e-14) << name;
        for (const auto& [t, value] : c.values)
            EXPECT_NEAR(Atom::splint(n, c.x, c.y, y2, t), value, 1e-12) << name << " at " << t;
    }
}

TEST(RibbonSpline, RibbonSlopesReproduceTheKnots)
{
    const Doubles x = {1, 2, 3, 4, 5};
    const Doubles y = {0.3, -1.7, 2.25, 4.0, 3.5};
    Doubles y2;
    Atom::spline(5, x, y, 0.5, 20.0, y2);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(Atom::splint(5, x, y, y2, x[k]), y[k], 1e-12) << "knot " << k;
}

TEST(RibbonSpline, StartValueOfTheSecondDerivativesIsPlusOneHalf)
{
    // With two knots the recurrence gives y2[0] = 0.5 * y2[1] + u[0]; the
    // sign of the start value shows in the result.
    const Doubles x = {1, 2};
    const Doubles y = {0, 1};
    Doubles y2;
    Atom::spline(2, x, y, 0.5, 20.0, y2);
    const double u0 = 3.0 * (1.0 - 0.5);
    const double qn = 0.5, un = 3.0 * (20.0 - 1.0);
    const double last = (un - qn * u0) / (qn * 0.5 + 1.0);
    EXPECT_DOUBLE_EQ(y2[1], last);
    EXPECT_DOUBLE_EQ(y2[0], 0.5 * last + u0);
}

TEST(RibbonSpline, CoincidentKnotsGiveZeroAndShortListsReadNothing)
{
    const Doubles x = {1, 1};
    const Doubles y = {2, 3};
    const Doubles y2 = {0, 0};
    EXPECT_EQ(Atom::splint(2, x, y, y2, 1.0), 0.0);
    Doubles out;
    Atom::spline(1, {1}, {4}, 0.5, 20.0, out);
    EXPECT_EQ(out, Doubles{0.0});
    EXPECT_EQ(Atom::splint(1, {1}, {4}, out, 3.0), 4.0);
    EXPECT_EQ(Atom::splint(4, x, y, y2, 1.0), 0.0);
}

TEST(RibbonVectors, CrossProductAndNormalisation)
{
    double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, out[3];
    Atom::vecprod(a, b, out);
    EXPECT_EQ(Eigen::Vector3d(out[0], out[1], out[2]), Eigen::Vector3d(0, 0, 1));
    Atom::vecprod(a, a, a);
    EXPECT_EQ(Eigen::Vector3d(a[0], a[1], a[2]), Eigen::Vector3d::Zero());

    double v[3] = {3, 0, 4};
    EXPECT_DOUBLE_EQ(Atom::anormvec(v), 5.0);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[2], 0.8);
    double tiny[3] = {1e-6, 0, 0};
    EXPECT_DOUBLE_EQ(Atom::anormvec(tiny), 1.0);
    EXPECT_DOUBLE_EQ(tiny[0], 1e-6);
}

// Four residues, three guide points: eight samples for each of the two
// spans and the last guide point.
TEST(RibbonStrands, TetrapeptideGivesEightPointsPerResidueAgainAndAgain)
{
    auto model = tetrapeptide();
    Atom& m = model->atom;
    ASSERT_EQ(m.get_ncalpha(), 4);
    m.make_strands();
    expect_strand_sizes(m, 17);
    ASSERT_EQ(m.get_nribbon_piece(), 1);
    EXPECT_EQ(m.get_ribbon_piece_start(0), 0);
    EXPECT_EQ(m.get_ribbon_piece_end(0), 17);
    const auto first = strand(m, 2);
    // The ribbon switched off and on again is built anew, not appended to.
    m.make_strands();
    expect_strand_sizes(m, 17);
    EXPECT_EQ(m.get_nribbon_piece(), 1);
    EXPECT_EQ(strand(m, 2), first);
    // The samples run from the first guide point to the last, through each.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR((first[8 * k] - edge_guide(m, k)).norm(), 0.0, 1e-12) << k;
    m.clear_data();
    expect_strand_sizes(m, 0);
    EXPECT_EQ(m.get_nribbon_piece(), 0);
}

TEST(RibbonStrands, StrandsStayWhereTheyWereBuilt)
{
    auto model = tetrapeptide();
    Atom& m = model->atom;
    m.make_strands();
    const auto before = strand(m, 1);
    m.translateMolecule(5, 0, 0);
    EXPECT_EQ(strand(m, 1), before);
}

TEST(RibbonStrands, EdgesLieNoFartherThanOneAngstromFromTheCentre)
{
    auto model = tetrapeptide();
    Atom& m = model->atom;
    m.make_strands();
    const auto s1 = strand(m, 1), s2 = strand(m, 2), s3 = strand(m, 3), s4 = strand(m, 4);
    for (std::size_t i = 0; i < s2.size(); ++i) {
        const Eigen::Vector3d centre = (s2[i] + s4[i]) / 2;
        EXPECT_NEAR((s1[i] - (centre + s2[i]) / 2).norm(), 0.0, 1e-9);
        EXPECT_NEAR((s3[i] - (centre + s4[i]) / 2).norm(), 0.0, 1e-9);
    }
    for (int k = 0; k < 3; ++k) {
        const Eigen::Vector3d A = m.get_coord(m.calpha[k]), B = m.get_coord(m.calpha[k + 1]);
        EXPECT_LE((edge_guide(m, k) - (A + B) / 2).norm(), 1.0 + 1e-12);
    }
}

TEST(RibbonStrands, ThreeCalphaGiveOneSpanFromGuidePointToGuidePoint)
{
    auto model = tetrapeptide();
    Atom& m = model->atom;
    for (auto* list : {&m.calpha, &m.namide, &m.ccarb, &m.ocarb})
        list->resize(3);
    m.make_strands();
    expect_strand_sizes(m, 9);
    const auto edge = strand(m, 2);
    EXPECT_NEAR((edge.front() - edge_guide(m, 0)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((edge.back() - edge_guide(m, 1)).norm(), 0.0, 1e-12);
}

// Two chains give two pieces, each through its own guide points only: no
// spline runs from the end of one chain to the start of the next, and the
// same chains in the other order give the same pieces.
TEST(RibbonStrands, EachChainHasItsOwnPiece)
{
    auto model = tetrapeptide();
    Atom& m = model->atom;
    m.make_strands();
    const auto whole = strand(m, 2);
    // A second copy of the peptide far away, as a second chain.
    const int natom = m.get_natom();
    for (int i = 0; i < natom; ++i)
        m.make_atom(m.get_atom_symbol(i), m.get_x(i) + 40.0, m.get_y(i), m.get_z(i));
    for (auto* list : {&m.calpha, &m.namide, &m.ccarb, &m.ocarb}) {
        list->resize(4, -1);
        const std::vector<int> first = *list;
        for (int i : first)
            list->push_back(i < 0 ? i : i + natom);
    }
    m.chain_start = {0, 4};
    m.chain_end = {4, 8};
    m.make_strands();
    ASSERT_EQ(m.get_nribbon_piece(), 2);
    EXPECT_EQ(m.get_ribbon_piece_start(1), 17);
    EXPECT_EQ(m.get_ribbon_piece_end(1), 34);
    const auto both = strand(m, 2);
    ASSERT_EQ(both.size(), 34u);
    for (int i = 0; i < 17; ++i) {
        EXPECT_NEAR((both[i] - whole[i]).norm(), 0.0, 1e-9) << i;
        EXPECT_NEAR((both[17 + i] - whole[i] - Eigen::Vector3d(40.0, 0.0, 0.0)).norm(), 0.0, 1e-9) << i;
    }
    m.chain_start = {4, 0};
    m.chain_end = {8, 4};
    m.make_strands();
    const auto swapped = strand(m, 2);
    ASSERT_EQ(swapped.size(), 34u);
    EXPECT_NEAR((swapped[0] - both[17]).norm(), 0.0, 1e-12);
    EXPECT_NEAR((swapped[17] - both[0]).norm(), 0.0, 1e-12);
}

// Backbone lists that cannot give a guide point for every link leave the
// strands empty, whatever they held; nothing is read past a list.
TEST(RibbonStrands, IncompleteBackboneListsLeaveTheStrandsEmpty)
{
    struct Case {
        const char* what;
        void (*spoil)(Atom&);
    };
    const Case cases[] = {
        {"two C-alpha atoms", [](Atom& m) { m.calpha.resize(2); }},
        {"one C-alpha atom", [](Atom& m) { m.calpha.resize(1); }},
        {"a carbonyl C without O", [](Atom& m) { m.ocarb.resize(2); }},
        {"no amide N list", [](Atom& m) { m.namide.clear(); }},
        {"short carbonyl C list", [](Atom& m) { m.ccarb.resize(1); }},
        {"a missing carbonyl C", [](Atom& m) { m.ccarb[1] = -1; }},
        {"a C-alpha beyond the atoms", [](Atom& m) { m.calpha[3] = m.natom; }},
    };
    for (const Case& c : cases) {
        auto model = tetrapeptide();
        Atom& m = model->atom;
        m.make_strands();
        c.spoil(m);
        m.make_strands();
        SCOPED_TRACE(c.what);
        expect_strand_sizes(m, 0);
    }
}

TEST(RibbonStrands, EmptyCalphaListLeavesTheStrandsAsTheyWere)
{
    auto model = tetrapeptide();
    Atom& m = model->atom;
    m.make_strands();
    m.calpha.clear();
    m.make_strands();
    expect_strand_sizes(m, 17);
}

// A flat backbone in the xy plane with its C-alpha atoms on the line x = y
// and every peptide link alike: the band's edges are mirror images in the
// plane x = y.
TEST(RibbonStrands, PlanarSymmetricBackboneGivesMirroredEdges)
{
    const Eigen::Vector3d d = Eigen::Vector3d(1, 1, 0).normalized();
    const Eigen::Vector3d e = Eigen::Vector3d(-1, 1, 0).normalized();
    std::vector<ModelAtom> atoms;
    auto add = [&atoms](const std::string& symbol, const Eigen::Vector3d& p) {
        atoms.push_back({symbol, p.x(), p.y(), p.z()});
        return static_cast<int>(atoms.size()) - 1;
    };
    std::vector<int> ca, n, c, o;
    for (int k = 0; k < 5; ++k) {
        const Eigen::Vector3d A = 3.8 * k * d;
        ca.push_back(add("C", A));
        c.push_back(add("C", A + 1.2 * d + 0.6 * e));
        o.push_back(add("O", A + 1.0 * d + 1.8 * e));
        n.push_back(add("N", A + 2.5 * d + 0.3 * e));
    }
    auto model = build_model(atoms);
    Atom& m = model->atom;
    m.calpha = ca;
    m.namide = n;
    m.ccarb = c;
    m.ocarb = o;
    m.make_strands();
    expect_strand_sizes(m, 25);
    const auto s1 = strand(m, 1), s2 = strand(m, 2), s3 = strand(m, 3), s4 = strand(m, 4);
    for (std::size_t i = 0; i < s2.size(); ++i) {
        EXPECT_NEAR(s4[i].x(), s2[i].y(), 1e-9) << i;
        EXPECT_NEAR(s4[i].y(), s2[i].x(), 1e-9) << i;
        EXPECT_NEAR(s4[i].z(), s2[i].z(), 1e-9) << i;
        const Eigen::Vector3d centre = (s2[i] + s4[i]) / 2;
        EXPECT_NEAR(centre.x(), centre.y(), 1e-9) << i;
        EXPECT_NEAR((s1[i] - (centre + s2[i]) / 2).norm(), 0.0, 1e-9) << i;
        EXPECT_NEAR((s3[i] - (centre + s4[i]) / 2).norm(), 0.0, 1e-9) << i;
    }
    // The edges really are apart: 1 A either side across the straight chain.
    EXPECT_GT((s2[12] - s4[12]).norm(), 1.0);
}

// The strands are made again once the model no longer holds them where they
// were made; a change below a thousandth of an angstrom does not count.
TEST(RibbonStrands, StrandsGoStaleWhenTheStructureMoves)
{
    struct Case {
        const char* change;
        std::function<void(Atom&)> act;
        bool stale;
    };
    const Case cases[] = {
        {"nothing", [](Atom&) {}, false},
        {"a slight nudge", [](Atom& m) { m.set_x(0, m.get_x(0) + 1e-4); }, false},
        {"the molecule moved", [](Atom& m) { m.translateMolecule(5, 0, 0); }, true},
        {"one atom moved", [](Atom& m) { m.set_x(0, m.get_x(0) + 0.3); }, true},
        {"a bond broken", [](Atom& m) { m.delete_bond(0, (*m.partners(0).begin()).atom); }, true},
        {"the model emptied", [](Atom& m) { m.init(); }, false},
    };
    for (const Case& c : cases) {
        auto model = tetrapeptide();
        Atom& m = model->atom;
        EXPECT_TRUE(m.strands_stale()) << "C-alpha atoms without strands";
        m.make_strands();
        c.act(m);
        EXPECT_EQ(m.strands_stale(), c.stale) << c.change;
        if (c.stale) {
            m.make_strands();
            EXPECT_FALSE(m.strands_stale()) << c.change;
        }
    }
}

// Strands set without make_strands are not replaced.
TEST(RibbonStrands, StrandsSetByHandStay)
{
    auto model = tetrapeptide();
    Atom& m = model->atom;
    m.strand1 = {{1, 2, 3}};
    EXPECT_FALSE(m.strands_stale());
}

// Emptying the model empties its backbone lists and ribbon: they named
// atoms of the structure that went.
TEST(Backbone, InitEmptiesTheListsAndTheStrands)
{
    auto model = tetrapeptide();
    Atom& m = model->atom;
    m.make_strands();
    ASSERT_GT(m.get_strand1_size(), 0);
    m.init();
    EXPECT_EQ(m.get_nresidue(), 0);
    EXPECT_EQ(m.get_ncalpha(), 0);
    EXPECT_EQ(m.get_nchain(), 0);
    EXPECT_EQ(m.get_strand1_size(), 0);
    EXPECT_EQ(m.get_nribbon_piece(), 0);
    EXPECT_TRUE(m.backbone_fits());
}

// Deleting atoms renumbers the backbone lists with the atoms; once a
// backbone atom itself goes the lists no longer describe a chain.
TEST(Backbone, DeletedAtomsRenumberTheListsOrEmptyThem)
{
    struct Case {
        const char* deleted;
        std::function<int(const Atom&)> pick;
        bool kept;
    };
    const auto first_hydrogen = [](const Atom& m) {
        for (int i = 0; i < m.get_natom(); ++i)
            if (m.get_atomnum(i) == 1)
                return i;
        return -1;
    };
    const Case cases[] = {{"a hydrogen", first_hydrogen, true},
                          {"a C-alpha atom", [](const Atom& m) { return m.calpha[1]; }, false}};
    for (const Case& c : cases) {
        auto model = tetrapeptide();
        Atom& m = model->atom;
        const int gone = c.pick(m);
        ASSERT_GE(gone, 0);
        const std::vector<int> calpha = m.calpha;
        m.delete_atom(gone);
        m.reseq();
        EXPECT_TRUE(m.backbone_fits()) << c.deleted;
        if (!c.kept) {
            EXPECT_EQ(m.get_ncalpha(), 0) << c.deleted;
            continue;
        }
        ASSERT_EQ(m.calpha.size(), calpha.size());
        for (std::size_t k = 0; k < calpha.size(); ++k)
            EXPECT_EQ(m.calpha[k], calpha[k] - (calpha[k] > gone ? 1 : 0)) << k;
    }
}
