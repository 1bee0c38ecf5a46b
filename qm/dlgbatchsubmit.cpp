/*
 * Lets the user pick a program and a file layout, and keeps both picks as plain numbers that the
 * caller reads once the dialog has been accepted. The slots run on user clicks and write those
 * numbers; choosing a program also decides whether the single-file button may be used.
 */
#include "qm/dlgbatchsubmit.h"

#include "qm/dialog_parts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgBatchSubmit::dlgBatchSubmit(QWidget* parent, Atom* molecule_, Finfo* hub_)
    : QDialog(parent), molecule(molecule_), hub(hub_)
{
    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
    mopacButton = new QRadioButton(tr("Mopac2012"));
    gaussianButton = new QRadioButton(tr("Gaussian"));
    gamessButton = new QRadioButton(tr("Gamess"));
    tmButton = new QRadioButton(tr("TurboMole"));
    singleButton = new QRadioButton(tr("Single File with All Selected Conformers"));
    multiButton = new QRadioButton(tr("Multiple Files each with a Single Conformer"));

    QGroupBox* programs = new QGroupBox(tr("QM Programs"));
    QVBoxLayout* programList = new QVBoxLayout(programs);
    // Adding the buttons makes the group box their parent. Radio buttons exclude one another among
    // siblings, so programs and file types stay two separate choices.
    for (QRadioButton* b : {mopacButton, gaussianButton, gamessButton, tmButton})
        programList->addWidget(b);
    QGroupBox* files = new QGroupBox(tr("File Type"));
    QVBoxLayout* fileList = new QVBoxLayout(files);
    fileList->addWidget(singleButton);
    fileList->addWidget(multiButton);
    QHBoxLayout* buttons = centred_buttons(okButton, cancelButton);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(programs);
    layout->addWidget(files);
    layout->addLayout(buttons);

    // setChecked does not emit clicked, so no slot runs here; these two must match the starting
    // values of program and file_type.
    mopacButton->setChecked(true);
    singleButton->setChecked(true);

    connect(mopacButton, &QRadioButton::clicked, this, &dlgBatchSubmit::set_mopac);
    connect(gaussianButton, &QRadioButton::clicked, this, &dlgBatchSubmit::set_gaussian);
    connect(gamessButton, &QRadioButton::clicked, this, &dlgBatchSubmit::set_gamess);
    connect(tmButton, &QRadioButton::clicked, this, &dlgBatchSubmit::set_tm);
    connect(singleButton, &QRadioButton::clicked, this, &dlgBatchSubmit::set_singleFile);
    connect(multiButton, &QRadioButton::clicked, this, &dlgBatchSubmit::set_multiFile);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
}

dlgBatchSubmit::~dlgBatchSubmit() = default;

// The file type is kept from before: going from GAMESS back to MOPAC leaves file_type at 2, so the
// multiple-files button stays checked.
void dlgBatchSubmit::allow_single_file()
{
    singleButton->setEnabled(true);
    (file_type == 1 ? singleButton : multiButton)->setChecked(true);
}

// file_type is set by hand because checking the button from code does not reach set_multiFile.
void dlgBatchSubmit::one_file_each()
{
    singleButton->setEnabled(false);
    multiButton->setChecked(true);
    file_type = 2;
}

void dlgBatchSubmit::set_mopac()
{
    program = 1;
    allow_single_file();
}

void dlgBatchSubmit::set_gaussian()
{
    program = 2;
    allow_single_file();
}

void dlgBatchSubmit::set_gamess()
{
    program = 3;
    one_file_each();
}

void dlgBatchSubmit::set_tm()
{
    program = 4;
    one_file_each();
}

void dlgBatchSubmit::set_singleFile() { file_type = 1; }

void dlgBatchSubmit::set_multiFile() { file_type = 2; }
