/*
 * Checks how an Atom model grows, retypes and blanks its atoms, and above all how one given type
 * number is spread over the type columns of the five force fields and the working type. A test
 * builds a small model under a chosen field, calls a maker, setter or deleter, and compares the
 * six type numbers in one go. Defaults by element come from parameter tables, which a test must
 * store before it makes the atom. Slots count from 0, while the makers return the number of atoms,
 * so the first atom gives 1 and is read at index 0.
 */
#include "forcefield/atom_k.h"
#include "model/atom.h"
#include "tests/support/model_builder.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>

namespace {
// Default types of C, N and O in every field, as parameter files give them:
// the first row of a symbol is the element's default.
void store_atom_types(Atom_k& k)
{
    struct Row {
        Field code;
        int type;
        const char* symbol;
    };
    // MMX lists two rows for C, so a lookup that took the last row would give 2 instead of the
    // expected 1. OPLSUA has no row for O, which is why oxygen is expected to get 0 there.
    const Row rows[] = {{Field::MMX, 1, "C"},   {Field::MMX, 2, "C"},   {Field::MMX, 8, "N"},   {Field::MMX, 6, "O"},
                        {Field::MM3, 1, "C"},   {Field::MM3, 8, "N"},   {Field::MM3, 7, "O"},   {Field::MMFF94, 1, "C"},
                        {Field::MMFF94, 8, "N"},   {Field::MMFF94, 6, "O"},   {Field::OPLSAA, 80, "C"},  {Field::OPLSAA, 90, "N"},
                        {Field::OPLSAA, 96, "O"},  {Field::OPLSUA, 7, "C"},   {Field::OPLSUA, 9, "N"}};
    // Each field's rows are gathered alone between a clear and a save under that field's code;
    // without the clear, the rows of the field before would be saved along with them.
    for (Field code : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSAA, Field::OPLSUA}) {
        k.clear();
        for (const Row& r : rows) {
            // The numbers after the symbol are the same for C, N and O, apart from the repeated
            // type, so the defaults can be told apart only by field and symbol.
            if (r.code == code)
                k.make_atom_constant(r.type, r.symbol, "", 6, 12.0, 4, r.type, 4, 0);
        }
        k.save_parameters(code);
    }
    k.clear();
}

// The first five are one column per field; the last is the working type, which depends on the
// model's current field and can differ from all five.
struct Types {
    int mmx, mm3, mmff, opls, oplsua, type;
};

// The values are matched to the members by position. All are int, so a swapped pair would still
// compile and compare the wrong columns.
Types types_of(const Atom& m, int i)
{
    return {m.get_mmx_type(i), m.get_mm3_type(i),  m.get_mmff_type(i),
            m.get_opls_type(i), m.get_oplsua_type(i), m.get_type(i)};
}

// EXPECT rather than ASSERT, so one run shows every column that differs. A failure is reported at
// these lines, hence the SCOPED_TRACE in the tests that loop over cases.
void expect_types(const Types& got, const Types& want)
{
    EXPECT_EQ(got.mmx, want.mmx);
    EXPECT_EQ(got.mm3, want.mm3);
    EXPECT_EQ(got.mmff, want.mmff);
    EXPECT_EQ(got.opls, want.opls);
    EXPECT_EQ(got.oplsua, want.oplsua);
    EXPECT_EQ(got.type, want.type);
}
}  // namespace

TEST(MakeAtom, TakesElementDefaultsAndTheOpenMolecule)
{
    TestModel model;
    Atom& m = model.atom;
    // Set before the atom is made, because make_atom stamps the current nmolecule on the new atom.
    m.nmolecule = 2;
    EXPECT_EQ(m.make_atom("C", 1, 2, 3), 1);
    EXPECT_EQ(m.get_atom_symbol(0), "C");
    EXPECT_EQ(m.get_atomnum(0), 6);
    expect_types(types_of(m, 0), {1, 1, 1, 0, 0, 1});
    EXPECT_EQ(m.get_molecule(0), 2);
    EXPECT_DOUBLE_EQ(m.get_atomwt(0), 12.011);
    EXPECT_DOUBLE_EQ(m.get_radius(0), 0.77);
    EXPECT_EQ(m.get_coord(0), Eigen::Vector3d(1, 2, 3));
    EXPECT_TRUE(m.get_use(0));
}

TEST(MakeAtom, NormalisesTwoLetterSymbolsAndKeepsChargeSigns)
{
    TestModel model;
    Atom& m = model.atom;
    EXPECT_EQ(m.make_atom("CL", 0, 0, 0), 1);
    EXPECT_EQ(m.get_atom_symbol(0), "Cl");
    EXPECT_EQ(m.get_atomnum(0), 17);
    EXPECT_EQ(m.make_atom("N+", 0, 0, 0), 2);
    EXPECT_EQ(m.get_atom_symbol(1), "N+");
    EXPECT_EQ(m.get_atomnum(1), 7);
    // The table's lone pair is found whichever case it is written in, and
    // keeps its symbol.
    EXPECT_EQ(m.make_atom("LP", 0, 0, 0), 3);
    EXPECT_EQ(m.get_atom_symbol(2), "LP");
    EXPECT_EQ(m.get_atomnum(2), 104);
    EXPECT_EQ(m.get_mmx_type(2), 20);
    EXPECT_EQ(m.make_atom("Lp", 0, 0, 0), 4);
    EXPECT_EQ(m.get_atom_symbol(3), "LP");
    // An unknown or empty symbol appends nothing: the count stays 4 and slot 4, the next free one,
    // is still blank. A caller sees the failure only by comparing the result with the count
    // before.
    EXPECT_EQ(m.make_atom("Xq", 0, 0, 0), 4);
    EXPECT_EQ(m.make_atom("", 0, 0, 0), 4);
    EXPECT_EQ(m.get_atomnum(4), 0);
    EXPECT_EQ(m.get_atom_symbol(4), "");
}

TEST(MakeTypedAtom, MmxTypeGivesTheOtherFieldsFromTheTable)
{
    struct Case {
        Field field;
        int working;
    };
    // MMX type 40 is MM3 50, MMFF94 37 and OPLS-AA 40.
    for (const Case& c : {Case{Field::MMX, 40}, Case{Field::MM3, 50}, Case{Field::MMFF94, 37}, Case{Field::OPLSAA, 40}, Case{Field::OPLSUA, 40}}) {
        TestModel model(c.field);
        Atom& m = model.atom;
        EXPECT_EQ(m.make_typed_atom(40, Field::MMX, 0, 0, 0, "N"), 1);
        SCOPED_TRACE(c.field);
        expect_types(types_of(m, 0), {40, 50, 37, 40, 0, c.working});
        EXPECT_EQ(m.get_atomnum(0), 7);
    }
    // Type 40 is the same number in MMX and OPLS-AA, so it cannot show which one becomes the
    // working type. Hydrogen can: its OPLS-AA column is 29, yet the working type stays the given
    // 5.
    TestModel model(Field::OPLSAA);
    model.atom.make_typed_atom(5, Field::MMX, 0, 0, 0, "H");
    expect_types(types_of(model.atom, 0), {5, 5, 5, 29, 0, 5});
}

TEST(MakeTypedAtom, MetalTypesCarryOverAndUnknownTypesGiveZeros)
{
    TestModel model(Field::MMFF94);
    Atom& m = model.atom;
    m.make_typed_atom(312, Field::MMX, 0, 0, 0, "Fe");
    expect_types(types_of(m, 0), {312, 312, 312, 312, 0, 312});
    // A fluoride ion has a row of its own; a type without one gives zeros.
    NoteCapture out;
    m.make_typed_atom(81, Field::MMX, 0, 0, 0, "F");
    m.make_typed_atom(69, Field::MMX, 0, 0, 0, "F");
    m.make_typed_atom(0, Field::MMX, 0, 0, 0, "F");
    EXPECT_EQ(out.text(), "MMX type 69 has no type in the other fields\nMMX type 0 has no type in the other fields\n");
    expect_types(types_of(m, 1), {81, 11, 89, 62, 0, 89});
    // The MMX column keeps the given 69, but the working type of an MMFF94 model comes from the
    // MMFF94 column, which is 0 here.
    expect_types(types_of(m, 2), {69, 0, 0, 0, 0, 0});
    expect_types(types_of(m, 3), {0, 0, 0, 0, 0, 0});
}

TEST(MakeTypedAtom, LonePairOnlyForMmxInput)
{
    TestModel model(Field::MMX);
    Atom& m = model.atom;
    m.nmolecule = 0;
    m.make_typed_atom(20, Field::MMX, 1, 0, 0, "LP");
    EXPECT_EQ(m.get_atomnum(0), 104);
    EXPECT_DOUBLE_EQ(m.get_atomwt(0), 0.0001);
    EXPECT_DOUBLE_EQ(m.get_radius(0), 0.3);
    EXPECT_EQ(m.get_molecule(0), 0);
    expect_types(types_of(m, 0), {20, 0, 0, 0, 0, 20});

    // Other fields look "LP" up in the element table, which knows no "Lp".
    NoteCapture out;
    m.make_typed_atom(20, Field::MMFF94, 1, 0, 0, "LP");
    // The note counts atoms from 1, so its atom 2 is the one at index 1. That atom is appended all
    // the same, without an element.
    EXPECT_EQ(out.text(), "No element is named LP; atom 2 of type 20 keeps no element\n");
    EXPECT_EQ(m.get_natom(), 2);
    EXPECT_EQ(m.get_atomnum(1), 0);
}

// make_atom would store "Cl" here. The element is still found, with its number and radius, so code
// that compares symbols must be ready for either spelling.
TEST(MakeTypedAtom, KeepsTheSymbolAsGiven)
{
    TestModel model(Field::MMX);
    Atom& m = model.atom;
    m.make_typed_atom(12, Field::MMX, 0, 0, 0, "CL");
    EXPECT_EQ(m.get_atom_symbol(0), "CL");
    EXPECT_EQ(m.get_atomnum(0), 17);
    EXPECT_DOUBLE_EQ(m.get_radius(0), 0.99);
}

// Unlike make_atom, this maker lets the count grow for an unknown symbol. Place, symbol and given
// type are kept, while atomic number, radius and molecule stay 0, although molecule 3 is open.
TEST(MakeTypedAtom, UnknownSymbolIsReportedAndStillAppendedAsEmptySlot)
{
    TestModel model(Field::MMX);
    Atom& m = model.atom;
    m.nmolecule = 3;
    NoteCapture out;
    EXPECT_EQ(m.make_typed_atom(1, Field::MMX, 1, 2, 3, "Qq"), 1);
    EXPECT_EQ(out.text(), "No element is named Qq; atom 1 of type 1 keeps no element\n");
    EXPECT_EQ(m.get_natom(), 1);
    EXPECT_EQ(m.get_atomnum(0), 0);
    EXPECT_EQ(m.get_atom_symbol(0), "Qq");
    EXPECT_EQ(m.get_molecule(0), 0);
    EXPECT_DOUBLE_EQ(m.get_radius(0), 0.0);
    EXPECT_EQ(m.get_coord(0), Eigen::Vector3d(1, 2, 3));
    EXPECT_EQ(m.get_mmx_type(0), 1);
}

TEST(MakeTypedAtom, OtherFieldsTakeTheElementDefaults)
{
    // The given type belongs to the field the model itself is set to, so in each case the working
    // type equals the given type.
    struct Case {
        int type;
        Field field;
        const char* symbol;
        Types want;
    };
    // Where the given MMFF94 type is in a pair, the MMX column comes from that pair and not from
    // the default: nitrogen 9 gives MMX 9, though the default for N is 8. The other columns of
    // that row are defaults: 8 for MM3, 90 for OPLS-AA and 9 for OPLSUA.
    const Case cases[] = {
        // MM3 input: the other four are the element's defaults.
        {7, Field::MM3, "O", {6, 7, 6, 96, 0, 7}},
        // MMFF94 32 pairs with MMX 6 first (not 66); MMFF94 200 is in no pair.
        {32, Field::MMFF94, "O", {6, 7, 32, 96, 0, 32}},
        {200, Field::MMFF94, "C", {1, 1, 200, 80, 7, 200}},
        {9, Field::MMFF94, "N", {9, 8, 9, 90, 9, 9}},
        // OPLS-AA and united-atom input.
        {81, Field::OPLSAA, "C", {1, 1, 1, 81, 7, 81}},
        {3, Field::OPLSUA, "N", {8, 8, 8, 90, 3, 3}},
        // A symbol without rows: 1, and 0 for the united-atom field.
        {5, Field::OPLSAA, "Xe", {1, 1, 1, 5, 0, 5}},
    };
    for (const Case& c : cases) {
        TestModel model(c.field);
        // Must come before make_typed_atom, which reads the defaults at the moment the atom is
        // made.
        store_atom_types(*model.parameters.atom_k);
        model.atom.make_typed_atom(c.type, c.field, 0, 0, 0, c.symbol);
        SCOPED_TRACE(std::to_string(c.type) + " " + c.symbol);
        expect_types(types_of(model.atom, 0), c.want);
    }
}

TEST(MakeTypedAtom, UnknownFieldKeepsTheTypeColumns)
{
    TestModel model(Field::MMFF94);
    Atom& m = model.atom;
    // Written to slot 0 before any atom exists. That 44 survives shows that appending does not
    // clear the type columns; with an unknown field only the working type is set.
    m.set_mm3_type(0, 44);
    m.make_typed_atom(17, Field::UNKNOWN, 0, 0, 0, "S");
    expect_types(types_of(m, 0), {0, 44, 0, 0, 0, 17});
}

TEST(SetAtomtype, WorkingTypeFollowsTheCurrentField)
{
    const std::pair<Field, int> cases[] = {{Field::MMX, 2},    {Field::MM3, 3},    {Field::MMFF94, 4},
                                           {Field::OPLSAA, 5}, {Field::OPLSUA, 99}, {Field::UNKNOWN, 99}};
    for (const auto& [field, working] : cases) {
        TestModel model(field);
        Atom& m = model.atom;
        // 99 is a marker that none of the new types uses. It remains under OPLSUA, although that
        // column does become 6, and under UNKNOWN, so set_atomtype leaves the working type alone
        // in both.
        m.set_type(0, 99);
        m.set_atomtype(0, 2, 3, 4, 5, 6);
        SCOPED_TRACE(field_code(field));
        expect_types(types_of(m, 0), {2, 3, 4, 5, 6, working});
    }
}

TEST(SetAtomdata, OverwritesTypesElementAndFlagsButNotBondsOrPlace)
{
    auto model = build_model({{"C", 1, 2, 3}, {"C", 2.5, 2, 3}}, {{0, 1, 1}});
    Atom& m = model->atom;
    // Types and flags are first given values other than 0, so that the zeros expected below prove
    // a reset. The columns of the other fields are cleared, not looked up for the new element.
    m.set_atomtype(0, 2, 2, 2, 3, 4);
    m.set_flags(0, PI_ATOM);
    m.set_atomdata(0, 6, 8, 15.9994, "O");
    EXPECT_EQ(m.get_atom_symbol(0), "O");
    expect_types(types_of(m, 0), {6, 0, 0, 0, 0, 6});
    EXPECT_EQ(m.get_atomnum(0), 8);
    EXPECT_DOUBLE_EQ(m.get_atomwt(0), 15.9994);
    // No radius is passed in; it follows from the new element, where carbon had 0.77.
    EXPECT_DOUBLE_EQ(m.get_radius(0), 0.66);
    EXPECT_EQ(m.get_flags(0), 0);
    EXPECT_EQ(m.bond_order(0, 1), 1);
    EXPECT_EQ(m.get_coord(0), Eigen::Vector3d(1, 2, 3));
}

// Deletion blanks slots without closing the gap: the count stays 8 and the atoms behind keep their
// indices. The hydrogens on the deleted atom go with it, while C1 keeps its own three and loses
// just its bond to C0.
TEST(DeleteAtom, BlanksTheAtomAndItsHydrogens)
{
    // Ethane: C0 with H2, H3, H4; C1 with H5, H6, H7.
    auto model = build_model({{"C", 0, 0, 0},
                              {"C", 1.5, 0, 0},
                              {"H", -0.4, 1, 0},
                              {"H", -0.4, -0.5, 0.9},
                              {"H", -0.4, -0.5, -0.9},
                              {"H", 1.9, 1, 0},
                              {"H", 1.9, -0.5, 0.9},
                              {"H", 1.9, -0.5, -0.9}},
                             {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}});
    Atom& m = model->atom;
    // Marks a hydrogen rather than the carbon, to show that the flags of atoms deleted along with
    // it are cleared too.
    m.set_flags(2, HBOND_MARK);
    m.delete_atom(0);
    EXPECT_EQ(m.get_natom(), 8);
    for (int i : {0, 2, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.get_atomnum(i), 0);
        EXPECT_EQ(m.get_type(i), 0);
        EXPECT_EQ(m.get_mmx_type(i), 0);
        EXPECT_EQ(m.get_flags(i), 0);
        EXPECT_EQ(m.get_coord(i), Eigen::Vector3d::Zero());
        EXPECT_EQ(m.count_attachments(i), 0);
    }
    EXPECT_EQ(m.get_mm3_type(0), 0);
    // A deleted hydrogen keeps its other columns until the model is packed.
    EXPECT_EQ(m.get_mm3_type(2), 5);
    EXPECT_EQ(m.count_attachments(1), 3);
    EXPECT_EQ(m.bond_order(1, 0), 0);
    EXPECT_EQ(m.get_atomnum(5), 1);
}

// A slot naming the deleted atom is emptied wherever it stands, also when
// the deleted atom's own slots do not name that atom back; alike when the
// atoms that name it were listed before a run of deletions.
TEST(DeleteAtom, EmptiesOneSidedReferencesToTheAtom)
{
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"O", 3, 0, 0}}, {{0, 1}});
        Atom& m = model->atom;
        // Slot 3 is filled while slots 0 to 2 of atom 2 are empty, so a search that stopped at the
        // first empty slot would miss it.
        m.set_iat(2, 3, 0);  // a reference to atom 0 that atom 0 does not return
        m.set_bo(2, 3, 2);
        // Entry i lists the atoms with a slot naming i: atom 0 is named by 1 and 2, atom 1 by 0,
        // and atom 2 by none, though it names 0 itself. The list has to be taken while those slots
        // are still filled, before the deletion.
        const std::vector<std::vector<int>> named_by = m.slot_namers();
        EXPECT_EQ(named_by, (std::vector<std::vector<int>>{{1, 2}, {0}, {}}));
        if (listed)
            m.delete_atom(0, named_by);
        else
            m.delete_atom(0);
        EXPECT_EQ(m.get_iat(2, 3), -1);
        EXPECT_EQ(m.get_bo(2, 3), 0);
        EXPECT_EQ(m.count_attachments(1), 0);
        m.generate_bonds();
        EXPECT_EQ(m.get_nbond(), 0);
    }
}

TEST(Coordinates, GetAndSetCoord)
{
    auto model = build_model({{"C", 1, 2, 3}});
    Atom& m = model->atom;
    EXPECT_EQ(m.get_coord(0), Eigen::Vector3d(1, 2, 3));
    m.set_coord(0, Eigen::Vector3d(-4, 5.5, 6));
    EXPECT_DOUBLE_EQ(m.get_x(0), -4);
    EXPECT_DOUBLE_EQ(m.get_y(0), 5.5);
    EXPECT_DOUBLE_EQ(m.get_z(0), 6);
}

TEST(Hadd, UnitedAtomFieldChangesNothing)
{
    auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}}, {{0, 1}}, Field::OPLSUA);
    Atom& m = model->atom;
    // 77 differs from the types the model gave the atom, so it shows whether hadd touched the
    // working types. Under the united-atom field it stays; after the switch to MMFF94 the same
    // call replaces it with the MMFF94 column.
    m.set_type(0, 77);
    m.hadd();
    EXPECT_EQ(m.get_natom(), 2);
    EXPECT_EQ(m.get_type(0), 77);

    model->forcefield.set_field(Field::MMFF94);
    m.hadd();
    EXPECT_EQ(m.get_type(0), m.get_mmff_type(0));
}
