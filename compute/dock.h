#ifndef QUARVEX_DOCK_H
#define QUARVEX_DOCK_H

// Rigid-body docking of the molecules in the workspace by a Monte Carlo
// walk: each step translates or rotates one molecule, chosen at random,
// along or about one axis; the Metropolis test at about 300 K keeps or
// undoes the move; the whole structure may be minimised at regular
// intervals. The lowest-energy geometry met is restored at the end.

#include <QObject>
#include <vector>

class Atom;
class Compute;
class MinimDisplay;

class Dock : public QObject {
    Q_OBJECT

public:
    Dock(Atom* atom, Compute* compute, MinimDisplay* window);
    ~Dock() override;
    Dock(const Dock&) = delete;
    Dock& operator=(const Dock&) = delete;

    int get_numStep() const { return num_step; }
    void set_numStep(int n) { num_step = n; }
    double get_xyzDist() const { return xyz_dist; }
    void set_xyzDist(double d) { xyz_dist = d; }
    double get_rotAngle() const { return rot_angle; }
    void set_rotAngle(double a) { rot_angle = a; }
    bool get_minFlag() const { return min_flag; }
    void set_minFlag(bool on) { min_flag = on; }
    int get_minStep() const { return min_step; }
    void set_minStep(int n) { min_step = n; }
    int get_stepCount() const { return step_count; }
    double get_bestEnergy() const { return best_energy; }

    // Minimising during the walk needs a positive interval; otherwise the
    // user is told and false comes back.
    static bool interval_accepted(bool min_flag, int min_step);

    void dock_init();
    // The whole walk; the structure holds the best geometry afterwards. A
    // minimisation interval that is not positive is refused before any step.
    void run_dock();

signals:
    void updateScreen();

private:
    // Moves molecule m by move type t (0 to 2 translations along x, y, z;
    // 3 to 5 rotations about x, y, z through the origin).
    void move_molecule(int m, int t);

    Atom* atom;
    Compute* compute;
    MinimDisplay* window;
    int num_step = 5000;
    double xyz_dist = 0.5;
    double rot_angle = 15.0;
    bool min_flag = false;
    int min_step = 500;
    int molecule_count = 1;
    int step_count = 0;
    double best_energy = 0.0;
    std::vector<double> prev_x, prev_y, prev_z;
    std::vector<double> best_x, best_y, best_z;
};

#endif
