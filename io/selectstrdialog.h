#ifndef QUARVEX_SELECTSTRDIALOG_H
#define QUARVEX_SELECTSTRDIALOG_H

// Lets the user pick one structure of a multi-structure file by its name. The
// names may be edited in place; that changes only what is shown.

#include "model/messages.h"

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListView;
class QStringListModel;

class SelectStrDialog : public QDialog {
    Q_OBJECT

public:
    SelectStrDialog(const QStringList& names, QWidget* parent);

    // Records the chosen structure: row + 1 when accepted with a current
    // row, else 0.
    void done(int result) override;

    QListView* list() const { return view; }
    int get_row() const { return row; }
    int get_chosen() const { return chosen; }

private:
    int row = -1;
    int chosen = 0;
    QStringListModel* model;
    QListView* view;
    QDialogButtonBox* buttons;
};

// The window's answer to a list choice: the names in this dialog, titled as
// asked, over the active window.
int choose_in_list_dialog(const ListChoiceRequest& request);

#endif
