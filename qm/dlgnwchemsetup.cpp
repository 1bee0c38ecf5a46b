/*
 * Turns list positions and two check boxes into the task directive and basis set name of an NWChem
 * job, shown in line edits. The combo boxes are connected before the stored choices are restored,
 * so restoring runs the same slots as a user's choice: each slot sets one field and calls
 * updatekw, which derives both texts afresh from the fields. Charge and multiplicity are only
 * parsed and checked in checkJob, which on success stores everything and ends the dialog with 1.
 */
#include "qm/dlgnwchemsetup.h"

#include "model/messages.h"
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
#include <array>
#include <utility>

namespace {
// The settings hold positions in these lists, not names, so inserting or moving an entry changes
// what a stored number means.
const QStringList TASK_ITEMS = {"SCF", "DFT", "MP2"};
const QStringList METHOD_ITEMS = {"HF",    "B3LYP", "PBE0",    "PW91",     "B97D",    "B2PLYD",
                                  "B97D3", "B3LYPD3", "PW6B95D3", "B2PLYPD3", "CAMB3LYP"};
// updatekw depends on this order: 0 is the minimal set, 1 to 3 take diffuse and polarisation
// functions, and 4 to 9 match the entries of NAMED one for one.
const QStringList BASIS_ITEMS = {"STO-3G",  "3-21G",           "6-31G",       "6-311G",      "LANL2DZ",
                                 "aug-cc-pVTZ", "DZ (Dunning-Hay)", "VDZ Alrichs", "VTZ Alrichs", "SBKJC"};
const QStringList DIFFUSE_ITEMS = {"None", "+", "++"};
const QStringList HEAVY_ITEMS = {"None", "d", "2d", "3d", "df", "2df", "3df"};
const QStringList HYDROGEN_ITEMS = {"None", "p", "2p", "3p"};

}  // namespace

// All widgets must exist before the connections, because filling in the charge and multiplicity
// below already fires textChanged and so runs updatekw, which writes to the display fields.
dlgNWChemSetup::dlgNWChemSetup(QWidget* parent, QString fileName_, Atom* model_)
    : QDialog(parent), fileName(fileName_), model(model_)
{
    taskList = list_of(TASK_ITEMS);
    methodList = list_of(METHOD_ITEMS);
    basisList = list_of(BASIS_ITEMS);
    diffuseList = list_of(DIFFUSE_ITEMS);
    heavyList = list_of(HEAVY_ITEMS);
    hydrogenList = list_of(HYDROGEN_ITEMS);
    optBox = new QCheckBox(tr("Opt"));
    freqBox = new QCheckBox(tr("Frequencies"));
    multEdit = new QLineEdit;
    chargeEdit = new QLineEdit;
    taskDisplay = new QLineEdit;
    methodDisplay = new QLineEdit;
    basisDisplay = new QLineEdit;
    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
    multEdit->setObjectName("Mult");
    chargeEdit->setObjectName("Charge");
    taskDisplay->setObjectName("Task");
    methodDisplay->setObjectName("Method");
    basisDisplay->setObjectName("Basis Set");

    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(taskList, changed, this, &dlgNWChemSetup::cWaveChange);
    connect(methodList, changed, this, &dlgNWChemSetup::cMethodChange);
    connect(basisList, changed, this, &dlgNWChemSetup::cBasisChange);
    connect(diffuseList, changed, this, &dlgNWChemSetup::cDiffuseChange);
    connect(heavyList, changed, this, &dlgNWChemSetup::cHeavyPolarChange);
    connect(hydrogenList, changed, this, &dlgNWChemSetup::cHydrogenPolarChange);
    // clicked, unlike toggled, is not emitted by setChecked, so restoring the boxes does not run
    // the slots that flip opt and freq.
    connect(optBox, &QCheckBox::clicked, this, &dlgNWChemSetup::setOpt);
    connect(freqBox, &QCheckBox::clicked, this, &dlgNWChemSetup::setFreq);
    connect(multEdit, &QLineEdit::textChanged, this, &dlgNWChemSetup::update_mult);
    connect(chargeEdit, &QLineEdit::textChanged, this, &dlgNWChemSetup::update_charge);
    connect(okButton, &QPushButton::clicked, this, &dlgNWChemSetup::checkJob);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    QGridLayout* lists = new QGridLayout;
    // Grid rows from top to bottom. The array copies the pointers, so it has to come after the
    // lists are made, and its size must agree with the loop bound.
    const std::array<std::pair<const char*, QComboBox*>, 6> rows = {{{"Task", taskList},
                                                                     {"DFT Method", methodList},
                                                                     {"Basis Set", basisList},
                                                                     {"Diffuse", diffuseList},
                                                                     {"Heavy Atom Polarization", heavyList},
                                                                     {"Hydrogen Atom Polarization", hydrogenList}}};
    for (int r = 0; r < 6; ++r) {
        lists->addWidget(new QLabel(tr(rows[r].first)), r, 0);
        lists->addWidget(rows[r].second, r, 1);
    }
    QGridLayout* checks = new QGridLayout;
    checks->addWidget(optBox, 0, 0);
    checks->addWidget(freqBox, 1, 0);
    QHBoxLayout* top = new QHBoxLayout;
    top->addLayout(lists);
    top->addLayout(checks);
    QHBoxLayout* numbers = labelled_row({{tr("Mult"), multEdit}, {tr("Charge"), chargeEdit}});
    QGridLayout* displays = new QGridLayout;
    displays->addWidget(new QLabel(tr("Task")), 0, 0);
    displays->addWidget(taskDisplay, 0, 1);
    displays->addWidget(new QLabel(tr("Method")), 1, 0);
    displays->addWidget(methodDisplay, 1, 1);
    displays->addWidget(new QLabel(tr("Basis Set")), 2, 0);
    displays->addWidget(basisDisplay, 2, 1);
    QHBoxLayout* buttons = centred_buttons(okButton, cancelButton);
    // Only this layout is given the dialog; adding the others to it hands their widgets to the
    // dialog as parent, which then deletes them.
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(numbers);
    layout->addLayout(displays);
    layout->addLayout(buttons);
    chargeEdit->setText(QString::number(charge));
    multEdit->setText(QString::number(mult));

    {
        QSettings settings("TalvenWorks", "Quarvex10");
        readSettings(settings);
    }
    // The choices are copied before the loop starts. Each setCurrentIndex that changes a box calls
    // its slot, which writes the same number back into the field, so the order of the rows does
    // not matter.
    const std::array<std::pair<QComboBox*, int>, 6> restored = {{{taskList, task},
                                                                 {methodList, method},
                                                                 {basisList, basis},
                                                                 {diffuseList, diffuse},
                                                                 {heavyList, polarC},
                                                                 {hydrogenList, polarH}}};
    for (const auto& [box, choice] : restored)
        box->setCurrentIndex(choice);
    optBox->setChecked(opt);
    freqBox->setChecked(freq);
    // Needed even after the loop: a box already at its stored index emits nothing, and the check
    // boxes run no slot, so a restored opt or freq would not show in the task text.
    updatekw();
    chargeEdit->clear();
    chargeEdit->setText(QString::number(charge));
    multEdit->clear();
    multEdit->setText(QString::number(mult));
}

dlgNWChemSetup::~dlgNWChemSetup() = default;

// The list positions go through valid_choice against their own list, since the stored numbers may
// come from a list of another length. Charge and multiplicity are taken as they stand.
void dlgNWChemSetup::readSettings(QSettings& s)
{
    method = valid_choice(s.value("NWChem/Method", 0).toInt(), METHOD_ITEMS);
    basis = valid_choice(s.value("NWChem/Basis", 0).toInt(), BASIS_ITEMS);
    task = valid_choice(s.value("NWChem/WaveF", 0).toInt(), TASK_ITEMS);
    diffuse = valid_choice(s.value("NWChem/Diffuse", 0).toInt(), DIFFUSE_ITEMS);
    polarC = valid_choice(s.value("NWChem/PolarC", 0).toInt(), HEAVY_ITEMS);
    polarH = valid_choice(s.value("NWChem/PolarH", 0).toInt(), HYDROGEN_ITEMS);
    charge = s.value("NWChem/Charge", 0).toInt();
    mult = s.value("NWChem/Mult", 1).toInt();
    opt = s.value("NWChem/opt", false).toBool();
    freq = s.value("NWChem/freq", false).toBool();
    nmr = s.value("NWChem/nmr", false).toBool();
}

void dlgNWChemSetup::writeSettings(QSettings& s) const
{
    s.setValue("NWChem/Method", method);
    s.setValue("NWChem/Basis", basis);
    s.setValue("NWChem/WaveF", task);
    s.setValue("NWChem/Diffuse", diffuse);
    s.setValue("NWChem/PolarC", polarC);
    s.setValue("NWChem/PolarH", polarH);
    s.setValue("NWChem/Charge", charge);
    s.setValue("NWChem/Mult", mult);
    s.setValue("NWChem/opt", opt);
    s.setValue("NWChem/freq", freq);
    s.setValue("NWChem/nmr", nmr);
}

// Rebuilds the task and basis texts from the fields alone, so a call may be repeated or come at
// any time once the display fields exist. Text typed into those fields is overwritten.
void dlgNWChemSetup::updatekw()
{
    static const char* const BASE[] = {"task scf ", "task dft ", "task mp2 "};
    // Every task names its theory for the frequencies too: a bare "task
    // freq" would run without one.
    static const char* const FREQ[] = {"task scf optimize; task scf freq ", "task dft optimize; task dft freq ",
                                       "task mp2 optimize; task mp2 freq "};
    static const char* const STEM[] = {"3-21", "6-31", "6-311"};
    static const char* const DIFFUSE[] = {"G", "+G", "++G"};
    static const char* const HEAVY[] = {"(d", "(2d", "(3d", "(df", "(2df", "(3df"};
    static const char* const HYDROGEN[] = {")", ",p) ", ",2p) ", ",3p) "};
    static const char* const NAMED[] = {"LANL2DZ", "aug-cc-pVTZ", "DZ (Dunning-Hay)", "Ahlrichs VDZ", "Ahlrichs VTZ",
                                        "SBKJC-VDZ"};
    // A combo box without a selection reports -1, and the slot stores it as it is; the range check
    // here keeps it from being used as a subscript. The checks on the other fields do the same.
    const int t = task >= 0 && task <= 2 ? task : 0;
    taskText = BASE[t];
    if (opt)
        taskText += "optimize ";
    // Replaces the text instead of adding to it, because the frequency string already holds an
    // optimisation. With freq on, opt therefore makes no difference.
    if (freq)
        taskText = FREQ[t];

    const int heavy = polarC >= 0 && polarC <= 6 ? polarC : 0;
    const int hydrogen = polarH >= 0 && polarH <= 3 ? polarH : 0;
    if (basis <= 0) {
        // The library knows the polarised set only as one word.
        basisName = heavy != 0 ? "STO-3G*" : "STO-3G ";
    } else if (basis <= 3) {
        // The name is put together from stem, diffuse part and polarisation: basis 2, diffuse 1,
        // heavy 1 and hydrogen 1 give "6-31" + "+G" + "(d" + ",p) ", which is "6-31+G(d,p) ". The
        // heavy part opens the bracket that the hydrogen part closes, so hydrogen functions are
        // written only together with heavy ones.
        basisName = QString(STEM[basis - 1]) + DIFFUSE[diffuse >= 0 && diffuse <= 2 ? diffuse : 0];
        if (heavy != 0)
            basisName += QString(HEAVY[heavy - 1]) + HYDROGEN[hydrogen];
        else if (hydrogen == 0)
            basisName += " ";
    } else {
        // These sets have fixed names, so the diffuse and polarisation choices are ignored. Basis
        // 4 is the first entry, LANL2DZ, and basis 9 the last, SBKJC-VDZ.
        basisName = NAMED[basis - 4 < 6 ? basis - 4 : 0];
    }
    taskDisplay->clear();
    taskDisplay->insert(taskText);
    methodDisplay->clear();
    basisDisplay->clear();
    basisDisplay->insert(basisName);
}

// Parses both numbers into locals first, so a refusal leaves the fields and the settings as they
// were and the dialog open for a correction. An empty box fails the parse and is refused too.
void dlgNWChemSetup::checkJob()
{
    bool whole = false;
    const int newCharge = chargeEdit->text().trimmed().toInt(&whole);
    if (!whole) {
        message_box(MSG_WARNING, "NWChem Setup",
                    tr("The charge \"%1\" is not a whole number.").arg(chargeEdit->text()).toStdString());
        return;
    }
    const int newMult = multEdit->text().trimmed().toInt(&whole);
    // A negative charge is valid, but a multiplicity starts at 1, so 0 and below are refused along
    // with text that is no number.
    if (!whole || newMult < 1) {
        message_box(MSG_WARNING, "NWChem Setup",
                    tr("The multiplicity \"%1\" is not a whole number of 1 or more.")
                        .arg(multEdit->text())
                        .toStdString());
        return;
    }
    charge = newCharge;
    mult = newMult;
    QSettings settings("TalvenWorks", "Quarvex10");
    writeSettings(settings);
    done(1);
}

void dlgNWChemSetup::cWaveChange(int index)
{
    task = index;
    updatekw();
}

// The one list slot that turns -1 into 0 itself; the others store the index unchanged and leave
// the range check to updatekw.
void dlgNWChemSetup::cMethodChange(int index)
{
    method = index >= 0 ? index : 0;
    updatekw();
}

void dlgNWChemSetup::cBasisChange(int index)
{
    basis = index;
    updatekw();
}

void dlgNWChemSetup::cDiffuseChange(int index)
{
    diffuse = index;
    updatekw();
}

void dlgNWChemSetup::cHeavyPolarChange(int index)
{
    polarC = index;
    updatekw();
}

void dlgNWChemSetup::cHydrogenPolarChange(int index)
{
    polarH = index;
    updatekw();
}

void dlgNWChemSetup::setOpt()
{
    opt = !opt;
    updatekw();
}

void dlgNWChemSetup::setFreq()
{
    freq = !freq;
    updatekw();
}

// Typing does not change the charge field, and the same goes for the multiplicity below; a
// half-typed entry such as "-" is thus no error until OK.
void dlgNWChemSetup::update_charge() { updatekw(); }

void dlgNWChemSetup::update_mult() { updatekw(); }
