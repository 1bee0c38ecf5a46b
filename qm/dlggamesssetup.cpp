/*
 * Turns the choices in a dialog into GAMESS keyword texts. A change in a list, check box or number
 * box stores its value in a field and then calls updatekw, which rebuilds the composed texts from
 * the fields and shows them in the edit lines. OK goes to checkJob, which takes over the lines it
 * needs and closes the dialog as accepted; the caller then reads the getters. List positions serve
 * as indexes into the keyword tables, so lists and tables have to keep the same order.
 */
#include "qm/dlggamesssetup.h"

#include "model/atom.h"
#include "qm/dialog_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The position in this list is the index into SCFTYP.
const QStringList WAVE_ITEMS = {"Closed Shell", "Open Shell", "Restricted Open Shell", "GVB", "MCSCF"};
// Positions 0 and 1 are handled by name in updatekw; from 2 on the position less 2 is the index
// into DFTTYP, and from 15 on the position less 15 is the index into IDCVER. A method added in the
// middle shifts both.
const QStringList METHOD_ITEMS = {"HF",     "MP2",    "B3LYP",  "BHHLYP", "SVWN",     "SLYP",    "SOP",
                                  "BVWN",   "BLYP",   "BOP",    "GVWN",   "GOP",      "PBEVWN",  "PBELYP",
                                  "PBEOP",  "B97-D",  "B2PLYD", "wPW2PLYD", "B2PLYD3", "B97D3",  "PW6B95D3"};
// Runs parallel to GBASIS. updatekw also compares the position with 2 to tell STO-3G and 3-21G
// from the larger sets.
const QStringList BASIS_ITEMS = {"STO-3G", "3-21G", "6-31G", "6-311G", "DZV",  "DH",  "TZV",
                                 "MC",     "SBKJC", "HW",    "MNDO",   "AM1",  "PM3"};
const QStringList DIFFUSE_ITEMS = {"None", "+", "++"};
const QStringList HEAVY_ITEMS = {"None", "d", "2d", "3d", "df", "2df", "3df"};
const QStringList HYDROGEN_ITEMS = {"None", "p", "2p", "3p"};
// Unlike the other lists, these entries are copied as they stand into the SOLVNT keyword, so they
// must stay valid GAMESS names and must not be translated.
const QStringList SOLVENT_ITEMS = {"None",   "H2O",     "CH3OH",   "C2H5OH",  "CHCl3",  "CH2Cl2",
                                   "C2H4Cl2", "CCl4",   "C6H6",    "C6H5CH3", "C6H5Cl", "CH3NO2",
                                   "C7H16",  "C6H12",   "C6H5NH2", "CH3COCH3", "THF",   "DMSO"};

// The keywords are joined without a separator, so each entry carries its own trailing blank.
const char* const SCFTYP[] = {"SCFTYP=RHF ", "SCFTYP=UHF ", "SCFTYP=ROHF ", "SCFTYP=GVB ", "SCFTYP=MCSCF "};
// The DFTTYP keyword of methods 2 to 20, and the dispersion version (IDCVER)
// of methods 15 to 20.
const char* const DFTTYP[] = {" DFTTYP=B3LYP ",  " DFTTYP=BHHLYP ", " DFTTYP=SVWN ",   " DFTTYP=SLYP ",
                              " DFTTYP=SOP ",    " DFTTYP=BVWN ",   " DFTTYP=BLYP ",   " DFTTYP=BOP ",
                              " DFTTYP=GVWN ",   " DFTTYP=GOP ",    " DFTTYP=PBEVWN ", " DFTTYP=PBELYP ",
                              " DFTTYP=PBEOP ",  "DFTTYP=B97-D ",   "DFTTYP=B2PLYD ",  "DFTTYP=wPW2PLYD ",
                              "DFTTYP=B2PLYPD3 ", "DFTTYP=B97-D ",  "DFTTYP=PW6B95D3 "};
const char* const IDCVER[] = {" IDCVER=2 ", " IDCVER=2 ", " IDCVER=2 ", " IDCVER=3 ", " IDCVER=3 ", " IDCVER=3 "};
const char* const GBASIS[] = {"GBASIS=STO NGAUSS=3 ", "GBASIS=N21 NGAUSS=3 ", "GBASIS=N31 NGAUSS=6 ",
                              "GBASIS=N311 NGAUSS=6 ", "GBASIS=DZV ", "GBASIS=DH ", "GBASIS=TZV ", "GBASIS=MC ",
                              "GBASIS=SBKJC ", "GBASIS=HW ", "GBASIS=MNDO ", "GBASIS=AM1 ", "GBASIS=PM3 "};

// The object name lets a box be found with findChild.
QLineEdit* named_edit(const char* name)
{
    QLineEdit* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

// A decimal integer, or 0 for text that is not one.
int integer_of(const QString& text)
{
    bool ok = false;
    // toInt refuses trailing text and numbers out of range, so "2x" and an empty box both end as
    // 0.
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}
}  // namespace

dlgGamessSetup::dlgGamessSetup(QWidget* parent, QString fileName_, Atom* model_)
    : QDialog(parent), fileName(fileName_), model(model_)
{
    // The lists are filled before any signal is connected, so the move to their first item does
    // not call updatekw while the edit lines are still missing.
    waveList = list_of(WAVE_ITEMS);
    methodList = list_of(METHOD_ITEMS);
    basisList = list_of(BASIS_ITEMS);
    diffuseList = list_of(DIFFUSE_ITEMS);
    heavyList = list_of(HEAVY_ITEMS);
    hydrogenList = list_of(HYDROGEN_ITEMS);
    solventList = list_of(SOLVENT_ITEMS);
    optBox = new QCheckBox(tr("Opt"));
    freqBox = new QCheckBox(tr("Frequencies"));
    multEdit = named_edit("Mult");
    chargeEdit = named_edit("Charge");
    dielectricEdit = named_edit("Dielectric");
    titleEdit = named_edit("Title");
    controlEdit = named_edit("Control");
    basisEdit = named_edit("Basis");
    systemEdit = named_edit("System");
    solventEdit = named_edit("Solvent");
    guessEdit = named_edit("Guess");
    otherEdit = named_edit("Other");
    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));

    // currentIndexChanged is overloaded in Qt 5, so the int version has to be named.
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(waveList, changed, this, &dlgGamessSetup::cWaveChange);
    connect(methodList, changed, this, &dlgGamessSetup::cMethodChange);
    connect(basisList, changed, this, &dlgGamessSetup::cBasisChange);
    connect(diffuseList, changed, this, &dlgGamessSetup::cDiffuseChange);
    connect(heavyList, changed, this, &dlgGamessSetup::cHeavyPolarChange);
    connect(hydrogenList, changed, this, &dlgGamessSetup::cHydrogenPolarChange);
    connect(solventList, changed, this, &dlgGamessSetup::cSolvChange);
    // clicked comes from the user's own clicks and not from setChecked; setOpt and setFreq depend
    // on this when they clear each other's box.
    connect(optBox, &QCheckBox::clicked, this, &dlgGamessSetup::setOpt);
    connect(freqBox, &QCheckBox::clicked, this, &dlgGamessSetup::setFreq);
    connect(multEdit, &QLineEdit::textChanged, this, &dlgGamessSetup::update_mult);
    connect(chargeEdit, &QLineEdit::textChanged, this, &dlgGamessSetup::update_charge);
    connect(okButton, &QPushButton::clicked, this, &dlgGamessSetup::checkJob);
    // Closing the visible dialog rejects it, so the caller gets 0 from exec instead of the 1 that
    // checkJob gives.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    QGridLayout* lists = new QGridLayout;
    const std::pair<const char*, QComboBox*> rows[] = {{"Wave Function", waveList},
                                                       {"Method", methodList},
                                                       {"Basis Set", basisList},
                                                       {"Diffuse", diffuseList},
                                                       {"Heavy Atom Polarization", heavyList},
                                                       {"Hydrogen Atom Polarization", hydrogenList}};
    int row = 0;
    for (const auto& r : rows) {
        lists->addWidget(new QLabel(tr(r.first)), row, 0);
        lists->addWidget(r.second, row++, 1);
    }
    QGridLayout* solventGrid = new QGridLayout;
    solventGrid->addWidget(new QLabel(tr("Solvation")), 0, 0);
    solventGrid->addWidget(solventList, 0, 1);
    solventGrid->addWidget(new QLabel(tr("Title")), 1, 0);
    solventGrid->addWidget(titleEdit, 1, 1);
    QVBoxLayout* right = new QVBoxLayout;
    right->addWidget(optBox);
    right->addWidget(freqBox);
    right->addLayout(solventGrid);
    QHBoxLayout* top = new QHBoxLayout;
    top->addLayout(lists);
    top->addLayout(right);

    QHBoxLayout* numbers =
        labelled_row({{tr("Mult"), multEdit}, {tr("Charge"), chargeEdit}, {tr("Dielectric"), dielectricEdit}});

    QGridLayout* groups = new QGridLayout;
    groups->addWidget(new QLabel(tr("Control")), 0, 0);
    groups->addWidget(controlEdit, 0, 1);
    groups->addWidget(new QLabel(tr("Basis")), 1, 0);
    groups->addWidget(basisEdit, 1, 1);
    QGridLayout* more = new QGridLayout;
    more->addWidget(new QLabel(tr("System")), 0, 0);
    more->addWidget(systemEdit, 0, 1);
    more->addWidget(new QLabel(tr("Guess")), 0, 2);
    more->addWidget(guessEdit, 0, 3);
    more->addWidget(new QLabel(tr("Solvent")), 1, 0);
    more->addWidget(solventEdit, 1, 1);
    more->addWidget(new QLabel(tr("Other")), 1, 2);
    more->addWidget(otherEdit, 1, 3);

    QHBoxLayout* buttons = centred_buttons(okButton, cancelButton);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(numbers);
    layout->addLayout(groups);
    layout->addLayout(more);
    layout->addLayout(buttons);

    // The signals are connected by now, so this first setText already runs updatekw and fills the
    // composed lines with the defaults. The multiplicity box is still empty at that moment, which
    // updatekw reads as 1.
    chargeEdit->setText(QString::number(charge));
    multEdit->setText(QString::number(mult));
    dielectricEdit->setText(QString::number(dielectric, 'g', 6));
    // updatekw leaves the system line alone, so what the user types there lasts until checkJob
    // reads it.
    systemEdit->setText(" mwords=125 ");
    // The model is used without a test, so the caller must pass one.
    titleEdit->setText(QString::fromStdString(model->get_struct_title()));
    setWindowTitle(tr("Gamess Setup"));
}

dlgGamessSetup::~dlgGamessSetup() = default;

void dlgGamessSetup::updatekw()
{
    // With an open shell, B3LYP and multiplicity 2 the control text grows as "SCFTYP=UHF ", "
    // DFTTYP=B3LYP ", " MULT=2".
    controlText = SCFTYP[wave];
    basisText.clear();
    otherText.clear();
    if (method == 1) {
        // MP2 keeps the wave function: MP2 on a UHF or ROHF reference
        // needs its SCFTYP, and RHF is GAMESS's default anyway.
        controlText += "MPLEVL=2 ";
    } else if (method >= 2) {
        // Unlike the control and basis texts, this one begins with the name of its group, DFT.
        otherText = "DFT METHOD=GRID ";
        // B97-D (method 15) and B97D3 (method 19) get the same DFTTYP, from entries 13 and 17;
        // what tells them apart is IDCVER, 2 for the first and 3 for the second.
        controlText += DFTTYP[method - 2];
        if (method >= 15)
            otherText += IDCVER[method - 15];
    }
    charge = integer_of(chargeEdit->text());
    // GAMESS takes a missing ICHARG as 0, so a neutral molecule needs no keyword.
    if (charge != 0)
        controlText += " ICHARG=" + QString::number(charge);
    // An empty box, as happens while the user is retyping the number, counts as 1. The box itself
    // is not rewritten, so typing is not disturbed.
    mult = integer_of(multEdit->text());
    if (mult == 0)
        mult = 1;
    controlText += " MULT=" + QString::number(mult);

    basisText = GBASIS[basis];
    if (diffuse == 1)
        basisText += "DIFFS=.true. ";
    else if (diffuse == 2)
        basisText += "DIFFSP=.true. ";
    if (polarHeavy >= 1) {
        // The list runs d, 2d, 3d, df, 2df, 3df, so the number of d sets repeats after three
        // entries: 2df is position 5, and (5 - 1) % 3 + 1 gives 2.
        basisText += "NDFUNC=" + QString::number((polarHeavy - 1) % 3 + 1) + " ";
        // Positions 4 to 6 add one f set, but not for STO-3G and 3-21G, which are basis 0 and 1.
        if (polarHeavy >= 4 && basis >= 2)
            basisText += "NFFUNC=1 ";
    }
    if (polarH >= 1)
        basisText += "NPFUNC=" + QString::number(polarH) + " ";
    if (opt)
        controlText += " RUNTYP=OPTIMIZE ";
    if (freq)
        controlText += " RUNTYP=HESSIAN ";
    solventText.clear();
    if (solvent >= 1)
        solventText = "SOLVNT=" + SOLVENT_ITEMS[solvent] + " ";

    solventEdit->clear();
    solventEdit->setText(solventText);
    // This replaces whatever was typed into the line by hand, so hand edits have to come after the
    // last choice. The four lines written here have no slots connected, so setting them does not
    // start another round.
    controlEdit->clear();
    controlEdit->setText(controlText);
    basisEdit->clear();
    basisEdit->setText(basisText);
    otherEdit->clear();
    otherEdit->setText(otherText);
}

// The control text is read back from its line so that a hand edit made since the last updatekw is
// kept.
void dlgGamessSetup::checkJob()
{
    charge = integer_of(chargeEdit->text());
    mult = integer_of(multEdit->text());
    controlText = controlEdit->text();
    titleText = titleEdit->text();
    systemText = systemEdit->text();
    // 1 is QDialog::Accepted.
    done(1);
}

void dlgGamessSetup::cWaveChange(int index)
{
    wave = index;
    updatekw();
}

void dlgGamessSetup::cMethodChange(int index)
{
    method = index;
    updatekw();
}

void dlgGamessSetup::cBasisChange(int index)
{
    basis = index;
    updatekw();
}

void dlgGamessSetup::cDiffuseChange(int index)
{
    diffuse = index;
    updatekw();
}

void dlgGamessSetup::cHeavyPolarChange(int index)
{
    polarHeavy = index;
    updatekw();
}

void dlgGamessSetup::cHydrogenPolarChange(int index)
{
    polarH = index;
    updatekw();
}

void dlgGamessSetup::cSolvChange(int index)
{
    solvent = index;
    updatekw();
}

void dlgGamessSetup::setOpt()
{
    // The field is flipped rather than read from the box, so the two must start out equal: both
    // off.
    opt = !opt;
    // Optimisation and frequencies each write a RUNTYP, and a job takes one. setChecked does not
    // emit clicked, so setFreq does not run and flip freq back on.
    if (opt && freq) {
        freq = false;
        freqBox->setChecked(false);
    }
    updatekw();
}

void dlgGamessSetup::setFreq()
{
    freq = !freq;
    if (freq && opt) {
        opt = false;
        optBox->setChecked(false);
    }
    updatekw();
}

// The new text that comes with the signal is dropped, since updatekw reads the box itself.
void dlgGamessSetup::update_charge() { updatekw(); }

void dlgGamessSetup::update_mult() { updatekw(); }
