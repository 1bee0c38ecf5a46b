/*
 * Composes a Gaussian job from a dialog and hands it to the file hub. The constructor builds and
 * connects the controls, restores the last accepted choices from the settings and brings the
 * widgets in line with them. From then on the slots for route choices change a field and call
 * updatekw, which rewrites the route line, while the % lines and up to three Link1 sections are
 * kept apart from it. On OK checkJob has job_fault test the entries, and if they pass it copies
 * the job to the hub, stores the settings and accepts; otherwise the dialog stays open.
 */
#include "qm/dlggausssetup.h"

#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "qm/dialog_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Stands in when no checkpoint name can be formed. It does not contain EDIT_MARK, which is why
// unedited tests for it separately.
const char* const PLACEHOLDER_CHK = "%Chk=/--- You need to edit this before hitting OK ---";
// The mark is part of the line's text, so the user has to delete it, not just change the amount,
// before OK goes through.
const char* const DEFAULT_MEM = "%Mem=4GB   --Edit--";
const char* const DEFAULT_PROC = "%NProcShared=6  --Edit--";
const char* const EDIT_MARK = "--Edit--";
// Geom=allcheck takes the structure, charge, multiplicity and title from the checkpoint file, so a
// Link1 section needs no molecule of its own.
const char* const LINK1_ROUTE = "# Method/Basis Geom=allcheck Guess=tcheck more keywords";

// The settings store positions in these lists, and updatekw uses them as indexes into its tables.
// A new entry needs its table entry at the same place, and one put in the middle changes the
// meaning of choices already stored.
const QStringList WAVE_ITEMS = {"Closed Shell", "Open Shell", "Restricted Open Shell"};
const QStringList METHOD_ITEMS = {"HF",          "B3LYP",        "B3PW91",         "MP2",           "MP4",
                                  "QCISD",       "CASSCF",       "B97D (D2)",      "B2PLYD (D2)",   "mPW2PLYD (D2)",
                                  "B2PLYPD3 (D3)", "B97D3 (D3)", "PW6B95D3 (D3)",  "DFTBA",         "PM3",
                                  "AM1",         "ZNDO",         "Amber",          "Dreiding",      "UFF"};
const QStringList BASIS_ITEMS = {"3-21G", "STO-3G", "6-31G", "6-311G", "LANL2DZ", "aug-cc-pVTZ"};
const QStringList DIFFUSE_ITEMS = {"None", "+", "++"};
const QStringList HEAVY_ITEMS = {"None", "d", "2d", "3d", "df", "2df", "3df"};
const QStringList HYDROGEN_ITEMS = {"None", "p", "2p", "3p", "pd", "2pd", "3pd"};
const QStringList POP_ITEMS = {"None", "Reg", "NPA", "NBO", "MKS", "ChelpG", "Atoms in Molecules"};
const QStringList SOLV_ITEMS = {"None", "PCM", "IPCM", "SCIPCM"};

// The route text of each method; methods from DFTBA on take no basis set.
const char* const METHOD_ROUTE[] = {"HF/",     "B3LYP/",   "B3PW91/",   "MP2/",    "MP4/",
                                    "QCISD/",  "CASSCF/",  "B97D/",     "B2PLYD/", "mPW3PLYD/",
                                    "B2PLYPD3/", "B97D3/", "PW6B95D3/", "DFTBA ",  "PM3 ",
                                    "AM1 ",    "ZNDO ",    "AMBER ",    "DREIDING ", "UFF "};
// Both numbers are positions in METHOD_ITEMS and have to move when a method is inserted before
// DFTBA.
constexpr int FIRST_WITHOUT_BASIS = 13;
constexpr int DFTBA = 13;

// The checkpoint line of a job file: its name with everything from the
// first "." of the file name on replaced by ".chk"; a folder name with a
// dot stays whole.
QString checkpoint_line(const QString& fileName)
{
    // Without a slash this is -1, so the search for the dot starts at 0.
    const int slash = fileName.lastIndexOf('/');
    // For "/run.1/mol.v2.com" the last slash is at 6 and the first dot after it at 10, which gives
    // "%Chk=/run.1/mol.chk".
    const int dot = fileName.indexOf('.', slash + 1);
    // A name without a dot gets the placeholder, which job_fault refuses until the user has
    // replaced it.
    if (dot < 0)
        return PLACEHOLDER_CHK;
    return "%Chk=" + fileName.left(dot) + ".chk";
}

bool unedited(const QString& text) { return text.contains(EDIT_MARK) || text.contains(PLACEHOLDER_CHK); }
}  // namespace

dlgGaussSetup::dlgGaussSetup(QWidget* parent, QString fileName_, Atom* molecule_, Finfo* hub_)
    : QDialog(parent), fileName(fileName_), molecule(molecule_), hub(hub_)
{
    // The hub may be null; the dialog then still works and stores its settings, but hands the job
    // to nobody.
    if (hub)
        hub->initialize_gaussian_data();
    // The order matters: connecting and laying out both use the widgets that build_controls
    // creates.
    build_controls();
    connect_controls();
    lay_out();

    chargeEdit->setText(QString::number(charge));
    multEdit->setText(QString::number(mult));
    dielcEdit->setText("1.0");
    if (molecule)
        titleEdit->setText(QString::fromStdString(molecule->get_struct_title()));

    for (QRadioButton* b : {ts1, ts2, ts3, sym1, sym2})
        b->setEnabled(false);
    setWindowTitle(tr("Gaussian Setup"));
    memEdit->hide();
    procEdit->hide();
    // A child hidden explicitly stays hidden when its parent is shown, so opening the splitter for
    // the first section does not bring up the other two.
    for (QPlainTextEdit* e : linkEdit)
        e->hide();
    splitter->hide();

    {
        QSettings settings("TalvenWorks", "Quarvex10");
        readSettings(settings);
    }

    // The choices are copied into the array before any box moves. Moving a box calls its slot,
    // which writes the same number back into the field and rebuilds the route from fields that are
    // already restored.
    const std::array<std::pair<QComboBox*, int>, 8> lists = {{{cWave, waveF},
                                                              {cMethod, method},
                                                              {cBasis, basis},
                                                              {cDiffuse, diffuse},
                                                              {cHeavyPolar, polarC},
                                                              {cHydrogenPolar, polarH},
                                                              {cPop, pop},
                                                              {cSolv, solv}}};
    for (const auto& [box, choice] : lists)
        box->setCurrentIndex(choice);
    // setChecked does not emit clicked, so the slots, which flip their fields, do not undo the
    // restored values here.
    optBox->setChecked(opt);
    nmrBox->setChecked(nmr);
    freqBox->setChecked(freq);
    vcdBox->setChecked(vcd);
    zmatBox->setChecked(zmat);
    chkBox->setChecked(chkpt);
    memBox->setChecked(pmem);
    procBox->setChecked(pproc);

    // These three come before the Link1 sections because add_link1 copies the text of the
    // checkpoint, memory and processors lines.
    set_checkpoint_line(chkpt);
    set_memory_line(pmem);
    set_processors_line(pproc);

    // add_link1 opens the first section whose flag is off, so the flags are cleared and then
    // earned again one call at a time. Left set, they would make it pass over the sections that
    // still have to be shown.
    const std::array<bool, 3> restored = link;
    link = {false, false, false};
    for (bool on : restored)
        if (on)
            add_link1();

    // Needed when all lists are restored to their first item: setCurrentIndex then changes
    // nothing, no signal comes, and the route line would stay empty.
    updatekw();

    // Replaces the values shown before the settings were read.
    chargeEdit->clear();
    chargeEdit->setText(QString::number(charge));
    multEdit->clear();
    multEdit->setText(QString::number(mult));
    dielcEdit->clear();
    dielcEdit->setText(QString::number(dielc, 'g', 3));
}

dlgGaussSetup::~dlgGaussSetup() = default;

void dlgGaussSetup::build_controls()
{
    cWave = list_of(WAVE_ITEMS);
    cMethod = list_of(METHOD_ITEMS);
    cBasis = list_of(BASIS_ITEMS);
    cDiffuse = list_of(DIFFUSE_ITEMS);
    cHeavyPolar = list_of(HEAVY_ITEMS);
    cHydrogenPolar = list_of(HYDROGEN_ITEMS);
    cPop = list_of(POP_ITEMS);
    cSolv = list_of(SOLV_ITEMS);
    optBox = new QCheckBox(tr("Opt"));
    freqBox = new QCheckBox(tr("Frequencies"));
    vcdBox = new QCheckBox(tr("VCD (Freq=VCD)"));
    nmrBox = new QCheckBox(tr("NMR Chem Shifts"));
    tsBox = new QCheckBox(tr("Transition State"));
    ts1 = new QRadioButton(tr("TS"));
    ts2 = new QRadioButton(tr("QST2"));
    ts3 = new QRadioButton(tr("QST3"));
    chkBox = new QCheckBox(tr("Checkpoint File"));
    memBox = new QCheckBox(tr("Link0 - Memory"));
    procBox = new QCheckBox(tr("Link0 - Shared Processors"));
    ircBox = new QCheckBox(tr("IRC"));
    fchkBox = new QCheckBox(tr("Formatted Checkpoint File"));
    zmatBox = new QCheckBox(tr("Use Zmatrix"));
    symBox = new QCheckBox(tr("Symmetry"));
    sym1 = new QRadioButton(tr("None"));
    sym2 = new QRadioButton(tr("Loose"));
    multEdit = new QLineEdit;
    chargeEdit = new QLineEdit;
    dielcEdit = new QLineEdit;
    chkEdit = new QLineEdit;
    memEdit = new QLineEdit;
    procEdit = new QLineEdit;
    keywordsEdit = new QLineEdit;
    titleEdit = new QLineEdit;
    addLink = new QPushButton(tr("Add Link1 Section"));
    removeLink = new QPushButton(tr("Remove Link1 Section"));
    splitter = new QSplitter(Qt::Vertical);
    // The loop variable is a reference to the pointer, so the new box lands in linkEdit itself.
    for (QPlainTextEdit*& e : linkEdit) {
        e = new QPlainTextEdit;
        splitter->addWidget(e);
    }
    const std::array<std::pair<QLineEdit*, const char*>, 8> names = {{{multEdit, "Mult"},
                                                                      {chargeEdit, "Charge"},
                                                                      {dielcEdit, "Dielectric"},
                                                                      {chkEdit, "Checkpoint"},
                                                                      {memEdit, "Memory"},
                                                                      {procEdit, "Processors"},
                                                                      {keywordsEdit, "Keywords"},
                                                                      {titleEdit, "Title"}}};
    for (const auto& [edit, name] : names)
        edit->setObjectName(name);
    // The sections are named "Link1 1" to "Link1 3".
    for (int k = 0; k < 3; ++k)
        linkEdit[k]->setObjectName(QString("Link1 %1").arg(k + 1));
    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
}

void dlgGaussSetup::lay_out()
{
    QGridLayout* lists = new QGridLayout;
    const std::array<std::pair<const char*, QComboBox*>, 8> rows = {{{"Wave Function", cWave},
                                                                     {"Method", cMethod},
                                                                     {"Basis Set", cBasis},
                                                                     {"Diffuse", cDiffuse},
                                                                     {"Heavy Atom Polarization", cHeavyPolar},
                                                                     {"Hydrogen Atom Polarization", cHydrogenPolar},
                                                                     {"Population", cPop},
                                                                     {"Solvation", cSolv}}};
    for (int r = 0; r < 8; ++r) {
        lists->addWidget(new QLabel(tr(rows[r].first)), r, 0);
        lists->addWidget(rows[r].second, r, 1);
    }
    // The radio buttons share the dialog as parent, where Qt would treat all five as one exclusive
    // set. Two groups keep a symmetry choice from clearing the transition-state choice.
    QButtonGroup* tsGroup = new QButtonGroup(this);
    QHBoxLayout* tsRow = new QHBoxLayout;
    tsRow->addStretch();
    for (QRadioButton* b : {ts1, ts2, ts3}) {
        tsGroup->addButton(b);
        tsRow->addWidget(b);
    }
    QButtonGroup* symGroup = new QButtonGroup(this);
    QHBoxLayout* symRow = new QHBoxLayout;
    symRow->addStretch();
    for (QRadioButton* b : {sym1, sym2}) {
        symGroup->addButton(b);
        symRow->addWidget(b);
    }
    QGridLayout* checks = new QGridLayout;
    int r = 0;
    for (QCheckBox* b : {optBox, freqBox, vcdBox, nmrBox, tsBox})
        checks->addWidget(b, r++, 0);
    // r has reached 5 here, so the transition-state buttons sit right under the five boxes; the
    // symmetry buttons likewise land in row 4 of the third column.
    checks->addLayout(tsRow, r, 0);
    r = 0;
    for (QCheckBox* b : {chkBox, memBox, procBox})
        checks->addWidget(b, r++, 1);
    r = 0;
    for (QCheckBox* b : {ircBox, fchkBox, zmatBox, symBox})
        checks->addWidget(b, r++, 2);
    checks->addLayout(symRow, r, 2);
    QHBoxLayout* top = new QHBoxLayout;
    top->addLayout(lists);
    top->addLayout(checks);

    QHBoxLayout* numbers =
        labelled_row({{tr("Mult"), multEdit}, {tr("Charge"), chargeEdit}, {tr("Dielectric"), dielcEdit}});

    QVBoxLayout* link0Boxes = new QVBoxLayout;
    for (QLineEdit* e : {chkEdit, memEdit, procEdit})
        link0Boxes->addWidget(e);
    QHBoxLayout* link0 = new QHBoxLayout;
    link0->addWidget(new QLabel(tr("%Section")));
    link0->addLayout(link0Boxes);

    QGridLayout* route = new QGridLayout;
    route->addWidget(new QLabel(tr("Keywords")), 0, 0);
    route->addWidget(keywordsEdit, 0, 1);
    route->addWidget(new QLabel(tr("Title")), 1, 0);
    route->addWidget(titleEdit, 1, 1);

    QHBoxLayout* steps = new QHBoxLayout;
    steps->addWidget(new QLabel(tr("Multi-Step Job Control:")));
    steps->addWidget(addLink);
    steps->addWidget(removeLink);
    steps->addStretch();

    QHBoxLayout* buttons = centred_buttons(okButton, cancelButton);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(numbers);
    layout->addLayout(link0);
    layout->addLayout(route);
    layout->addLayout(steps);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
}

void dlgGaussSetup::connect_controls()
{
    // The lists report changes made from code as well as by the user, while the check boxes and
    // radio buttons are connected through clicked, which answers the user alone. The constructor
    // and the slots that clear another box rely on this difference.
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(cWave, changed, this, &dlgGaussSetup::cWaveChange);
    connect(cMethod, changed, this, &dlgGaussSetup::cMethodChange);
    connect(cBasis, changed, this, &dlgGaussSetup::cBasisChange);
    connect(cDiffuse, changed, this, &dlgGaussSetup::cDiffuseChange);
    connect(cHeavyPolar, changed, this, &dlgGaussSetup::cHeavyPolarChange);
    connect(cHydrogenPolar, changed, this, &dlgGaussSetup::cHydrogenPolarChange);
    connect(cPop, changed, this, &dlgGaussSetup::cPopChange);
    connect(cSolv, changed, this, &dlgGaussSetup::cSolvChange);
    connect(optBox, &QCheckBox::clicked, this, &dlgGaussSetup::setOpt);
    connect(nmrBox, &QCheckBox::clicked, this, &dlgGaussSetup::setChemShift);
    connect(freqBox, &QCheckBox::clicked, this, &dlgGaussSetup::setFreq);
    connect(vcdBox, &QCheckBox::clicked, this, &dlgGaussSetup::setVcd);
    connect(zmatBox, &QCheckBox::clicked, this, &dlgGaussSetup::setZmat);
    connect(ircBox, &QCheckBox::clicked, this, &dlgGaussSetup::setIRC);
    connect(fchkBox, &QCheckBox::clicked, this, &dlgGaussSetup::setFchk);
    connect(tsBox, &QCheckBox::clicked, this, &dlgGaussSetup::setTS);
    connect(ts1, &QRadioButton::clicked, this, &dlgGaussSetup::setTs1);
    connect(ts2, &QRadioButton::clicked, this, &dlgGaussSetup::setTs2);
    connect(ts3, &QRadioButton::clicked, this, &dlgGaussSetup::setTs3);
    connect(symBox, &QCheckBox::clicked, this, &dlgGaussSetup::setSym);
    connect(sym1, &QRadioButton::clicked, this, &dlgGaussSetup::setSym1);
    connect(sym2, &QRadioButton::clicked, this, &dlgGaussSetup::setSym2);
    connect(chkBox, &QCheckBox::clicked, this, &dlgGaussSetup::setChk);
    connect(memBox, &QCheckBox::clicked, this, &dlgGaussSetup::setMem);
    connect(procBox, &QCheckBox::clicked, this, &dlgGaussSetup::setProc);
    connect(addLink, &QPushButton::clicked, this, &dlgGaussSetup::add_link1);
    connect(removeLink, &QPushButton::clicked, this, &dlgGaussSetup::remove_link1);
    connect(okButton, &QPushButton::clicked, this, &dlgGaussSetup::checkJob);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
}

// The list choices pass through valid_choice because they later index the tables in updatekw; a
// stored 99 for the method becomes 0, HF. Charge and multiplicity are taken as stored, and
// job_fault tests what stands in their boxes on OK.
void dlgGaussSetup::readSettings(QSettings& s)
{
    method = valid_choice(s.value("Gaussian/Method", 0).toInt(), METHOD_ITEMS);
    basis = valid_choice(s.value("Gaussian/Basis", 0).toInt(), BASIS_ITEMS);
    waveF = valid_choice(s.value("Gaussian/WaveF", 0).toInt(), WAVE_ITEMS);
    diffuse = valid_choice(s.value("Gaussian/Diffuse", 0).toInt(), DIFFUSE_ITEMS);
    polarC = valid_choice(s.value("Gaussian/PolarC", 0).toInt(), HEAVY_ITEMS);
    polarH = valid_choice(s.value("Gaussian/PolarH", 0).toInt(), HYDROGEN_ITEMS);
    charge = s.value("Gaussian/Charge", 0).toInt();
    mult = s.value("Gaussian/Mult", 1).toInt();
    pop = valid_choice(s.value("Gaussian/Pop", 0).toInt(), POP_ITEMS);
    solv = valid_choice(s.value("Gaussian/Solv", 0).toInt(), SOLV_ITEMS);
    dielc = s.value("Gaussian/Dielc", 1.0).toDouble();
    opt = s.value("Gaussian/opt", false).toBool();
    freq = s.value("Gaussian/freq", false).toBool();
    vcd = s.value("Gaussian/vcd", false).toBool();
    nmr = s.value("Gaussian/nmr", false).toBool();
    zmat = s.value("Gaussian/zmat", false).toBool();
    chkpt = s.value("Gaussian/chkpt", false).toBool();
    pmem = s.value("Gaussian/pmem", false).toBool();
    pproc = s.value("Gaussian/pproc", false).toBool();
    // Of a Link1 section the settings hold just the switch, so a restored section starts again
    // from the template text.
    link[0] = s.value("Gaussian/link1", false).toBool();
    link[1] = s.value("Gaussian/link2", false).toBool();
    link[2] = s.value("Gaussian/link3", false).toBool();
}

// The keys must match those in readSettings. The transition-state, symmetry, IRC and
// formatted-checkpoint choices are not stored, and neither are the texts of the % lines.
void dlgGaussSetup::writeSettings(QSettings& s) const
{
    s.setValue("Gaussian/Method", method);
    s.setValue("Gaussian/Basis", basis);
    s.setValue("Gaussian/WaveF", waveF);
    s.setValue("Gaussian/Diffuse", diffuse);
    s.setValue("Gaussian/PolarC", polarC);
    s.setValue("Gaussian/PolarH", polarH);
    s.setValue("Gaussian/Charge", charge);
    s.setValue("Gaussian/Mult", mult);
    s.setValue("Gaussian/Pop", pop);
    s.setValue("Gaussian/Solv", solv);
    s.setValue("Gaussian/Dielc", dielc);
    s.setValue("Gaussian/opt", opt);
    s.setValue("Gaussian/freq", freq);
    s.setValue("Gaussian/vcd", vcd);
    s.setValue("Gaussian/nmr", nmr);
    s.setValue("Gaussian/zmat", zmat);
    s.setValue("Gaussian/chkpt", chkpt);
    s.setValue("Gaussian/pmem", pmem);
    s.setValue("Gaussian/pproc", pproc);
    s.setValue("Gaussian/link1", link[0]);
    s.setValue("Gaussian/link2", link[1]);
    s.setValue("Gaussian/link3", link[2]);
}

// These read the boxes themselves, so they are valid as long as the dialog object exists, even
// after it has closed.
std::string dlgGaussSetup::get_checkpt() const { return chkEdit->text().toStdString(); }
std::string dlgGaussSetup::get_pmem_text() const { return memEdit->text().toStdString(); }
std::string dlgGaussSetup::get_pproc_text() const { return procEdit->text().toStdString(); }

// Builds the route from left to right, each piece ending in its own blank. Open shell, B3LYP,
// 6-31G, +, d and p give "# U", "B3LYP/", "6-31", "+G", "(d" and ",p) ", which reads "#
// UB3LYP/6-31+G(d,p) ".
void dlgGaussSetup::updatekw()
{
    static const char* const PREFIX[] = {"# ", "# U", "# RO"};
    // The first four stems lack their G because the diffuse plus signs go before it: "6-31" and
    // "++G" make "6-31++G". The last two are complete names.
    static const char* const STEM[] = {"3-21", "STO-3", "6-31", "6-311", "LANL2DZ", "aug-cc-pVTZ "};
    static const char* const DIFFUSE[] = {"G", "+G", "++G"};
    static const char* const HEAVY[] = {"(d", "(2d", "(3d", "(df", "(2df", "(3df"};
    static const char* const HYDROGEN[] = {",p) ", ",2p) ", ",3p) ", ",pd) ", ",2pd) ", ",3pd) "};
    static const char* const OPT[] = {"Opt ", "Opt=TS ", "Opt=QST2 ", "Opt=QST3 "};
    static const char* const OPT_Z[] = {"Opt=Z-matrix ", "Opt(TS,Z-matrix) ", "Opt(QST2,Z-matrix) ",
                                        "Opt(QST3,Z-matrix) "};
    static const char* const POP[] = {"", "Pop=Reg ", "Pop=NPA ", "Pop=NBO ", "Pop=MK ", "Pop=CHelpG ", "AIM "};
    static const char* const SOLV[] = {"", "SCRF=PCM ", "SCRF=IPCM ", "SCRF=SCIPCM "};
    static const char* const SYM[] = {"", "NoSymm ", "Symm=Loose "};

    QString kw = PREFIX[waveF >= 1 && waveF <= 2 ? waveF : 0];
    // Cleared on each rebuild and set again below when the method is DFTBA, so that choosing
    // another method takes it back.
    set_dftba(false);
    if (method >= 0 && method < METHOD_ITEMS.size())
        kw += METHOD_ROUTE[method];
    if (method == DFTBA)
        set_dftba(true);
    // The semi-empirical and force-field methods skip this block; their route texts end in a blank
    // instead of a slash.
    if (method >= 0 && method < FIRST_WITHOUT_BASIS && basis >= 0 && basis <= 5) {
        kw += STEM[basis];
        if (basis <= 3)
            kw += DIFFUSE[diffuse >= 0 && diffuse <= 2 ? diffuse : 0];
        // Hydrogen functions are written only along with heavy-atom ones: with none on the heavy
        // atoms the hydrogen choice is ignored. LANL2DZ takes neither.
        if (polarC <= 0 || basis == 4) {
            kw += " ";
        } else if (basis <= 3 && polarC <= 6) {
            // 3-21G and STO-3G know a single star instead of the bracketed form, so every
            // polarisation choice there gives the same text, such as "3-21G* ".
            const bool star = basis <= 1;
            kw += star ? "*" : HEAVY[polarC - 1];
            // HEAVY leaves its bracket open, and this step closes it, either bare, as in "(2d) ",
            // or through the hydrogen entry, as in "(2d,p) ".
            if (polarH <= 0 || polarH > 6)
                kw += star ? " " : ") ";
            else
                kw += star ? "* " : HYDROGEN[polarH - 1];
        }
    }
    // ts is 0 for a minimum, 1 for TS, 2 for QST2 and 3 for QST3, and has no effect on the route
    // while opt is off. With ts 2 and Z-matrix on the text is "Opt(QST2,Z-matrix) ".
    if (opt)
        kw += (zmat ? OPT_Z : OPT)[ts];
    kw += POP[pop];
    kw += SOLV[solv];
    if (freq)
        kw += "Freq ";
    if (vcd)
        kw += "Freq=VCD ";
    if (nmr)
        kw += "NMR ";
    if (fchk)
        kw += "FCheck ";
    if (irc)
        kw += "IRC(RCFC,Internal,StepSize=20,MaxPoints=25) Guess=Read ";
    kw += SYM[sym];
    // Overwrites hand edits in the keywords line, so these last only until the next choice that
    // rebuilds the route.
    keywordsEdit->setText(kw);
}

void dlgGaussSetup::cWaveChange(int index)
{
    waveF = index;
    updatekw();
}

void dlgGaussSetup::cMethodChange(int index)
{
    method = index;
    updatekw();
}

void dlgGaussSetup::cBasisChange(int index)
{
    basis = index;
    updatekw();
}

void dlgGaussSetup::cDiffuseChange(int index)
{
    diffuse = index;
    updatekw();
}

void dlgGaussSetup::cHeavyPolarChange(int index)
{
    polarC = index;
    updatekw();
}

void dlgGaussSetup::cHydrogenPolarChange(int index)
{
    polarH = index;
    updatekw();
}

void dlgGaussSetup::cPopChange(int index)
{
    // A list box reports -1 when nothing is selected. It is turned into 0 here because updatekw
    // uses pop and solv as indexes without a range test.
    pop = index >= 0 ? index : 0;
    updatekw();
}

void dlgGaussSetup::cSolvChange(int index)
{
    solv = index >= 0 ? index : 0;
    updatekw();
}

void dlgGaussSetup::setOpt()
{
    opt = !opt;
    updatekw();
}

void dlgGaussSetup::setChemShift()
{
    nmr = !nmr;
    updatekw();
}

void dlgGaussSetup::setFreq()
{
    freq = !freq;
    // Freq and Freq=VCD are two forms of one keyword, so switching one on switches the other off.
    // Setting the box from code does not call setVcd.
    if (freq) {
        vcd = false;
        vcdBox->setChecked(false);
    }
    updatekw();
}

void dlgGaussSetup::setVcd()
{
    vcd = !vcd;
    if (vcd) {
        freq = false;
        freqBox->setChecked(false);
    }
    updatekw();
}

void dlgGaussSetup::setZmat()
{
    zmat = !zmat;
    updatekw();
}

void dlgGaussSetup::setIRC()
{
    irc = !irc;
    updatekw();
}

void dlgGaussSetup::setFchk()
{
    fchk = !fchk;
    updatekw();
}

void dlgGaussSetup::setTS()
{
    // Any of the three kinds goes back to 0 when the box is cleared, and switching it on again
    // starts at TS, even if QST2 was chosen before.
    ts = ts == 0 ? 1 : 0;
    for (QRadioButton* b : {ts1, ts2, ts3})
        b->setEnabled(ts != 0);
    if (ts == 1)
        ts1->setChecked(true);
    updatekw();
}

void dlgGaussSetup::setTs1()
{
    ts = 1;
    updatekw();
}

void dlgGaussSetup::setTs2()
{
    ts = 2;
    updatekw();
}

void dlgGaussSetup::setTs3()
{
    ts = 3;
    updatekw();
}

void dlgGaussSetup::setSym()
{
    // Works like setTS: 0 writes no symmetry keyword, 1 NoSymm and 2 Symm=Loose.
    sym = sym == 0 ? 1 : 0;
    sym1->setEnabled(sym != 0);
    sym2->setEnabled(sym != 0);
    if (sym == 1)
        sym1->setChecked(true);
    updatekw();
}

void dlgGaussSetup::setSym1()
{
    sym = 1;
    sym1->setEnabled(true);
    sym2->setEnabled(true);
    sym1->setChecked(true);
    updatekw();
}

void dlgGaussSetup::setSym2()
{
    sym = 2;
    updatekw();
}

// The % lines are no part of the route, so the route is not rebuilt here. Switching off and on
// again forms the line anew from the file name and drops an edit made to it.
void dlgGaussSetup::setChk()
{
    chkpt = !chkpt;
    set_checkpoint_line(chkpt);
}

void dlgGaussSetup::setMem()
{
    pmem = !pmem;
    set_memory_line(pmem);
}

void dlgGaussSetup::setProc()
{
    pproc = !pproc;
    set_processors_line(pproc);
}

void dlgGaussSetup::set_checkpoint_line(bool on)
{
    if (on)
        chkEdit->setText(checkpoint_line(fileName));
    else
        chkEdit->clear();
}

// The text is reset at each switch, so a line switched on, or restored from the settings, holds
// the mark and has to be edited before OK.
void dlgGaussSetup::set_memory_line(bool on)
{
    memEdit->setText(on ? DEFAULT_MEM : "");
    memEdit->setVisible(on);
}

void dlgGaussSetup::set_processors_line(bool on)
{
    procEdit->setText(on ? DEFAULT_PROC : "");
    procEdit->setVisible(on);
}

// Opens the first free section and does nothing when all three are in use. Together with
// remove_link1, which closes the last one, this keeps the open sections in an unbroken run from
// the first.
void dlgGaussSetup::add_link1()
{
    for (int k = 0; k < 3; ++k) {
        if (link[k])
            continue;
        link[k] = true;
        linkEdit[k]->show();
        // The splitter holds all three boxes, so it has to be visible as soon as the first is.
        if (k == 0)
            splitter->show();
        // The % lines are copied as they read now; later changes in their boxes do not reach a
        // section already open. An edit mark copied along must be removed in the section too,
        // since job_fault tests both places.
        QStringList lines = {"--Link1--"};
        if (chkpt)
            lines << chkEdit->text();
        if (pmem)
            lines << memEdit->text();
        if (pproc)
            lines << procEdit->text();
        lines << LINK1_ROUTE;
        linkEdit[k]->clear();
        linkEdit[k]->setPlainText(lines.join("\n"));
        return;
    }
}

void dlgGaussSetup::remove_link1()
{
    // Runs backwards so that no gap is left before an open section. The text stays in the hidden
    // box until add_link1 replaces it.
    for (int k = 2; k >= 0; --k) {
        if (!link[k])
            continue;
        link[k] = false;
        linkEdit[k]->hide();
        if (k == 0)
            splitter->hide();
        return;
    }
}

// What keeps the job from running, or an empty text.
QString dlgGaussSetup::job_fault(int* charge_out, int* mult_out) const
{
    // toInt fails on an empty box, on a fraction such as "1.0" and on numbers out of range, and
    // each of these is reported instead of being taken as 0.
    bool whole = false;
    *charge_out = chargeEdit->text().trimmed().toInt(&whole);
    if (!whole)
        return tr("The charge \"%1\" is not a whole number.").arg(chargeEdit->text());
    *mult_out = multEdit->text().trimmed().toInt(&whole);
    if (!whole || *mult_out < 1)
        return tr("The multiplicity \"%1\" is not a whole number of 1 or more.").arg(multEdit->text());
    // A % line is tested only while its switch is on, as an unused one is not handed to the hub.
    if (chkpt && unedited(chkEdit->text()))
        return tr("The checkpoint line still needs editing: %1").arg(chkEdit->text());
    if (pmem && unedited(memEdit->text()))
        return tr("The memory line still holds \"--Edit--\": %1").arg(memEdit->text());
    if (pproc && unedited(procEdit->text()))
        return tr("The processors line still holds \"--Edit--\": %1").arg(procEdit->text());
    for (int k = 0; k < 3; ++k)
        if (link[k] && unedited(linkEdit[k]->toPlainText()))
            return tr("Link1 section %1 still holds a line that needs editing.").arg(k + 1);
    return QString();
}

void dlgGaussSetup::checkJob()
{
    // The numbers go into locals first, so a refused job leaves the charge and mult fields as they
    // were.
    int newCharge = 0, newMult = 1;
    const QString fault = job_fault(&newCharge, &newMult);
    if (!fault.isEmpty()) {
        message_box(MSG_WARNING, tr("Gaussian Setup").toStdString(), fault.toStdString());
        return;
    }
    charge = newCharge;
    mult = newMult;
    // Taken from the line and not composed anew, so hand edits to the route reach the job.
    keywords = keywordsEdit->text();
    title = titleEdit->text();
    checkpoint = chkEdit->text();
    if (hub) {
        // The checkpoint, memory, processors, DFTB and Link1 switches are turned on here but never
        // off. The hub must therefore come to this point with them off, or a choice from an
        // earlier job stays in force.
        if (chkpt) {
            hub->set_chkpt(true);
            hub->set_chkfile(checkpoint.toStdString());
        }
        if (pmem) {
            hub->set_pmem(true);
            hub->set_memText(memEdit->text().toStdString());
        }
        if (pproc) {
            hub->set_pproc(true);
            hub->set_procText(procEdit->text().toStdString());
        }
        hub->set_keywords(keywords.toStdString());
        hub->set_gaussTitle(title.toStdString());
        hub->set_Charge(charge);
        hub->set_Mult(mult);
        hub->set_zmat(zmat);
        if (dftba)
            hub->set_use_dftb(true);
        using Switch = void (Finfo::*)(bool);
        using Line = void (Finfo::*)(std::string);
        // Tables of member functions, so that section k reaches its own switch and buffer setter
        // in the hub.
        const Switch use[] = {&Finfo::set_useLink1, &Finfo::set_useLink2, &Finfo::set_useLink3};
        const Line buffer[] = {&Finfo::set_link1_buffer, &Finfo::set_link2_buffer, &Finfo::set_link3_buffer};
        for (int k = 0; k < 3; ++k) {
            if (!link[k])
                continue;
            (hub->*use[k])(true);
            // The section goes over one line per call, in order: "--Link1--", a memory line and
            // the route make three calls. split keeps empty parts, so blank lines are passed on as
            // well.
            for (const QString& line : linkEdit[k]->toPlainText().split('\n'))
                (hub->*buffer[k])(line.toStdString());
        }
    }
    // Reached only by an accepted job, so cancelling leaves the stored choices alone. The two
    // names must be the same as in the constructor, or the choices would not be found again.
    QSettings settings("TalvenWorks", "Quarvex10");
    writeSettings(settings);
    done(1);
}
