#ifndef QUARVEX_DLGVORNOPTIONS_H
#define QUARVEX_DLGVORNOPTIONS_H

// The finer settings of a conformational search: the stereochemistry
// checks act at once, the number fields are stored on "Close".

#include <QDialog>
#include <array>

class Vorn;
class QCheckBox;
class QLineEdit;

class dlgVornOptions : public QDialog {
    Q_OBJECT

public:
    // The fields in order: temperature, distance and energy cut-offs, then
    // the four stop criteria.
    static constexpr int NFIELDS = 7;

    dlgVornOptions(QWidget* parent, Vorn* vorn);

    QLineEdit* field(int row) const { return fields[row]; }
    QCheckBox* chirality_box() const { return cbChiral; }
    QCheckBox* double_bond_box() const { return cbDouble; }

public slots:
    void update_options();
    void check_chiral();
    void check_hbond();
    void set_defaults();
    void get_options();

private:
    Vorn* vorn;
    QCheckBox* cbChiral;
    QCheckBox* cbDouble;
    std::array<QLineEdit*, NFIELDS> fields{};
};

#endif
