/*
 * Covers the dialog for the numeric limits and checks of a search. Its fields are filled from the
 * Vorn when it is made, and get_options() reads them back, member by member, and accepts the
 * dialog. The check boxes and set_defaults() write to the Vorn directly, so rejecting the dialog
 * does not undo them.
 */
#include "confsearch/dlgvornoptions.h"
#include "tests/confsearch/vorn_kit.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>

namespace {

// The model is declared before the dialog because the dialog is given the address of its Vorn; it
// is built first and destroyed last.
struct OptionsCase {
    OptionsCase() : model(carbon_chain(4)), dialog(nullptr, &model.vorn) {}
    VornModel model;
    dlgVornOptions dialog;
};

}  // namespace

TEST(SearchOptions, ShowsTheSearchSettings)
{
    OptionsCase c;
    EXPECT_EQ(c.dialog.field(0)->text(), "300");
    EXPECT_EQ(c.dialog.field(1)->text(), "0.25");
    EXPECT_EQ(c.dialog.field(6)->text(), "50000");
    EXPECT_TRUE(c.dialog.chirality_box()->isChecked());
}

// All bounds are exclusive; a refused field keeps its member silently.
TEST(SearchOptions, BoundsOfTheFields)
{
    // A refused text is recognised by expected being the starting value of that member.
    struct Row {
        int field;
        const char* text;
        double expected;
    };
    // For field 1 the limits are 0.1 and 5: both are refused and leave 0.25, while 4.99 is stored.
    // Field 4 takes a negative number, field 3 does not.
    const std::vector<Row> table = {{0, "0.5", 300.0},  {0, "0.51", 0.51}, {1, "5", 0.25},     {1, "0.1", 0.25},
                                    {1, "4.99", 4.99},  {2, "5", 0.1},     {2, "0.002", 0.002}, {5, "10000", 20},
                                    {5, "9999", 9999},  {6, "0", 50000},   {6, "", 50000},     {3, "-2", 5},
                                    {4, "-3", -3},      {4, "x", 0}};
    for (const Row& row : table) {
        // A new case for each row keeps an earlier stored value from passing as the starting one.
        OptionsCase c;
        c.dialog.field(row.field)->setText(row.text);
        c.dialog.get_options();
        const Vorn& v = c.model.vorn;
        // The order here must follow the field numbers, since row.field indexes this array.
        const double stored[] = {v.boltzmann_temp, v.rms_cut, v.ecut, double(v.emin_found),
                                 double(v.dup_found), double(v.min_minim), double(v.max_minim)};
        EXPECT_DOUBLE_EQ(stored[row.field], row.expected) << row.field << " " << row.text;
        EXPECT_EQ(c.dialog.result(), QDialog::Accepted);
    }
}

// "Defaults" stores at once (Escape afterwards keeps them); its values are
// not the starting values.
TEST(SearchOptions, DefaultsAndChecks)
{
    OptionsCase c;
    Vorn& v = c.model.vorn;
    c.dialog.chirality_box()->click();
    EXPECT_FALSE(v.check_chirality);
    c.dialog.chirality_box()->click();
    EXPECT_TRUE(v.check_chirality);
    // Unchecked first, so that the defaults have something to turn back on.
    c.dialog.double_bond_box()->click();
    EXPECT_FALSE(v.check_double_bond);
    c.dialog.set_defaults();
    c.dialog.reject();
    EXPECT_TRUE(v.check_double_bond);
    EXPECT_TRUE(c.dialog.double_bond_box()->isChecked());
    // The search starts with 50000 here and with 20 for min_minim, so 10000 and 50 can only come
    // from the defaults.
    EXPECT_EQ(v.max_minim, 10000);
    EXPECT_EQ(v.min_minim, 50);
    EXPECT_EQ(v.dup_found, 50);
    EXPECT_EQ(c.dialog.field(6)->text(), "10000");
}
