/*
 * Checks AtomTyper's conversions between the MMX, MM3, MMFF94 and OPLS fields, and how a typing
 * run sets the type an atom works with. Conversions from MMX and MMFF94 are compared with tables;
 * those from the other fields give element defaults, looked up in atom-type rows that the tests
 * store in Atom_k beforehand. Results come back through pointers, and the outputs start at values
 * no case expects, so one that is never written fails. The last two tests run the typer on built
 * molecules instead.
 */
#include "forcefield/atom_k.h"
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/support/model_builder.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>

TEST(AtomTyper, MmxToOtherFollowsTheTableRowByRow)
{
    // MM3, MMFF94 and OPLS-AA of every MMX type from 1 to 66, the added types,
    // then metals.
    struct Case {
        int mmx, mm3, mmff, opls;
    };
    // A row of zeros is a valid answer for a known type, as for MMX 20. Types 300 to 399 map to
    // themselves in all three fields, sampled here at both ends and at 312.
    const Case cases[] = {
        {1, 1, 1, 1},     {2, 2, 2, 10},    {3, 3, 3, 5},     {4, 4, 4, 24},    {5, 5, 5, 29},
        {6, 6, 6, 47},    {7, 7, 7, 49},    {8, 8, 8, 53},    {9, 9, 9, 55},    {10, 10, 10, 53},
        {11, 11, 11, 62}, {12, 12, 12, 63}, {13, 13, 13, 64}, {14, 14, 14, 65}, {15, 15, 15, 68},
        {16, 16, 16, 68}, {17, 17, 17, 68}, {18, 18, 18, 68}, {19, 19, 19, 88}, {20, 0, 0, 0},
        {21, 21, 21, 36}, {22, 22, 22, 1},  {23, 23, 23, 32}, {24, 24, 24, 46}, {25, 25, 26, 66},
        {26, 26, 105, 26}, {27, 27, 106, 27}, {28, 28, 28, 27}, {29, 29, 108, 10}, {30, 30, 109, 73},
        {31, 31, 0, 31},  {32, 32, 104, 32}, {33, 33, 0, 33}, {34, 34, 114, 39}, {35, 35, 0, 35},
        {36, 36, 107, 36}, {37, 37, 38, 60}, {38, 74, 16, 69}, {39, 0, 0, 0},   {40, 50, 37, 40},
        {41, 39, 34, 56}, {42, 47, 32, 52}, {43, 0, 0, 0},    {44, 0, 0, 44},   {45, 0, 0, 0},
        {46, 70, 49, 89}, {47, 60, 25, 47}, {48, 1, 110, 74}, {49, 0, 0, 0},    {50, 0, 0, 0},
        {51, 0, 0, 0},    {52, 0, 0, 0},    {53, 0, 0, 0},    {54, 0, 0, 0},    {55, 0, 0, 0},
        {56, 56, 20, 1},  {57, 57, 30, 10}, {58, 0, 0, 58},   {59, 0, 0, 0},    {60, 200, 0, 0},
        {61, 2, 2, 10},   {62, 4, 4, 24},   {63, 3, 3, 5},    {64, 0, 0, 0},    {65, 0, 0, 0},
        {66, 7, 32, 50},
        // The types above the table that the typers give.
        {67, 25, 75, 67}, {68, 10, 61, 53}, {70, 5, 5, 29},   {74, 12, 12, 63}, {77, 9, 62, 53},
        {79, 163, 49, 89}, {81, 11, 89, 62}, {82, 12, 90, 63}, {83, 13, 91, 64}, {84, 14, 103, 65},
        {85, 4, 60, 24},
        {300, 300, 300, 300}, {312, 312, 312, 312}, {399, 399, 399, 399},
    };
    TestModel model;
    for (const Case& c : cases) {
        int mm3 = -9, mmff = -9, opls = -9, oplsua = -9;
        model.atom.atomtyper->mmx_to_other(c.mmx, &mm3, &mmff, &opls, &oplsua);
        // The fourth value is the united-atom output, which is 0 in every row.
        EXPECT_EQ((std::array<int, 4>{mm3, mmff, opls, oplsua}),
                  (std::array<int, 4>{c.mm3, c.mmff, c.opls, 0}))
            << c.mmx;
    }
}

TEST(AtomTyper, MmxToOtherOutsideTheTableReportsAndGivesZeros)
{
    TestModel model;
    // 69 is a gap between listed types, 86 lies just past the added ones, 299 and 400 sit on
    // either side of the metals, and 0 and -1 lie below the first type.
    for (int mmx : {69, 86, 299, 400, 0, -1}) {
        int mm3 = -9, mmff = -9, opls = -9, oplsua = -9;
        // Made anew for each type and before the call, so the text compared is the note of that
        // one call.
        NoteCapture captured;
        model.atom.atomtyper->mmx_to_other(mmx, &mm3, &mmff, &opls, &oplsua);
        EXPECT_EQ(captured.text(),
                  "MMX type " + std::to_string(mmx) + " has no type in the other fields\n");
        // The empty initialiser gives four zeros, so the outputs must be overwritten even when the
        // lookup fails.
        EXPECT_EQ((std::array<int, 4>{mm3, mmff, opls, oplsua}), (std::array<int, 4>{}));
    }
}

TEST(AtomTyper, MmffToOtherTakesTheFirstPair)
{
    TestModel model;
    // Makes the stored MMX default of oxygen 3, distinct from the fallback 1. An MMFF94 type that
    // no pair holds, such as 200, must then return 3.
    model.parameters.atom_k->make_atom_constant(3, "O", "", 8, 16.0, 2, 3, 2, 0);
    model.parameters.atom_k->save_parameters(Field::MMX);
    // Going back does not invert mmx_to_other: MMX 42 and 66 both convert to MMFF94 32, but 32
    // returns as 6, the MMX type of its first pair.
    const std::pair<int, int> cases[] = {{32, 6},  {9, 9},   {16, 16}, {0, 20},  {42, 10},
                                         {26, 25}, {75, 67}, {92, 84}, {103, 3}, {200, 3}};
    for (const auto& [mmff, mmx] : cases) {
        int got = -9, mm3 = -9, opls = -9, oplsua = -9;
        model.atom.atomtyper->mmff_to_other("O", mmff, &got, &mm3, &opls, &oplsua);
        EXPECT_EQ(got, mmx) << mmff;
        // A matching pair supplies the MMX type only. The other fields have no stored oxygen row
        // here, so they give their fallbacks, 1 and, for united atom, 0.
        EXPECT_EQ(mm3, 1);
        EXPECT_EQ(opls, 1);
        EXPECT_EQ(oplsua, 0);
    }
}

TEST(AtomTyper, MmffToOtherFollowsThePairTableRowByRow)
{
    // Every MMFF94 type of the pair table with the MMX type of its first pair.
    const std::pair<int, int> cases[] = {
        {1, 1},    {2, 2},    {3, 3},    {4, 4},    {5, 5},    {6, 6},    {7, 7},    {8, 8},
        {9, 9},    {42, 10},  {11, 11},  {12, 12},  {13, 13},  {14, 14},  {15, 15},  {16, 16},
        {17, 17},  {18, 18},  {19, 19},  {0, 20},   {21, 21},  {22, 22},  {23, 23},  {24, 24},
        {26, 25},  {105, 26}, {106, 27}, {29, 28},  {108, 29}, {109, 30}, {107, 36}, {37, 40},
        {34, 41},  {32, 6},   {49, 46},  {25, 47},  {110, 48}, {20, 56},  {30, 57},  {102, 63},
        {75, 67},  {61, 68},  {76, 77},  {89, 81},  {90, 82},  {91, 83},  {92, 84},
    };
    // No nitrogen row is stored, so a lost pair would return the fallback 1. That fails every row
    // except MMFF94 1, whose expected type is 1 as well.
    TestModel model;
    for (const auto& [mmff, mmx] : cases) {
        int got = -9, mm3 = -9, opls = -9, oplsua = -9;
        model.atom.atomtyper->mmff_to_other("N", mmff, &got, &mm3, &opls, &oplsua);
        EXPECT_EQ(got, mmx) << mmff;
    }
}

namespace {
// One stored atom-type row per field for oxygen (and a later second one,
// which never wins), none for any other element.
void store_oxygen_rows(Atom_k& atom_k)
{
    // The five types differ, so an answer taken from the wrong field's rows shows.
    const std::pair<Field, int> rows[] = {
        {Field::MMX, 6}, {Field::MM3, 7}, {Field::MMFF94, 35}, {Field::OPLSAA, 44}, {Field::OPLSUA, 11}};
    for (const auto& [code, type] : rows) {
        // Empties the working rows before the next field is filled, so rows of one field are not
        // saved under another. Sets already saved survive it.
        atom_k.clear();
        atom_k.make_atom_constant(type, "O", "", 8, 16.0, 2, type, 2, 0);
        // For MMX this row holds 7 against the first row's 6, so a lookup that took the last match
        // would fail.
        atom_k.make_atom_constant(type + 1, "O", "", 8, 16.0, 1, type, 2, 0);
        atom_k.save_parameters(code);
    }
    // With the working rows gone, the tests below can be answered only from the saved sets.
    atom_k.clear();
}
}  // namespace

TEST(AtomTyper, GenericTypesComeFromTheFirstStoredRowOfTheElement)
{
    TestModel model;
    store_oxygen_rows(*model.parameters.atom_k);
    AtomTyper& typer = *model.atom.atomtyper;
    EXPECT_EQ((std::array<int, 5>{typer.get_generic_mmx("O"), typer.get_generic_mm3("O"),
                                  typer.get_generic_mmff("O"), typer.get_generic_opls("O"),
                                  typer.get_generic_oplsua("O")}),
              (std::array<int, 5>{6, 7, 35, 44, 11}));
    // No row: 1, and 0 for OPLS united atom; symbols compare exactly.
    EXPECT_EQ((std::array<int, 5>{typer.get_generic_mmx("o"), typer.get_generic_mm3("Xx"),
                                  typer.get_generic_mmff("Xx"), typer.get_generic_opls("Xx"),
                                  typer.get_generic_oplsua("Xx")}),
              (std::array<int, 5>{1, 1, 1, 1, 0}));
}

TEST(AtomTyper, TypesOfOtherFieldsGiveTheElementDefaults)
{
    TestModel model;
    store_oxygen_rows(*model.parameters.atom_k);
    AtomTyper& typer = *model.atom.atomtyper;
    int a = -9, b = -9, c = -9, d = -9;
    // These three conversions take no type number, just the symbol. The outputs are the remaining
    // fields in the order MMX, MM3, MMFF94, OPLS-AA, OPLS united atom: from MM3 they are 6, 35, 44
    // and 11, without its own 7.
    typer.mm3_to_other("O", &a, &b, &c, &d);
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{6, 35, 44, 11}));
    typer.opls_to_other("O", &a, &b, &c, &d);
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{6, 7, 35, 11}));
    typer.oplsua_to_other("O", &a, &b, &c, &d);
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{6, 7, 35, 44}));
    // An MMFF94 type that no pair holds: the defaults of all four.
    typer.mmff_to_other("O", 200, &a, &b, &c, &d);
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{6, 7, 44, 11}));
    typer.mmff_to_other("C", 200, &a, &b, &c, &d);
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{1, 1, 1, 0}));
}

// Symbol and charge must both match exactly, so "CL" and a charge of -2 on oxygen are not found. A
// failed lookup sets both outputs to -1. A carbon ion is found but still has -1 for MMFF94, so a
// true result does not promise a type in both fields.
TEST(AtomTyper, ChargedAtomTypes)
{
    struct Case {
        const char* symbol;
        int charge;
        bool found;
        int mmx, mmff;
    };
    const Case cases[] = {
        {"C", 1, true, 30, -1},   {"C", -1, true, 48, -1},  {"N", 1, true, 41, 34},
        {"N", -1, true, 77, 76},  {"O", 1, true, 46, 49},   {"O", -1, true, 42, 32},
        {"F", -1, true, 81, 89},  {"Cl", -1, true, 82, 90}, {"Br", -1, true, 83, 91},
        {"I", -1, true, 84, 103}, {"Na", 1, false, -1, -1}, {"N", 0, false, -1, -1},
        {"O", -2, false, -1, -1}, {"CL", -1, false, -1, -1}, {"F", 1, false, -1, -1},
    };
    TestModel model;
    for (const Case& c : cases) {
        int mmx = 0, mmff = 0;
        EXPECT_EQ(model.atom.atomtyper->get_charge_type(c.symbol, c.charge, &mmx, &mmff), c.found)
            << c.symbol << c.charge;
        EXPECT_EQ(mmx, c.mmx) << c.symbol << c.charge;
        EXPECT_EQ(mmff, c.mmff) << c.symbol << c.charge;
    }
}

TEST(AtomTyper, WorkingTypeIsTheCurrentFieldsColumn)
{
    // Each field expects its own number from the columns set below. UNKNOWN has no column, so the
    // working type must stay at the 99 it started with.
    const std::pair<Field, int> cases[] = {{Field::MMX, 2},    {Field::MM3, 3},    {Field::MMFF94, 4},
                                           {Field::OPLSUA, 6}, {Field::OPLSAA, 5}, {Field::UNKNOWN, 99}};
    for (const auto& [field, working] : cases) {
        auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}}, {{0, 1}}, field);
        Atom& m = model->atom;
        for (int i = 0; i < 2; ++i) {
            m.set_atomtype(i, 2, 3, 4, 5, 6);
            // 99 is in none of the five columns, so a known field passes only if set_atomtypes
            // replaces it.
            m.set_type(i, 99);
        }
        m.atomtyper->set_atomtypes();
        EXPECT_EQ(m.get_type(0), working) << field;
        EXPECT_EQ(m.get_type(1), working) << field;
    }
}

TEST(AtomTyper, TypingPerceivesRings)
{
    // All three atoms lie at the same point, so the ring can be found from the bonds alone.
    auto model = build_model(std::vector<ModelAtom>(3, ModelAtom{"C", 0, 0, 0}),
                             {{0, 1}, {1, 2}, {2, 0}}, Field::MM3);
    Atom& m = model->atom;
    // Clears the working type, which type() must then fill from the MM3 column.
    m.set_type(0, 0);
    m.atomtyper->type();
    // Compares the whole flag word, so any flag besides RING3 fails too.
    EXPECT_EQ(m.get_flags(0), RING3);
    EXPECT_EQ(m.get_type(0), m.get_mm3_type(0));
}
