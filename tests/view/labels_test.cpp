/*
 * Checks which atoms are labelled, what the labels say and how they are drawn. The view holds a
 * label style, a selection code and lists of chosen symbols and numbers; DialogLabels edits these
 * through its combo box, key list, value list and text field. Some tests set the view directly,
 * while others work the dialog's widgets and then read the view. Nearly all share nine atoms with
 * mixed symbols and types, and the last ones search drawn frames for text pixels.
 */
#include "model/atom.h"
#include "tests/view/view_harness.h"
#include "view/dialoglabels.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Nine atoms: symbols C C H O "" N C H H, current types 5 1 5 7 0 8 1 5 5.
std::vector<ModelAtom> nine_atoms()
{
    return {{"C", 0, 0, 0},   {"C", 1.5, 0, 0}, {"H", 2, 1, 0},   {"O", -1, 1, 0}, {"C", 0, 2, 0},
            {"N", 1, 2, 0},   {"C", 2, 2, 0},   {"H", 3, 2, 0},   {"H", 3, 0, 0}};
}

void type_nine(Atom& m)
{
    const int types[] = {5, 1, 5, 7, 0, 8, 1, 5, 5};
    for (int i = 0; i < 9; ++i)
        m.set_type(i, types[i]);
    // Atom 4 is built as carbon and then loses its symbol, which provides the empty value that the
    // name tests look for. Its type 0 serves the same purpose for the type tests.
    m.set_atom_symbol(4, "");
}

bool has_color(const QImage& image, const QRect& box, const QColor& c)
{
    // Bottom and right are the last pixels inside a QRect, so both limits are inclusive. The
    // colour must match exactly: one fully coloured text pixel is enough, but blended edge pixels
    // do not count. The box has to lie within the image.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixelColor(x, y) == c)
                return true;
    return false;
}

QRect around(QPoint p, int half)
{
    // The extra 1 is the centre pixel: half = 30 gives a square of 61 by 61 pixels with p in the
    // middle.
    return {p.x() - half, p.y() - half, 2 * half + 1, 2 * half + 1};
}
}  // namespace

TEST(Labels, SelectionCodesPickTheirAtoms)
{
    ViewHarness h(nine_atoms());
    type_nine(h.model->atom);
    struct Case {
        int code;
        std::vector<std::string> symbols;
        std::vector<int> items;
        std::vector<int> atoms;
    };
    // Codes 1 to 4 compare symbol, type, atomic number and atom number. Case matters, as "c" finds
    // no carbon. Under code 4 the numbers start at 0, so 9 is past the last of nine atoms and is
    // ignored. Codes 5 and 6 need no values, and the unknown code 7 picks nothing.
    const Case cases[] = {
        {0, {}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {1, {"C", "O"}, {}, {0, 1, 3, 6}},
        {1, {"c"}, {}, {}},
        {2, {}, {5, 8}, {0, 2, 5, 7, 8}},
        {3, {}, {1}, {2, 7, 8}},
        {4, {}, {4, 8, 9}, {4, 8}},
        {5, {}, {}, {0}},
        {6, {}, {}, {0}},
        {7, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Added values pile up in the view, so the lists are emptied before the next case.
        h.view->clear_selections();
        h.view->set_labelSelect(c.code);
        for (const std::string& s : c.symbols)
            h.view->add_selString(s);
        for (int v : c.items)
            h.view->add_selItem(v);
        EXPECT_EQ(h.view->labelled_atoms(), c.atoms) << "code " << c.code;
    }
    // With 205 atoms the last multiples of 10 and of 100 are both 200. Counting starts at atom 0,
    // which gives 21 and 3 atoms.
    ViewHarness many(carbon_atoms(205));
    many.view->set_labelSelect(5);
    EXPECT_EQ(many.view->labelled_atoms(), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90,
                                                            100, 110, 120, 130, 140, 150, 160, 170,
                                                            180, 190, 200}));
    many.view->set_labelSelect(6);
    EXPECT_EQ(many.view->labelled_atoms(), (std::vector<int>{0, 100, 200}));
}

TEST(Labels, ReadValueTakesEachValueThatASpaceFollows)
{
    ViewHarness h(nine_atoms());
    type_nine(h.model->atom);
    h.view->set_labelStyle(2);
    DialogLabels dialog(nullptr, h.view.get());
    struct Case {
        int key;
        const char* text;
        std::vector<int> atoms;
    };
    // In "type 5 1" the 1 has no space after it and is not taken yet. The word abc counts as 0 and
    // so finds atom 4. The double space in "name  C " encloses an empty value, which finds atom 4
    // by its missing symbol.
    const Case cases[] = {
        {2, "type 5 1", {0, 2, 7, 8}},
        {2, "type 5 1 ", {0, 1, 2, 6, 7, 8}},
        {2, "type 5 abc ", {0, 2, 4, 7, 8}},
        {1, "name  C ", {0, 1, 4, 6}},
        {1, "name C", {}},
        {1, "name O N ", {3, 5}},
        {3, "number 8 ", {3}},
        {4, "serial 4 ", {4}},
    };
    for (const Case& c : cases) {
        // Qt signals a row change only when the row differs. Going through row 0 makes the key
        // take effect again even when two cases in a row use the same one.
        dialog.get_key_list()->setCurrentRow(0);
        dialog.get_key_list()->setCurrentRow(c.key);
        dialog.get_select_edit()->setText(c.text);
        EXPECT_EQ(h.view->get_labelSelect(), c.key) << c.text;
        EXPECT_EQ(h.view->labelled_atoms(), c.atoms) << c.text;
    }
    // Values are only ever added: taking one out of the text keeps it chosen.
    dialog.get_select_edit()->setText("serial 4 5 ");
    dialog.get_select_edit()->setText("serial 5 ");
    EXPECT_EQ(h.view->labelled_atoms(), (std::vector<int>{4, 5}));
}

TEST(Labels, DialogListsKindsAndKeysAndLeavesTheSelectionOnOpening)
{
    ViewHarness h(nine_atoms());
    type_nine(h.model->atom);
    // A selection is made before the dialog exists. The field shows "all" once it opens, yet atom
    // 3 must still be the only one labelled.
    h.view->set_labelSelect(4);
    h.view->add_selItem(3);
    DialogLabels dialog(nullptr, h.view.get());
    EXPECT_EQ(dialog.windowTitle(), "Labels");
    EXPECT_FALSE(dialog.isModal());
    const QStringList kinds = {"Bonds",      "Atom  Symbols", "Atom Numbers(0 to n-1)",
                               "Atom  Numbers(1 to n)", "Atom Types", "MMX Types",
                               "MM3 Types",  "MMFF Types",    "OPLS Types",
                               "UA Types",   "Charge",        "Molecule Number",
                               "Molecule Color", "Strain"};
    // The position in this box is the label style number, so the order matters as much as the
    // texts. ASSERT stops the test before a missing entry could be read.
    ASSERT_EQ(dialog.get_type_combo()->count(), kinds.size());
    for (int k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(dialog.get_type_combo()->itemText(k), kinds[k]);
    const QStringList keys = {"all",           "name",       "type",       "atomic_number",
                              "serial_number", "every_10th", "every_100th"};
    ASSERT_EQ(dialog.get_key_list()->count(), keys.size());
    for (int k = 0; k < keys.size(); ++k)
        EXPECT_EQ(dialog.get_key_list()->item(k)->text(), keys[k]);
    EXPECT_EQ(dialog.get_type_combo()->currentIndex(), 0);
    EXPECT_EQ(dialog.get_select_edit()->text(), "all");
    EXPECT_EQ(dialog.get_value_list()->count(), 0);
    EXPECT_EQ(h.view->get_labelStyle(), 0);
    EXPECT_EQ(h.view->labelled_atoms(), std::vector<int>{3});

    // A style that is already set must appear in a new dialog; opening one must not put it back to
    // 0.
    h.view->set_labelStyle(3);
    DialogLabels second(nullptr, h.view.get());
    EXPECT_EQ(second.get_type_combo()->currentIndex(), 3);
    EXPECT_EQ(h.view->labelled_atoms(), std::vector<int>{3});
}

TEST(Labels, KeysAreIgnoredForKindsWithoutPerAtomText)
{
    // For these four kinds a click on a key must leave the code, the values and the text field as
    // they were, so atom 2 stays selected.
    for (int kind : {0, 11, 12, 13}) {
        ViewHarness h(nine_atoms());
        DialogLabels dialog(nullptr, h.view.get());
        dialog.get_type_combo()->setCurrentIndex(kind);
        h.view->set_labelSelect(4);
        h.view->add_selItem(2);
        dialog.get_key_list()->setCurrentRow(1);
        EXPECT_EQ(h.view->get_labelStyle(), kind);
        EXPECT_EQ(h.view->get_labelSelect(), 4) << kind;
        EXPECT_EQ(dialog.get_select_edit()->text(), "all") << kind;
        EXPECT_EQ(h.view->labelled_atoms(), std::vector<int>{2}) << kind;
    }
}

TEST(Labels, ChosenValuesJoinTheFieldEachFollowedByASpace)
{
    ViewHarness h(nine_atoms());
    type_nine(h.model->atom);
    DialogLabels dialog(nullptr, h.view.get());
    dialog.get_type_combo()->setCurrentIndex(1);
    dialog.get_key_list()->setCurrentRow(1);
    EXPECT_EQ(dialog.get_select_edit()->text(), "name ");
    EXPECT_TRUE(h.view->labelled_atoms().empty()) << "no symbol chosen yet";
    QStringList offered;
    for (int k = 0; k < dialog.get_value_list()->count(); ++k)
        offered << dialog.get_value_list()->item(k)->text();
    // Values come in the order in which the atoms first show them, without repeats. The empty
    // symbol of atom 4 is offered as well.
    EXPECT_EQ(offered, (QStringList{"C", "H", "O", "", "N"}));
    dialog.get_value_list()->setCurrentRow(0);
    // The second choice is added to the first and does not replace it. Carbon gives atoms 0, 1 and
    // 6, hydrogen 2, 7 and 8; atom 4 is missing because it has no symbol.
    dialog.get_value_list()->setCurrentRow(1);
    EXPECT_EQ(dialog.get_select_edit()->text(), "name C H ");
    EXPECT_EQ(h.view->labelled_atoms(), (std::vector<int>{0, 1, 2, 6, 7, 8}));

    // Changing the key starts the field afresh with the key's word and a space, and the value list
    // is filled again, now with types.
    dialog.get_key_list()->setCurrentRow(2);
    EXPECT_EQ(dialog.get_select_edit()->text(), "type ");
    offered.clear();
    for (int k = 0; k < dialog.get_value_list()->count(); ++k)
        offered << dialog.get_value_list()->item(k)->text();
    EXPECT_EQ(offered, (QStringList{"5", "1", "7", "0", "8"}));

    dialog.get_key_list()->setCurrentRow(0);
    EXPECT_EQ(dialog.get_select_edit()->text(), "all");
    EXPECT_EQ(dialog.get_value_list()->count(), 0);
    EXPECT_EQ(h.view->labelled_atoms().size(), 9u);
}

TEST(Labels, CloseOnlyHidesTheDialog)
{
    ViewHarness h(nine_atoms());
    // The view is the parent and frees the dialog in the end. QPointer turns null if closing
    // deletes it, which is checked before the dialog is used again.
    QPointer<DialogLabels> dialog = new DialogLabels(h.view.get(), h.view.get());
    dialog->show();
    dialog->get_close_button()->click();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
}

TEST(Labels, TextsOfEachKind)
{
    ViewHarness h(nine_atoms());
    Atom& m = h.model->atom;
    type_nine(m);
    m.set_charge(3, -0.42);
    m.set_charge(5, 1e-5);
    struct Case {
        int atom;
        int kind;
        const char* text;
    };
    // Kinds 2 and 3 differ only in where counting starts, so atom 3 reads "3" and "4". A small
    // charge switches to exponent form, 1e-05. Kinds 0, 12 and 13 have no text for an atom.
    const Case cases[] = {{3, 1, "O"},   {3, 2, "3"},      {3, 3, "4"},     {3, 4, "7"},
                          {3, 10, "-0.42"}, {5, 10, "1e-05"}, {3, 11, "0"}, {3, 0, ""},
                          {3, 12, ""},   {3, 13, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(h.view->label_text(c.atom, c.kind), c.text) << c.atom << " kind " << c.kind;
}

TEST(Labels, DrawnInTheBackgroundsComplement)
{
    struct Case {
        QColor back;
        QColor text;
    };
    const Case cases[] = {{Qt::black, Qt::white}, {Qt::white, Qt::black}};
    for (const Case& c : cases) {
        // Style 0 is the control: no pixel near the atom may have the text colour there, otherwise
        // finding it under style 2 would prove nothing.
        for (int kind : {0, 2}) {
            ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
            h.view->restore_background(c.back);
            h.view->set_labelStyle(kind);
            const QImage image = h.frame();
            const QRect box = around(h.pixel_of(h.model->atom.get_coord(1)), 30);
            EXPECT_EQ(has_color(image, box, c.text), kind != 0) << c.back.name().toStdString();
        }
    }
}

TEST(Labels, MetalCarriesItsSymbolWithoutLabels)
{
    // Types 299 and 300 are neighbours on either side of the limit: the same iron atom shows its
    // symbol in white at 300 but not at 299, with no label style set.
    for (int type : {299, 300}) {
        ViewHarness h({{"Fe", 0, 0, 0}, {"O", 1.8, 0, 0}}, {{0, 1}});
        h.model->atom.set_type(0, type);
        const QImage image = h.frame();
        const QRect box = around(h.pixel_of(h.model->atom.get_coord(0)), 30);
        EXPECT_EQ(has_color(image, box, Qt::white), type == 300);
    }
}
