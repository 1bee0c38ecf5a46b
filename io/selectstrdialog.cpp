#include "io/selectstrdialog.h"
#include "io/finfo.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

SelectStrDialog::SelectStrDialog(const QStringList& names, Finfo* finfo, QWidget* parent)
    : QDialog(parent), finfo(finfo)
{
    model = new QStringListModel(names, this);
    view = new QListView(this);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(buttons);
    setWindowTitle("Select Structure");
}

void SelectStrDialog::done(int result)
{
    row = -1;
    finfo->set_selectedstr(0);
    if (result == QDialog::Accepted) {
        QModelIndex current = view->currentIndex();
        row = current.isValid() ? current.row() : -1;
        finfo->set_selectedstr(row + 1);
    }
    QDialog::done(result);
}
