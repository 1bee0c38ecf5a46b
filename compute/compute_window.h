#ifndef QUARVEX_COMPUTE_WINDOW_H
#define QUARVEX_COMPUTE_WINDOW_H

// The minimisation panel of the tool dock: the properties of the structure,
// the energy of each term, a rolling list of the last ten progress rows and
// the "Stop Calculation" button, which asks the running calculation to stop;
// under the rows, the word of a minimisation that stopped short.

#include "compute/minimdisplay.h"

#include <QWidget>
#include <array>

class QLabel;
class QString;

// A heat of formation as the panels show it: one that lacks the increment of
// a bond type says so, rather than pass for a complete value, and one that
// rests on features the increments hardly saw is marked uncertain.
QString heat_of_formation_text(double value, int digits, bool complete, bool uncertain = false);

class minimWindow : public QWidget, public MinimDisplay {
    Q_OBJECT

public:
    explicit minimWindow(QWidget* parent = nullptr);

    void clearMinimWindow();
    void updateMinimWindow(Compute*) {}
    void outminstat(Compute* compute, ForceField* forcefield, int iteration, double gradient,
                    double energy) override;
    void writeEnergy(Compute* compute, ForceField* forcefield) override;
    // Shown under the progress rows until the next calculation reports.
    void writeOutcome(const std::string& text) override;

public slots:
    void stopJob();

private:
    static constexpr int NPROPERTIES = 7;
    static constexpr int NTERMS = 10;
    static constexpr int NROWS = 10;
    void clearRows();

    Compute* compute = nullptr;
    int nrows = 0;
    std::array<QLabel*, NPROPERTIES> property{};
    std::array<QLabel*, NTERMS> term{};
    std::array<QLabel*, NROWS> row{};
    QLabel* outcome = nullptr;
};

#endif
