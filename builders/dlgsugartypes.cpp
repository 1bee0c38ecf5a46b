/*
 * Offers a palette of sugars together with the options for joining them. The option buttons store
 * their choice in connect, anomer and linkage, and nothing is inserted until a palette button is
 * clicked, when setSugarType() hands all three to the template reader and repaints the view.
 * Turning connection on resets the other two options and disables the sugars that cannot be
 * joined.
 */
#include "builders/dlgsugartypes.h"

#include "builders/palette_grid.h"
#include "builders/sugar_templates.h"
#include "model/atom.h"
#include "view/glwidget.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Only the hexoses 9 ("Alo") to 17 ("Fru") can be joined.
bool joinable(int id) { return id >= 9 && id <= 17; }
}

dlgSugarTypes::dlgSugarTypes(QWidget* parent, Atom* atom, GLWidget* glwidget)
    : QWidget(parent), atom(atom), glwidget(glwidget)
{
    PaletteGrid grid = make_palette_grid(this, sButton);
    buttons = grid.buttons;

    connectBox = new QCheckBox(tr("Connect"));
    alphaButton = new QRadioButton(tr("Alpha"));
    betaButton = new QRadioButton(tr("Beta"));
    auto* optionGrid = new QGridLayout;
    optionGrid->addWidget(connectBox, 0, 0);
    optionGrid->addWidget(new QLabel(tr("Stereochemistry")), 0, 1);
    optionGrid->addWidget(alphaButton, 1, 1);
    optionGrid->addWidget(betaButton, 2, 1);

    // Radio buttons exclude one another among siblings of one parent. The group box gives the
    // linkage buttons a parent of their own, so choosing 1-4 does not clear Alpha or Beta.
    auto* linkBox = new QGroupBox(tr("Connection"));
    link12Button = new QRadioButton(tr("1-2"));
    link13Button = new QRadioButton(tr("1-3"));
    link14Button = new QRadioButton(tr("1-4"));
    link16Button = new QRadioButton(tr("1-6"));
    auto* linkGrid = new QGridLayout;
    linkGrid->addWidget(link12Button, 0, 0);
    linkGrid->addWidget(link13Button, 0, 1);
    linkGrid->addWidget(link14Button, 1, 0);
    linkGrid->addWidget(link16Button, 1, 1);
    linkBox->setLayout(linkGrid);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addLayout(grid.layout);
    auto* optionRow = new QHBoxLayout;
    optionRow->addLayout(optionGrid);
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(linkBox);
    auto* options = new QVBoxLayout;
    options->addLayout(optionRow);
    options->addLayout(linkRow);
    auto* outer = new QVBoxLayout;
    outer->addLayout(buttonRow);
    outer->addLayout(options);
    outer->addStretch();
    setLayout(outer);

    QObject::connect(grid.mapper, &QSignalMapper::mappedInt, this, &dlgSugarTypes::setSugarType);
    QObject::connect(connectBox, &QCheckBox::clicked, this, &dlgSugarTypes::setSugarConnect);
    QObject::connect(alphaButton, &QRadioButton::clicked, this, &dlgSugarTypes::setSugarAlpha);
    QObject::connect(betaButton, &QRadioButton::clicked, this, &dlgSugarTypes::setSugarBeta);
    QObject::connect(link12Button, &QRadioButton::clicked, this, &dlgSugarTypes::setSugar12);
    QObject::connect(link13Button, &QRadioButton::clicked, this, &dlgSugarTypes::setSugar13);
    QObject::connect(link14Button, &QRadioButton::clicked, this, &dlgSugarTypes::setSugar14);
    QObject::connect(link16Button, &QRadioButton::clicked, this, &dlgSugarTypes::setSugar16);
}

// Sugars are joined with MMFF94 types when the current field's numbers
// would name other atoms.
void dlgSugarTypes::setSugarType(int n)
{
    // Numbers outside 0 to 25 are dropped before the model or the view is touched.
    if (n < 0 || n > 25)
        return;
    insert_joinable(atom->forcefield, atom, [&] { read_sugar_data(n, atom, connect, anomer, linkage); });
    glwidget->update();
}

void dlgSugarTypes::setSugarConnect()
{
    // The state is flipped here, not read from the check box. The slot hangs on clicked, which
    // setChecked() does not emit, so checking the box from code would leave connect behind.
    if (connect == 0) {
        connect = 1;
        // For the same reason the two fields are set by hand along with their buttons: alpha is 11
        // and the 1-4 linkage is 4.
        anomer = 11;
        linkage = 4;
        alphaButton->setChecked(true);
        link14Button->setChecked(true);
    } else {
        connect = 0;
    }
    for (std::size_t i = 0; i < sButton.size(); ++i) {
        // buttons and sButton are matched by index, so both must keep the same order. Switching
        // connection off enables these buttons again.
        if (!joinable(sButton[i].id))
            buttons[i]->setEnabled(connect == 0);
    }
}

void dlgSugarTypes::setSugarAlpha() { anomer = 11; }
void dlgSugarTypes::setSugarBeta() { anomer = 12; }
// The linkage is stored as the second number of its label, so 1-6 becomes 6.
void dlgSugarTypes::setSugar12() { linkage = 2; }
void dlgSugarTypes::setSugar13() { linkage = 3; }
void dlgSugarTypes::setSugar14() { linkage = 4; }
void dlgSugarTypes::setSugar16() { linkage = 6; }
