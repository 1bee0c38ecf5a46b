// Supercells of the published fixtures and the builder's edge cases.

#include "tests/crystal/crystal_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Equality is exact: the same symbols and the same doubles in the same order. Two builds that hold
// the same atoms in another order, or differ in the last bit, do not match.
struct Snapshot {
    std::vector<std::string> symbols;
    std::vector<double> coordinates;
    bool operator==(const Snapshot& o) const
    {
        return symbols == o.symbols && coordinates == o.coordinates;
    }
};

// The values are copied out, three coordinates to a symbol, so a snapshot outlives a rebuild into
// the same Atom and can be compared with the result.
Snapshot snapshot(const Atom& atom)
{
    Snapshot s;
    for (int i = 0; i < atom.get_natom(); ++i) {
        s.symbols.push_back(atom.get_atom_symbol(i));
        s.coordinates.insert(s.coordinates.end(), {atom.get_x(i), atom.get_y(i), atom.get_z(i)});
    }
    return s;
}

// A cubic cell (10 A unless given) with the given operators and sites, as a
// read leaves it.
void cubic_cell(CrystalModel& m, const std::vector<std::string>& operators,
                const std::vector<UnitCell::CIFAtom>& sites, double edge = 10)
{
    // The reset comes first because it drops the site list and sets the constants back; called
    // after the next lines it would wipe what they store.
    m.cell.init();
    m.cell.setCellParameters(edge, edge, edge, 90 * CELL_DEG_TO_RAD, 90 * CELL_DEG_TO_RAD,
                             90 * CELL_DEG_TO_RAD);
    for (const auto& s : sites)
        m.cell.make_cifAtom(s.name, s.x, s.y, s.z, s.occupancy);
    // A failing ASSERT leaves only this helper, which must return void for it to compile; the
    // calling test carries on with a cell that has no atoms made.
    ASSERT_EQ(m.cell.buildCifMatrices(), "");
    ASSERT_EQ(m.cell.buildTransformMatrices(operators), "");
    // This makes the atoms of the single cell and the disorder groups, and has to run before
    // buildSuperCell, which returns 0 without it.
    m.cell.make_unit_cell(&m.model.atom);
}

}  // namespace

TEST(SuperCell, RockSaltCellAndItsDoubling)
{
    CrystalModel m;
    m.read_fixture("nacl.cif");
    EXPECT_EQ(m.cell.getHallName(), "-F 4 2 3");
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 1, 1, 1), 1);
    EXPECT_EQ(m.count("Na"), 4);
    EXPECT_EQ(m.count("Cl"), 4);
    EXPECT_EQ(m.model.atom.get_natom(), 8);
    EXPECT_NEAR(m.density(), 2.16, 0.005);
    // The second build replaces the first: 8 cells of 8 atoms give 64, where adding to the atoms
    // already there would give 72.
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 2, 2, 2), 1);
    EXPECT_EQ(m.model.atom.get_natom(), 64);
}

TEST(SuperCell, QuartzFromItsFileAndFromTheTables)
{
    // Both files have to end in the same cell of three SiO2 units, so the loop holds them to one
    // set of numbers; the file name in each message tells which one failed.
    for (const char* file : {"quartz.cif", "quartz_hm_only.cif"}) {
        CrystalModel m;
        m.read_fixture(file);
        ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 1, 1, 1), 1) << file;
        EXPECT_EQ(m.count("Si"), 3) << file;
        EXPECT_EQ(m.count("O"), 6) << file;
        EXPECT_NEAR(m.density(), 2.65, 0.005) << file;
    }
}

TEST(SuperCell, OrderedIceXiHoldsExactWaterUnits)
{
    CrystalModel m;
    m.read_fixture("ice_xi.cif");
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 2, 2, 2), 1);
    const Atom& atom = m.model.atom;
    // Eight cells hold 64 oxygens, 8 in each, and two hydrogens to an oxygen make 128. Every
    // hydrogen site is filled here, so the counts are exact, unlike those of ice Ih below.
    ASSERT_EQ(m.count("O"), 64);
    EXPECT_EQ(m.count("H"), 128);
    // Molecules cut by the supercell's faces lose hydrogens to the next cell,
    // but no oxygen carries more than two and no hydrogen two oxygens; most
    // are whole.
    int whole = 0;
    for (int i = 0; i < atom.get_natom(); ++i) {
        int hydrogens = 0, oxygens = 0;
        for (Partner p : atom.partners(i)) {
            // Each comparison adds 0 or 1, so the sums are the numbers of bonded hydrogens and
            // oxygens of atom i.
            hydrogens += atom.get_atom_symbol(p.atom) == "H";
            oxygens += atom.get_atom_symbol(p.atom) == "O";
        }
        if (atom.get_atom_symbol(i) == "O") {
            EXPECT_LE(hydrogens, 2) << i;
            whole += hydrogens == 2;
        } else {
            EXPECT_LE(oxygens, 1) << i;
        }
    }
    // With 64 oxygens, 40 leaves room for up to 24 molecules cut at the faces.
    EXPECT_GE(whole, 40);
}

TEST(SuperCell, IceIhHasHalfItsHydrogenSitesFilledTheSameWayOnEveryBuild)
{
    CrystalModel m;
    m.read_fixture("ice_ih.cif");
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 1, 1, 1), 1);
    EXPECT_EQ(m.count("O"), 4);
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 4, 4, 4), 1);
    EXPECT_EQ(m.count("O"), 256);
    // The hydrogens are drawn, so only their ratio is checked: for 256 oxygens, anything from 487
    // to 537 hydrogens passes.
    EXPECT_NEAR(static_cast<double>(m.count("H")) / m.count("O"), 2.0, 0.1);
    const Snapshot first = snapshot(m.model.atom);
    // Moving the global generator to another state before the rebuild shows that the draws do not
    // depend on what the caller did with rand.
    std::srand(99);
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 4, 4, 4), 1);
    EXPECT_TRUE(snapshot(m.model.atom) == first);
}

TEST(SuperCell, BuildWithoutAUnitCellIsRefused)
{
    CrystalModel m;
    // The atom passed in is not the one of m, and m.cell has had no unit cell made. The refusal
    // must return 0, report once and leave the single carbon alone.
    auto model = build_model({{"C", 0, 0, 0}});
    MessageRecorder recorder;
    EXPECT_EQ(m.cell.buildSuperCell(&model->atom, 1, 1, 1), 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(model->atom.get_natom(), 1);

    // A read that finds no operators leaves new sites beside the old
    // crystal's groups: the read says the crystal is not built, and the
    // build is refused too.
    m.read_fixture("ice_ih.cif");
    m.read_text("data_x\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
                "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\nC1 0 0 0\n");
    EXPECT_EQ(m.cell.get_number_cifatoms(), 1u);
    EXPECT_EQ(m.cell.buildSuperCell(&m.model.atom, 1, 1, 1), 0);
    // One message from the first refusal, one from the read and one from the second refusal; the
    // read's is therefore at index 1.
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_TRUE(recorder.messages[1].text.find("is not built") != std::string::npos) << recorder.messages[1].text;
}

TEST(SuperCell, OrderedBuildEdgeCases)
{
    // Positions are compared by fraction, not by distance. 0.0004 and 0.9996 are 0.0008 apart
    // across the face and count as one, while 0.0008 and 0.9992 are 0.0016 apart and stay two. In
    // this 10 A cell 0.0008 is 0.008 A, yet the 5 A cell of the next test keeps sites 0.0075 A
    // apart as two.
    const struct {
        const char* what;
        std::vector<std::string> operators;
        std::vector<UnitCell::CIFAtom> sites;
        // A count below 1 turns the whole build into a single cell: 0, 3, -1 yields one atom, not
        // three along b.
        int na, nb, nc;
        // These are the atoms of the whole supercell, whereas the positions below belong to one
        // cell; two cells along a thus pair two symbols with one position.
        std::vector<std::string> symbols;
        std::vector<double> fractional;  // cellAtoms, x y z each
    } cases[] = {
        {"special position", {"x,y,z", "-x,-y,-z"}, {{"Na", 0.5, 0.5, 0.0, 1}}, 1, 1, 1,
         {"Na"}, {0.5, 0.5, 0.0}},
        {"0.0004 and 0.9996 are one position across the face", {"x,y,z", "-x,y,z"},
         {{"Na", 0.0004, 0.2, 0.3, 1}}, 1, 1, 1, {"Na"}, {0.0004, 0.2, 0.3}},
        {"0.9996 and 0.0004 on all three axes", {"x,y,z", "-x,-y,-z"},
         {{"Na", 0.9996, 0.0004, 0.9996, 1}}, 1, 1, 1, {"Na"}, {0.9996, 0.0004, 0.9996}},
        {"0.0008 and 0.9992 differ", {"x,y,z", "-x,y,z"}, {{"Na", 0.0008, 0.2, 0.3, 1}}, 1, 1, 1,
         {"Na", "Na"}, {0.0008, 0.2, 0.3, 0.9992, 0.2, 0.3}},
        {"wrapped", {"x,y,z", "x+1/4,y,z"}, {{"Na", -0.25, 1.0, 0.3, 1}}, 1, 1, 1,
         {"Na", "Na"}, {0.75, 0.0, 0.3, 0.0, 0.0, 0.3}},
        {"two cells along a", {"x,y,z"}, {{"Na", 0.1, 0.2, 0.3, 1}}, 2, 1, 1, {"Na", "Na"},
         {0.1, 0.2, 0.3}},
        {"a site across the face from another is its position", {"x,y,z"},
         {{"Na", 0.0, 0.2, 0.3, 1}, {"Cl", 0.9995, 0.2, 0.3, 1}}, 2, 1, 1, {"Na", "Na"},
         {0.0, 0.2, 0.3}},
        {"counts of 0", {"x,y,z"}, {{"Na", 0.1, 0.2, 0.3, 1}}, 0, 3, -1, {"Na"}, {0.1, 0.2, 0.3}},
        {"OH in every cell", {"x,y,z"}, {{"OH", 0.1, 0.2, 0.3, 1}}, 1, 2, 1, {"O", "O"},
         {0.1, 0.2, 0.3}},
    };
    for (const auto& c : cases) {
        CrystalModel m;
        cubic_cell(m, c.operators, c.sites);
        // The first number after seed 7 is noted and the seed set again. If the build took a draw,
        // the rand call after it would return a later number of the sequence.
        std::srand(7);
        const int expected = std::rand();
        std::srand(7);
        ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, c.na, c.nb, c.nc), 1) << c.what;
        EXPECT_EQ(std::rand(), expected) << c.what << ": the ordered path draws nothing";
        std::vector<std::string> symbols;
        for (int i = 0; i < m.model.atom.get_natom(); ++i)
            symbols.push_back(m.model.atom.get_atom_symbol(i));
        EXPECT_EQ(symbols, c.symbols) << c.what;
        // The sizes must agree before the loop, which reads three expected values for every cell
        // atom.
        ASSERT_EQ(m.cell.cellAtoms.size() * 3, c.fractional.size()) << c.what;
        for (std::size_t k = 0; k < m.cell.cellAtoms.size(); ++k) {
            EXPECT_NEAR(m.cell.cellAtoms[k].x, c.fractional[3 * k], 1e-9) << c.what;
            EXPECT_NEAR(m.cell.cellAtoms[k].y, c.fractional[3 * k + 1], 1e-9) << c.what;
            EXPECT_NEAR(m.cell.cellAtoms[k].z, c.fractional[3 * k + 2], 1e-9) << c.what;
        }
        for (int i = 0; i < m.model.atom.get_natom(); ++i) {
            if (m.model.atom.get_atom_symbol(i) == "O") {
                // Only the hydroxyl case yields oxygens: the site name OH becomes the symbol O,
                // and the type 42 is what still marks it.
                EXPECT_EQ(m.model.atom.get_mmx_type(i), 42) << c.what;
            }
        }
    }
}

// In a 5 A cell sites 0.0015 apart across the face are two positions, but
// the copy of one in the next cell lies within 0.01 A of the other and is
// left out.
TEST(SuperCell, CopyOnAnAtomOfTheCellBeforeIsLeftOut)
{
    CrystalModel m;
    cubic_cell(m, {"x,y,z"}, {{"Na", 0.0, 0.2, 0.3, 1}, {"Cl", 0.9985, 0.2, 0.3, 1}}, 5);
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 2, 1, 1), 1);
    EXPECT_EQ(m.cell.cellAtoms.size(), 2u);
    std::vector<std::string> symbols;
    for (int i = 0; i < m.model.atom.get_natom(); ++i)
        symbols.push_back(m.model.atom.get_atom_symbol(i));
    // Along a the atoms would stand at 0 and 4.9925 A, then 5 and 9.9925 A. The second Na is
    // 0.0075 A from the first Cl and is dropped, which leaves Na, Cl, Cl.
    EXPECT_EQ(symbols, (std::vector<std::string>{"Na", "Cl", "Cl"}));
}

TEST(SuperCell, CopiesAlongAAreShiftedByTheCellAxis)
{
    CrystalModel m;
    cubic_cell(m, {"x,y,z"}, {{"Na", 0.1, 0.2, 0.3, 1}});
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 2, 1, 1), 1);
    ASSERT_EQ(m.model.atom.get_natom(), 2);
    // The first cell's atom comes first at x = 1 A and its copy follows at 11 A.
    EXPECT_NEAR(m.model.atom.get_x(1) - m.model.atom.get_x(0), 10.0, 1e-5);
    EXPECT_NEAR(m.model.atom.get_y(1) - m.model.atom.get_y(0), 0.0, 1e-5);
}

TEST(SuperCell, WrappingOfFractionalCoordinates)
{
    UnitCell cell;
    const double cases[][2] = {{-0.25, 0.75}, {1.0, 0.0}, {-1.0, 0.0}, {2.5, 0.5}, {0.3, 0.3}};
    for (const auto& c : cases) {
        double x = c[0], y = c[0], z = c[0];
        // The three values are changed in place and end in the range from 0 up to but not
        // including 1, so 1.0 becomes 0.0 and 2.5 becomes 0.5.
        cell.checkFractionalCoordinates(&x, &y, &z);
        EXPECT_DOUBLE_EQ(x, c[1]) << c[0];
        EXPECT_DOUBLE_EQ(z, c[1]) << c[0];
    }
}

TEST(SuperCell, DisorderedGroupsAreFilledByDraws)
{
    // Six disordered positions: groups beyond the fourth are filled too.
    std::vector<UnitCell::CIFAtom> sites;
    for (int g = 0; g < 6; ++g) {
        sites.push_back({"Na", 0.1 + 0.1 * g, 0.5, 0.5, 0.6});
        // The hydroxyl is listed 0.02 A above its Na along z. That is near enough to share a
        // group, and far enough for the check on z below to notice if a drawn hydroxyl kept its
        // own place instead of the leading site's.
        sites.push_back({"OH", 0.1 + 0.1 * g, 0.5, 0.502, 0.4});
    }
    CrystalModel m;
    cubic_cell(m, {"x,y,z"}, sites);
    ASSERT_EQ(m.cell.disorderGroups.size(), 6u);
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 3, 3, 3), 1);
    // Totals of 1: every copy of every position is filled, by Na or by the
    // hydroxyl oxygen; both occur.
    EXPECT_EQ(m.model.atom.get_natom(), 6 * 27);
    // Na is expected in about 97 of the 162 places and oxygen in about 65, so a count of zero
    // means that the choice is not being made per copy.
    EXPECT_GT(m.count("Na"), 0);
    EXPECT_GT(m.count("O"), 0);
    EXPECT_EQ(m.count("Na") + m.count("O"), 6 * 27);
    for (int i = 0; i < m.model.atom.get_natom(); ++i) {
        if (m.model.atom.get_atom_symbol(i) == "O") {
            EXPECT_EQ(m.model.atom.get_mmx_type(i), 42);
        }
    }
    // Each position keeps its leading site's place.
    for (const UnitCell::CIFAtom& record : m.cell.superCellAtoms)
        EXPECT_NEAR(std::fmod(record.z, 10.0), 5.0, 1e-5);

    const Snapshot first = snapshot(m.model.atom);
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 3, 3, 3), 1);
    EXPECT_TRUE(snapshot(m.model.atom) == first);
}

TEST(SuperCell, PartialSitesDrawTheirOwnChanceAndNearlyEmptyOnesNeverAppear)
{
    CrystalModel m;
    cubic_cell(m, {"x,y,z"},
               {{"Na", 0.1, 0.1, 0.1, 0.5}, {"K", 0.3, 0.3, 0.3, 0.99}, {"Cl", 0.5, 0.5, 0.5, 0.001},
                {"Br", 0.7, 0.7, 0.7, 0.0005}});
    ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 4, 4, 4), 1);
    // The four sites lie apart and are decided one by one. Occupancies 0.99 and 0.001 both fill
    // all 64 cells and 0.0005 fills none; only the 0.5 site is left to chance.
    EXPECT_EQ(m.count("K"), 64);
    EXPECT_EQ(m.count("Cl"), 64);
    EXPECT_EQ(m.count("Br"), 0);
    // 64 draws at 0.5 average 32 with a standard deviation of 4, so the limits lie four deviations
    // to either side.
    EXPECT_GT(m.count("Na"), 16);
    EXPECT_LT(m.count("Na"), 48);
}
