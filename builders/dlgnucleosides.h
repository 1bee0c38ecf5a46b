#ifndef QUARVEX_DLGNUCLEOSIDES_H
#define QUARVEX_DLGNUCLEOSIDES_H

// The nucleic-acid panel of the tool dock: one nucleotide per click of a
// base button, or a strand or double strand from the collected sequence,
// as DNA or RNA in helix form A, B or Z, built by NucleicAcidBuilder.

#include "builders/nucleic_acid_builder.h"

#include <QString>
#include <QWidget>

class Atom;
class GLWidget;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class dlgNucleosides : public QWidget {
    Q_OBJECT
public:
    dlgNucleosides(QWidget* parent, Atom* atom, GLWidget* glwidget);

    void init();

    int get_connect() const { return connect; }
    int get_nuc_type() const { return nuc_type; }
    int get_nuc_form() const { return nuc_form; }
    QString get_sequence() const { return sequence; }

    // What the buttons build with.
    NucleicAcidBuilder builder;

public slots:
    void setNuc_connect();
    void setNuc_dna();
    void setNuc_rna();
    void setNuc_alpha();
    void setNuc_beta();
    void setNuc_zed();
    void nucReadA();
    void nucReadT();
    void nucReadC();
    void nucReadG();
    void nucReadU();
    void nucBuildSingle();
    void nucBuildDouble();

private:
    void read_base(const QString& letter, int dna_code, int rna_code);
    void repaint();

    Atom* atom;
    GLWidget* glwidget;
    QPushButton* button_a;
    QPushButton* button_t;
    QPushButton* button_c;
    QPushButton* button_g;
    QPushButton* button_u;
    QPushButton* button_single;
    QPushButton* button_double;
    QCheckBox* check_connect;
    QRadioButton* radio_dna;
    QRadioButton* radio_rna;
    QRadioButton* radio_a;
    QRadioButton* radio_b;
    QRadioButton* radio_z;
    QLineEdit* sequence_edit;
    int connect = 0;
    int nuc_type = 1;
    int nuc_form = 2;
    QString sequence;
};

#endif
