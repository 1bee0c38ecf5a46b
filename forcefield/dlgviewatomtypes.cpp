/*
 * Builds a dialog that lists one force field's atom types as "number: description" lines. Each
 * radio button's slot passes a fixed TYPE_FIELDS position to load, which refills the shared list
 * from the parameter tables. The constructor reads the current field once to choose the opening
 * list, and later clicks change only what is shown.
 */
#include "forcefield/dlgviewatomtypes.h"

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "forcefield/typefield.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

dlgViewAtomTypes::dlgViewAtomTypes(QWidget* parent, Parameters* parameters_, ForceField* forcefield_)
    : QDialog(parent), parameters(parameters_), forcefield(forcefield_)
{
    closeButton = new QPushButton(tr("Close"));
    // These positions must agree with the numbers in the load_ slots and with the order of
    // field_buttons below; otherwise a button would list another field's types.
    mmxButton = new QRadioButton(TYPE_FIELDS[0].name);
    mm3Button = new QRadioButton(TYPE_FIELDS[1].name);
    mmffButton = new QRadioButton(TYPE_FIELDS[2].name);
    oplsaaButton = new QRadioButton(TYPE_FIELDS[3].name);
    oplsuaButton = new QRadioButton(TYPE_FIELDS[4].name);
    typeList = new QListWidget;

    QVBoxLayout* layout = new QVBoxLayout(this);
    for (QRadioButton* button : {mmxButton, mm3Button, mmffButton, oplsaaButton, oplsuaButton})
        layout->addWidget(button);
    layout->addWidget(typeList);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(mmxButton, &QRadioButton::clicked, this, &dlgViewAtomTypes::load_mmx);
    connect(mm3Button, &QRadioButton::clicked, this, &dlgViewAtomTypes::load_mm3);
    connect(mmffButton, &QRadioButton::clicked, this, &dlgViewAtomTypes::load_mmff);
    connect(oplsaaButton, &QRadioButton::clicked, this, &dlgViewAtomTypes::load_oplsaa);
    connect(oplsuaButton, &QRadioButton::clicked, this, &dlgViewAtomTypes::load_oplsua);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    const Field code = forcefield->field();
    QRadioButton* const field_buttons[NTYPE_FIELDS] = {mmxButton, mm3Button, mmffButton,
                                                       oplsaaButton, oplsuaButton};
    // setChecked does not emit clicked, so load is called directly. A field without a row, such as
    // UNKNOWN, leaves the list empty.
    for (int f = 0; f < NTYPE_FIELDS; ++f) {
        if (TYPE_FIELDS[f].field == code) {
            field_buttons[f]->setChecked(true);
            load(f);
        }
    }
}

void dlgViewAtomTypes::load_mmx()
{
    load(0);
}

void dlgViewAtomTypes::load_mm3()
{
    load(1);
}

void dlgViewAtomTypes::load_mmff()
{
    load(2);
}

void dlgViewAtomTypes::load_oplsaa()
{
    load(3);
}

void dlgViewAtomTypes::load_oplsua()
{
    load(4);
}

// The argument is a position in TYPE_FIELDS, not a field's stored number: load_mm3 passes 1, while
// Field::MM3 is 3.
void dlgViewAtomTypes::load(int field)
{
    const TypeField& f = TYPE_FIELDS[field];
    const Atom_k* atom_k = parameters->atom_k;
    QStringList lines;
    for (int type : atom_k->stored_types(f.field)) {
        const std::string description = (atom_k->*f.description)(type);
        lines << QString::number(type) + ": " + QString::fromStdString(description);
    }
    // addItems appends, so the previous field's lines must go first.
    typeList->clear();
    typeList->addItems(lines);
}
