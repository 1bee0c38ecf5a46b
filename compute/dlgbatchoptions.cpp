/*
 * Builds a dialog with one check box for each batch option, each box starting from the value the
 * Compute object holds. A click runs the box's slot, which reads the option from that object and
 * stores the opposite; the dialog keeps no copy of its own. Box and option start equal and change
 * together at each click, so they agree as long as nothing else writes the options meanwhile.
 */
#include "compute/dlgbatchoptions.h"

#include "compute/compute.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

dlgBatchOptions::dlgBatchOptions(QWidget* parent, Compute* compute_)
    : QDialog(parent), compute(compute_)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    // setChecked comes before connect and does not emit clicked, so showing the stored value
    // cannot flip it. The layout belongs to the dialog, which thereby becomes the parent and owner
    // of each box.
    auto add_box = [&](const QString& text, bool on, void (dlgBatchOptions::*slot)()) {
        QCheckBox* box = new QCheckBox(text);
        box->setChecked(on);
        connect(box, &QCheckBox::clicked, this, slot);
        layout->addWidget(box);
    };
    add_box(tr("Minimize"), compute->get_batch_min(), &dlgBatchOptions::set_min);
    add_box(tr("HAD Sequence"), compute->get_batch_had(), &dlgBatchOptions::set_had);
    add_box(tr("Compute Surface Area and Volume"), compute->get_batch_surf(),
            &dlgBatchOptions::set_surf);
    add_box(tr("Convert File Format"), compute->get_batch_format(), &dlgBatchOptions::set_format);
    add_box(tr("Write Summary File"), compute->get_batch_file(), &dlgBatchOptions::set_file);

    QPushButton* accept_button = new QPushButton(tr("Accept"));
    QPushButton* cancel_button = new QPushButton(tr("Cancel"));
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(accept_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
}

void dlgBatchOptions::set_min()
{
    compute->set_batch_min(!compute->get_batch_min());
}

void dlgBatchOptions::set_had()
{
    compute->set_batch_had(!compute->get_batch_had());
}

void dlgBatchOptions::set_surf()
{
    compute->set_batch_surf(!compute->get_batch_surf());
}

void dlgBatchOptions::set_format()
{
    compute->set_batch_format(!compute->get_batch_format());
}

void dlgBatchOptions::set_file()
{
    compute->set_batch_file(!compute->get_batch_file());
}
