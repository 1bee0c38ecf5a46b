/*
 * Sends mouse clicks and drags to a view and checks what they do to the molecule, the selections,
 * the queries and the camera. A test picks a click mode, turns model positions into pixels through
 * the harness, clicks there and reads the model back. Most tests use Chain, a row of carbons whose
 * atoms, bond midpoints and empty space are easy to hit. Modes persist between clicks, as do the
 * chain end and the hit count, so the order of the clicks matters within a test.
 */
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "tests/view/view_harness.h"
#include "view/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// These numbers go straight to set_clickmode, so they must stay equal to the ones the view's click
// handling uses.
enum Mode { SELECT_ATOM = 0, SELECT_BOND = 1, DRAW = 2, BUILD = 3, VIEW = 4, ADD_BOND = 6,
            DELETE = 9, MOVE_ATOM = 10, QUERY = 12, SET_TYPE = 13 };

// The MMX table that build and set-type clicks read.
void load_mmx(TestModel& model)
{
    // The field is chosen before the file is read, and the parameters are then saved under the
    // same field. A failed ASSERT leaves only this helper, and the calling test goes on.
    model.forcefield.set_field(Field::MMX);
    ASSERT_EQ(model.parameters.readfile(QUARVEX_SOURCE_DIR "/data/mmxconst.prm"), 1);
    model.parameters.save_parameters(Field::MMX);
}

// A chain of carbons along x, one angstrom apart, bonded in order.
struct Chain : ViewHarness {
    // The base is built from static functions, because no member of Chain may be used before the
    // base exists. A frame is drawn before the first click is sent.
    explicit Chain(int n, int mode) : ViewHarness(chain_atoms(n), chain_bonds(n))
    {
        model->atom.set_clickmode(mode);
        frame();
    }
    static std::vector<ModelAtom> chain_atoms(int n)
    {
        std::vector<ModelAtom> atoms;
        // Centres the row on the origin. Dividing by 2.0 keeps the half: two atoms lie at -0.5 and
        // 0.5, four at -1.5, -0.5, 0.5 and 1.5.
        for (int i = 0; i < n; ++i)
            atoms.push_back({"C", i - (n - 1) / 2.0, 0, 0});
        return atoms;
    }
    static std::vector<ModelBond> chain_bonds(int n)
    {
        std::vector<ModelBond> bonds;
        // Writing the limit as i + 1 < n leaves a chain of one atom, or none, without bonds.
        for (int i = 0; i + 1 < n; ++i)
            bonds.push_back({i, i + 1});
        return bonds;
    }
    Atom& m() { return model->atom; }
    void click_atom(int i) { click_at(m().get_coord(i)); }
    void click_between(int i, int j) { click_at((m().get_coord(i) + m().get_coord(j)) / 2); }
    // The chain lies on the x axis, so a point 1.5 above its centre is free until a test draws an
    // atom there.
    QPoint empty() { return pixel_of({0, 1.5, 0}); }
};
}  // namespace

TEST(ClickDraw, ChainOnAnEmptyModel)
{
    ViewHarness h({});
    Atom& m = h.model->atom;
    m.set_clickmode(DRAW);
    // -1 means that there is no chain end, so the first click places an atom without bonding it.
    m.set_last_atom(-1);
    h.click(QPoint(400, 300));
    ASSERT_EQ(m.get_natom(), 1);
    // One atom, one molecule: the highest molecule number is 0.
    EXPECT_EQ(m.get_nmolecule(), 0);
    EXPECT_EQ(m.get_molecule(0), 0);
    EXPECT_EQ(m.get_atomnum(0), 6);
    EXPECT_LT(m.get_coord(0).norm(), 0.05);
    h.click(QPoint(500, 300));
    ASSERT_EQ(m.get_natom(), 2);
    EXPECT_EQ(m.bond_order(0, 1), 1);
    EXPECT_EQ(m.get_last_atom(), 1);
    // Clicking an atom already bonded to the chain end raises the order of that bond from 1 to 2
    // and makes the clicked atom the new end.
    h.click_at(m.get_coord(0));
    EXPECT_EQ(m.get_natom(), 2);
    EXPECT_EQ(m.bond_order(0, 1), 2);
    EXPECT_EQ(m.get_last_atom(), 0);
    // Atom 0 is now the chain end itself, so this click changes neither the atoms nor the bond.
    h.click_at(m.get_coord(0));
    EXPECT_EQ(m.get_natom(), 2);
    EXPECT_EQ(m.bond_order(0, 1), 2);
    EXPECT_EQ(m.get_nbond(), 1);
}

TEST(ClickBuild, HydrogenBecomesAMethylCarbon)
{
    const double d = 1.10;
    ViewHarness h({{"C", 0, 0, 0},
                   {"H", d, 0, 0},
                   {"H", -d / 3, d * 0.9428, 0},
                   {"H", -d / 3, -d * 0.4714, d * 0.8165},
                   {"H", -d / 3, -d * 0.4714, -d * 0.8165}},
                  {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    Atom& m = h.model->atom;
    // Hydrogens come back by the MMX table of ligands.
    load_mmx(*h.model);
    m.set_clickmode(BUILD);
    h.click_at(m.get_coord(1));
    // The clicked hydrogen turns into carbon and gains three hydrogens of its own: 5 + 3 = 8
    // atoms.
    ASSERT_EQ(m.get_natom(), 8);
    EXPECT_EQ(m.get_atomnum(0), 6);
    EXPECT_EQ(m.get_atomnum(1), 6);
    // The bond is stretched along with the change of element: 1.10 * 1.3909 = 1.53, a usual length
    // for a C-C single bond.
    EXPECT_NEAR(m.distjm(0, 1), 1.10 * 1.3909090909090909, 1e-9);
    int hydrogens = 0;
    for (Partner p : m.partners(1))
        hydrogens += m.get_atomnum(p.atom) == 1 ? 1 : 0;
    EXPECT_EQ(hydrogens, 3);
    EXPECT_EQ(m.get_last_atom(), 1);

    // On a carbon only the chain end moves.
    const Eigen::Vector3d before = m.get_coord(0);
    h.click_at(m.get_coord(0));
    EXPECT_EQ(m.get_natom(), 8);
    EXPECT_EQ(m.get_last_atom(), 0);
    EXPECT_TRUE(m.get_coord(0).isApprox(before));
}

TEST(ClickBonds, AddThreeTimesThenDeleteTwice)
{
    Chain h(2, ADD_BOND);
    // The bond starts at order 1. Clicks raise it to 2 and 3, and the third click leaves it at 3,
    // the highest order clicking gives.
    for (int expected : {2, 3, 3}) {
        h.click_between(0, 1);
        EXPECT_EQ(h.m().bond_order(0, 1), expected);
    }
    h.m().set_clickmode(DELETE);
    // The direct call takes one order off, 3 to 2, and the bonds are generated again before they
    // are read. The two clicks then take it to 1 and to no bond at all, while both atoms stay.
    h.m().delete_bond(0, 1);
    h.m().generate_bonds();
    ASSERT_EQ(h.m().bond_order(0, 1), 2);
    h.click_between(0, 1);
    EXPECT_EQ(h.m().bond_order(0, 1), 1);
    h.click_between(0, 1);
    EXPECT_EQ(h.m().get_nbond(), 0);
    EXPECT_EQ(h.m().get_natom(), 2);
}

TEST(ClickSelect, AtomsOnceBondsAsOftenAsClicked)
{
    Chain h(2, SELECT_ATOM);
    h.click_atom(1);
    h.click_atom(1);
    // The atom list refuses an atom it already holds. The bond list further down takes the same
    // bond twice.
    ASSERT_EQ(h.m().get_nselatom(), 1);
    EXPECT_EQ(h.m().get_selatom(0), 1);
    h.m().set_clickmode(SELECT_BOND);
    h.click_between(0, 1);
    h.click_between(0, 1);
    EXPECT_EQ(h.m().get_nselbnd(), 2);
}

TEST(ClickQuery, FourAtomsStoredAndAFullTableRefuses)
{
    Chain h(5, QUERY);
    h.m().set_hitcount(0);
    for (int i = 0; i < 5; ++i)
        h.click_atom(i);
    // The count runs on to 5 although a query holds four atoms, so the fifth click must not
    // overwrite a place. The click on empty space then stores the query and sets the count back to
    // 0.
    EXPECT_EQ(h.m().get_hitcount(), 5);
    h.click(h.empty());
    EXPECT_EQ(h.view->get_nquery(), 1);
    EXPECT_EQ(h.m().get_hitcount(), 0);
    EXPECT_EQ(h.view->get_query_atoms(0), (QueryAtoms{0, 1, 2, 3}));
    // Empty clicks add entries even with no atom picked, which is what lets this loop end. Once
    // the table is full, a click on an atom is not counted and an empty click adds nothing.
    while (h.view->get_nquery() < GLWidget::MAXQUERY)
        h.click(h.empty());
    h.click_atom(0);
    EXPECT_EQ(h.m().get_hitcount(), 0);
    h.click(h.empty());
    EXPECT_EQ(h.view->get_nquery(), GLWidget::MAXQUERY);
}

// Deleting renumbers the atoms; the selections, the measurements and the
// restraints must still name the atoms the user chose.
TEST(ClickDelete, SelectionsQueriesAndRestraintsFollowTheRenumbering)
{
    Chain h(4, DELETE);
    // Positions identify the atoms independently of their numbers, which change when atom 2 is
    // deleted: atom 3 becomes atom 2.
    const Eigen::Vector3d one = h.m().get_coord(1);
    const Eigen::Vector3d three = h.m().get_coord(3);
    h.m().add_selatom(1);
    h.m().add_selatom(3);
    h.m().add_selbnd({2, 3});
    h.m().add_selbnd({0, 1});
    h.fixed.set_fixed_atoms(3);
    h.fixed.set_fixed_atoms(2);
    h.view->set_query_atom(0, 0);
    h.view->set_query_atom(1, 3);
    h.view->place_query({1, 1, 0});
    h.view->set_query_atom(0, 2);
    h.view->place_query({2, 1, 0});
    // This pick is never placed, so it stays in the open entry behind the two stored queries. One
    // of those names the deleted atom 2 and is dropped, which moves the open entry from index 2 to
    // 1.
    h.view->set_query_atom(0, 3);
    h.m().set_hitcount(1);
    h.m().set_last_atom(3);

    h.click_atom(2);
    EXPECT_EQ(h.m().get_last_atom(), 2);
    ASSERT_EQ(h.m().get_natom(), 3);
    ASSERT_EQ(h.m().get_nselatom(), 2);
    EXPECT_TRUE(h.m().get_coord(h.m().get_selatom(0)).isApprox(one));
    EXPECT_TRUE(h.m().get_coord(h.m().get_selatom(1)).isApprox(three));
    // Bond 2-3 goes with its atom, and bond 0-1 keeps its numbers because both lie below the
    // deleted one. The restraints follow the same rule: the one on atom 2 goes, and the one on
    // atom 3 becomes 2.
    ASSERT_EQ(h.m().get_nselbnd(), 1);
    EXPECT_EQ(h.m().get_selbnd(0).a, 0);
    EXPECT_EQ(h.m().get_selbnd(0).b, 1);
    ASSERT_EQ(h.fixed.get_nfix_atoms(), 1);
    EXPECT_EQ(h.fixed.get_fixed_atoms(0), 2);
    ASSERT_EQ(h.view->get_nquery(), 1);
    EXPECT_EQ(h.view->get_query_atoms(0), (QueryAtoms{0, 2, -1, -1}));
    EXPECT_TRUE(h.view->get_query_pos(0).isApprox(Eigen::Vector3d(1, 1, 0)));
    // The measurement being picked keeps its atom under the new number.
    EXPECT_EQ(h.view->get_query_atoms(1), (QueryAtoms{2, -1, -1, -1}));
    EXPECT_EQ(h.m().get_hitcount(), 1);
}

TEST(ClickSetType, TypeTheTableLacksLeavesTheAtom)
{
    Chain h(2, SET_TYPE);
    load_mmx(*h.model);
    const Atom_k& table = *h.model->parameters.atom_k;
    h.m().set_current_type(299);
    // States the premise: a negative number marks a type that the table lacks. Should the table
    // ever gain type 299, the test stops here instead of failing further down for an unclear
    // reason.
    ASSERT_LT(table.get_def_mmx_number(299), 0);
    h.click_atom(0);
    EXPECT_EQ(h.m().get_atomnum(0), 6);
    EXPECT_EQ(h.m().get_atom_symbol(0), "C");
    EXPECT_EQ(h.m().get_mmx_type(0), 1);
    ASSERT_EQ(table.get_def_mmx_number(6), 8);
    h.m().set_current_type(6);
    h.click_atom(0);
    EXPECT_EQ(h.m().get_atomnum(0), 8);
    EXPECT_EQ(h.m().get_mmx_type(0), 6);
}

TEST(ClickBusy, EditsWaitForTheCalculationTheCameraDoesNot)
{
    Chain h(2, DRAW);
    bool busy = true;
    // The flag is captured by reference, so setting it to false later reaches the check already
    // installed.
    h.view->set_busy_check([&busy] { return busy; });
    h.click(h.empty());
    EXPECT_EQ(h.m().get_natom(), 2);
    h.m().set_clickmode(DELETE);
    h.click_atom(0);
    EXPECT_EQ(h.m().get_natom(), 2);
    // A molecule selected: the drag turns the camera, not the molecule.
    h.m().set_selected_molecule(h.m().get_molecule(0));
    const Eigen::Vector3d before = h.m().get_coord(0);
    h.press(QPoint(400, 300));
    h.move(QPoint(430, 320), Qt::LeftButton);
    h.release(QPoint(430, 320));
    EXPECT_TRUE(h.m().get_coord(0).isApprox(before));
    EXPECT_FALSE((h.view->get_modelview().topLeftCorner<3, 3>().isIdentity(1e-9)));
    busy = false;
    h.m().set_clickmode(DRAW);
    h.click(h.empty());
    EXPECT_EQ(h.m().get_natom(), 3);
}

TEST(DragEdit, MoveAtomFollowsTheMouseInItsPlane)
{
    Chain h(2, MOVE_ATOM);
    // No molecule is selected, so the right-button drag moves the picked atom alone.
    h.m().set_selected_molecule(-1);
    const QPoint start = h.pixel_of(h.m().get_coord(1));
    const Eigen::Vector3d before = h.m().get_coord(1);
    h.press(start, Qt::RightButton);
    h.move(start + QPoint(40, 30), Qt::RightButton);
    h.release(start + QPoint(40, 30), Qt::RightButton);
    const QPoint end = h.pixel_of(h.m().get_coord(1));
    // Pixels are whole numbers, so the atom may land one pixel away from the mouse. The camera has
    // not been turned, which makes the screen plane parallel to x and y and leaves z unchanged.
    EXPECT_NEAR(end.x(), start.x() + 40, 1);
    EXPECT_NEAR(end.y(), start.y() + 30, 1);
    EXPECT_NEAR(h.m().get_coord(1).z(), before.z(), 1e-9);
    EXPECT_TRUE(h.m().get_coord(0).isApprox(Eigen::Vector3d(-0.5, 0, 0)));
}

TEST(DragEdit, SelectedMoleculeMovesOneToOne)
{
    Chain h(2, VIEW);
    h.m().set_selected_molecule(h.m().get_molecule(0));
    // b - a is the distance in the model that 50 pixels cover at the depth of the origin. Both
    // atoms must move by exactly that, with the camera left alone.
    const Eigen::Vector3d a = h.view->get_camera()->unProject(QPoint(400, 300), Eigen::Vector3d::Zero());
    const Eigen::Vector3d b = h.view->get_camera()->unProject(QPoint(450, 300), Eigen::Vector3d::Zero());
    h.press(QPoint(400, 300), Qt::RightButton);
    h.move(QPoint(450, 300), Qt::RightButton);
    EXPECT_TRUE(h.m().get_coord(0).isApprox(Eigen::Vector3d(-0.5, 0, 0) + (b - a), 1e-9));
    EXPECT_TRUE(h.m().get_coord(1).isApprox(Eigen::Vector3d(0.5, 0, 0) + (b - a), 1e-9));
    EXPECT_TRUE(h.view->get_modelview().isIdentity());
}

// The dials move with every rotating drag: the first turn of a molecule
// catches up on the travel of camera turns before it.
TEST(DragEdit, FirstMoleculeTurnCatchesUpTheDials)
{
    ViewHarness h({{"C", 0, 1, 0}, {"C", 0, -1, 0}}, {{0, 1}});
    Atom& m = h.model->atom;
    m.set_selected_molecule(-1);
    h.frame();
    h.press(QPoint(400, 300));
    h.move(QPoint(400, 360), Qt::LeftButton);
    h.release(QPoint(400, 360));
    EXPECT_TRUE(m.get_coord(0).isApprox(Eigen::Vector3d(0, 1, 0)));
    m.set_selected_molecule(m.get_molecule(0));
    h.press(QPoint(400, 300));
    h.move(QPoint(400, 301), Qt::LeftButton);
    // The camera drag travelled 60 pixels and this one 1, so the molecule turns by 61 pixels'
    // worth. At half a turn per 600 pixels that is about 0.319 radians.
    const double angle = 3.14159265 * 61.0 / 600;
    EXPECT_TRUE(m.get_coord(0).isApprox(Eigen::Vector3d(0, std::cos(angle), -std::sin(angle)), 1e-9))
        << m.get_coord(0).transpose();
    // The atoms lie opposite each other about the origin, so they stay opposite only if the turn
    // is about the molecule's centre.
    EXPECT_TRUE(m.get_coord(1).isApprox(-m.get_coord(0), 1e-9));
}

// A deleted chain end must not hand its bond to the atom that takes its number.
TEST(ClickDelete, DeletedChainEndEndsTheChain)
{
    Chain h(3, DELETE);
    h.m().set_last_atom(1);
    h.click_atom(1);
    // Atom 2 has become atom 1. Had the end stayed at 1, the next drawn atom would have been
    // bonded to it.
    EXPECT_EQ(h.m().get_last_atom(), -1);
    h.m().set_clickmode(DRAW);
    h.click(h.empty());
    ASSERT_EQ(h.m().get_natom(), 3);
    EXPECT_EQ(h.m().count_attachments(2), 0);
    EXPECT_EQ(h.m().get_last_atom(), 2);
}
