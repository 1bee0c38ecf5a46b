#ifndef QUARVEX_DLGVIEWATOMTYPES_H
#define QUARVEX_DLGVIEWATOMTYPES_H

// Lists the atom types of one force field with their descriptions; radio
// buttons switch between the fields. Viewing never changes the current field.

#include <QDialog>

class ForceField;
class Parameters;
class QListWidget;
class QPushButton;
class QRadioButton;

class dlgViewAtomTypes : public QDialog {
    Q_OBJECT
public:
    dlgViewAtomTypes(QWidget* parent, Parameters* parameters, ForceField* forcefield);
    ~dlgViewAtomTypes() override = default;

public slots:
    void load_mmx();
    void load_mm3();
    void load_mmff();
    void load_oplsaa();
    void load_oplsua();

private:
    // Fills the list with every type of the field's stored table.
    void load(int field);

    Parameters* parameters;
    ForceField* forcefield;
    QPushButton* closeButton;
    QRadioButton* mmxButton;
    QRadioButton* mm3Button;
    QRadioButton* mmffButton;
    QRadioButton* oplsaaButton;
    QRadioButton* oplsuaButton;
    QListWidget* typeList;
};

#endif
