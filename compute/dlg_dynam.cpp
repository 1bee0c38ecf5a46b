/*
 * Edits the settings of a Dynam through text fields and then starts it. The constructor only
 * builds and connects the widgets, so init_dialog has to run before the fields show any values.
 * Numeric fields reach the Dynam only in runDynam, whereas get_sample_file changes its sampling
 * flag and file name at once. Cancelling the dialog therefore drops typed numbers but not a
 * sampling choice already made.
 */
#include "compute/dlg_dynam.h"

#include "compute/compute.h"
#include "compute/dynam.h"
#include "io/finfo.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgDynam::dlgDynam(QWidget* parent, Atom* atom_, Dynam* dynam_)
    : QDialog(parent), atom(atom_), dynam(dynam_)
{
    QGridLayout* grid = new QGridLayout;
    const QString labels[] = {tr("Run Time(fs):"),    tr("Time Step(fs):"),
                              tr("Sample Temp:"),      tr("Bath Temp:"),
                              tr("Viscosity:"),        tr("Heat Transfer Time(fs):"),
                              tr("Equilibration Time(fs):")};
    // Pointers to the members let the loop below create each field and store it in place. The
    // order must match the labels, since both are indexed by the grid row.
    QLineEdit** edits[] = {&runtime_edit,   &timestep_edit,  &sample_temp_edit, &bath_temp_edit,
                           &viscosity_edit, &heat_time_edit, &equil_time_edit};
    for (int r = 0; r < 7; ++r) {
        *edits[r] = new QLineEdit;
        grid->addWidget(new QLabel(labels[r]), r, 0);
        grid->addWidget(*edits[r], r, 1);
    }
    sample_check = new QCheckBox(tr("Sample Run"));
    interval_edit = new QLineEdit;
    QHBoxLayout* sample_row = new QHBoxLayout;
    sample_row->addWidget(sample_check);
    sample_row->addWidget(interval_edit);
    file_button = new QPushButton(tr("Sample File Name"));
    file_edit = new QLineEdit;
    QHBoxLayout* file_row = new QHBoxLayout;
    file_row->addWidget(file_button);
    file_row->addWidget(file_edit);
    run_button = new QPushButton(tr("Run Dynam"));
    cancel_button = new QPushButton(tr("Cancel"));
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addWidget(run_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(sample_row);
    layout->addLayout(file_row);
    layout->addLayout(buttons);

    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
    // The clicked signal comes from the user's action only, so the setChecked calls in init_dialog
    // and get_sample_file do not trigger this slot again.
    connect(sample_check, &QCheckBox::clicked, this, &dlgDynam::get_sample_file);
    connect(file_button, &QPushButton::clicked, this, &dlgDynam::get_sample_file);
    connect(run_button, &QPushButton::clicked, this, &dlgDynam::runDynam);
}

void dlgDynam::init_dialog()
{
    runtime_edit->setText(QString::number(dynam->get_runtime()));
    timestep_edit->setText(QString::number(dynam->get_timestep()));
    sample_temp_edit->setText(QString::number(dynam->get_sampleTemp()));
    bath_temp_edit->setText(QString::number(dynam->get_bathTemp()));
    viscosity_edit->setText(QString::number(dynam->get_viscosity()));
    heat_time_edit->setText(QString::number(dynam->get_heatTime()));
    equil_time_edit->setText(QString::number(dynam->get_equilTime()));
    interval_edit->setText("0");
    sample_check->setChecked(false);
}

void dlgDynam::get_sample_file()
{
    // The Dynam's own flag decides the direction, not the state of the check box, because the file
    // button calls this slot too.
    if (dynam->get_sample_run()) {
        dynam->set_sample_run(false);
        interval_edit->setText("0");
        dynam->set_sampleFileName(std::string());
        file_edit->clear();
        return;
    }
    // Sampling is switched on before a file is known and taken back below if none is chosen.
    dynam->set_sample_run(true);
    interval_edit->setText(QString::number(dynam->get_sampleTime()));
    Finfo* finfo = dynam->get_compute()->get_file_info();
    int code = -1;
    QString path;
    if (finfo)
        path = finfo->get_writefileName(
            tr("Save Dynam Run Structures"),
            {finfo->ftype_to_filter(1), finfo->ftype_to_filter(2), finfo->ftype_to_filter(5)},
            &code);
    // A cancelled file dialog and a missing Finfo both end here with an empty path, and both undo
    // the flag and the tick.
    if (path.isEmpty()) {
        dynam->set_sample_run(false);
        sample_check->setChecked(false);
        return;
    }
    // Finfo cannot be null at this point, since only a call through it can have filled the path.
    // The code stored with the name is the one the file dialog returned.
    finfo->set_write_file(QFileInfo(path).fileName(), path, code);
    file_edit->setText(path);
    dynam->set_sampleFileName(path.toStdString());
}

void dlgDynam::runDynam()
{
    dynam->set_runtime(runtime_edit->text().toInt());
    // A step of 0 or less would stand still or run backwards; the other
    // values are taken as typed, a text that is no number giving 0.
    const double timestep = timestep_edit->text().toDouble();
    // A refused step leaves the Dynam's earlier value in force, without a message.
    if (timestep > 0.0)
        dynam->set_timestep(timestep);
    dynam->set_bath_temp(bath_temp_edit->text().toDouble());
    dynam->set_sample_temp(sample_temp_edit->text().toDouble());
    dynam->set_viscosity(viscosity_edit->text().toDouble());
    dynam->set_heat_time(heat_time_edit->text().toDouble());
    dynam->set_equilibrate_time(equil_time_edit->text().toDouble());
    // With sampling off the field normally shows a placeholder 0, which must not replace the
    // interval held by the Dynam. It is read as a whole number, so 2.5 would give 0.
    if (dynam->get_sample_run())
        dynam->set_sampleTime(interval_edit->text().toInt());
    // Closing comes first so that the dialog is hidden while the run goes on. The run still starts
    // inside this slot, so a caller waiting in exec gets control back only after run_dynam
    // returns.
    done(1);
    dynam->run_dynam();
}
