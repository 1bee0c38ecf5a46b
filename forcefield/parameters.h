#ifndef QUARVEX_PARAMETERS_H
#define QUARVEX_PARAMETERS_H

// Owns the parameter tables and the user's added parameters, reads a
// parameter file into the live tables, and moves whole force fields between
// the live tables and their stored copies. Everything that needs parameters
// reads the tables through the public pointers.

#include "forcefield/added_par.h"
#include "forcefield/angle_k.h"
#include "forcefield/atom_k.h"
#include "forcefield/bond_k.h"
#include "forcefield/charge_k.h"
#include "forcefield/crossterm_k.h"
#include "forcefield/eheat_k.h"
#include "forcefield/estimated_rows.h"
#include "forcefield/forcefield.h"
#include "forcefield/torsion_k.h"
#include "forcefield/vdw_k.h"
#include "model/datadir.h"

#include <string>

class Parameters {
public:
    explicit Parameters(ForceField* ff);
    ~Parameters();
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;

    ForceField* forcefield;  // shared, not owned
    Atom_k* atom_k;
    Bond_k* bond_k;
    Angle_k* angle_k;
    Charge_k* charge_k;
    Vdw_k* vdw_k;
    Torsion_k* torsion_k;
    Crossterm_k* crossterm_k;
    Eheat_k* eheat_k;
    Added_Par* added_par;
    EstimatedRows estimated_rows;  // the rows the file marks as estimated
    double eps_in;    // solute dielectric constant of GB/SA
    double eps_solv;  // solvent dielectric constant of GB/SA

    double get_eps_in() const { return eps_in; }
    double get_eps_solv() const { return eps_solv; }
    void set_eps_in(double eps) { eps_in = eps; }
    void set_eps_solv(double eps) { eps_solv = eps; }

    // Empties the live rows of every table; stored copies stay.
    void zero_data();
    // Empties the live tables, then reads the file: 1 when it opened, else 0.
    int readfile(const std::string& path);
    // Reads a parameter file into the live tables and the ForceField values:
    // 1 when it opened (whatever it holds), 0 when it did not.
    int read_datafile(const std::string& path);

    // Store the live tables and unit values as the field's copy, or make
    // that copy live; UNKNOWN does nothing.
    void save_parameters(Field field);
    void get_parameters(Field field);

    // Start-up: reads the five parameter files of `directory` into their
    // fields' copies (a file that cannot be read gives a message and leaves
    // its field empty), then makes MMFF94 current.
    void read_startup_files(const std::string& directory = data_directory());

    // Appends the records of an added-parameter file to `added_par`; a file
    // that cannot be opened adds nothing.
    void get_added_const(const std::string& path);

    // Puts the barrier-and-periodicity pairs of a torsion record into the
    // slots of their periodicity: afterwards barriers[k-1] is the barrier of
    // the last pair with periodicity ±k and periodicities[k-1] its sign (+1,
    // -1, or 0 for a slot no pair reached). Pairs with periodicity 0 or above
    // n in magnitude are dropped.
    static void torphase(int n, double* barriers, int* periodicities);
};

// After printing "error in input " for an atom type of atomic number 0, the
// reader calls this handler; the default ends the process with a failure
// status, since no structure can be typed with such a table. Returns the
// previous handler. A handler that returns lets the reader skip the record.
using InputErrorHandler = void (*)();
InputErrorHandler set_input_error_handler(InputErrorHandler handler);

#endif
