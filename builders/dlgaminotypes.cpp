/*
 * Lays out the amino-acid palette and turns its clicks into template insertions. The Connect box
 * and the four conformation buttons insert nothing: they store `connect` and `conformation`, which
 * the next residue or cap click hands to read_amino_data. Residue numbers come from the palette
 * table through the grid's signal mapper, cap numbers are fixed in the slots. Both kinds of
 * insertion end with a repaint of the view.
 */
#include "builders/dlgaminotypes.h"

#include "builders/amino_templates.h"
#include "builders/palette_grid.h"
#include "view/glwidget.h"

#include <QLabel>
#include <QVBoxLayout>

dlgAminoTypes::dlgAminoTypes(QWidget* parent, Atom* atom, GLWidget* glwidget, ForceField* forcefield)
    : QWidget(parent), atom(atom), glwidget(glwidget), forcefield(forcefield)
{
    PaletteGrid grid = make_palette_grid(this, aButton);
    buttons = grid.buttons;

    connectBox = new QCheckBox(tr("Connect"));
    helixButton = new QRadioButton(tr("aHelix"), this);
    sheetButton = new QRadioButton(tr("bSheet"), this);
    turn1Button = new QRadioButton(tr("bTurn"), this);
    turn2Button = new QRadioButton(tr("bTurn2"), this);
    auto* joinGrid = new QGridLayout;
    joinGrid->addWidget(connectBox, 0, 0);
    joinGrid->addWidget(helixButton, 0, 1);
    joinGrid->addWidget(sheetButton, 0, 2);
    joinGrid->addWidget(turn1Button, 1, 1);
    joinGrid->addWidget(turn2Button, 1, 2);

    acetButton = new QPushButton(tr("Acet"));
    formButton = new QPushButton(tr("Form"));
    nmeButton = new QPushButton(tr("N-Me"));
    nh2Button = new QPushButton(tr("N-H2"));
    auto* capGrid = new QGridLayout;
    capGrid->addWidget(new QLabel(tr("N-Cap")), 0, 0);
    capGrid->addWidget(acetButton, 0, 1);
    capGrid->addWidget(formButton, 0, 2);
    capGrid->addWidget(new QLabel(tr("C-Cap")), 1, 0);
    capGrid->addWidget(nmeButton, 1, 1);
    capGrid->addWidget(nh2Button, 1, 2);

    auto* outer = new QVBoxLayout;
    outer->addLayout(grid.layout);
    outer->addLayout(joinGrid);
    outer->addLayout(capGrid);
    setLayout(outer);

    // QObject::connect is written in full because the int member `connect` hides the inherited
    // function inside this class.
    QObject::connect(grid.mapper, &QSignalMapper::mappedInt, this, &dlgAminoTypes::setAminoType);
    QObject::connect(connectBox, &QCheckBox::clicked, this, &dlgAminoTypes::setAminoConnect);
    QObject::connect(helixButton, &QRadioButton::clicked, this, &dlgAminoTypes::setAminoHelix);
    QObject::connect(sheetButton, &QRadioButton::clicked, this, &dlgAminoTypes::setAminoSheet);
    QObject::connect(turn1Button, &QRadioButton::clicked, this, &dlgAminoTypes::setAminoTurn1);
    QObject::connect(turn2Button, &QRadioButton::clicked, this, &dlgAminoTypes::setAminoTurn2);
    QObject::connect(acetButton, &QPushButton::clicked, this, &dlgAminoTypes::setNcapAcet);
    QObject::connect(formButton, &QPushButton::clicked, this, &dlgAminoTypes::setNcapForm);
    QObject::connect(nmeButton, &QPushButton::clicked, this, &dlgAminoTypes::setCcapNME);
    QObject::connect(nh2Button, &QPushButton::clicked, this, &dlgAminoTypes::setCcapNH2);
}

// Residues are built and joined with MMFF94 types.
void dlgAminoTypes::setAminoType(int n)
{
    insert_under_mmff94(forcefield, atom, [&] { read_amino_data(n, atom, connect, conformation); });
    glwidget->update();
}

// The flag is flipped here, not read from the box; the two agree because both start off and change
// only by clicks. Switching off leaves the conformation as it was.
void dlgAminoTypes::setAminoConnect()
{
    if (connect == 1) {
        connect = 0;
        return;
    }
    connect = 1;
    // setChecked emits no clicked signal, so setAminoHelix does not run and the number has to be
    // set beside the button.
    conformation = 0;
    helixButton->setChecked(true);
}

// A conformation picked while Connect is off is stored and passed on too, but switching Connect on
// puts it back to 0.
void dlgAminoTypes::setAminoHelix() { conformation = 0; }
void dlgAminoTypes::setAminoSheet() { conformation = 1; }
void dlgAminoTypes::setAminoTurn1() { conformation = 2; }
void dlgAminoTypes::setAminoTurn2() { conformation = 3; }

// Caps are read by the same function as residues, with the same join flag and conformation, but
// under insert_joinable instead of insert_under_mmff94.
void dlgAminoTypes::insert_cap(int number)
{
    insert_joinable(forcefield, atom, [&] { read_amino_data(number, atom, connect, conformation); });
    glwidget->update();
}

void dlgAminoTypes::setNcapAcet() { insert_cap(25); }
void dlgAminoTypes::setNcapForm() { insert_cap(26); }
void dlgAminoTypes::setCcapNME() { insert_cap(27); }
void dlgAminoTypes::setCcapNH2() { insert_cap(28); }
