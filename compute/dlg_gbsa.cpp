/*
 * Lets the user change two dielectric constants held in a shared Parameters object. The
 * constructor copies the current values into the fields, and read_data checks both texts before it
 * writes either one back, so a refused entry never leaves a half-made change.
 */
#include "compute/dlg_gbsa.h"

#include "forcefield/parameters.h"
#include "model/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The value of a field when it is a positive number.
bool positive_value(const QLineEdit* edit, double* value)
{
    // Conversion follows the C locale, so 78.3 is accepted but 78,3 is not. The output is written
    // even when the result is false, so callers must test the result first.
    bool number = false;
    *value = edit->text().trimmed().toDouble(&number);
    return number && std::isfinite(*value) && *value > 0.0;
}

}  // namespace

dlgGbsa::dlgGbsa(QWidget* parent, Parameters* parameters_)
    : QDialog(parent), parameters(parameters_)
{
    accept_button = new QPushButton(tr("Accept"));
    cancel_button = new QPushButton(tr("Cancel"));
    solvent_edit = new QLineEdit;
    internal_edit = new QLineEdit;

    QGridLayout* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Solvent Dielectric")), 0, 0);
    grid->addWidget(solvent_edit, 0, 1);
    grid->addWidget(new QLabel(tr("Internal Dielectric")), 1, 0);
    grid->addWidget(internal_edit, 1, 1);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
    connect(accept_button, &QPushButton::clicked, this, &dlgGbsa::read_data);

    // Three significant digits are shown, so 78.54 appears as 78.5.
    solvent_edit->setText(QString::number(parameters->get_eps_solv(), 'g', 3));
    internal_edit->setText(QString::number(parameters->get_eps_in(), 'g', 3));
}

// A dielectric constant of 0 or less would make the solvation energy
// infinite or change its sign, so such a value is refused.
void dlgGbsa::read_data()
{
    double solvent = 0.0, internal = 0.0;
    if (!positive_value(solvent_edit, &solvent) || !positive_value(internal_edit, &internal)) {
        message_box(MSG_WARNING, "GBSA Solvation",
                    "Both dielectric constants must be positive numbers.");
        // The dialog stays open with the typed texts, ready to be corrected.
        return;
    }
    parameters->set_eps_solv(solvent);
    parameters->set_eps_in(internal);
    done(1);
}
