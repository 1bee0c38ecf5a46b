/*
 * Tests two Qt dialogs that work on the atom types stored for each field: one lists the types of a
 * chosen field, the other gives a single atom new types. store_atom_types fills the stored rows,
 * and each description names its field and type, so rows taken from the wrong field show up in a
 * comparison. Widgets are found by their text or by their order as children, and buttons are
 * clicked from code. The dialogs are given pointers into the model, so each test creates the model
 * first and thereby destroys it last.
 */
#include "forcefield/dlgeditatomtype.h"
#include "forcefield/dlgviewatomtypes.h"

#include "model/atomflags.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {
using Lines = std::vector<std::string>;

// The stored atom-type rows of each field: types with gaps, a metal type
// far above the row count, and the last type of each table.
const std::map<Field, std::vector<int>> FIELD_TYPES = {{Field::MMX, {1, 2, 5, 300}},
                                                       {Field::MM3, {1, 2, 3}},
                                                       {Field::MMFF94, {1, 2, 99}},
                                                       {Field::OPLSAA, {135, 140}},
                                                       {Field::OPLSUA, {}}};

std::string description(Field field, int type)
{
    // Type 5 of MMX, whose code is 1, becomes "F1 T5".
    return "F" + std::to_string(field_code(field)) + " T" + std::to_string(type);
}

// Fills every field's stored atom types; the live rows are left empty.
void store_atom_types(Parameters& p)
{
    for (const auto& [code, types] : FIELD_TYPES) {
        // Without this the rows of the fields handled earlier would be saved again with the next
        // field. OPLSUA has no types, so an empty table is saved for it.
        p.zero_data();
        for (int type : types)
            p.atom_k->make_atom_constant(type, "C", description(code, type), 6, 12.0, 4, type, 4, 0);
        p.save_parameters(code);
    }
    // With no live rows left, a dialog that looked at them instead of the stored ones would find
    // no types at all.
    p.zero_data();
}

Lines list_lines(const dlgViewAtomTypes& dialog)
{
    const QListWidget* list = dialog.findChild<QListWidget*>();
    Lines lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

Lines expected_lines(Field code)
{
    // The number comes first, then the description: type 2 of MM3 gives "2: F3 T2". The order is
    // that of FIELD_TYPES, so the dialog has to keep the order in which the rows were made.
    Lines lines;
    for (int type : FIELD_TYPES.at(code))
        lines.push_back(std::to_string(type) + ": " + description(code, type));
    return lines;
}

// The callers use the result without a null check, so the name has to be the exact label on the
// button.
QRadioButton* radio(const QDialog& dialog, const char* name)
{
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
        if (button->text() == name)
            return button;
    }
    return nullptr;
}

QPushButton* push_button(const QDialog& dialog, const char* name)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == name)
            return button;
    }
    return nullptr;
}

// Pairs each label with its field, since labels and enumerators differ: "United Atom" is OPLSUA.
const struct {
    const char* button;
    Field code;
} FIELD_BUTTONS[] = {{"MMX", Field::MMX},
                     {"MM3", Field::MM3},
                     {"MMFF94", Field::MMFF94},
                     {"OPLS_AA", Field::OPLSAA},
                     {"United Atom", Field::OPLSUA}};
}  // namespace

TEST(DlgViewAtomTypes, OpensOnTheCurrentFieldWithEveryTypeListed)
{
    for (const auto& field : FIELD_BUTTONS) {
        SCOPED_TRACE(field.button);
        // A new model for each field, because the test is about what the dialog picks when it is
        // constructed.
        TestModel model(field.code);
        store_atom_types(model.parameters);
        dlgViewAtomTypes dialog(nullptr, &model.parameters, &model.forcefield);
        EXPECT_TRUE(radio(dialog, field.button)->isChecked());
        EXPECT_EQ(list_lines(dialog), expected_lines(field.code));
    }
}

TEST(DlgViewAtomTypes, EachRadioButtonListsItsFieldAndLeavesTheCurrentField)
{
    // The dialog opens on MMFF94 and the first click goes to MMX, so each click in the loop, the
    // one on MMFF94 included, moves to a different button.
    TestModel model(Field::MMFF94);
    store_atom_types(model.parameters);
    dlgViewAtomTypes dialog(nullptr, &model.parameters, &model.forcefield);
    for (const auto& field : FIELD_BUTTONS) {
        SCOPED_TRACE(field.button);
        radio(dialog, field.button)->click();
        EXPECT_EQ(list_lines(dialog), expected_lines(field.code));
    }
    // Browsing another field's types must not change the field that the model uses.
    EXPECT_EQ(model.forcefield.field(), Field::MMFF94);
}

TEST(DlgViewAtomTypes, UnknownFieldShowsNothingAndChecksNoButton)
{
    TestModel model(Field::MMFF94);
    store_atom_types(model.parameters);
    // The stored rows of all the fields are still there, so an empty list shows that the dialog
    // does not fall back on one of them.
    model.forcefield.set_field_type(Field::UNKNOWN);
    dlgViewAtomTypes dialog(nullptr, &model.parameters, &model.forcefield);
    EXPECT_TRUE(list_lines(dialog).empty());
    for (const auto& field : FIELD_BUTTONS)
        EXPECT_FALSE(radio(dialog, field.button)->isChecked()) << field.button;
}

namespace {
// One run of the edit dialog. A box keeps the old type when it is empty, is not a whole number, or
// names a type that its field does not have. In the row 3, 5, 300, 99, 1 each number exists in
// some other field, yet none is accepted.
struct EditCase {
    const char* boxes[5];  // MMX, MM3, MMFF94, OPLS-AA, OPLS united atom
    int types[5];          // the atom's types afterwards
};

// The atom starts with the types 2, 3, 1, 140, 0.
const EditCase EDIT_CASES[] = {
    {{"", "", "", "", ""}, {2, 3, 1, 140, 0}},
    {{"5", "1", "99", "135", ""}, {5, 1, 99, 135, 0}},
    // The last type and a metal type far above the row count are taken.
    {{"300", "3", "", "", ""}, {300, 3, 1, 140, 0}},
    // Each box is bounded by its own field's types.
    {{"3", "5", "300", "99", "1"}, {2, 3, 1, 140, 0}},
    {{"0", "-1", "abc", "2.5", " "}, {2, 3, 1, 140, 0}},
};

std::unique_ptr<TestModel> edit_model()
{
    auto model = build_model({{"C"}, {"C", 1.5}});
    store_atom_types(model->parameters);
    Atom& atom = model->atom;
    // The first argument is the atom's index; the five types follow in the order that types_of
    // returns them.
    atom.set_atomtype(1, 2, 3, 1, 140, 0);
    // Cleared so that the flag, when a test finds it set, can only come from the dialog.
    atom.clear_flags(1, TYPE_FIXED);
    return model;
}

// The order matches the boxes and types of EditCase, so the vectors can be compared directly.
std::vector<int> types_of(const Atom& atom, int i)
{
    return {atom.get_mmx_type(i), atom.get_mm3_type(i), atom.get_mmff_type(i),
            atom.get_opls_type(i), atom.get_oplsua_type(i)};
}
}  // namespace

TEST(DlgEditAtomType, AcceptStoresTypesOfEachFieldAndMarksTheAtom)
{
    for (const EditCase& c : EDIT_CASES) {
        SCOPED_TRACE(std::string(c.boxes[0]) + "|" + c.boxes[1] + "|" + c.boxes[2] + "|" +
                     c.boxes[3] + "|" + c.boxes[4]);
        auto model = edit_model();
        Atom& atom = model->atom;
        // Atom 0 serves as the control: its types and its flag must come through the edit of atom
        // 1 unchanged.
        const std::vector<int> other = types_of(atom, 0);
        // The type returned by get_type is separate from the five per-field types, and accepting
        // must leave it alone even when the MMX type changes.
        const int working = atom.get_type(1);
        dlgEditAtomType dialog(nullptr, &atom, &model->parameters, 1);
        // findChildren returns the boxes in child order, which the test takes as the order of the
        // fields. The size check keeps the indexing below within the list.
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 5);
        for (int f = 0; f < 5; ++f)
            edits[f]->setText(c.boxes[f]);
        push_button(dialog, "Accept")->click();
        EXPECT_EQ(types_of(atom, 1), std::vector<int>(c.types, c.types + 5));
        // The flag is expected in every case, also where all boxes are empty or refused and no
        // type changes.
        EXPECT_TRUE(atom.get_flags(1) & TYPE_FIXED);
        // 1 is QDialog::Accepted.
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(atom.get_type(1), working);
        EXPECT_EQ(types_of(atom, 0), other);
        EXPECT_FALSE(atom.get_flags(0) & TYPE_FIXED);
    }
}

TEST(DlgEditAtomType, ShowsTheTypesOfTheMomentItOpened)
{
    auto model = edit_model();
    dlgEditAtomType dialog(nullptr, &model->atom, &model->parameters, 1);
    // Changed behind the open dialog: the labels must still show 2, the value read when it was
    // built.
    model->atom.set_mmx_type(1, 5);
    QStringList shown;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        shown << label->text();
    // Labels come in pairs, the field's name and then the type, in the order they were added.
    EXPECT_EQ(shown, (QStringList{"MMX", "2", "MM3", "3", "MMFF94", "1", "OPLS_AA", "140",
                                  "United Atom", "0"}));
}

TEST(DlgEditAtomType, CancelChangesNothing)
{
    auto model = edit_model();
    dlgEditAtomType dialog(nullptr, &model->atom, &model->parameters, 1);
    // 5 is a valid MMX type, so accepting would have stored it.
    dialog.findChildren<QLineEdit*>()[0]->setText("5");
    push_button(dialog, "Cancel")->click();
    EXPECT_EQ(types_of(model->atom, 1), (std::vector<int>{2, 3, 1, 140, 0}));
    EXPECT_FALSE(model->atom.get_flags(1) & TYPE_FIXED);
}

// The dialog is modeless: deleting atoms behind it must not let Accept write
// past the molecule's atoms or to a blanked one.
TEST(DlgEditAtomType, AtomDeletedWhileOpenIsRefusedWithAMessage)
{
    // Deleting alone leaves a blank atom at index 1; reseq then closes the gap, after which index
    // 1 lies past the last atom. Accept has to notice both.
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "deleted and packed" : "blanked");
        auto model = edit_model();
        Atom& atom = model->atom;
        dlgEditAtomType dialog(nullptr, &atom, &model->parameters, 1);
        dialog.findChildren<QLineEdit*>()[0]->setText("5");
        atom.delete_atom(1);
        if (packed)
            atom.reseq();
        // Created only now, so that the one message counted below is the one from Accept.
        MessageRecorder recorder;
        push_button(dialog, "Accept")->click();
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].title, "Edit Atom Type");
        // The result stays at 0, QDialog::Rejected, because the edit was not accepted.
        EXPECT_EQ(dialog.result(), 0);
        // Atom 0 is the one that remains, and the typed 5 must not end up on it.
        EXPECT_NE(atom.get_mmx_type(0), 5);
        EXPECT_FALSE(atom.get_flags(0) & TYPE_FIXED);
    }
}
