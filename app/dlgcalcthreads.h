#ifndef QUARVEX_DLGCALCTHREADS_H
#define QUARVEX_DLGCALCTHREADS_H

// The number of threads the energy calculations run on: "Machine" (every
// core, or OMP_NUM_THREADS when that is set) or a number the user fixes.
// OK puts the choice in force at once; the settings store keeps it from the
// next exit on, as it keeps the other options.

#include <QDialog>

class QSpinBox;

class dlgCalcThreads : public QDialog {
    Q_OBJECT

public:
    explicit dlgCalcThreads(QWidget* parent);

    // The largest number of threads offered.
    static constexpr int MOST_THREADS = 256;

public slots:
    void accept() override;

private:
    QSpinBox* threadsBox;
};

#endif
