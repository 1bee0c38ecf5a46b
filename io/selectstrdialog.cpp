/*
 * Runs a modal list of structure names and turns the current row into a number counted from 1. The
 * buttons, Escape and the window's close all reach done(), which fixes the result before exec()
 * returns. The caller therefore reads the choice only after the dialog has closed.
 */
#include "io/selectstrdialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

SelectStrDialog::SelectStrDialog(const QStringList& names, QWidget* parent) : QDialog(parent)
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
    // Cleared first, so that a cancel after an earlier accept leaves no old choice behind.
    // Accepting the third name gives row 2 and chosen 3.
    row = -1;
    chosen = 0;
    if (result == QDialog::Accepted) {
        QModelIndex current = view->currentIndex();
        row = current.isValid() ? current.row() : -1;
        chosen = row + 1;
    }
    QDialog::done(result);
}

int choose_in_list_dialog(const ListChoiceRequest& request)
{
    QStringList names;
    for (const std::string& name : request.names)
        names << QString::fromStdString(name);
    SelectStrDialog dialog(names, QApplication::activeWindow());
    if (!request.title.empty())
        dialog.setWindowTitle(QString::fromStdString(request.title));
    // A cancel gives -1, while accepting with no current row, as in an empty list, gives 0.
    return dialog.exec() == QDialog::Accepted ? dialog.get_chosen() : -1;
}
