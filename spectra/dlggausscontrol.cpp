/*
 * Lists the conformers of a set, keeps one plot flag for each and runs up to four spectrum windows
 * from those flags. A change of flags, by radio button, toggled row or new set, goes through
 * rebuild_list for the marks and then update_plot_windows for the open windows. Each spectrum type
 * has a slot that ties a check box to its dialog and an open flag; the box creates or deletes the
 * window, and a window closed by the user reports back through its done signal. updateGaussControl
 * must run after the set changes, as it sizes the flags.
 */
#include "spectra/dlggausscontrol.h"

#include "model/gcontrol.h"
#include "model/messages.h"
#include "spectra/average_plot_dialogs.h"
#include "spectra/conformer_spectra.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

// The empty braces value-initialise the slots, so each starts without a dialog and not open;
// toggle_window deletes and tests these members before it ever sets them.
dlgGaussControl::dlgGaussControl(QWidget* parent, gControl* set)
    : QWidget(parent), gcontrol(set), ir{}, vcd{}, nmr_c{}, nmr_h{}
{
    job_name = new QLabel(this);
    natom_label = new QLabel(this);
    nconformer_label = new QLabel(this);
    conformer_list = new QListWidget(this);
    all_button = new QRadioButton(tr("All"), this);
    low_button = new QRadioButton(tr("Lowest Energy"), this);
    toggle_button = new QRadioButton(tr("Toggle List"), this);
    all_button->setChecked(true);
    display_button = new QPushButton(tr("Chnange Conformer Displayed"), this);
    ir.box = new QCheckBox(tr("Plot IR"), this);
    vcd.box = new QCheckBox(tr("Plot VCD"), this);
    prn_button = new QPushButton(tr("Write PRN Files"), this);
    nmr_c.box = new QCheckBox(tr("Plot C NMR"), this);
    nmr_h.box = new QCheckBox(tr("Plot H NMR"), this);

    QVBoxLayout* layout = new QVBoxLayout(this);
    QGridLayout* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Job Name:"), this), 0, 0);
    grid->addWidget(job_name, 0, 1);
    grid->addWidget(new QLabel(tr("Number of Atoms:"), this), 1, 0);
    grid->addWidget(natom_label, 1, 1);
    grid->addWidget(new QLabel(tr("Number of Conformers:"), this), 2, 0);
    grid->addWidget(nconformer_label, 2, 1);
    layout->addLayout(grid);
    QVBoxLayout* group = new QVBoxLayout;
    group->addWidget(new QLabel(tr("Conformers (plot,MM Energy, QM Energy)"), this));
    group->addWidget(conformer_list);
    group->addWidget(new QLabel(tr("Plot Control"), this));
    QHBoxLayout* radios = new QHBoxLayout;
    radios->addWidget(all_button);
    radios->addWidget(low_button);
    radios->addWidget(toggle_button);
    group->addLayout(radios);
    layout->addLayout(group);
    QHBoxLayout* display_row = new QHBoxLayout;
    display_row->addWidget(display_button);
    display_row->addStretch();
    layout->addLayout(display_row);
    layout->addStretch();
    QHBoxLayout* vib_row = new QHBoxLayout;
    vib_row->addWidget(ir.box);
    vib_row->addWidget(vcd.box);
    vib_row->addWidget(prn_button);
    layout->addLayout(vib_row);
    QHBoxLayout* nmr_row = new QHBoxLayout;
    nmr_row->addWidget(nmr_c.box);
    nmr_row->addWidget(nmr_h.box);
    layout->addLayout(nmr_row);
    layout->addStretch();

    connect(conformer_list, &QListWidget::currentRowChanged, this, &dlgGaussControl::toggle_row);
    connect(all_button, &QRadioButton::clicked, this, &dlgGaussControl::select_all);
    connect(low_button, &QRadioButton::clicked, this, &dlgGaussControl::select_low);
    connect(toggle_button, &QRadioButton::clicked, this, &dlgGaussControl::select_toggle);
    connect(display_button, &QPushButton::clicked, this, &dlgGaussControl::changeDisplay);
    // The boxes and radio buttons are wired to clicked, which setChecked does not emit.
    // finish_window can therefore clear a box without toggling the window again.
    connect(ir.box, &QCheckBox::clicked, this, &dlgGaussControl::plotIR);
    connect(vcd.box, &QCheckBox::clicked, this, &dlgGaussControl::plotVCD);
    connect(prn_button, &QPushButton::clicked, this, &dlgGaussControl::makePRN);
    connect(nmr_c.box, &QCheckBox::clicked, this, &dlgGaussControl::plotNMR_C);
    connect(nmr_h.box, &QCheckBox::clicked, this, &dlgGaussControl::plotNMR_H);
}

// The plot dialogs are children of this widget, so Qt deletes those still present along with it.
dlgGaussControl::~dlgGaussControl() = default;

AveragePlotDialog* dlgGaussControl::get_plot_dialog(int type) const
{
    // The order matches the spectrum types the dialogs pass to their plots: type 2 is windows[1],
    // the VCD slot. A dialog the user closed still exists but counts as absent here.
    const PlotSlot* windows[] = {&ir, &vcd, &nmr_c, &nmr_h};
    if (type < 1 || type > 4 || !windows[type - 1]->open)
        return nullptr;
    return windows[type - 1]->dialog;
}

void dlgGaussControl::rebuild_list()
{
    // Clearing and filling the list can change its current row. Unblocked, that signal would reach
    // toggle_row, which in toggle mode flips a flag and rebuilds the list again.
    conformer_list->blockSignals(true);
    conformer_list->clear();
    for (int i = 0; i < gcontrol->get_nconformer(); ++i) {
        // The flags must already cover the whole set, as they are indexed unchecked. A flagged
        // second conformer with energies -12.3456 and -232.1234 reads "x  Str2  -12.35  -232.1".
        const QString mark = plot_flags[i] ? "x  Str" : "   Str";
        conformer_list->addItem(mark + QString::number(i + 1) + "  " +
                                QString::number(gcontrol->get_conformer_mm_energy(i), 'g', 4) + "  " +
                                QString::number(gcontrol->get_conformer_qm_energy(i), 'g', 4));
    }
    // With no current row, a click on the row just toggled counts as a change again, so the same
    // conformer can be switched back.
    conformer_list->setCurrentRow(-1);
    conformer_list->blockSignals(false);
}

void dlgGaussControl::update_plot_windows()
{
    for (PlotSlot* slot : {&ir, &vcd, &nmr_c, &nmr_h}) {
        // A closed window needs no update: it is deleted and built anew from the current flags
        // when its box is next ticked.
        if (slot->open)
            slot->dialog->update_dialog(plot_flags);
    }
}

void dlgGaussControl::updateGaussControl()
{
    toggle_mode = false;
    job_name->setText(QString::fromUtf8(gcontrol->get_job_name().c_str()));
    natom_label->setText(QString::number(gcontrol->get_natom()));
    nconformer_label->setText(QString::number(gcontrol->get_nconformer()));
    // The flags take the new length before rebuild_list reads them, one per conformer.
    plot_flags.assign(gcontrol->get_nconformer(), true);
    rebuild_list();
    all_button->setChecked(true);
    // Windows left open show the new set rather than the flags of the old.
    update_plot_windows();
}

void dlgGaussControl::select_all()
{
    toggle_mode = false;
    plot_flags.assign(gcontrol->get_nconformer(), true);
    rebuild_list();
    update_plot_windows();
}

void dlgGaussControl::select_low()
{
    toggle_mode = false;
    plot_flags.assign(gcontrol->get_nconformer(), false);
    // An empty set has no entry 0 to flag.
    if (!plot_flags.empty())
        plot_flags[0] = true;
    rebuild_list();
    update_plot_windows();
}

void dlgGaussControl::select_toggle()
{
    // A second click on the same radio button turns toggling off again. The flags stay as they
    // are, so toggling starts from the current choice.
    toggle_mode = !toggle_mode;
}

void dlgGaussControl::toggle_row(int row)
{
    // The row is checked against the flags as well as the set, because the flags keep their old
    // length from the moment the set changes until updateGaussControl runs.
    if (!toggle_mode || row < 0 || row >= gcontrol->get_nconformer() || row >= static_cast<int>(plot_flags.size()))
        return;
    plot_flags[row] = !plot_flags[row];
    rebuild_list();
    update_plot_windows();
}

void dlgGaussControl::changeDisplay()
{
    // The current row is -1 until the user picks one after a rebuild, and then nothing is read.
    const int row = conformer_list->currentRow();
    if (row < 0 || row >= gcontrol->get_nconformer())
        return;
    const int natom = gcontrol->get_molecule_natom();
    if (natom == 0) {
        gcontrol->read_structure(0);
    } else if (natom != gcontrol->get_natom()) {
        // With 12 atoms shown and conformers of 20, the user gets this warning, the molecule stays
        // as it is and updateScreen is not emitted.
        message_box(MSG_WARNING, tr("Chnange Conformer Displayed").toStdString(),
                    "The molecule shown has " + std::to_string(natom) + " atoms, the conformers " +
                        std::to_string(gcontrol->get_natom()) +
                        ". Clear the molecule (or read the batch control file again) to show a conformer.");
        return;
    }
    gcontrol->read_structure(row);
    emit updateScreen();
}

void dlgGaussControl::toggle_window(PlotSlot& slot, const std::function<AveragePlotDialog*()>& create)
{
    if (slot.open) {
        // Deleting the dialog does not send its done signal, so finish_window is not called and
        // the slot is reset here.
        delete slot.dialog;
        slot.dialog = nullptr;
        slot.open = false;
        return;
    }
    // A window the user closed is only hidden; it goes before the new one.
    delete slot.dialog;
    slot.open = true;
    slot.dialog = create();
    slot.dialog->show();
}

void dlgGaussControl::finish_window(PlotSlot& slot)
{
    // The dialog is not deleted here: this runs inside its own signal, and the dialog still calls
    // done(1) on itself afterwards.
    slot.open = false;
    slot.box->setChecked(false);
}

void dlgGaussControl::plotIR()
{
    toggle_window(ir, [this] {
        // The dialog copies the flags, so later changes reach it only through update_plot_windows.
        plotIR_Dialog* d = new plotIR_Dialog(plot_flags, this, gcontrol);
        connect(d, &plotIR_Dialog::dialogIR_done, this, &dlgGaussControl::finishIR_Dialog);
        return d;
    });
}

// The first click opens a window and the next one deletes it. If the user closed it in between,
// finishVCD_Dialog has marked the slot as not open, and the click replaces the hidden dialog with
// a new one.
void dlgGaussControl::plotVCD()
{
    toggle_window(vcd, [this] {
        plotVCD_Dialog* d = new plotVCD_Dialog(plot_flags, this, gcontrol);
        connect(d, &plotVCD_Dialog::dialogVCD_done, this, &dlgGaussControl::finishVCD_Dialog);
        return d;
    });
}

void dlgGaussControl::plotNMR_C()
{
    // The dialog is created as its own class because the done signal is declared there and not in
    // the base; the std::function then hands it on as an AveragePlotDialog.
    toggle_window(nmr_c, [this] {
        plotNMR_C_Dialog* d = new plotNMR_C_Dialog(plot_flags, this, gcontrol);
        connect(d, &plotNMR_C_Dialog::dialogNMR_C_done, this, &dlgGaussControl::finishNMR_C_Dialog);
        return d;
    });
}

void dlgGaussControl::plotNMR_H()
{
    toggle_window(nmr_h, [this] {
        plotNMR_H_Dialog* d = new plotNMR_H_Dialog(plot_flags, this, gcontrol);
        connect(d, &plotNMR_H_Dialog::dialogNMR_H_done, this, &dlgGaussControl::finishNMR_H_Dialog);
        return d;
    });
}

// Each done signal has its own slot, which names the PlotSlot to mark as closed.
void dlgGaussControl::finishIR_Dialog() { finish_window(ir); }
void dlgGaussControl::finishVCD_Dialog() { finish_window(vcd); }
void dlgGaussControl::finishNMR_C_Dialog() { finish_window(nmr_c); }
void dlgGaussControl::finishNMR_H_Dialog() { finish_window(nmr_h); }

// The caller sizes the vector, and its length is the frequency range covered: 4000 entries hold
// frequencies below 4000.
void dlgGaussControl::prepare_ir_spectrum(int i, std::vector<double>& spectrum)
{
    conformer_ir_spectrum(*gcontrol, i, spectrum);
}

// A caller that reuses its vector must clear it first, since an index outside the set leaves the
// previous spectrum in it.
void dlgGaussControl::prepare_vcd_spectrum(int i, std::vector<double>& spectrum)
{
    conformer_vcd_spectrum(*gcontrol, i, spectrum);
}

void dlgGaussControl::makePRN()
{
    // Only the first conformer is tested; a later one without data gets columns of zeros. An empty
    // set passes, and write_prn_files then writes just the two sum files, filled with zeros.
    if (gcontrol->get_nconformer() > 0 &&
        (gcontrol->get_nir_intensity(0) == 0 || gcontrol->get_nvcd_intensity(0) == 0)) {
        message_note("could not find ir and vcd data");
        return;
    }
    const std::string start =
        QSettings("TalvenWorks", "Quarvex10").value("Save Molecule Path").toString().toStdString();
    // The name chosen is a stem: write_prn_files asks about the files it writes.
    const FileDialogAnswer answer =
        file_dialog(FileDialogRequest{FILE_SAVE_UNCONFIRMED, tr("Save PRN files").toStdString(), start,
                                      tr("VCD PRN File (*.prn)").toStdString(), ""});
    if (answer.fileName.empty())
        return;
    write_prn_files(*gcontrol, answer.fileName);
}
