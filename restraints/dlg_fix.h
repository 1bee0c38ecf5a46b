#ifndef QUARVEX_DLG_FIX_H
#define QUARVEX_DLG_FIX_H

// The dialogs that edit restrained distances, bond angles and torsions. All
// three are one template over the kind of restraint, so they cannot drift
// apart: on opening the committed restraints are copied into the store's
// editing copy, the dialog edits that copy, "Accept" commits it and
// "Cancel" (or closing the window) throws it away. Every change is shown in
// the 3D view at once.

#include <QDialog>

class Atom;
class Fixed;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;
class ViewUpdater;

// One entry of a restraint list: its atoms (as many as the kind has), its
// target value and, where the kind has one, its force constant.
struct RestraintEntry {
    int atoms[4];
    double value;
    double fc;
};

template <class Kind>
class dlgFixRestraint : public QDialog {
public:
    dlgFixRestraint(QWidget* parent, Atom* atom, Fixed* fixed, ViewUpdater* view);
    ~dlgFixRestraint() override = default;

    void init();
    void update_list();
    void update_atoms();
    void edit_entry();
    void delete_entry();
    void add_entry();
    void cancel_entries();
    void accept_entries();
    // The window frame and Escape end the dialog as "Cancel" does.
    void reject() override;

    QListView* list() const { return listview; }
    QLineEdit* value_field() const { return value_edit; }
    QLineEdit* fc_field() const { return fc_edit; }
    QLabel* atoms_label() const { return atoms; }

private:
    void changed();

    Atom* atom;
    Fixed* fixed;
    ViewUpdater* view;
    int edit_atoms[4];
    bool editing;
    bool pending;
    QPushButton* accept_button;
    QPushButton* cancel_button;
    QPushButton* add_button;
    QPushButton* delete_button;
    QPushButton* edit_button;
    QPushButton* update_button;
    QListView* listview;
    QStringListModel* model;
    QLabel* atoms;
    QLineEdit* value_edit;
    QLineEdit* fc_edit;
};

struct DistanceKind;
struct AngleKind;
struct TorsionKind;

class dlgFixDist : public dlgFixRestraint<DistanceKind> {
    Q_OBJECT
public:
    dlgFixDist(QWidget* parent, Atom* atom, Fixed* fixed, ViewUpdater* view = nullptr);

public slots:
    void init_fixdist() { init(); }
    void edit_fixdist() { edit_entry(); }
    void delete_fixdist() { delete_entry(); }
    void add_fixdist() { add_entry(); }
    void cancel_fixdist() { cancel_entries(); }
    void accept_fixdist() { accept_entries(); }
};

class dlgFixAngle : public dlgFixRestraint<AngleKind> {
    Q_OBJECT
public:
    dlgFixAngle(QWidget* parent, Atom* atom, Fixed* fixed, ViewUpdater* view = nullptr);

public slots:
    void init_fixangle() { init(); }
    void edit_fixangle() { edit_entry(); }
    void delete_fixangle() { delete_entry(); }
    void add_fixangle() { add_entry(); }
    void cancel_fixangle() { cancel_entries(); }
    void accept_fixangle() { accept_entries(); }
};

class dlgFixTor : public dlgFixRestraint<TorsionKind> {
    Q_OBJECT
public:
    dlgFixTor(QWidget* parent, Atom* atom, Fixed* fixed, ViewUpdater* view = nullptr);

public slots:
    void init_fixtor() { init(); }
    void edit_fixtor() { edit_entry(); }
    void delete_fixtor() { delete_entry(); }
    void add_fixtor() { add_entry(); }
    void cancel_fixtor() { cancel_entries(); }
    void accept_fixtor() { accept_entries(); }
};

#endif
