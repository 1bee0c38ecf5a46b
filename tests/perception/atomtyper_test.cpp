#include "forcefield/atom_k.h"
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

TEST(AtomTyper, MmxToOtherFromTheTable)
{
    struct Case {
        int mmx, mm3, mmff, opls;
    };
    const Case cases[] = {
        {1, 1, 1, 1},    {2, 2, 2, 10},   {5, 5, 5, 29},     {10, 10, 10, 53}, {20, 0, 0, 0},
        {22, 22, 22, 1}, {25, 25, 26, 66}, {34, 34, 0, 39},  {37, 37, 38, 0},  {38, 74, 16, 0},
        {40, 50, 37, 40}, {41, 39, 34, 41}, {42, 47, 32, 42}, {46, 70, 49, 46}, {47, 60, 25, 47},
        {48, 0, 0, 48},  {55, 0, 0, 0},   {56, 56, 20, 0},   {60, 200, 0, 0},  {63, 3, 3, 0},
        {66, 7, 32, 0},  {300, 300, 300, 300}, {312, 312, 312, 312}, {399, 399, 399, 399},
    };
    TestModel model;
    for (const Case& c : cases) {
        int mm3 = -9, mmff = -9, opls = -9, oplsua = -9;
        model.atom.atomtyper->mmx_to_other(c.mmx, &mm3, &mmff, &opls, &oplsua);
        EXPECT_EQ((std::array<int, 4>{mm3, mmff, opls, oplsua}),
                  (std::array<int, 4>{c.mm3, c.mmff, c.opls, 0}))
            << c.mmx;
    }
}

TEST(AtomTyper, MmxToOtherOutsideTheTableReportsAndGivesZeros)
{
    TestModel model;
    for (int mmx : {67, 81, 299, 400, 0, -1}) {
        int mm3 = -9, mmff = -9, opls = -9, oplsua = -9;
        testing::internal::CaptureStdout();
        model.atom.atomtyper->mmx_to_other(mmx, &mm3, &mmff, &opls, &oplsua);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error in mmx to other " + std::to_string(mmx) + "\n");
        EXPECT_EQ((std::array<int, 4>{mm3, mmff, opls, oplsua}), (std::array<int, 4>{}));
    }
}

TEST(AtomTyper, MmffToOtherTakesTheFirstPair)
{
    TestModel model;
    model.parameters.atom_k->make_atom_constant(3, "O", "", 8, 16.0, 2, 3, 2, 0);
    model.parameters.atom_k->save_parameters(1);
    const std::pair<int, int> cases[] = {{32, 6},  {9, 9},   {16, 16}, {0, 20},  {42, 10},
                                         {26, 25}, {75, 67}, {92, 84}, {103, 3}, {200, 3}};
    for (const auto& [mmff, mmx] : cases) {
        int got = -9, mm3 = -9, opls = -9, oplsua = -9;
        model.atom.atomtyper->mmff_to_other("O", mmff, &got, &mm3, &opls, &oplsua);
        EXPECT_EQ(got, mmx) << mmff;
        EXPECT_EQ(mm3, 1);
        EXPECT_EQ(opls, 1);
        EXPECT_EQ(oplsua, 0);
    }
}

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
    const std::pair<int, int> cases[] = {{1, 2}, {3, 3}, {7, 4}, {8, 6}, {9, 5}, {10, 99}};
    for (const auto& [field, working] : cases) {
        auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}}, {{0, 1}}, field);
        Atom& m = model->atom;
        for (int i = 0; i < 2; ++i) {
            m.set_atomtype(i, 2, 3, 4, 5, 6);
            m.set_type(i, 99);
        }
        m.atomtyper->set_atomtypes();
        EXPECT_EQ(m.get_type(0), working) << field;
        EXPECT_EQ(m.get_type(1), working) << field;
    }
}

TEST(AtomTyper, TypingPerceivesRings)
{
    auto model = build_model(std::vector<ModelAtom>(3, ModelAtom{"C", 0, 0, 0}),
                             {{0, 1}, {1, 2}, {2, 0}}, 3);
    Atom& m = model->atom;
    m.set_type(0, 0);
    m.atomtyper->type();
    EXPECT_EQ(m.get_flags(0), RING3);
    EXPECT_EQ(m.get_type(0), m.get_mm3_type(0));
}
