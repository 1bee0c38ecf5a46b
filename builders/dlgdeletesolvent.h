#ifndef QUARVEX_DLGDELETESOLVENT_H
#define QUARVEX_DLGDELETESOLVENT_H

// The delete-molecule dialog: lists the molecules of the model, or its groups
// of identical molecules once they are grouped, and deletes the chosen one.

#include <QDialog>

class Atom;
class QListView;
class QPushButton;
class QStringListModel;
class ViewUpdater;

class dlgDeleteSolvent : public QDialog {
    Q_OBJECT
public:
    dlgDeleteSolvent(QWidget* parent, Atom* atom, ViewUpdater* view);

    QListView* listView;
    QStringListModel* listModel;
    QPushButton* deleteButton;
    QPushButton* closeButton;

public slots:
    void delete_solvent();

private:
    Atom* atom;
    ViewUpdater* view;
};

#endif
