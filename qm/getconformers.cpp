/*
 * Shows one row per structure name, each led by a word made from that structure's use flag. The
 * flags are the state and the rows a view of it: turning rows over changes the flags, then
 * fill_list() rebuilds the rows from them.
 */
#include "qm/getconformers.h"

#include "qm/dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

getConformers::getConformers(QStringList names_, QWidget*) : QDialog(nullptr)
{
    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
    changeButton = new QPushButton(tr("Change Use"));
    list = new QListWidget;
    QHBoxLayout* buttons = centred_buttons(okButton, cancelButton);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Conformers to Compute - default is All")));
    layout->addWidget(list);
    layout->addWidget(changeButton);
    layout->addLayout(buttons);

    connect(changeButton, &QPushButton::clicked, this, &getConformers::remove);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    names = names_;
    // The flags must match the names in number before fill_list() runs, since it reads one flag
    // per name.
    use.assign(static_cast<std::size_t>(names.size()), true);
    fill_list();
    list->setSelectionMode(QAbstractItemView::ContiguousSelection);
}

getConformers::~getConformers() = default;

void getConformers::fill_list()
{
    shown.clear();
    for (int i = 0; i < names.size(); ++i)
        shown << (use[static_cast<std::size_t>(i)] ? "Yes " : "No  ") + names[i];
    list->clear();
    list->addItems(shown);
}

void getConformers::remove()
{
    // A row's number is also its place in the flags, because fill_list() adds rows in the order of
    // the names. The list is rebuilt after the loop, as clearing it drops the selection.
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) {
        const std::size_t row = static_cast<std::size_t>(index.row());
        if (row < use.size())
            use[row] = !use[row];
    }
    fill_list();
}
