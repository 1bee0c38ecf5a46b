/*
 * Lets the user choose what the view writes as labels and which atoms get them. The label type
 * goes straight to the view. A selection passes through the edit line: picking a key writes its
 * keyword there, picking a value appends to it, and each change of the text runs read_value, which
 * hands the values to the view. Typing by hand therefore takes the same path as clicking.
 */
#include "view/dialoglabels.h"

#include "model/atom.h"
#include "view/glwidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace {
// The position in this table is the label style number passed to the view, so the order matters:
// Bonds is 0, Charge 10, Strain 13.
const char* const kindTexts[] = {
    "Bonds",      "Atom  Symbols", "Atom Numbers(0 to n-1)", "Atom  Numbers(1 to n)",
    "Atom Types", "MMX Types",     "MM3 Types",              "MMFF Types",
    "OPLS Types", "UA Types",      "Charge",                 "Molecule Number",
    "Molecule Color", "Strain"};

struct Key {
    const char* text;
    const char* keyword;
};
// The row is the number given to set_labelSelect. The space after a keyword separates it from the
// values appended later.
const Key keys[] = {{"all", "all"},
                    {"name", "name "},
                    {"type", "type "},
                    {"atomic_number", "number "},
                    {"serial_number", "serial "},
                    {"every_10th", "every_10th "},
                    {"every_100th", "every_100th "}};

// The row of "name" in keys, whose values are texts and not numbers.
constexpr int BY_SYMBOL = 1;
}  // namespace

DialogLabels::DialogLabels(QWidget* parent, GLWidget* view)
    : QDialog(parent), glwidget(view), close_button(new QPushButton("Close")),
      type_combo(new QComboBox), select_edit(new QLineEdit), key_list(new QListWidget),
      value_list(new QListWidget)
{
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel("Label Type"));
    typeRow->addWidget(type_combo);
    typeRow->addStretch();
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(new QLabel("Selection"));
    selectRow->addWidget(select_edit);
    selectRow->addStretch();
    auto* keyColumn = new QVBoxLayout;
    keyColumn->addWidget(new QLabel("Key"));
    keyColumn->addWidget(key_list);
    auto* valueColumn = new QVBoxLayout;
    valueColumn->addWidget(new QLabel("Value"));
    valueColumn->addWidget(value_list);
    auto* listRow = new QHBoxLayout;
    listRow->addLayout(keyColumn);
    listRow->addLayout(valueColumn);
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(close_button);
    closeRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(typeRow);
    layout->addLayout(selectRow);
    layout->addLayout(listRow);
    layout->addLayout(closeRow);

    for (const char* text : kindTexts)
        type_combo->addItem(text);
    for (const Key& key : keys)
        key_list->addItem(key.text);

    // Connected only after the combo box is filled: its first item becomes current at once, and
    // lTypeChanged would set the view's style to 0 before it is read below.
    connect(type_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogLabels::lTypeChanged);
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
    connect(key_list, &QListWidget::currentRowChanged, this, &DialogLabels::select_key);
    connect(value_list, &QListWidget::currentRowChanged, this, &DialogLabels::select_value);
    connect(select_edit, &QLineEdit::textChanged, this, &DialogLabels::read_value);

    setWindowTitle("Labels");
    if (glwidget->get_labelStyle() != 0)
        type_combo->setCurrentIndex(glwidget->get_labelStyle());
    select_edit->insert("all");
}

DialogLabels::~DialogLabels() = default;

void DialogLabels::lTypeChanged(int kind)
{
    glwidget->set_labelStyle(kind);
    glwidget->update();
}

void DialogLabels::select_key(int row)
{
    // Only the kinds that write a text per atom take a selection.
    const int kind = glwidget->get_labelStyle();
    if (kind < 1 || kind > 10)
        return;
    select_edit->clear();
    if (row <= 0) {
        glwidget->set_labelSelect(0);
        glwidget->clear_selections();
        select_edit->insert(keys[0].keyword);
        value_list->clear();
        return;
    }
    if (row >= static_cast<int>(std::size(keys)))
        return;
    // The key must be set and the old selection dropped before insert(), which runs read_value at
    // once, and that asks for the key.
    glwidget->set_labelSelect(row);
    glwidget->clear_selections();
    select_edit->insert(keys[row].keyword);
    make_values(row);
}

// Lists distinct values in order of first appearance: atoms C, O, H, H give C, O, H by symbol and
// 6, 8, 1 by atomic number. Other keys leave the list empty, and their numbers are typed by hand.
void DialogLabels::make_values(int key)
{
    value_strings.clear();
    value_list->clear();
    const Atom* atom = glwidget->get_atom();
    for (int i = 0; i < atom->get_natom(); ++i) {
        QString value;
        if (key == 1)
            value = QString::fromStdString(atom->get_atom_symbol(i));
        else if (key == 2)
            value = QString::number(atom->get_type(i));
        else if (key == 3)
            value = QString::number(atom->get_atomnum(i));
        else
            break;
        if (!value_strings.contains(value))
            value_strings << value;
    }
    value_list->addItems(value_strings);
}

void DialogLabels::select_value(int row)
{
    // Row -1 means that the list has no current row.
    if (row < 0 || row >= value_list->count())
        return;
    const QString remembered = select_edit->text();
    // insert() writes at the cursor, so the line is emptied and rebuilt whole: "name " and C give
    // "name C ". read_value ignores the empty text in between.
    select_edit->clear();
    // The edit's change hands the new values to the view.
    select_edit->insert(remembered + value_list->item(row)->text() + " ");
}

void DialogLabels::read_value(const QString& text)
{
    if (text.isEmpty())
        return;
    // A value counts once a space follows it: the last part is still being typed.
    const QStringList parts = text.split(' ');
    // Part 0 is the keyword. "name C O" has three parts and hands over only C; "name C O " has a
    // fourth, empty one and hands over both. The whole line is read at each change, so the view
    // can be given the same value again.
    for (int k = 1; k < parts.size() - 1; ++k) {
        if (glwidget->get_labelSelect() == BY_SYMBOL)
            glwidget->add_selString(parts[k].toStdString());
        else
            glwidget->add_selItem(parts[k].toInt());
    }
    glwidget->update();
}
