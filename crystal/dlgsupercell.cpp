/*
 * Lays out the supercell panel once in the constructor, refills its labels and site list from the
 * unit cell in updateSuperCell(), and hands three repeat counts to the unit cell when the button
 * is clicked. The panel does not watch the unit cell: after a change there, updateSuperCell() has
 * to be called for the new values to show. A successful build is announced through updateScreen(),
 * so the redraw is left to whoever is connected. The atom and unitcell pointers are stored, not
 * deleted here, and must stay valid as long as the panel can be used.
 */
#include "crystal/dlgsupercell.h"

#include "crystal/unitcell.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The range keeps each count at 1 or more, so 1 x 1 x 1 is the smallest request and 100 x 100 x
// 100, a million cells, the largest. The box has no parent until the panel's layout adopts it.
QSpinBox* repeat_box()
{
    QSpinBox* box = new QSpinBox;
    box->setRange(1, 100);
    box->setSingleStep(1);
    box->setValue(1);
    return box;
}

}  // namespace

dlgSuperCell::dlgSuperCell(QWidget* parent, Atom* atom, UnitCell* unitcell)
    : QWidget(parent), atom(atom), unitcell(unitcell)
{
    latticeValue = new QLabel;
    spaceGroupValue = new QLabel;
    QGridLayout* groupGrid = new QGridLayout;
    groupGrid->addWidget(new QLabel(tr("Lattice Type: ")), 0, 0);
    groupGrid->addWidget(latticeValue, 0, 1);
    groupGrid->addWidget(new QLabel(tr("SpaceGroup: ")), 1, 0);
    groupGrid->addWidget(spaceGroupValue, 1, 1);

    aValue = new QLabel;
    bValue = new QLabel;
    cValue = new QLabel;
    alphaValue = new QLabel;
    betaValue = new QLabel;
    gammaValue = new QLabel;
    QGridLayout* cellGrid = new QGridLayout;
    const char* lengthNames[] = {"a: ", "b: ", "c: "};
    const char* angleNames[] = {"Alpha: ", "Beta: ", "Gamma: "};
    QLabel* lengths[] = {aValue, bValue, cValue};
    QLabel* angles[] = {alphaValue, betaValue, gammaValue};
    // The four arrays run in parallel, so their order must agree: row 1 pairs "b: " with bValue
    // and "Beta: " with betaValue.
    for (int row = 0; row < 3; ++row) {
        cellGrid->addWidget(new QLabel(tr(lengthNames[row])), row, 0);
        cellGrid->addWidget(lengths[row], row, 1);
        cellGrid->addWidget(new QLabel(tr(angleNames[row])), row, 2);
        cellGrid->addWidget(angles[row], row, 3);
    }
    QVBoxLayout* cellBox = new QVBoxLayout;
    cellBox->addWidget(new QLabel(tr("Cell Parameters ")));
    cellBox->addLayout(cellGrid);

    cellAtomList = new QListWidget;
    QVBoxLayout* atomBox = new QVBoxLayout;
    atomBox->addWidget(new QLabel(tr("Unit Cell (fractional coordinates, occupancies)")));
    atomBox->addWidget(cellAtomList);
    atomBox->addStretch();

    aRepeatBox = repeat_box();
    bRepeatBox = repeat_box();
    cRepeatBox = repeat_box();
    QGridLayout* repeatGrid = new QGridLayout;
    repeatGrid->addWidget(new QLabel(tr("A Repeat")), 0, 0);
    repeatGrid->addWidget(aRepeatBox, 0, 1);
    repeatGrid->addWidget(new QLabel(tr("B Repeat")), 1, 0);
    repeatGrid->addWidget(bRepeatBox, 1, 1);
    repeatGrid->addWidget(new QLabel(tr("C Repeat")), 2, 0);
    repeatGrid->addWidget(cRepeatBox, 2, 1);
    buildCellButton = new QPushButton(tr("Build Cell"));
    QVBoxLayout* buildBox = new QVBoxLayout;
    buildBox->addWidget(new QLabel(tr("Build SuperCell")));
    buildBox->addLayout(repeatGrid);
    buildBox->addWidget(buildCellButton);

    QVBoxLayout* layout = new QVBoxLayout;
    layout->addLayout(groupGrid);
    layout->addLayout(cellBox);
    layout->addLayout(atomBox);
    layout->addStretch();
    layout->addLayout(buildBox);
    // Installing the outer layout makes the panel the parent of the widgets in the nested layouts,
    // and so their owner; until here they have none.
    setLayout(layout);

    const std::pair<QWidget*, const char*> names[] = {
        {latticeValue, "latticeValue"}, {spaceGroupValue, "spaceGroupValue"}, {aValue, "aValue"},
        {bValue, "bValue"},             {cValue, "cValue"},                   {alphaValue, "alphaValue"},
        {betaValue, "betaValue"},       {gammaValue, "gammaValue"},           {cellAtomList, "cellAtomList"},
        {aRepeatBox, "aRepeatBox"},     {bRepeatBox, "bRepeatBox"},           {cRepeatBox, "cRepeatBox"},
        {buildCellButton, "buildCellButton"}};
    // Object names equal the member names, which lets findChild() or a style sheet reach a single
    // widget.
    for (const auto& [widget, name] : names)
        widget->setObjectName(name);

    connect(buildCellButton, &QPushButton::clicked, this, &dlgSuperCell::build_cell);
}

dlgSuperCell::~dlgSuperCell() = default;

void dlgSuperCell::updateSuperCell()
{
    spaceGroupValue->setText(QString::fromStdString(unitcell->getHallName()));
    // A fresh cell, of no lengths yet, has no lattice to name.
    const bool cellRead = unitcell->getA() > 0 && unitcell->getB() > 0 && unitcell->getC() > 0;
    // After UnitCell::init() the lengths are 1, not 0, so a cell reset that way does get a name,
    // "Cubic".
    latticeValue->setText(cellRead ? QString::fromStdString(unitcell->getLatticeName()) : QString());
    // Format 'g' with 4 counts significant digits, not decimals: 12.3456 shows as 12.35 and 5.0 as
    // 5.
    aValue->setText(QString::number(unitcell->getA(), 'g', 4));
    bValue->setText(QString::number(unitcell->getB(), 'g', 4));
    cValue->setText(QString::number(unitcell->getC(), 'g', 4));
    // The cell holds radians; 1.5707963 is shown as 90.
    alphaValue->setText(QString::number(unitcell->getAlpha() * CELL_RAD_TO_DEG, 'g', 4));
    betaValue->setText(QString::number(unitcell->getBeta() * CELL_RAD_TO_DEG, 'g', 4));
    gammaValue->setText(QString::number(unitcell->getGamma() * CELL_RAD_TO_DEG, 'g', 4));

    // Without the clear, each refresh would append the sites again below the old ones.
    cellAtomList->clear();
    const int count = static_cast<int>(unitcell->get_number_cifatoms());
    for (int i = 0; i < count; ++i) {
        std::string symbol;
        double x, y, z, occupancy;
        // Fills all five outputs even for an index out of range, so the uninitialised doubles are
        // set before they are read.
        unitcell->get_cifAtom(i, symbol, &x, &y, &z, &occupancy);
        cellAtomList->addItem(QString::fromStdString(symbol) + "  " + QString::number(x, 'g', 4) +
                              "   " + QString::number(y, 'g', 4) + "   " +
                              QString::number(z, 'g', 4) + "     " +
                              QString::number(occupancy, 'g', 3));
    }
}

void dlgSuperCell::build_cell()
{
    na = aRepeatBox->value();
    nb = bRepeatBox->value();
    nc = cRepeatBox->value();
    // A result of 0 means no unit cell was there to build from; the signal is then withheld.
    if (unitcell->buildSuperCell(atom, na, nb, nc))
        emit updateScreen();
}

// findParam() writes the same member, so a value set here lasts only until a search gets past its
// early returns.
void dlgSuperCell::changeTol(double value)
{
    tolerance = value;
}
