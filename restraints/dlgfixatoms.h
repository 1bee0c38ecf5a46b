#ifndef QUARVEX_DLGFIXATOMS_H
#define QUARVEX_DLGFIXATOMS_H

// The fixed (immobile) atoms: the dialog keeps its own list, filled on
// opening with the fixed atoms and the selected ones, and "Accept" makes
// the store's fixed atoms exactly the listed ones. "Cancel", the window
// frame and Escape leave them unchanged.

#include <QDialog>

#include <vector>

class Atom;
class Fixed;
class QListView;
class QPushButton;
class QStringListModel;
class ViewUpdater;

class dlgFixAtoms : public QDialog {
    Q_OBJECT
public:
    dlgFixAtoms(QWidget* parent, Atom* atom, Fixed* fixed, ViewUpdater* view = nullptr);
    ~dlgFixAtoms() override = default;

    QListView* list() const { return listview; }
    void reject() override;

public slots:
    void init_fix_atoms();
    void update_list();
    void add_fix_atoms();
    void delete_fix_atoms();
    void accept_fix_atoms();
    void cancel_fix_atoms();

private:
    void changed();

    Atom* atom;
    Fixed* fixed;
    ViewUpdater* view;
    QPushButton* accept_button;
    QPushButton* cancel_button;
    QPushButton* add_button;
    QPushButton* delete_button;
    QListView* listview;
    QStringListModel* model;
    std::vector<int> fixlist;
};

#endif
