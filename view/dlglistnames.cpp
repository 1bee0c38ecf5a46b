#include "view/dlglistnames.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

dlgListNames::dlgListNames(QWidget* parent, const std::vector<std::string>& names)
    : QDialog(parent), accept_button(new QPushButton(tr("Accept"))),
      cancel_button(new QPushButton(tr("Cancel"))), list_widget(new QListWidget), selected(-1)
{
    for (const std::string& name : names)
        list_widget->addItem(QString::fromStdString(name));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accept_button);
    buttons->addWidget(cancel_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_widget);
    layout->addLayout(buttons);

    connect(accept_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
    // The selection, not the current row, is the choice: a list that takes the
    // focus makes its first row current without the user having chosen it.
    connect(list_widget, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = list_widget->selectedItems();
        selected = chosen.isEmpty() ? -1 : list_widget->row(chosen.first());
    });
}

dlgListNames::~dlgListNames() = default;
