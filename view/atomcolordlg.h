#ifndef QUARVEX_ATOMCOLORDLG_H
#define QUARVEX_ATOMCOLORDLG_H

// Lets the user pick the colour of each element (rows are atomic numbers
// 1 to 104) or bring back the default colours.

#include <QDialog>

class Atom;
class GLWidget;
class QListView;
class QPushButton;
class QStringListModel;

class AtomColorDlg : public QDialog {
    Q_OBJECT

public:
    AtomColorDlg(GLWidget* view, Atom* atom);
    ~AtomColorDlg() override;

    QPushButton* current_color_button() const { return currentButton; }
    QListView* element_list() const { return elementList; }

public slots:
    void set_defaults();
    void get_new_color();
    void update_color();

private:
    // The element row chosen in the list and its colour; false when none is.
    bool current_entry(int* k, double* r, double* g, double* b) const;

    GLWidget* view;
    Atom* atom;
    QPushButton* closeButton;
    QPushButton* currentButton;
    QPushButton* defaultsButton;
    QPushButton* newColorButton;
    QListView* elementList;
    QStringListModel* elementModel;
};

#endif
