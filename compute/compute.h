#ifndef QUARVEX_COMPUTE_H
#define QUARVEX_COMPUTE_H

// The molecular-mechanics calculation driver. For each calculation it makes
// the energy-term objects of the current force field from the model, assigns
// their parameters, evaluates energy, gradient, sparse Hessian and listings
// over the term slots, and deletes the objects again. It also keeps the
// driver's settings and the results of the last job.
//
// Every evaluation runs between setup_calculation and end_calculation; the
// driver is busy in between, and the main window refuses edits, file changes
// and closing while it is.

#include <QObject>
#include <array>
#include <string>
#include <vector>

class Angles;
class Atom;
class Bonds;
class Derivs;
class Finfo;
class Fixed;
class ForceField;
class FreqData;
class Parameters;
class Nonbond;
class Solvation;
class Torsions;
class minimWindow;

class Compute : public QObject {
    Q_OBJECT

public:
    Compute(Atom* atom, ForceField* forcefield, Parameters* parameters, Fixed* fixed,
            minimWindow* minimwindow, FreqData* freqdata);
    ~Compute() override;
    Compute(const Compute&) = delete;
    Compute& operator=(const Compute&) = delete;

    void set_file_info(Finfo* f) { finfo = f; }
    // "New file" and "erase": clears the stop request, the options and the results.
    void init();

    void set_output_level(bool on) { output_level = on; }
    bool do_output() const { return output_level; }
    void set_stopJob(int s) { stop_job = s; }
    int get_stopJob() const { return stop_job; }
    void set_added_param(bool on) { added_param = on; }
    bool get_added_param() const { return added_param; }
    double get_total_energy() const { return total_energy; }
    double get_hfo() const { return hfo; }
    void set_hess_cutoff(double c) { hess_cutoff = c; }
    double get_hess_cutoff() const { return hess_cutoff; }

    // True from a set-up to its end.
    bool is_busy() const { return busy; }

    // Removes lone pairs that the field does not use, or adds them (with
    // hydrogens) for MMX.
    void check_lone_pairs(int field);
    // Makes the field's type column the working type and sets the type classes.
    void set_types(int field);
    // Builds one calculation of the current model; false when bond
    // parameters are missing (the objects made so far stay until the end).
    bool setup_calculation();
    // Deletes every object of the calculation.
    void end_calculation();

    // Total steric energy, also left in the energy store.
    double energy();
    // Term energies, term gradients and the total gradient.
    void gradient();
    // The upper triangle of the Hessian in sparse rows over the 3n
    // coordinates: values and their columns, the first and one-past-last
    // position of every row, the diagonal. Blocks of later atoms whose
    // largest entry is below the cut-off are left out. h and hindex grow as
    // needed and are never written past their end.
    void hessian(std::vector<double>& h, std::vector<int>& hinit, std::vector<int>& hstop,
                 std::vector<int>& hindex, std::vector<double>& hdiag);
    // Appends the listing of every switched-on term to the output log.
    void print_energy();
    // Appends the energy block of the last evaluation, under the given title
    // ("\nInitial Energy : " or "\nFinal Energy : "), to the output log.
    void write_energy_block(const std::string& title);

    // The energy store of the open calculation, null when none is open.
    Derivs* get_derivs() const { return derivs; }
    Bonds* get_bonds() const { return bonds; }
    Angles* get_angles() const { return angles; }
    Torsions* get_torsions() const { return torsions; }
    Nonbond* get_nonbond() const { return nonbond; }
    // The GB/SA term, null when the calculation has none.
    Solvation* get_solvation() const { return solvation; }
    std::string outname() const;

    // The terms in evaluation order. A slot whose term the program does not
    // have yet adds nothing to the sums.
    enum TermSlot {
        SLOT_BOND, SLOT_ANGLE, SLOT_ANGANG, SLOT_OPBEND, SLOT_OPBEND_WILSON, SLOT_TORSION,
        SLOT_STRBND, SLOT_STRTOR, SLOT_IMPTOR, SLOT_HIGHCOORD, SLOT_HBOND_ENERGY, SLOT_COORDBOND,
        SLOT_HAL, SLOT_BUCK_MMX, SLOT_BUCK_MM3, SLOT_LJ, SLOT_HBOND, SLOT_BUFCHARGE, SLOT_CHARGE,
        SLOT_DIPOLE, SLOT_CHARGE_DIPOLE, SLOT_SOLVATION, NSLOTS
    };

signals:
    void updateScreen();

private:
    enum Variant { E0, E1, E2, E3 };
    // Runs variant v of every switched-on slot in order; i is the atom of
    // the Hessian rows.
    void sweep(Variant v, int i = -1);
    bool slot_on(int slot, Variant v) const;
    // Calls variant v of the term in slot s; false when that term is not
    // part of the program yet.
    bool run_slot(int slot, Variant v, int i);
    void remove_united_atom_hydrogens();

    Atom* atom;
    ForceField* forcefield;
    Parameters* parameters;
    Fixed* fixed;
    minimWindow* minimwindow;
    FreqData* freqdata;
    Finfo* finfo = nullptr;

    Derivs* derivs = nullptr;
    Bonds* bonds = nullptr;
    Angles* angles = nullptr;
    Torsions* torsions = nullptr;
    Nonbond* nonbond = nullptr;
    Solvation* solvation = nullptr;

    bool busy = false;
    int stop_job = 0;
    int min_method = 3;
    double coord_scale = 12.0;
    int min_status = 0;
    bool output_level = true;
    bool added_param = false;
    double total_energy = 0.0;
    double hfo = 0.0;
    double hess_cutoff = 0.0;
    double xdipole = 0.0, ydipole = 0.0, zdipole = 0.0, dipole_moment = 0.0;
    std::array<std::array<double, 3>, 3> quadrupole{};
};

#endif
