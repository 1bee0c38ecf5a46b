#ifndef QUARVEX_DLGPOLYMER_H
#define QUARVEX_DLGPOLYMER_H

// The polymer builder of the tool dock. Its upper half marks six atoms of the
// structure on screen and saves the structure as a monomer file; its lower
// half grows a chain from up to three monomer files, each new unit joined to
// the chain's end with the dihedral set for that monomer.

#include <QWidget>
#include <array>
#include <string>

class Atom;
class Finfo;
class GLWidget;
class QLabel;
class QLineEdit;
class QPushButton;

class dlgPolymer : public QWidget {
    Q_OBJECT
public:
    dlgPolymer(QWidget* parent, Atom* atom, GLWidget* glwidget);

    void set_file_info(Finfo* f) { finfo = f; }
    int read_numcopies();
    double read_angle1();
    double read_angle2();
    double read_angle3();
    // Appends the unit of the file as read_monomer_file does; false when the
    // file added nothing.
    bool read_monomer(std::string path);
    void connect_poly(int e, int s, int er, int sr, int ea, int sa, double angle);

    // The file chosen for monomer 1, 2 or 3; for scripted use and tests.
    void set_monomer_path(int n, const std::string& path);
    int get_tag(int tag) const;

public slots:
    void set_E1();
    void set_S1();
    void set_E1R();
    void set_S1R();
    void set_E1A();
    void set_S1A();
    void set_monomer_file();
    void init();
    bool get_polymer_file1();
    bool get_polymer_file2();
    bool get_polymer_file3();
    void build_poly1();
    void build_poly2();
    void build_poly3();

private:
    void set_tag(int& tag, QLabel* label);
    bool get_polymer_file(int n);
    void build_poly(int n, double angle);
    // One more unit joined to the chain's end; false when the build must stop.
    bool add_unit(int n, double angle);
    void finish(bool place);

    Atom* atom;
    GLWidget* glwidget;
    Finfo* finfo = nullptr;
    int E1 = -1, S1 = -1, E1R = -1, E1A = -1, S1R = -1, S1A = -1;
    int numcopies = 1;
    std::array<std::string, 3> monomer;
    std::array<double, 3> dihedral = {180.0, 180.0, 180.0};

    QPushButton *button_e, *button_ea, *button_er, *button_s, *button_sa, *button_sr, *button_save;
    QLabel *label_e, *label_ea, *label_er, *label_s, *label_sa, *label_sr;
    std::array<QPushButton*, 3> button_file;
    std::array<QLabel*, 3> label_file;
    std::array<QLineEdit*, 3> edit_angle;
    std::array<QPushButton*, 3> button_add;
    QLineEdit* edit_copies;
};

#endif
