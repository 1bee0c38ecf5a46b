/*
 * Edits the settings of a Dock and starts its walk. The constructor leaves the number fields
 * empty, so init_dialog has to fill them before the dialog is shown. The minimisation flag goes to
 * the Dock at the click, while the numbers wait in their fields until run_dock reads them. That
 * slot checks the interval first, so that a refusal leaves the stored numbers as they were.
 */
#include "compute/dlgdock.h"

#include "compute/dock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A field's number, 0 when it holds none.
double field_value(const QLineEdit* edit)
{
    const double v = edit->text().toDouble();
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

dlgDock::dlgDock(QWidget* parent, Atom* atom_, Dock* dock_)
    : QDialog(parent), atom(atom_), dock(dock_)
{
    steps_edit = new QLineEdit;
    distance_edit = new QLineEdit;
    angle_edit = new QLineEdit;
    min_box = new QCheckBox(tr("Minimize during MC"));
    interval_edit = new QLineEdit;
    QPushButton* run_button = new QPushButton(tr("Run Dock"));
    QPushButton* cancel_button = new QPushButton(tr("Cancel"));

    QGridLayout* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Number of Steps:")), 0, 0);
    grid->addWidget(steps_edit, 0, 1);
    grid->addWidget(new QLabel(tr("XYZ Displacement:")), 1, 0);
    grid->addWidget(distance_edit, 1, 1);
    grid->addWidget(new QLabel(tr("Rotation Angle:")), 2, 0);
    grid->addWidget(angle_edit, 2, 1);
    QHBoxLayout* interval_row = new QHBoxLayout;
    interval_row->addWidget(new QLabel(tr("Minimize every # Steps:")));
    interval_row->addWidget(interval_edit);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addWidget(run_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(min_box);
    layout->addLayout(interval_row);
    layout->addLayout(buttons);

    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
    connect(min_box, &QCheckBox::clicked, this, &dlgDock::set_minFlag);
    connect(run_button, &QPushButton::clicked, this, &dlgDock::run_dock);
}

void dlgDock::init_dialog()
{
    for (QLineEdit* edit : {steps_edit, distance_edit, angle_edit, interval_edit})
        edit->clear();
    min_box->setChecked(false);
    steps_edit->setText(QString::number(dock->get_numStep()));
    // Six significant digits are shown and run_dock compares the text read back: a stored
    // 0.12345678 appears as 0.123457 and is then stored in that rounded form.
    distance_edit->setText(QString::number(dock->get_xyzDist(), 'g', 6));
    angle_edit->setText(QString::number(dock->get_rotAngle(), 'g', 6));
    if (dock->get_minFlag())
        interval_edit->setText(QString::number(dock->get_minStep()));
}

void dlgDock::set_minFlag()
{
    if (dock->get_minFlag()) {
        dock->set_minFlag(false);
        // Only the field is emptied. The Dock keeps its interval, which comes back when
        // minimisation is switched on again.
        interval_edit->clear();
    } else {
        dock->set_minFlag(true);
        interval_edit->setText(QString::number(dock->get_minStep()));
    }
}

// An interval of 0 or less cannot be used to minimise every so many steps:
// the dialog then stays open and nothing is stored.
void dlgDock::run_dock()
{
    // Empty or unreadable text gives 0, which is refused only while minimisation is on.
    const int interval = interval_edit->text().toInt();
    if (!Dock::interval_accepted(dock->get_minFlag(), interval))
        return;
    const int steps = steps_edit->text().toInt();
    if (steps != dock->get_numStep())
        dock->set_numStep(steps);
    const double distance = field_value(distance_edit);
    if (distance != dock->get_xyzDist())
        dock->set_xyzDist(distance);
    const double angle = field_value(angle_edit);
    if (angle != dock->get_rotAngle())
        dock->set_rotAngle(angle);
    // With minimisation off an empty field reads as 0; the flag test keeps that 0 from replacing
    // the stored interval.
    if (dock->get_minFlag() && interval != dock->get_minStep())
        dock->set_minStep(interval);
    // The dialog closes first because the walk runs inside the next call, which returns only when
    // the walk has ended.
    done(1);
    dock->run_dock();
}
