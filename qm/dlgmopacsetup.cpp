/*
 * Keeps a set of flags and numbers in step with a dialog's controls and turns them into MOPAC
 * keyword lines. The constructor builds the controls, loads the stored choices and sets the
 * controls from them; after that a changed option or method runs its slot, which alters one field
 * and has updateMopKey compose the lines anew. Charge and multiplicity stay out of that path until
 * OK, when checkJob appends them to the first line, stores the choices and accepts.
 */
#include "qm/dlgmopacsetup.h"

#include "model/atom.h"
#include "qm/dialog_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// MOPAC 22 knows the d-orbital MNDO only as "MNDOD".
const QStringList METHOD_ITEMS = {"MNDO", "AM1", "PM3", "RM1", "MNDOD", "PM6", "PM7"};

// Indexed by the multiplicity itself, so 0 and 1 are fillers and 5 is the last valid index. Each
// word starts with a blank because it is appended straight to the keyword line.
const char* const MULT_WORDS[] = {"", "", " DOUBLET", " TRIPLET C.I.=2", " QUARTET C.I.=3", " QUINTET C.I.=4"};
}  // namespace

// The widgets are made without a parent; adding them to layouts under this dialog makes it their
// owner.
dlgMopacSetup::dlgMopacSetup(QWidget* parent, QString name, Atom* molecule)
    : QDialog(parent),
      model(molecule),
      fileName(name),
      methodList(list_of(METHOD_ITEMS)),
      auxBox(new QCheckBox(tr("Aux"))),
      efBox(new QCheckBox(tr("EF"))),
      forceBox(new QCheckBox(tr("Force"))),
      vectorsBox(new QCheckBox(tr("Vectors"))),
      preciseBox(new QCheckBox(tr("Precise"))),
      cartBox(new QCheckBox(tr("Cartesian File"))),
      chargeEdit(new QLineEdit),
      multEdit(new QLineEdit),
      keywordEdit(new QLineEdit),
      addEdit(new QLineEdit),
      titleEdit(new QLineEdit),
      okButton(new QPushButton(tr("OK"))),
      cancelButton(new QPushButton(tr("Cancel")))
{
    chargeEdit->setObjectName("Charge");
    multEdit->setObjectName("Mult");
    keywordEdit->setObjectName("Keywords");
    addEdit->setObjectName("Add Keywords");
    titleEdit->setObjectName("Title");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(methodList);
    layout->addWidget(new QLabel(tr("Common Keywords")));
    for (QCheckBox* box : {auxBox, efBox, forceBox, vectorsBox, preciseBox, cartBox})
        layout->addWidget(box);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Keywords")), 0, 0);
    grid->addWidget(keywordEdit, 0, 1);
    grid->addWidget(new QLabel(tr("Add Keywords")), 1, 0);
    grid->addWidget(addEdit, 1, 1);
    grid->addWidget(new QLabel(tr("Title")), 2, 0);
    grid->addWidget(titleEdit, 2, 1);
    layout->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Charge")));
    row->addWidget(chargeEdit);
    row->addWidget(new QLabel(tr("Mult")));
    row->addWidget(multEdit);
    layout->addLayout(row);
    layout->addLayout(centred_buttons(okButton, cancelButton));

    connect(okButton, &QPushButton::clicked, this, &dlgMopacSetup::checkJob);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    // These slots flip a flag, so they hang on clicked, which setChecked does not emit. With
    // toggled, restoring the boxes further down would invert the flags just loaded.
    connect(auxBox, &QCheckBox::clicked, this, &dlgMopacSetup::setAux);
    connect(efBox, &QCheckBox::clicked, this, &dlgMopacSetup::setEF);
    connect(forceBox, &QCheckBox::clicked, this, &dlgMopacSetup::setForce);
    connect(vectorsBox, &QCheckBox::clicked, this, &dlgMopacSetup::setVectors);
    connect(preciseBox, &QCheckBox::clicked, this, &dlgMopacSetup::setPrecise);
    connect(cartBox, &QCheckBox::clicked, this, &dlgMopacSetup::setCart);
    setWindowTitle("Mopac Setup");
    auxBox->setChecked(false);

    updateMopKey();
    chargeEdit->setText("0");
    multEdit->setText("1");
    // Without a molecule the title starts empty. readSettings leaves the title alone, so this text
    // survives the restore.
    titleEdit->setText(QString::fromStdString(model ? model->get_struct_title() : std::string()));
    key2.clear();

    QSettings settings("TalvenWorks", "Quarvex10");
    readSettings(settings);
    auxBox->setChecked(aux);
    efBox->setChecked(ef);
    forceBox->setChecked(force);
    vectorsBox->setChecked(vectors);
    preciseBox->setChecked(precise);
    cartBox->setChecked(cartesian);
    methodList->setCurrentIndex(method);
    chargeEdit->clear();
    multEdit->clear();
    chargeEdit->setText(QString::number(charge));
    multEdit->setText(QString::number(mult));
    // Connected only now, so that restoring the stored index runs no slot.
    connect(methodList, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &dlgMopacSetup::cMethodChange);
    updateMopKey();
}

dlgMopacSetup::~dlgMopacSetup() = default;

// Composes both lines from the fields, Hamiltonian first, each option bringing its own leading
// blank: PM7 with aux and precise set gives "PM7 AUX PRECISE". Whatever was typed into the two
// boxes is replaced, so hand edits last only until the next choice.
void dlgMopacSetup::updateMopKey()
{
    keywordEdit->clear();
    addEdit->clear();
    const std::string hamiltonian = METHOD_ITEMS[method].toStdString();
    std::string line = hamiltonian;
    if (aux)
        line += " AUX";
    if (ef)
        line += " EF";
    if (vectors)
        line += " VECTORS LARGE";
    if (precise)
        line += " PRECISE";
    // The force calculation has a line of its own with the same Hamiltonian. Switching it off has
    // to empty key2, or get_key2 would go on returning the old line.
    if (force) {
        key2 = hamiltonian + " oldgeo FORCE  AUX";
        addEdit->setText(QString::fromStdString(key2));
    } else {
        key2.clear();
    }
    keywordEdit->setText(QString::fromStdString(line));
    key1 = line;
}

void dlgMopacSetup::readSettings(QSettings& s)
{
    // updateMopKey subscripts METHOD_ITEMS with this number unchecked, so a stored index must be
    // brought into range here.
    method = valid_choice(s.value("Mopac/Method", 0).toInt(), METHOD_ITEMS);
    charge = s.value("Mopac/Charge", 0).toInt();
    mult = s.value("Mopac/Mult", 1).toInt();
    aux = s.value("Mopac/Aux", true).toBool();
    ef = s.value("Mopac/Ef", false).toBool();
    force = s.value("Mopac/Force", false).toBool();
    vectors = s.value("Mopac/Vectors", false).toBool();
    precise = s.value("Mopac/Precise", false).toBool();
    cartesian = s.value("Mopac/Cartesian", false).toBool();
}

// The composed lines and the title are not stored, so keywords typed by hand are gone the next
// time the dialog is made.
void dlgMopacSetup::writeSettings(QSettings& s) const
{
    s.setValue("Mopac/Method", method);
    s.setValue("Mopac/Charge", charge);
    s.setValue("Mopac/Mult", mult);
    s.setValue("Mopac/Aux", aux);
    s.setValue("Mopac/Ef", ef);
    s.setValue("Mopac/Force", force);
    s.setValue("Mopac/Vectors", vectors);
    s.setValue("Mopac/Precise", precise);
    s.setValue("Mopac/Cartesian", cartesian);
}

void dlgMopacSetup::checkJob()
{
    charge = chargeEdit->text().trimmed().toInt();
    mult = multEdit->text().trimmed().toInt();
    // Read from the box, not from the key1 that updateMopKey left, so that keywords typed by hand
    // reach the job. With charge -1 and multiplicity 2, "PM7 AUX" becomes "PM7 AUX CHARGE= -1
    // DOUBLET".
    key1 = keywordEdit->text().toStdString();
    if (charge != 0)
        key1 += " CHARGE= " + std::to_string(charge);
    title = titleEdit->text().toStdString();
    if (mult >= 2 && mult <= 5)
        key1 += MULT_WORDS[mult];
    QSettings settings("TalvenWorks", "Quarvex10");
    writeSettings(settings);
    accept();
}

// Flips the flag without asking the box. That holds because the constructor sets both alike and a
// click changes each of them once; the other check box slots rely on the same.
void dlgMopacSetup::setAux()
{
    aux = !aux;
    updateMopKey();
}

void dlgMopacSetup::setEF()
{
    ef = !ef;
    updateMopKey();
}

void dlgMopacSetup::setForce()
{
    force = !force;
    updateMopKey();
}

void dlgMopacSetup::setVectors()
{
    vectors = !vectors;
    updateMopKey();
}

void dlgMopacSetup::setPrecise()
{
    precise = !precise;
    updateMopKey();
}

// The coordinate layout adds no keyword; it leaves the dialog through get_cartesian.
void dlgMopacSetup::setCart()
{
    cartesian = !cartesian;
    updateMopKey();
}

void dlgMopacSetup::cMethodChange(int index)
{
    method = valid_choice(index, METHOD_ITEMS);
    updateMopKey();
}
