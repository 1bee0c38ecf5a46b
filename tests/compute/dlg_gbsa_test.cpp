// The GB/SA dielectric dialog, offscreen: the fields show the stored values
// to three significant digits, "Accept" stores what they hold, "Cancel"
// stores nothing, and a value that is not a positive number is refused.

#include "compute/dlg_gbsa.h"

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "tests/support/message_recorder.h"
#include "tests/support/modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct GbsaDialog {
    GbsaDialog() : parameters(&forcefield), dialog(nullptr, &parameters)
    {
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        solvent = edits.value(0);
        internal = edits.value(1);
    }
    void click(const QString& text)
    {
        EXPECT_TRUE(click_button(&dialog, text)) << "no button " << text.toStdString();
    }

    ForceField forcefield;
    Parameters parameters;
    dlgGbsa dialog;
    QLineEdit* solvent = nullptr;
    QLineEdit* internal = nullptr;
};

}  // namespace

TEST(DlgGbsa, StartupValuesShowAs783And1)
{
    GbsaDialog d;
    ASSERT_NE(d.internal, nullptr);
    EXPECT_EQ(d.solvent->text(), "78.3");
    EXPECT_EQ(d.internal->text(), "1");
}

// Fields as the user leaves them, the button pressed, and what is stored.
TEST(DlgGbsa, ButtonsStoreTheFieldsOrNothing)
{
    struct Case {
        const char* solvent;
        const char* internal;
        const char* button;
        int result;
        double eps_solv;
        double eps_in;
    };
    const Case cases[] = {{nullptr, nullptr, "Accept", QDialog::Accepted, 78.3, 1.0},
                          {"4.81", " 2 ", "Accept", QDialog::Accepted, 4.81, 2.0},
                          {"2.0", nullptr, "Cancel", QDialog::Rejected, 78.3, 1.0}};
    for (const Case& c : cases) {
        GbsaDialog d;
        if (c.solvent)
            d.solvent->setText(c.solvent);
        if (c.internal)
            d.internal->setText(c.internal);
        d.click(c.button);
        EXPECT_EQ(d.dialog.result(), c.result) << c.button;
        EXPECT_EQ(d.parameters.get_eps_solv(), c.eps_solv) << c.button;
        EXPECT_EQ(d.parameters.get_eps_in(), c.eps_in) << c.button;
    }
}

// A stored value with more digits shows rounded to three, and "Accept"
// without editing stores the rounded value.
TEST(DlgGbsa, LongValueRoundsToThreeDigits)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    parameters.set_eps_solv(32.6129);
    parameters.set_eps_in(1.23456);
    dlgGbsa dialog(nullptr, &parameters);
    const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
    EXPECT_EQ(edits.value(0)->text(), "32.6");
    EXPECT_EQ(edits.value(1)->text(), "1.23");
    dialog.read_data();
    EXPECT_EQ(parameters.get_eps_solv(), 32.6);
    EXPECT_EQ(parameters.get_eps_in(), 1.23);
}

// A dielectric of 0 would make the solvation energy infinite: text that is
// no number, an empty field, 0 or a negative value is refused with a
// message, nothing is stored and the dialog stays open.
TEST(DlgGbsa, ValueThatIsNotAPositiveNumberIsRefused)
{
    for (const char* text : {"", "water", "0", "-4", "1e999"}) {
        GbsaDialog d;
        MessageRecorder boxes;
        d.internal->setText(text);
        d.solvent->setText("20");
        d.click("Accept");
        EXPECT_TRUE(boxes.saw_text("Both dielectric constants must be positive numbers.")) << text;
        EXPECT_EQ(d.dialog.result(), 0) << text;
        EXPECT_EQ(d.parameters.get_eps_solv(), 78.3) << text;
        EXPECT_EQ(d.parameters.get_eps_in(), 1.0) << text;
    }
}
