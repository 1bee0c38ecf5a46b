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

#include "compute/far_hold_schedule.h"
#include "compute/minimizer_run.h"
#include "compute/sparse_hessian.h"
#include "forcefield/field.h"
#include "model/objective.h"

#include <Eigen/Core>
#include <QObject>
#include <array>
#include <functional>
#include <iosfwd>
#include <limits>
#include <string>
#include <vector>

class Angles;
class Atom;
class Bonds;
class CBond;
class Derivs;
class Finfo;
class Fixed;
struct LammpsTopology;
class ForceField;
class FreqData;
class HBond;
class Parameters;
class Ptgrp;
class Nonbond;
class Picalc;
class PicalcMM3;
class MinimDisplay;
class Solvation;
class Torsions;

// Area and volume of the van der Waals surface for the batch summary; false
// when the surface could not be built. The surface code lies above this
// library, so the main window sets it.
using SurfaceFunction = std::function<bool(Atom*, double& area, double& volume)>;
void set_surface_function(SurfaceFunction function);

class Compute : public QObject, public Objective {
    Q_OBJECT

public:
    Compute(Atom* atom, ForceField* forcefield, Parameters* parameters, Fixed* fixed,
            MinimDisplay* minimwindow, FreqData* freqdata);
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
    // False when the last heat of formation met a bond type or a feature of
    // the scheme without an increment: the value then lacks its enthalpy.
    bool get_hfo_complete() const { return hof_missing.empty(); }
    // The names of those bond types and features, in the order met.
    const std::vector<std::string>& get_hof_missing() const { return hof_missing; }
    // True when the last heat of formation holds a feature the increments
    // were fitted to few or no molecules of (compute/heat_uncertainty.h):
    // the value may be off by far more than the fit's error.
    bool get_hfo_uncertain() const { return !hof_uncertain.empty(); }
    const std::vector<std::string>& get_hof_uncertain() const { return hof_uncertain; }
    // " (incomplete)", else " (uncertain)", else nothing: the mark the value is shown with.
    std::string get_hfo_mark() const;
    // How the first stage of the last minimisation ended.
    MinimizerStatus get_min_status() const { return min_status; }
    double get_coord_scale() const { return coord_scale; }
    // With the cut-offs lifted, the next set-ups count every non-bonded pair,
    // however far apart (as published reference energies do); off by default.
    void set_cutoffs_lifted(bool on) { cutoffs_lifted = on; }
    bool get_cutoffs_lifted() const { return cutoffs_lifted; }
    // A minimisation whose first stage ends above this energy is not
    // refined: a conformer search skips trials that cannot come into its
    // window. No limit by default.
    void set_refine_ceiling(double e) { refine_ceiling = e; }
    // A conformer search's trials start with the limited-memory minimiser
    // instead of the variable-metric one: a fraction of the evaluations to
    // the same criterion. Off by default.
    void set_limited_memory_start(bool on) { limited_memory_start = on; }
    // The backup file written between the minimisation stages; a search,
    // which minimises thousands of trials, switches it off.
    void set_backup_writes(bool on) { backup_writes = on; }

    // True from a set-up to its end.
    bool is_busy() const { return busy; }

    // Removes lone pairs that the field does not use, or adds them (with
    // hydrogens) for MMX.
    void check_lone_pairs(Field field);
    // Moves the lone pairs from index `first` on to the least energy with
    // every other atom held: files hold no lone pairs, and a structure read
    // back from a minimum then has that minimum's energy.
    void settle_lone_pairs(int first);
    // Removes every lone pair, if there are any.
    void remove_lone_pairs();
    bool has_lone_pairs() const;
    // Makes the field's type column the working type and sets the type classes.
    void set_types(Field field);
    // Builds one calculation of the current model; false when an element
    // has no parameters in the field or bond parameters are missing (the
    // objects made so far stay until the end).
    bool setup_calculation();
    // Deletes every object of the calculation.
    void end_calculation();
    // Writes the parameters the set-up estimated to the output log, unless
    // the last set-up wrote the same.
    void report_estimates();
    // Sets up one calculation and copies its bonds, angles, torsions and
    // improper torsions with their constants; false when the set-up failed.
    bool lammps_topology(LammpsTopology* top);

    // Total steric energy, also left in the energy store.
    double energy();
    // Term energies, term gradients and the total gradient.
    void gradient();
    // The upper triangle of the Hessian in sparse rows over the 3n
    // coordinates. Blocks of later atoms whose largest entry is below the
    // cut-off are left out. h and hindex grow as needed and are never
    // written past their end. Charge pairs count as far as charge_reach (or
    // the charge cut-off, when nearer), and bond-dipole pairs whose
    // midpoints are closer than both it and dipole_reach.
    void hessian(SparseHessian& hessian, double cutoff = 0.0,
                 double charge_reach = std::numeric_limits<double>::infinity(),
                 double dipole_reach = std::numeric_limits<double>::infinity());
    // Appends the listing of every switched-on term to the output log.
    void print_energy();
    // Appends the energy block of the last evaluation, under the given title
    // ("\nInitial Energy : " or "\nFinal Energy : "), to the output log.
    void write_energy_block(const std::string& title);

    // The user's jobs on the structure in memory: each prepares the current
    // field, sets up one calculation, works, writes to the output log and
    // ends the calculation.
    void do_minimize();
    void do_singlepoint();
    void do_printenergies();
    void do_normalmode(std::string path);
    // Walks every structure of the read file: rebuilds hydrogens, minimises,
    // writes the output file and a summary line per structure, as the batch
    // options say. A stop request ends the batch after the structure whose
    // minimisation it stopped. Gives the number of structures whose
    // minimisation stopped short of its criterion (each says so on its
    // summary line and in the output log).
    int do_batch();

    // The batch options; they keep their values for the whole program run.
    bool get_batch_min() const { return batch_min; }
    bool get_batch_had() const { return batch_had; }
    bool get_batch_surf() const { return batch_surf; }
    bool get_batch_format() const { return batch_format; }
    bool get_batch_file() const { return batch_file; }
    void set_batch_min(bool on) { batch_min = on; }
    void set_batch_had(bool on) { batch_had = on; }
    void set_batch_surf(bool on) { batch_surf = on; }
    void set_batch_format(bool on) { batch_format = on; }
    void set_batch_file(bool on) { batch_file = on; }

    // Moves the active atoms of the open calculation to a local minimum: the
    // variable-metric stage to an RMS gradient of 0.1, then, when it ended at
    // 1 or less without a stall, the second stage to 0.0001. Afterwards
    // get_min_converged tells whether the RMS gradient over the active atoms
    // reached 0.0001.
    void minimize();
    // Eases the active atoms to the RMS gradient `target` (kcal/mol/A) by
    // one limited-memory run on Cartesian coordinates, without the stages,
    // pi passes and log of minimize: a builder's quick relaxation.
    MinimizerResult relax(double target);
    bool get_min_converged() const { return min_converged; }
    double get_min_rms() const { return min_rms; }
    // The iterations of every stage and pass of the last minimisation.
    int get_min_iterations() const { return min_iterations; }
    // The line that says a minimisation stopped short of its criterion, and
    // where; empty when it converged.
    std::string min_shortfall() const;
    // Sets the active atoms from the scaled variables x, evaluates, and
    // gives the energy, x read back and the scaled gradient g.
    double minimiz1(std::vector<double>& x, std::vector<double>& g) override;
    // The Hessian over the active variables at x.
    void newton2(std::vector<double>& x, double cutoff, SparseHessian& hessian) override;
    // The molecule of each active variable: atoms joined by bonds, through
    // inactive atoms too, are one molecule.
    std::vector<int> molecules() override;
    // In a minimisation of a large structure the far bond-dipole pairs are
    // held between takes (far_hold.h): renew takes them again at x when
    // renew_due says so (far_hold_schedule.h), or with `now` at any other
    // point than the take's.
    bool renew_due(const std::vector<double>& x, const std::vector<double>& g, bool now) const;
    bool renew(std::vector<double>& x, double& f, std::vector<double>& g, bool now) override;
    // Where the minimisers report: with the output on, to the window, the
    // view, the backup file and the output log; the stop button ends them.
    MinimizerProgress minimizer_progress();
    // The function the minimisers minimise; null gives back the molecule.
    void set_objective(Objective* o) { objective = o ? o : this; }

    // Dipole moment in debye from the charges or the bond dipoles of the
    // current field; also stores the vector.
    double compute_dipolemoment();
    void charge_dipole();
    void dipole_dipole();
    // Dipole vector and charge second moment for coordinates r (x, y, z of each atom).
    void vibcharge_dipole(std::vector<std::array<double, 3>> r);
    double get_dipoleMoment() const { return dipole_moment; }
    double get_xdipole() const { return xdipole; }
    double get_ydipole() const { return ydipole; }
    double get_zdipole() const { return zdipole; }
    const std::array<std::array<double, 3>, 3>& get_quadrupole() const { return quadrupole; }
    double molecular_weight() const;
    std::string molecular_formula() const;

    // One bond type of the structure in the heat of formation: the atoms of
    // its first bond, the key smaller type * 1000 + larger type, the number
    // of bonds, and the increments and name of its table row.
    struct HOF_BOND {
        int iatom;
        int jatom;
        int nn;
        int count;
        double ee;
        double estr;
        std::string name;
    };
    // One structural feature: centre code (atom type, 0 for angles and
    // torsions, -3/-4/-5 for small rings), key of four types, occurrences,
    // and the increments and name of its table row.
    struct HOF_CENTER {
        int center;
        std::string kheat;
        int count;
        double ss;
        double ssles;
        std::string name;
    };

    // Heat of formation of MMX and MM3 by group increments: steric energy,
    // bond and feature increments, pi electronic energy and 2.4 for the
    // partition function; listed in the output log and kept in hfo.
    void eheat();
    void eheatMM3();
    // Puts four integers into ascending order.
    static void esort(int* a, int* b, int* c, int* d);
    const std::vector<HOF_BOND>& get_hof_bonds() const { return hof_bonds; }
    const std::vector<HOF_BOND>& get_hof_pibonds() const { return hof_pibonds; }
    const std::vector<HOF_CENTER>& get_hof_centers() const { return hof_centers; }
    // Normal modes, IR intensities and symmetry species of the structure in
    // the open calculation: stored in the frequency store, written to the
    // vibration file at path and, with the thermochemistry, to the log. The
    // model is left centred.
    void vibrate(std::string path);
    // Species of a mode (an index into symname) from the point group of the
    // structure and that of the structure displaced along the mode; tests on
    // mirror (z to -z) and inversion run on the displaced coordinates with the
    // finder. "A" for the groups the table does not hold.
    void assign_vibsym(std::string group, std::string displaced_group, int* species,
                       std::vector<Eigen::Vector3d> displaced, Ptgrp* finder);

    Atom* get_atom() const { return atom; }
    ForceField* get_forcefield() const { return forcefield; }
    Parameters* get_parameters() const { return parameters; }
    Finfo* get_file_info() const { return finfo; }
    MinimDisplay* get_display() const { return minimwindow; }

    // The energy store of the open calculation, null when none is open.
    Derivs* get_derivs() const { return derivs; }
    Bonds* get_bonds() const { return bonds; }
    Angles* get_angles() const { return angles; }
    Torsions* get_torsions() const { return torsions; }
    Nonbond* get_nonbond() const { return nonbond; }
    CBond* get_cbond() const { return cbond; }
    // The MMX hydrogen-bond term, null under the other fields.
    HBond* get_hbond() const { return hbond; }
    // The MMX pi system of the open calculation, null without one.
    Picalc* get_picalc() const { return picalc; }
    // The MM3 pi system of the open calculation, null without one.
    PicalcMM3* get_picalcmm3() const { return picalcmm3; }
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
    // The first preparation steps of every job, ending with the set-up;
    // without lone_pairs, lone pairs are removed under every field.
    bool prepare_job(bool lone_pairs = true);
    bool store_energy_block();
    void write_backup();
    // Scaled coordinates of the active atoms into x; the number of variables.
    int fill_variables(std::vector<double>& x) const;
    void store_variables(const std::vector<double>& x);
    // The minimiser stages of minimize.
    void run_stages();
    // Runs passes of a minimiser stage while the pi system asks for them;
    // the last pass's result.
    MinimizerResult pi_passes(const std::function<MinimizerResult()>& pass, bool until_stall);
    // The pi-system SCF before a pass.
    void piseq();
    // The heat of formation of either field; mm3 keeps bonds to lone pairs
    // and leaves types without a row unnamed.
    void heat_of_formation(bool mm3);
    // Counts one occurrence of the feature (center, key) for every row of
    // the structural set (the pi-atom set when pi) that matches it; false
    // when no row does.
    bool count_feature(int center, const std::string& key, bool pi);
    // Lists every structural row of centre code center, with count, the key
    // not compared (rings and internal rotors); false when there is none.
    bool count_whole_structure(int center, int count);
    void write_heat_listing(bool mm3, double se, double be, double sigma, double pi,
                            bool electronic);
    // MM3 atom charges from the bond moments, for the IR intensities.
    void bond_moment_charges();

    Atom* atom;
    ForceField* forcefield;
    Parameters* parameters;
    Fixed* fixed;
    MinimDisplay* minimwindow;
    FreqData* freqdata;
    Finfo* finfo = nullptr;

    Derivs* derivs = nullptr;
    Bonds* bonds = nullptr;
    Angles* angles = nullptr;
    Torsions* torsions = nullptr;
    CBond* cbond = nullptr;
    HBond* hbond = nullptr;
    Nonbond* nonbond = nullptr;
    Solvation* solvation = nullptr;
    Picalc* picalc = nullptr;
    PicalcMM3* picalcmm3 = nullptr;
    Objective* objective = this;

    bool busy = false;
    int stop_job = 0;
    double coord_scale = 12.0;
    MinimizerStatus min_status = MinimizerStatus::AtTarget;
    bool min_converged = true;
    double min_rms = 0.0;  // the RMS gradient where the last minimiser run ended
    double min_target = 0.0;
    int min_iterations = 0;
    bool output_level = true;
    bool added_param = false;
    bool batch_min = false;
    bool batch_had = false;
    bool batch_surf = false;
    bool batch_format = false;
    bool batch_file = true;
    double total_energy = 0.0;
    double hfo = 0.0;
    std::vector<std::string> hof_missing;
    std::vector<std::string> hof_uncertain;
    // Refuses an atom whose element the field's set does not cover, unless
    // it is a metal centre; names the elements that take generic rows.
    bool elements_covered();
    // The last note on a drawing outside MMFF94's rules: a search or scan sets
    // the same structure up many times, and the chemist is told once.
    std::string drawing_note;
    // The last list of estimated parameters written to the log, for the same reason.
    std::string estimate_lines;
    // The last note on elements that run on generic metal-centre rows.
    std::string generic_note;
    std::vector<HOF_BOND> hof_bonds;
    std::vector<HOF_BOND> hof_pibonds;
    std::vector<HOF_CENTER> hof_centers;
    bool cutoffs_lifted = false;
    double refine_ceiling = std::numeric_limits<double>::infinity();
    bool limited_memory_start = false;
    // Whether this minimisation holds the far pairs, and the atoms'
    // positions x, y, z at the last take.
    bool hold_far = false;
    std::vector<double> held_at;
    FarHoldSchedule far_schedule;
    // The largest move of an atom from x since the last take; the RMS
    // gradient (kcal/mol/angstrom) of g, or of g - *minus.
    double held_move(const std::vector<double>& x) const;
    double rms_gradient(const std::vector<double>& g, const std::vector<double>* minus = nullptr) const;
    bool backup_writes = true;
    double xdipole = 0.0, ydipole = 0.0, zdipole = 0.0, dipole_moment = 0.0;
    std::array<std::array<double, 3>, 3> quadrupole{};
};

#endif
