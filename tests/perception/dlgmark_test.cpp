/*
 * Drives two marking dialogs through their own widgets and checks what Apply or Close leaves
 * behind in the model. A test builds a small model, sets the selection, constructs a dialog on it,
 * clicks buttons by their visible text, and then reads back flags, coordination pairs, bond slots,
 * charges and the number of view updates. Model and view are declared before the dialog, so they
 * outlive it. The metal dialog clears the selection when it succeeds, so a second Apply needs a
 * new one.
 */
#include "perception/dlgmarkmetal.h"
#include "perception/dlgmarkpi.h"

#include "model/coordbonds.h"
#include "model/viewupdater.h"
#include "tests/perception/pi_fixtures.h"
#include "tests/support/message_recorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct CountingView : ViewUpdater {
    int updates = 0;
    void update_view() override { ++updates; }
};

// The caller names the button type, since it cannot be deduced. The text must match exactly and
// the first match wins; a missing button records a failure but lets the test run on.
template <typename Button>
void click(const QDialog& dialog, const char* text)
{
    for (Button* b : dialog.findChildren<Button*>()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text;
}

using Pairs = std::vector<std::pair<int, int>>;

// Keeps the list order and the order within a pair, so an expected value also fixes that the metal
// comes first.
Pairs coord_pairs(const Atom& m)
{
    Pairs pairs;
    for (int k = 0; k < m.coordbonds->get_ncoord(); ++k) {
        int a = 0, b = 0;
        m.coordbonds->get_coord_bond(k, &a, &b);
        pairs.push_back({a, b});
    }
    return pairs;
}

// The partners of atom i with their orders, slot by slot.
Pairs slots_of(const Atom& m, int i)
{
    Pairs filled;
    // Visits all slots rather than stopping at the first empty one, so a partner behind a gap is
    // still reported.
    for (int k = 0; k < MAXBOND; ++k) {
        if (m.get_iat(i, k) >= 0)
            filled.push_back({m.get_iat(i, k), m.get_bo(i, k)});
    }
    return filled;
}

// Iron (0, MMX 300) with three carbons (1-3), carbon 3 already bonded to it.
std::unique_ptr<TestModel> metal_model(Field field = Field::MMX)
{
    auto model = build_model({{"Fe", 0, 0, 0, 300}, {"C", 1, 0, 0}, {"C", 0, 1, 0}, {"C", 0, 0, 1}},
                             {{0, 3}}, field);
    return model;
}

void select(Atom& m, const std::vector<int>& atoms)
{
    // Clearing first makes a call replace the selection; order and repeats in the list are passed
    // on, which later tests rely on.
    m.clear_selatom();
    for (int i : atoms)
        m.add_selatom(i);
}

}

TEST(DlgMarkPi, ApplyActsByTheChosenModeAndCloses)
{
    struct Case {
        const char* radio;
        std::vector<int> selected;
        std::vector<int> want;
    };
    // Butadiene carbons 0-3 with hydrogens 4-9; hydrogen 9 carries an old mark.
    const Case cases[] = {
        {"Mark Selected Atoms", {1, 9, 3}, {1, 3, 9}},
        {"Mark All Pi Atoms", {}, {0, 1, 2, 3}},
        {"Pi only no Phenyl", {}, {0, 1, 2, 3}},
        {"Unmark all Pi Atoms", {1}, {}},
    };
    for (const Case& c : cases) {
        auto model = butadiene();
        Atom& m = model->atom;
        // Each case thus starts with the marks {9}. The first row must keep that mark and add 1
        // and 3, while the other three must remove it although 9 is not selected.
        m.set_flags(9, PI_ATOM | AROMATIC_ATOM);
        select(m, c.selected);
        CountingView view;
        dlgMarkPi dialog(nullptr, &m, &view, &model->parameters, &model->forcefield);
        dialog.init();
        dialog.show();
        click<QRadioButton>(dialog, c.radio);
        EXPECT_EQ(pi_marked(m), std::vector<int>{9}) << c.radio << ": a radio button changes nothing";
        click<QPushButton>(dialog, "Apply");
        EXPECT_EQ(pi_marked(m), c.want) << c.radio;
        // The aromatic bit was set beside the pi bit, so this fails if Apply overwrites the whole
        // flag word.
        EXPECT_TRUE(m.get_flags(9) & AROMATIC_ATOM) << c.radio;
        EXPECT_EQ(view.updates, 1) << c.radio;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.radio;
        EXPECT_FALSE(dialog.isVisible()) << c.radio;
        EXPECT_EQ(m.get_nselatom(), static_cast<int>(c.selected.size())) << c.radio;
    }
}

TEST(DlgMarkPi, MarkSelectedStartsPresetAndUnmarkWorksUnderAnyField)
{
    auto model = butadiene();
    Atom& m = model->atom;
    select(m, {0});
    CountingView view;
    {
        // Neither init() nor a radio click comes first, so Apply has to act on the mode the
        // constructor set up.
        dlgMarkPi dialog(nullptr, &m, &view, &model->parameters, &model->forcefield);
        click<QPushButton>(dialog, "Apply");
    }
    EXPECT_EQ(pi_marked(m), (std::vector<int>{0}));

    model->forcefield.set_field(Field::MMFF94);
    dlgMarkPi dialog(nullptr, &m, &view, &model->parameters, &model->forcefield);
    click<QRadioButton>(dialog, "Unmark all Pi Atoms");
    click<QPushButton>(dialog, "Apply");
    EXPECT_EQ(pi_marked(m), std::vector<int>{});
}

TEST(DlgMarkPi, CloseChangesNothing)
{
    auto model = butadiene();
    CountingView view;
    dlgMarkPi dialog(nullptr, &model->atom, &view, &model->parameters, &model->forcefield);
    dialog.show();
    click<QRadioButton>(dialog, "Mark All Pi Atoms");
    click<QPushButton>(dialog, "Close");
    EXPECT_EQ(pi_marked(model->atom), std::vector<int>{});
    EXPECT_EQ(view.updates, 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DlgMarkMetal, ApplyMarksCoordinatesChargesAndClearsTheSelection)
{
    struct Case {
        const char* radio;
        int bits;
    };
    const Case cases[] = {
        {"Saturated 18e", 0x18}, {"Low Spin", 0x78}, {"High Spin", 0x18},
        {"Square Planar", 0xB8}, {"> 18 electron", 0x28},
    };
    for (const Case& c : cases) {
        auto model = metal_model();
        Atom& m = model->atom;
        // The iron starts with an older metal bit and an unrelated one; the exact comparison below
        // demands that the row's bits replace the former and leave TYPE_FIXED standing.
        m.set_flags(0, METAL_E3 | TYPE_FIXED);
        select(m, {1, 0, 3});
        CountingView view;
        dlgMarkMetal dialog(nullptr, &m, &view);
        dialog.init();
        click<QRadioButton>(dialog, c.radio);
        dialog.findChild<QLineEdit*>()->setText("-2");
        click<QPushButton>(dialog, "Apply");

        EXPECT_EQ(m.get_flags(0), c.bits | TYPE_FIXED) << c.radio;
        EXPECT_EQ(coord_pairs(m), (Pairs{{0, 1}, {0, 3}})) << c.radio;
        // Carbon 3 was bonded before Apply, so it keeps the earlier slot with its order now 9, and
        // carbon 1 follows behind it although 1 was selected first.
        EXPECT_EQ(slots_of(m, 0), (Pairs{{3, 9}, {1, 9}})) << c.radio;
        EXPECT_EQ(slots_of(m, 1), (Pairs{{0, 9}})) << c.radio;
        EXPECT_EQ(slots_of(m, 3), (Pairs{{0, 9}})) << c.radio;
        EXPECT_TRUE(slots_of(m, 2).empty()) << c.radio;
        ASSERT_EQ(m.get_nuser_charge(), 1) << c.radio;
        EXPECT_EQ(m.get_user_charge(0).a, 0);
        EXPECT_EQ(m.get_user_charge(0).b, -2);
        EXPECT_EQ(m.get_nselatom(), 0) << c.radio;
        EXPECT_EQ(view.updates, 1) << c.radio;
    }
}

TEST(DlgMarkMetal, SecondApplyKeepsOneCoordinationPairPerLigand)
{
    auto model = metal_model();
    Atom& m = model->atom;
    CountingView view;
    dlgMarkMetal dialog(nullptr, &m, &view);
    select(m, {0, 1, 2});
    click<QPushButton>(dialog, "Apply");
    const Pairs once = coord_pairs(m);
    const Pairs filled = slots_of(m, 0);
    // The same ligands in another order, carbon 1 twice: neither pairs nor slots may differ from
    // the snapshots taken after the first Apply.
    select(m, {0, 2, 1, 1});
    click<QRadioButton>(dialog, "Low Spin");
    click<QPushButton>(dialog, "Apply");
    EXPECT_EQ(coord_pairs(m), once);
    EXPECT_EQ(once, (Pairs{{0, 1}, {0, 2}}));
    EXPECT_EQ(slots_of(m, 0), filled);
    EXPECT_EQ(m.get_flags(0), 0x78);
}

TEST(DlgMarkMetal, MetalIsNeverItsOwnLigandUnderMmff)
{
    auto model = metal_model(Field::MMFF94);
    Atom& m = model->atom;
    m.set_type(0, 87);  // an MMFF94 ion type, below 300
    select(m, {0, 1});
    CountingView view;
    dlgMarkMetal dialog(nullptr, &m, &view);
    click<QPushButton>(dialog, "Apply");
    EXPECT_EQ(coord_pairs(m), (Pairs{{0, 1}}));
    for (const auto& [partner, order] : slots_of(m, 0))
        EXPECT_NE(partner, 0) << order;
}

TEST(DlgMarkMetal, OnlyTheFirstMetalIsMarkedUnderMmx)
{
    auto model = metal_model();
    Atom& m = model->atom;
    // make_typed_atom counts from 1, hence the subtraction. Cobalt has the higher index but
    // precedes iron in the selection, so selection order decides which metal is marked.
    const int second = m.make_typed_atom(301, Field::MMX, 2, 2, 2, "Co") - 1;
    select(m, {1, second, 0});
    CountingView view;
    dlgMarkMetal dialog(nullptr, &m, &view);
    click<QPushButton>(dialog, "Apply");
    EXPECT_EQ(m.get_flags(second), METAL_MARK | METAL_E1);
    EXPECT_EQ(m.get_flags(0), 0);
    EXPECT_EQ(coord_pairs(m), (Pairs{{second, 1}}));
}

TEST(DlgMarkMetal, NoMetalShowsTheMessageAndChangesNothing)
{
    auto model = metal_model();
    Atom& m = model->atom;
    select(m, {1, 2});
    MessageRecorder recorder;
    CountingView view;
    dlgMarkMetal dialog(nullptr, &m, &view);
    click<QPushButton>(dialog, "Apply");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "Mark Metal");
    EXPECT_EQ(recorder.messages[0].text, "No Metal Atom found!");
    EXPECT_EQ(recorder.messages[0].kind, MSG_INFORMATION);
    // A refused Apply keeps the selection, whereas a successful one empties it.
    EXPECT_EQ(m.get_nselatom(), 2);
    EXPECT_EQ(m.coordbonds->get_ncoord(), 0);
    EXPECT_EQ(view.updates, 0);
}

TEST(DlgMarkMetal, ChargeBoxOnlyRecordsNonZeroIntegers)
{
    for (const char* text : {"", "0", "two", "3"}) {
        auto model = metal_model();
        Atom& m = model->atom;
        select(m, {0});
        CountingView view;
        dlgMarkMetal dialog(nullptr, &m, &view);
        dialog.findChild<QLineEdit*>()->setText(text);
        click<QPushButton>(dialog, "Apply");
        // Wrapped in std::string because comparing two const char pointers would compare
        // addresses. An empty, zero or non-numeric box must leave no charge entry.
        const int want = std::string(text) == "3" ? 1 : 0;
        EXPECT_EQ(m.get_nuser_charge(), want) << text;
    }
}

TEST(DlgMarkMetal, InitShowsTheFirstSelectedSymbol)
{
    auto model = metal_model();
    Atom& m = model->atom;
    select(m, {2, 0});
    // No Apply follows, so no view is needed. Carbon 2 comes before the iron in the selection,
    // which makes the expected label "C" rather than "Fe".
    dlgMarkMetal dialog(nullptr, &m, nullptr);
    dialog.init();
    bool found = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        found = found || label->text() == "C";
    EXPECT_TRUE(found);
}
