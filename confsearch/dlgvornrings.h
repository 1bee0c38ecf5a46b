#ifndef QUARVEX_DLGVORNRINGS_H
#define QUARVEX_DLGVORNRINGS_H

// Chooses up to four flexible rings for a conformational search, each with
// a closure bond; "Ok" adds them to the search's rings and builds the ring
// torsions of every ring held.

#include <QDialog>
#include <array>
#include <vector>

class Atom;
class Vorn;
class QLabel;
class QLineEdit;
class QListWidget;

class dlgVornRings : public QDialog {
    Q_OBJECT

public:
    static constexpr int NROWS = 4;

    dlgVornRings(std::vector<std::vector<int>> rings, QWidget* parent, Atom* atom, Vorn* vorn);

    QListWidget* ring_view() const { return lvRings; }
    QLabel* row_label(int row) const { return labels[row]; }
    // Column 0 and 1: the closure atoms; 2: the closure distance; 3: the angle.
    QLineEdit* row_field(int row, int column) const { return fields[row][column]; }

public slots:
    void selectRing();
    void deleteRing1() { delete_row(0); }
    void deleteRing2() { delete_row(1); }
    void deleteRing3() { delete_row(2); }
    void deleteRing4() { delete_row(3); }
    void finishDialog();

private:
    struct Row {
        bool filled = false;
        std::vector<int> ring;
        double angle = 0.0;
        double dist = 0.0;
        int res = 0;
    };
    void delete_row(int row);

    Atom* atom;
    Vorn* vorn;
    QListWidget* lvRings;
    std::array<QLabel*, NROWS> labels{};
    std::array<std::array<QLineEdit*, 4>, NROWS> fields{};
    std::vector<std::vector<int>> rings;
    std::array<Row, NROWS> rows;
};

#endif
