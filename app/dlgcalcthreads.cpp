/*
 * Lets the user choose the thread count of the energy calculations. The dialog opens on the number
 * now in force; OK hands the new one over before it closes, and Cancel leaves the old one alone.
 */
#include "app/dlgcalcthreads.h"

#include "energy/energy_threads.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

dlgCalcThreads::dlgCalcThreads(QWidget* parent) : QDialog(parent), threadsBox(new QSpinBox)
{
    setWindowTitle(tr("Calculation Threads"));
    // 0 stands for the machine's own count, so that a fixed number is never
    // needed to get every core.
    threadsBox->setRange(0, MOST_THREADS);
    threadsBox->setSpecialValueText(tr("Machine"));
    // The range has to be set before the value: a spin box starts with a maximum of 99, so a fixed
    // count of 128 would be cut to 99.
    threadsBox->setValue(fixed_energy_threads());
    auto* form = new QFormLayout;
    form->addRow(tr("Threads"), threadsBox);
    auto* note = new QLabel(tr("Machine: every core, or OMP_NUM_THREADS when it is set"));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout;
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setLayout(layout);
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgCalcThreads::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void dlgCalcThreads::accept()
{
    set_energy_threads(threadsBox->value());
    QDialog::accept();
}
