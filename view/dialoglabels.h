#ifndef QUARVEX_DIALOGLABELS_H
#define QUARVEX_DIALOGLABELS_H

// Sets what the view writes beside the atoms (the label kind) and which atoms
// carry it: all, or those picked by a key (element symbol, atom type, atomic
// number, atom index, every tenth or hundredth atom) and the values typed or
// chosen after the key. Modeless; closing only hides it.

#include <QDialog>
#include <QStringList>

class GLWidget;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class DialogLabels : public QDialog {
    Q_OBJECT

public:
    DialogLabels(QWidget* parent, GLWidget* view);
    ~DialogLabels() override;

    // Offers the distinct values of key 1 (symbols), 2 (types) or 3
    // (atomic numbers) in order of first appearance; nothing for the others.
    void make_values(int key);

    QComboBox* get_type_combo() const { return type_combo; }
    QLineEdit* get_select_edit() const { return select_edit; }
    QListWidget* get_key_list() const { return key_list; }
    QListWidget* get_value_list() const { return value_list; }
    QPushButton* get_close_button() const { return close_button; }

public slots:
    void lTypeChanged(int kind);
    void select_key(int row);
    void select_value(int row);
    void read_value(const QString& text);

private:
    GLWidget* glwidget;
    QPushButton* close_button;
    QComboBox* type_combo;
    QLineEdit* select_edit;
    QListWidget* key_list;
    QListWidget* value_list;
    QStringList value_strings;
};

#endif
