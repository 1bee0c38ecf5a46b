/*
 * Builds small layouts and list boxes without a parent and hands them back; the caller must put
 * them into its dialog's layout, through which Qt comes to own them.
 */
#include "qm/dialog_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QHBoxLayout* centred_buttons(QPushButton* ok, QPushButton* cancel)
{
    QHBoxLayout* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

QComboBox* list_of(const QStringList& items)
{
    QComboBox* box = new QComboBox;
    box->addItems(items);
    return box;
}

// With three items 2 stays 2, while -1 and 3 give 0.
int valid_choice(int index, const QStringList& items) { return index >= 0 && index < items.size() ? index : 0; }

QHBoxLayout* labelled_row(std::initializer_list<std::pair<QString, QWidget*>> boxes)
{
    QHBoxLayout* row = new QHBoxLayout;
    for (const auto& [label, box] : boxes) {
        row->addWidget(new QLabel(label));
        row->addWidget(box);
    }
    row->addStretch();
    return row;
}
