#ifndef QUARVEX_SELECTSTRDIALOG_H
#define QUARVEX_SELECTSTRDIALOG_H

// Lets the user pick one structure of a multi-structure file by its name. The
// names may be edited in place; that changes only what is shown.

#include <QDialog>
#include <QStringList>

class Finfo;
class QDialogButtonBox;
class QListView;
class QStringListModel;

class SelectStrDialog : public QDialog {
    Q_OBJECT

public:
    SelectStrDialog(const QStringList& names, Finfo* finfo, QWidget* parent);

    // Tells the file information the chosen structure: row + 1 when accepted
    // with a current row, else 0.
    void done(int result) override;

    QListView* list() const { return view; }
    int get_row() const { return row; }

private:
    Finfo* finfo;
    int row = -1;
    QStringListModel* model;
    QListView* view;
    QDialogButtonBox* buttons;
};

#endif
