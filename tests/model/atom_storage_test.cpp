/*
 * Checks the per-atom columns of Atom as they are filled, grown and emptied, along with the
 * model-wide settings, flag bits and colour table. The helpers work as a pair: add_atoms writes
 * values computed from the atom number, and expect_atom computes them again to find anything lost
 * or shifted. expect_reset_slot describes a blank slot, whose use flag depends on whether init or
 * growth made it. Several tests write natom or the columns directly to reach states that the calls
 * alone would not give.
 */
#include "model/atom.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {
// Gives atom i values in every column that differ from atom to atom.
void fill_atom(Atom& m, int i)
{
    m.set_charge(i, 0.01 * i);
    m.set_energy(i, 0.5 * i);
    // Runs from 1 to 7, so it differs from the 0 of a blank slot for every atom.
    m.set_tclass(i, i % 7 + 1);
    m.set_use(i, i % 2 == 0);
    m.set_flags(i, (i % 3 + 1) * PI_ATOM);
    m.formal_charge[i] = i % 3 - 1;
    m.set_opls_type(i, 100 + i % 50);
    m.set_oplsua_type(i, 200 + i % 50);
}

void expect_atom(const Atom& m, int i)
{
    SCOPED_TRACE(i);
    EXPECT_EQ(m.get_atom_symbol(i), i % 2 ? "O" : "C");
    EXPECT_EQ(m.get_atomnum(i), i % 2 ? 8 : 6);
    EXPECT_DOUBLE_EQ(m.get_x(i), i);
    EXPECT_DOUBLE_EQ(m.get_y(i), -i);
    EXPECT_DOUBLE_EQ(m.get_z(i), 0.5 * i);
    EXPECT_EQ(m.get_mmx_type(i), i % 2 ? 6 : 1);
    EXPECT_EQ(m.get_type(i), i % 2 ? 6 : 1);
    EXPECT_EQ(m.get_mm3_type(i), i % 2 ? 6 : 1);
    EXPECT_EQ(m.get_mmff_type(i), i % 2 ? 6 : 1);
    EXPECT_EQ(m.get_opls_type(i), 100 + i % 50);
    EXPECT_EQ(m.get_oplsua_type(i), 200 + i % 50);
    EXPECT_EQ(m.get_molecule(i), 0);
    EXPECT_DOUBLE_EQ(m.get_charge(i), 0.01 * i);
    EXPECT_DOUBLE_EQ(m.get_energy(i), 0.5 * i);
    EXPECT_EQ(m.get_tclass(i), i % 7 + 1);
    EXPECT_EQ(m.get_use(i), i % 2 == 0);
    EXPECT_EQ(m.get_flags(i), (i % 3 + 1) * PI_ATOM);
    EXPECT_EQ(m.get_formal_charge(i), i % 3 - 1);
    EXPECT_DOUBLE_EQ(m.get_radius(i), i % 2 ? 0.66 : 0.77);
    EXPECT_DOUBLE_EQ(m.get_atomwt(i), i % 2 ? 15.9994 : 12.011);
    // add_atoms gives the bond between i and i + 1 the order 1 + i % 2, so 2-3 is single and 3-4
    // is double. The last atom must have no bond to the free slot after it. The check against i -
    // 1 below reads the same chain from the other side.
    EXPECT_EQ(m.bond_order(i, i + 1), i + 1 < m.get_natom() ? 1 + i % 2 : 0);
    if (i > 0) {
        EXPECT_EQ(m.bond_order(i, i - 1), 1 + (i - 1) % 2);
    }
}

// The use flag is a parameter because init leaves it true while growth leaves it false. An empty
// bond slot holds partner -1, since 0 is a valid atom number, and order 0.
void expect_reset_slot(const Atom& m, int i, bool use)
{
    SCOPED_TRACE(i);
    EXPECT_EQ(m.get_atom_symbol(i), "");
    EXPECT_EQ(m.get_atomnum(i), 0);
    EXPECT_EQ(m.get_flags(i), 0);
    EXPECT_EQ(m.get_type(i), 0);
    EXPECT_EQ(m.get_mmx_type(i), 0);
    EXPECT_EQ(m.get_opls_type(i), 0);
    EXPECT_EQ(m.get_formal_charge(i), 0);
    EXPECT_EQ(m.get_use(i), use);
    EXPECT_DOUBLE_EQ(m.get_x(i), 0.0);
    EXPECT_DOUBLE_EQ(m.get_charge(i), 0.0);
    EXPECT_DOUBLE_EQ(m.get_radius(i), 0.0);
    for (int k = 0; k < MAXBOND; ++k) {
        EXPECT_EQ(m.get_iat(i, k), -1);
        EXPECT_EQ(m.get_bo(i, k), 0);
    }
}

// Appends atoms (alternately C and O) with a chain of bonds of order 1 and 2.
void add_atoms(Atom& m, int count)
{
    for (int n = 0; n < count; ++n) {
        const int i = m.get_natom();
        // The atom is made before fill_atom runs, because a new atom starts from blank column
        // values and would wipe anything written to the slot earlier.
        m.make_atom(i % 2 ? "O" : "C", i, -i, 0.5 * i);
        fill_atom(m, i);
        if (i > 0)
            m.make_bond(i - 1, i, 1 + (i - 1) % 2);
    }
}
}  // namespace

TEST(AtomStorage, InitGivesTheEmptyModel)
{
    TestModel model;
    Atom& m = model.atom;
    EXPECT_EQ(m.get_natom(), 0);
    EXPECT_EQ(m.nmolecule, -1);
    EXPECT_EQ(m.max_atom, 5000);
    EXPECT_EQ(m.get_struct_title(), "untitled");
    EXPECT_DOUBLE_EQ(m.get_struct_energy(), 9999.9);
    EXPECT_EQ(m.get_struct_forcefield(), "MMFF94");
    EXPECT_EQ(m.get_clickmode(), 4);
    // This belongs to a fresh model and is not restored by init, which leaves a changed current
    // type alone.
    EXPECT_EQ(m.get_current_type(), 1);
    EXPECT_EQ(m.get_last_atom(), -1);
    EXPECT_EQ(m.selected_molecule, -1);
    EXPECT_EQ(m.get_nvisible(), 0);
    for (int i : {0, 1, 2500, 4999})
        expect_reset_slot(m, i, true);
}

TEST(AtomStorage, ColumnsGrowOnlyWhenFewerThanTenSlotsAreFree)
{
    TestModel model;
    Atom& m = model.atom;
    // A fresh model has nmolecule at -1, while expect_atom wants molecule 0 for every atom.
    m.nmolecule = 0;
    add_atoms(m, 4990);
    EXPECT_EQ(m.max_atom, 5000);
    add_atoms(m, 1);  // the 4991st atom: 10 slots were free
    EXPECT_EQ(m.get_natom(), 4991);
    EXPECT_EQ(m.max_atom, 5000);
    EXPECT_EQ(m.x.size(), 5000u);
    add_atoms(m, 1);  // the 4992nd atom: only 9 were free
    EXPECT_EQ(m.get_natom(), 4992);
    EXPECT_EQ(m.max_atom, 10000);
    // The columns are parallel vectors indexed by atom number, so all of them have to grow
    // together. One left at 5000 would be indexed past its end by the first atom beyond that.
    for (size_t n : {m.x.size(), m.y.size(), m.z.size(), m.iat.size(), m.bo.size(),
                     m.atomnum.size(), m.flags.size(), m.use.size(), m.type.size(),
                     m.mmx_type.size(), m.mmff_type.size(), m.molecule.size(), m.mm3_type.size(),
                     m.atomwt.size(), m.energy.size(), m.charge.size(), m.radius.size(),
                     m.formal_charge.size(), m.atom_symbol.size(), m.opls_type.size(),
                     m.oplsua_type.size(), m.tclass.size()})
        EXPECT_EQ(n, 10000u);
    // Growth must carry over the old contents, bonds included.
    for (int i = 0; i < m.get_natom(); ++i)
        expect_atom(m, i);
    // New slots get the growth values, where use is false.
    for (int i : {4992, 5000, 9999})
        expect_reset_slot(m, i, false);
}

// The atom count at the time of init decides the capacity: with 5000 atoms the columns go back to
// 5000 slots, with 4999 they stay at 10000.
TEST(AtomStorage, InitShrinksFromFiveThousandAtomsButNotBelow)
{
    TestModel model;
    Atom& m = model.atom;
    add_atoms(m, 5000);
    ASSERT_EQ(m.max_atom, 10000);
    m.init();
    EXPECT_EQ(m.max_atom, 5000);
    EXPECT_EQ(m.x.size(), 5000u);
    EXPECT_EQ(m.get_natom(), 0);
    for (int i : {0, 4999})
        expect_reset_slot(m, i, true);

    add_atoms(m, 5000);
    // Lowers the count without touching the slots, so capacity is still 10000 and the count is
    // just under the limit for shrinking.
    m.natom = 4999;
    m.init();
    EXPECT_EQ(m.max_atom, 10000);
    EXPECT_EQ(m.iat.size(), 10000u);
    // Slots 5000 and 9999 came from growth with use false, so init has to set the flag there as
    // well as in the slots that held atoms.
    for (int i : {0, 4998, 5000, 9999})
        expect_reset_slot(m, i, true);
}

TEST(AtomStorage, InitEmptiesSelectionsChargesAndTitles)
{
    TestModel model;
    Atom& m = model.atom;
    // The model has no atoms, yet the list takes the number, and takes it twice: entries are
    // neither checked against natom nor merged. The bond below likewise keeps its ends in the
    // order given, 4 before 2.
    m.add_selatom(3);
    m.add_selatom(3);
    EXPECT_EQ(m.get_nselatom(), 2);
    m.add_selbnd({4, 2});
    EXPECT_EQ(m.get_selbnd(0).a, 4);
    EXPECT_EQ(m.get_selbnd(0).b, 2);
    m.add_user_charge(5, -2);
    ASSERT_EQ(m.get_nuser_charge(), 1);
    EXPECT_EQ(m.get_user_charge(0).a, 5);
    EXPECT_EQ(m.get_user_charge(0).b, -2);
    m.set_struct_title("benzene");
    m.set_struct_energy(-12.5);
    m.set_struct_forcefield(Field::MMX);
    m.set_clickmode(2);
    m.set_hitcount(2);
    m.set_current_type(40);
    m.molecule_visible.push_back(true);

    m.init();
    EXPECT_EQ(m.get_nselatom(), 0);
    EXPECT_EQ(m.get_nselbnd(), 0);
    EXPECT_EQ(m.get_nuser_charge(), 0);
    EXPECT_EQ(m.get_nvisible(), 0);
    EXPECT_EQ(m.get_struct_title(), "untitled");
    EXPECT_DOUBLE_EQ(m.get_struct_energy(), 9999.9);
    EXPECT_EQ(m.get_struct_forcefield(), "MMFF94");
    EXPECT_EQ(m.get_clickmode(), 4);
    // Left alone by init.
    EXPECT_EQ(m.get_hitcount(), 2);
    EXPECT_EQ(m.get_current_type(), 40);
}

TEST(AtomStorage, ClearDataEmptiesTheResidueLists)
{
    TestModel model;
    Atom& m = model.atom;
    m.nresidue = 3;
    m.calpha = {1, 5, 9};
    m.chain_start = {0};
    m.strand2.push_back(Eigen::Vector3d(1, 2, 3));
    m.clear_data();
    EXPECT_EQ(m.nresidue, 0);
    EXPECT_TRUE(m.calpha.empty());
    EXPECT_TRUE(m.chain_start.empty());
    EXPECT_TRUE(m.strand2.empty());
}

// UNKNOWN falls back to MMFF94. It is tried right after OPLSAA, so the name must really be set
// again and cannot be left over from the fresh model.
TEST(AtomStorage, StructForcefieldNames)
{
    TestModel model;
    const std::pair<Field, const char*> cases[] = {{Field::MMX, "MMX"},           {Field::MM3, "MM3"},
                                                   {Field::MMFF94, "MMFF94"},     {Field::OPLSUA, "United Atom"},
                                                   {Field::OPLSAA, "OPLSAA"},     {Field::UNKNOWN, "MMFF94"}};
    for (const auto& [field, name] : cases) {
        model.atom.set_struct_forcefield(field);
        EXPECT_EQ(model.atom.get_struct_forcefield(), name) << name;
    }
}

// set_flags adds bits to those already present, which is why RING6 and TYPE_FIXED survive the
// second call. Clearing one mask leaves the others, and only zero_flags drops everything.
TEST(AtomStorage, FlagBitsSetAndClearOnlyTheirMask)
{
    TestModel model;
    Atom& m = model.atom;
    m.set_flags(0, RING6 | TYPE_FIXED);
    m.set_flags(0, AROMATIC_ATOM);
    m.clear_flags(0, AROMATIC_ATOM);
    EXPECT_EQ(m.get_flags(0), RING6 | TYPE_FIXED);
    m.zero_flags(0);
    EXPECT_EQ(m.get_flags(0), 0);
    // Fixes the numeric values of two masks: bit 30, the highest below the sign of a 32-bit int,
    // and bit 22.
    EXPECT_EQ(BACKBONE_O, 0x40000000);
    EXPECT_EQ(RING3, 0x400000);
}

// Code 7 serves hydrogen and iron, and also numbers that name no element, such as 0 and -1, so a
// lookup needs no range check by the caller.
TEST(AtomColors, ColourCodesByAtomicNumber)
{
    TestModel model;
    const std::pair<int, int> cases[] = {{6, 3},  {1, 7},  {0, 7},  {103, 7}, {-1, 7}, {5, 10},
                                         {7, 1},  {8, 4},  {16, 5}, {17, 2},  {51, 9}, {53, 6},
                                         {102, 7}, {26, 7}};
    for (const auto& [z, code] : cases)
        EXPECT_EQ(model.atom.get_atom_color(z), code) << z;
}

// Slots 5 and 103 take a colour, while -1 and 104 are ignored by setters and getters alike. For a
// slot outside the table the getters leave the output arguments as they were.
TEST(AtomColors, SettersIgnoreSlotsOutsideTheTable)
{
    TestModel model;
    Atom& m = model.atom;
    m.restore_atom_color(5, 1.0, 0.0, 0.0);
    double r = -1, g = -1, b = -1;
    m.get_atom_colorF(5, &r, &g, &b);
    EXPECT_DOUBLE_EQ(r, 1.0);
    EXPECT_DOUBLE_EQ(g, 0.0);
    EXPECT_DOUBLE_EQ(b, 0.0);
    ASSERT_TRUE(m.get_atom_color_chosen(5, &r, &g, &b));
    EXPECT_EQ(std::vector<double>({r, g, b}), std::vector<double>({1.0, 0.0, 0.0}));

    m.set_atom_color(103, 0.0, 0.5, 1.0);
    m.get_atom_colorF(103, &r, &g, &b);
    // A colour given through set_atom_color is drawn unrounded: the nearest 8-bit steps, 127/255
    // and 128/255, would both fail this comparison.
    EXPECT_FLOAT_EQ(g, 0.5f);
    ASSERT_TRUE(m.get_atom_color_chosen(103, &r, &g, &b));
    EXPECT_DOUBLE_EQ(g, 0.5);

    m.set_atom_color(104, 0.2, 0.2, 0.2);
    m.restore_atom_color(-1, 0.1, 0.2, 0.3);
    // No colour channel is negative, so any write by the getter would show.
    r = g = b = -7;
    m.get_atom_colorF(104, &r, &g, &b);
    EXPECT_EQ(r, -7);
    EXPECT_EQ(g, -7);
    EXPECT_EQ(b, -7);
    EXPECT_FALSE(m.get_atom_color_chosen(104, &r, &g, &b));
    EXPECT_FALSE(m.get_atom_color_chosen(-1, &r, &g, &b));
}

// A colour read back from the settings is drawn as the 8 bits a channel
// that the settings once held, while the colour itself is kept as read.
TEST(AtomColors, RestoredColourIsDrawnToEightBits)
{
    TestModel model;
    Atom& m = model.atom;
    // 1000/65535 is about 0.01526, or 3.89 steps of 1/255. The drawn value is therefore rounded to
    // 4/255, where cutting off would give 3/255, and the chosen colour keeps the exact double.
    const double red = 1000.0 / 65535.0;
    m.restore_atom_color(7, red, 0.0, 1.0);
    double r = -1, g = -1, b = -1;
    m.get_atom_colorF(7, &r, &g, &b);
    EXPECT_FLOAT_EQ(r, 4.0f / 255.0f);
    ASSERT_TRUE(m.get_atom_color_chosen(7, &r, &g, &b));
    EXPECT_EQ(r, red);
}

TEST(AtomColors, ColourOutsideTheTableOrNeverSetIsNotRead)
{
    TestModel model;
    double r = -7, g = -7, b = -7;
    // Slot 5 lies inside the table but has no colour chosen in a fresh model, so it is refused
    // just like the numbers outside.
    for (int k : {-1, 104, 1000, 5})
        EXPECT_FALSE(model.atom.get_atom_color_chosen(k, &r, &g, &b)) << k;
    EXPECT_EQ(r, -7);
}

// Emptying clears every slot written since the last emptying, however the
// structure ended: atoms deleted before it, and the scratch slots that the
// hydrogen placement writes past the last atom.
TEST(AtomStorage, InitEmptiesEverySlotWrittenSinceTheLastEmptying)
{
    struct Case {
        const char* what;
        int made;
        int kept;  // atoms left before emptying
    };
    const Case cases[] = {{"all kept", 40, 40}, {"most deleted", 40, 3}, {"none kept", 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestModel model;
        Atom& m = model.atom;
        m.nmolecule = 0;
        add_atoms(m, c.made);
        // Writes coordinates beyond natom without making atoms, so the count alone cannot tell
        // init how far the used slots reach.
        for (int i = c.made; i < c.made + 4; ++i)
            m.set_coord(i, Eigen::Vector3d(1, 2, 3));
        // Drops the count while the slots keep their data. With 3 atoms kept, slots 3 to 43 are
        // still filled when init runs, and with none kept init must not take the model for already
        // empty.
        m.natom = c.kept;
        m.init();
        for (int i = 0; i < c.made + 4; ++i)
            expect_reset_slot(m, i, true);
        // Builds on the emptied slots again. Atom 1 used to be bonded to both 0 and 2, so a
        // leftover partner would raise its count above 1.
        add_atoms(m, 2);
        EXPECT_EQ(m.count_attachments(1), 1);
        EXPECT_EQ(m.bond_order(0, 1), 1);
    }
}
