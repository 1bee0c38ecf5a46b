#ifndef QUARVEX_TERM_KIT_H
#define QUARVEX_TERM_KIT_H

// The kit for testing energy terms: a molecule with the current force
// field's types and parameter tables read from a small parameter text by the
// real reader, the energy store and restraints of a calculation, a driver
// that clears and sums as the calculation driver does and assembles the
// energy, the gradient and a dense Hessian from a term's e, e1, e2 and e3,
// and checks of derivatives against central differences and of invariance
// under rigid motions.

#include "energy/derivs.h"
#include "model/fixed.h"
#include "tests/support/model_builder.h"

#include <Eigen/Core>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One atom of a fixture: element, position, type in the current field and,
// when above 0, its MMX type (the metal rules read it under every field).
struct KitAtom {
    std::string symbol;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int type = 0;
    int flags = 0;
    int mmx = 0;
};

class Angles;
class Bonds;
class Torsions;

class TermFixture {
public:
    // Reads the parameter text (with its "forcefield" line) into the live
    // tables and switches the force field to the one it names.
    explicit TermFixture(const std::string& parameter_text);

    // Makes the atoms with their types and the bonds, finds the rings and
    // sizes the energy store; every atom takes part in the calculation.
    void build(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds);
    // Reads structure n of a native file, gives every atom the current
    // field's type from the file, and sizes the store; false when no atom came.
    bool read_structure(const std::string& path, int n = 1);

    // The term objects of a calculation on the fixture: the bond list with
    // its parameters (kbond must succeed), and the angle list on it (no
    // parameters assigned yet).
    std::unique_ptr<Bonds> make_bonds();
    std::unique_ptr<Angles> make_angles(Bonds& bonds);

    Atom& atom() { return model->atom; }
    Parameters& parameters() { return model->parameters; }
    ForceField& forcefield() { return model->forcefield; }

    std::unique_ptr<TestModel> model;
    Fixed fixed;
    std::unique_ptr<Derivs> derivs;
    std::string logname;  // a fresh output log of this fixture

private:
    void prepare_calculation();
};

// An "atom" record of a parameter file, in its columns.
std::string atom_record(int type, const std::string& symbol, int number, double mass, int ligands,
                        int valency, int tclass, int tclass1 = 0);

// The text of a parameter fixture (tests/data/energy/<name>).
std::string fixture_text(const std::string& name);

// Writes text to a new file in the test's temporary folder; returns its path.
std::string write_temp_file(const std::string& text, const std::string& suffix);
// The whole file, or "" when it cannot be read.
std::string read_text(const std::string& path);

// The four functions of one energy term.
struct TermFunctions {
    std::function<void()> e;
    std::function<void()> e1;
    std::function<void(int)> e2;
    std::function<void()> e3;
};

// The four functions of the bond-stretch, angle-bending, angle-angle and torsion terms.
TermFunctions bond_term(Bonds& bonds);
TermFunctions angle_term(Angles& angles);
TermFunctions angang_term(Angles& angles);
TermFunctions torsion_term(Torsions& torsions);

// Runs terms with the calculation driver's clearing rules.
class MiniDriver {
public:
    MiniDriver(Atom& atom, Derivs& derivs, std::vector<TermFunctions> terms);

    int size() const { return 3 * natom; }
    // Energy pass: the total energy.
    double energy();
    // Gradient pass: every atom's energy share cleared; the total gradient
    // as x0, y0, z0, x1, ...; returns the total energy.
    double gradient(Eigen::VectorXd* g);
    // Hessian pass over the atoms that take part; rows of the others stay 0.
    Eigen::MatrixXd hessian();
    // Listing pass: the total energy the listings added.
    double listing();
    // The energy share of every atom.
    std::vector<double> shares() const;

    // Coordinates as one vector, and back.
    Eigen::VectorXd coordinates() const;
    void set_coordinates(const Eigen::VectorXd& c);

private:
    Atom& atom;
    Derivs& derivs;
    std::vector<TermFunctions> terms;
    int natom;
};

// Central differences with step h (angstrom): of the energy, and of the
// analytic gradient.
Eigen::VectorXd numeric_gradient(MiniDriver& driver, double h = 1e-5);
Eigen::MatrixXd numeric_hessian(MiniDriver& driver, double h = 1e-5);

// Expects the analytic gradient and Hessian to equal central differences
// within the given absolute tolerances, and the Hessian to be symmetric
// within its own.
void expect_derivatives_match(MiniDriver& driver, double gradient_tol = 1e-6,
                              double hessian_tol = 1e-5, double symmetry_tol = 1e-10);

// Rotates all atoms by r and moves them by t.
void move_rigidly(MiniDriver& driver, const Eigen::Matrix3d& r, const Eigen::Vector3d& t);
// Expects energy unchanged and the gradient turned with the molecule under
// a rotation and translation.
void expect_rigid_invariance(MiniDriver& driver);

#endif
