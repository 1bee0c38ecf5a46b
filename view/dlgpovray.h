#ifndef QUARVEX_DLGPOVRAY_H
#define QUARVEX_DLGPOVRAY_H

// The POV-Ray export: a modal dialog that collects the drawing style, floor,
// stereo, factors, background and a colour and finish per element (and per
// molecule while the view colours by molecule), and the writer of the scene
// file from those settings, the molecule and the view as it is now.

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class Atom;
class GLWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;

class dlgPovRay : public QDialog {
    Q_OBJECT

public:
    struct MyTriplet {
        int key;     // atomic number, or molecule number from 0
        int color;   // row of Colors
        int finish;  // row of Finish
    };

    dlgPovRay(QWidget* parent, Atom* atom, GLWidget* glwidget, QString fileName);
    ~dlgPovRay() override;

    void init_pov();
    void update_pov_list();
    void write_pov(std::string path);

    Atom* atom;
    GLWidget* glwidget;
    QString file_name;

    QPushButton* cancel_button;
    QPushButton* defaults_button;
    QPushButton* accept_button;
    QPushButton* background_button;
    QPushButton* color_button;
    QPushButton* finish_button;
    QRadioButton* blob_radio;
    QRadioButton* cpk_radio;
    QRadioButton* ball_radio;
    QRadioButton* stick_radio;
    QCheckBox* floor_check;
    QCheckBox* stereo_check;
    QLineEdit* atom_factor_edit;
    QLineEdit* bond_factor_edit;
    QLineEdit* transmit_edit;
    QListView* list_view;
    QLabel* background_label;

    bool blob;
    bool cpk;
    bool ball;
    bool stick;
    bool stereo;
    bool floor;
    int background;
    double atom_factor;
    double bond_factor;
    double transmit;
    std::vector<MyTriplet> element_list;
    std::vector<MyTriplet> molecule_list;

    // Default rows by atomic number, or by molecule number plus 1 while the
    // view colours by molecule; indices past the last row take the last row.
    std::vector<int> default_colors;
    std::vector<int> default_finishes;

public slots:
    void set_blob();
    void set_cpk();
    void set_ball();
    void set_stick();
    void set_floor();
    void set_stereo();
    void change_atom_colors();
    void change_atom_finish();
    void change_background_color();
    void set_default_options();
    void write_file();

private:
    MyTriplet default_entry(int key, int index) const;
    // The entry that list row `row` shows: molecule rows come first while
    // the list shows them. Null for a row past the list.
    MyTriplet* entry_of_row(int row);
    // The entry of the current row; without one the user is told and null
    // comes back.
    MyTriplet* selected_entry();
    void show_settings();
    // Makes `style`, one of blob, cpk, ball and stick, the only one set.
    void choose_style(bool& style);
    // The scene colours by molecule only when the lists were built for it
    // and the view still does.
    bool colors_by_molecule() const;
    // Gives every element and molecule present now an entry, so that each
    // texture the scene names is declared.
    void complete_lists();

    // Whether the view coloured by molecule when the lists were built.
    bool built_by_molecule;
};

#endif
