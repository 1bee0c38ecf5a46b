#ifndef QUARVEX_DYNAM_H
#define QUARVEX_DYNAM_H

// Molecular dynamics of the whole structure with the current force field:
// Maxwell-Boltzmann starting velocities, the Beeman integrator with RATTLE
// constraints on the bonds to hydrogen, a Berendsen temperature bath, the
// removal of overall translation and rotation, and a listing in the output
// log with averages over blocks of 500 steps. Every run is seeded alike, so
// the same structure and settings give the same trajectory.
//
// Units: angstrom, g/mol, picoseconds, kcal/mol, kelvin.

#include <QObject>
#include <array>
#include <string>
#include <vector>

class Atom;
class Compute;
class MinimDisplay;

class Dynam : public QObject {
    Q_OBJECT

public:
    Dynam(Atom* atom, Compute* compute, MinimDisplay* window);
    ~Dynam() override = default;
    Dynam(const Dynam&) = delete;
    Dynam& operator=(const Dynam&) = delete;

    int get_runtime() const { return runtime; }
    void set_runtime(int n) { runtime = n; }
    double get_timestep() const { return timestep; }
    void set_timestep(double t) { timestep = t; }
    double get_bathTemp() const { return bath_temp; }
    void set_bath_temp(double t) { bath_temp = t; }
    double get_sampleTemp() const { return sample_temp; }
    void set_sample_temp(double t) { sample_temp = t; }
    double get_viscosity() const { return viscosity; }
    void set_viscosity(double v) { viscosity = v; }
    double get_heatTime() const { return heat_time; }
    void set_heat_time(double t) { heat_time = t; }
    double get_equilTime() const { return equil_time; }
    void set_equilibrate_time(double t) { equil_time = t; }
    bool get_sample_run() const { return sample_run; }
    void set_sample_run(bool on) { sample_run = on; }
    int get_sampleTime() const { return sample_time; }
    void set_sampleTime(int n) { sample_time = n; }
    std::string get_sampleFileName() const { return sample_file_name; }
    void set_sampleFileName(std::string name) { sample_file_name = name; }

    // The whole run: set-up, starting velocities, runtime Beeman steps, end.
    // Structures of fewer than three atoms and a negative temperature are
    // refused with a message before anything is computed.
    void run_dynam();

    // The steps of a run, for a calculation that is set up. mdinit returns
    // the starting kinetic energy.
    double mdinit(double temperature);
    void shakeup(int mode);
    // After shakeup: takes the drawn velocities off the constraints and the
    // overall motion off them, and scales what is left to the temperature,
    // so that the run starts at it.
    void start_velocities(double temperature);
    // The degrees of freedom of the temperature: 3N - 6 less one for each
    // constraint, and at least 1.
    int degrees_of_freedom() const;
    void beeman(int step, double dt, double dt_8, double dt2_8, double t0, int s);
    void verlet(int step, double dt, double dt_2, double dt2_2, double t0, int s);
    void rattle(double dt, const std::vector<double>& xo, const std::vector<double>& yo,
                const std::vector<double>& zo);
    void rattle2(double dt);
    void temper(double dt, double t0, double t);
    // Removes the overall translation and rotation from the velocities; for
    // a linear structure only the rotations it has.
    void inertia();
    // Inverts the n x n matrix a in place; false, leaving a undefined, when
    // it is singular.
    static bool invert(int n, int np, std::vector<std::array<double, 3>>& a);
    void pressure() {}
    void mdstat(int step, double dt, double etot, double epot, double ekin, double temp,
                double press, double volume, int s);

    double maxwell(double mass, double temperature);
    void ranvec(double* out);
    // The inverse error function on -1 < x < 1; plus or minus infinity at
    // plus or minus 1 and not a number beyond.
    static double erfinv(double x);
    static double erf(double x);
    static double erfc(double x);
    static void erfcore(double x, double* result, int mode);
    // Nearest integer, halves rounded upwards.
    static int nint(double x);

    Compute* get_compute() const { return compute; }

    // The bath: on (1) at every run's start; tests switch it off.
    void set_bath_on(int on) { bath_on = on; }
    int get_constraint_count() const { return constraint_count; }
    const std::vector<std::array<double, 3>>& get_vel() const { return vel; }
    std::vector<std::array<double, 3>>& velocities() { return vel; }
    // The energies and temperature of the last step, before the bath.
    double get_etot() const { return etot_last; }
    double get_epot() const { return epot_last; }
    double get_ekin() const { return ekin_last; }
    double get_temperature() const { return temp_last; }

signals:
    void updateScreen();

private:
    // One uniform number in [0, 1): a draw of exactly 1 would be an infinite
    // speed, so it is drawn again.
    static double uniform();
    // Kinetic energy and temperature of the velocities, the step's energies
    // and the bath, then the statistics: the end of every integrator step.
    void finish_step(int step, double dt, double t0, int s);
    double kinetic_energy() const;
    // Takes the velocities along the constraints off until each correction
    // factor is below the tolerance (RATTLE's second half).
    void hold_velocities(double tolerance);
    // False when a force is not a number: the next step would move atoms
    // to no place at all.
    bool forces_finite() const;
    // The gradient at the new positions; the accelerations move to the old
    // ones. False, with the energy not a number, when a position is not a
    // number: nothing is evaluated there.
    bool new_accelerations();

    Atom* atom;
    Compute* compute;
    MinimDisplay* window;

    int runtime = 100000;
    double timestep = 1.0;
    double sample_temp = 300.0;
    double bath_temp = 300.0;
    double viscosity = 0.0;
    double heat_time = 0.001;
    double equil_time = 1.0;
    bool sample_run = false;
    int sample_time = 50;
    std::string sample_file_name;

    double dt = 0.001;
    int sample_every = 0;
    bool first_sample = true;
    std::vector<std::array<double, 3>> vel;
    std::vector<std::array<double, 3>> accel;
    std::vector<std::array<double, 3>> accel_old;
    std::vector<double> x_old, y_old, z_old;
    std::vector<std::array<int, 2>> constraint_atoms;
    std::vector<double> constraint_length;
    int constraint_count = 0;
    std::vector<int> pos_active, pos_next, vel_active, vel_next;
    int bath_on = 1;
    double bath_tau = 0.1;
    const double force_factor = 418.4;
    const double gas_constant = 0.00198717623;
    const double gas_constant_amu = 0.83143;

    double etot_sum = 0.0, etot_sq_sum = 0.0;
    double epot_sum = 0.0, epot_sq_sum = 0.0;
    double ekin_sum = 0.0, ekin_sq_sum = 0.0;
    double temp_sum = 0.0, temp_sq_sum = 0.0;
    double etot_last = 0.0, epot_last = 0.0, ekin_last = 0.0, temp_last = 0.0;
};

#endif
