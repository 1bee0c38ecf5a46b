/*
 * Builds small molecules with parameter tables read from text, runs energy terms on them and
 * checks their derivatives. A fixture writes the parameter text to a file, loads it, then adds
 * atoms and bonds or reads a structure. Term objects made from it are wrapped as four callables
 * and handed to a driver, which clears the shared Derivs store, lets the terms add to it and
 * flattens the result into Eigen vectors and matrices. The checks move atoms through the driver,
 * compare results and put the starting coordinates back. Build the molecule first, then the term
 * objects, then the driver, because each takes pointers or references to the one before.
 */
#include "tests/energy/term_kit.h"

#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/torsions.h"
#include "forcefield/parameters.h"
#include "tests/support/refdata.h"
#include "io/finfo.h"
#include "perception/rings.h"

#include <Eigen/Geometry>
#include <QDir>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

std::string write_temp_file(const std::string& text, const std::string& suffix)
{
    // The counter is shared by all calls in the process, so a log and a parameter file never get
    // the same number: the first two calls yield kit-1 and kit-2.
    static int count = 0;
    const std::string path =
        QDir::tempPath().toStdString() + "/kit-" + std::to_string(++count) + suffix;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens the returned path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string atom_record(int type, const std::string& symbol, int number, double mass, int ligands,
                        int valency, int tclass, int tclass1)
{
    char line[160];
    std::snprintf(line, sizeof line, "atom %5d  %-8s %-23.23s %d %.4f %d %d %d %d\n", type,
                  symbol.c_str(), "KIT TYPE", number, mass, ligands, valency, tclass, tclass1);
    return line;
}

std::string fixture_text(const std::string& name)
{
    return read_text(test_data_dir() + "/energy/" + name);
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // When the file did not open, this inserts nothing and sets a fail flag on text alone, so the
    // function returns an empty string and does not throw.
    text << in.rdbuf();
    return text.str();
}

TermFixture::TermFixture(const std::string& parameter_text)
    : model(std::make_unique<TestModel>()), logname(write_temp_file("", ".log"))
{
    model->atom.nmolecule = 0;
    parameters().readfile(write_temp_file(parameter_text, ".prm"));
    // This must follow readfile, since the argument is the field that the parameter text has just
    // selected.
    forcefield().set_field(forcefield().field());
}

void TermFixture::build(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds)
{
    Atom& m = atom();
    for (const KitAtom& a : atoms) {
        // The count before the atom is made is the new atom's index, so on an empty model atoms
        // are numbered from 0 in list order, and the bonds refer to those numbers.
        const int i = m.get_natom();
        m.make_atom(a.symbol, a.x, a.y, a.z);
        m.set_type(i, a.type);
        if (a.mmx > 0)
            m.set_mmx_type(i, a.mmx);
        m.set_flags(i, a.flags);
    }
    for (const ModelBond& b : bonds)
        m.make_bond(b.i, b.j, b.order);
    prepare_calculation();
}

bool TermFixture::read_structure(const std::string& path, int n)
{
    Finfo finfo(&atom(), &forcefield(), &parameters(), nullptr, nullptr, &fixed, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr);
    finfo.read_qvx(path, n);
    Atom& m = atom();
    for (int i = 0; i < m.get_natom(); ++i) {
        // The file gives an atom one type per field, and the class look-up in prepare_calculation
        // reads the current type, so the matching one is copied there first. Fields without a case
        // of their own take the MMFF type.
        switch (forcefield().field()) {
        case Field::MMX: m.set_type(i, m.get_mmx_type(i)); break;
        case Field::MM3: m.set_type(i, m.get_mm3_type(i)); break;
        case Field::OPLSUA: m.set_type(i, m.get_oplsua_type(i)); break;
        case Field::OPLSAA: m.set_type(i, m.get_opls_type(i)); break;
        default: m.set_type(i, m.get_mmff_type(i)); break;
        }
    }
    prepare_calculation();
    return m.get_natom() > 0;
}

// As the calculation set-up does: classes of the current types, every atom
// in use, the rings known.
void TermFixture::prepare_calculation()
{
    Atom& m = atom();
    const Atom_k& types = *parameters().atom_k;
    for (int i = 0; i < m.get_natom(); ++i) {
        const int t = m.get_type(i);
        // A type beyond the table serves as its own class, which also keeps the look-up within
        // range: with 300 table entries, type 299 is looked up and type 301 gets class 301.
        m.set_tclass(i, t < types.get_natomtype() ? types.get_tclass(t) : t);
        m.set_use(i, true);
    }
    m.generate_bonds();
    m.rings->find_small_rings();
    // Building again replaces this store, while term objects and drivers made earlier still point
    // to the old one; make them anew after every build.
    derivs = std::make_unique<Derivs>(m.get_natom());
}

std::unique_ptr<Bonds> TermFixture::make_bonds()
{
    auto bonds = std::make_unique<Bonds>(&atom(), &parameters(), &forcefield(), derivs.get(), &fixed,
                                         logname);
    bonds->get_bonds();
    // A failed expectation is recorded and the list is still returned; gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    EXPECT_EQ(bonds->kbond(), 1);
    return bonds;
}

std::unique_ptr<Angles> TermFixture::make_angles(Bonds& bonds)
{
    auto angles = std::make_unique<Angles>(&atom(), &parameters(), &forcefield(), derivs.get(),
                                           &bonds, &fixed, logname);
    angles->get_angles();
    return angles;
}

// The callables refer to the caller's object and do not own it, so it must outlive them and any
// driver that holds them. The same goes for the three wrappers below.
TermFunctions bond_term(Bonds& b)
{
    return {[&b] { b.ebond(); }, [&b] { b.ebond1(); }, [&b](int i) { b.ebond2(i); },
            [&b] { b.ebond3(); }};
}

TermFunctions angle_term(Angles& a)
{
    return {[&a] { a.eangle(); }, [&a] { a.eangle1(); }, [&a](int i) { a.eangle2(i); },
            [&a] { a.eangle3(); }};
}

TermFunctions angang_term(Angles& a)
{
    return {[&a] { a.eangang(); }, [&a] { a.eangang1(); }, [&a](int i) { a.eangang2(i); },
            [&a] { a.eangang3(); }};
}

TermFunctions torsion_term(Torsions& t)
{
    return {[&t] { t.etorsion(); }, [&t] { t.etorsion1(); }, [&t](int i) { t.etorsion2(i); },
            [&t] { t.etorsion3(); }};
}

// The atom count is taken once here, so make a new driver after adding or removing atoms.
MiniDriver::MiniDriver(Atom& a, Derivs& d, std::vector<TermFunctions> t)
    : atom(a), derivs(d), terms(std::move(t)), natom(a.get_natom())
{
}

double MiniDriver::energy()
{
    derivs.zero_energies();
    for (const TermFunctions& t : terms)
        t.e();
    return derivs.get_total_energy();
}

double MiniDriver::gradient(Eigen::VectorXd* g)
{
    derivs.zero_energies();
    derivs.zero_gradient();
    // The shares are kept in the atoms and not in Derivs, so they need their own reset; shares()
    // reads them back after the pass.
    for (int i = 0; i < natom; ++i)
        atom.set_energy(i, 0.0);
    for (const TermFunctions& t : terms)
        t.e1();
    // The terms have to be done before the sum is formed, and g_total is read only after it. In
    // the flat vector, the y component of atom 2 lands at index 7.
    derivs.compute_total_gradient();
    g->resize(size());
    for (int i = 0; i < natom; ++i)
        for (int k = 0; k < 3; ++k)
            (*g)[3 * i + k] = derivs.g_total[i][k];
    return derivs.get_total_energy();
}

Eigen::MatrixXd MiniDriver::hessian()
{
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(size(), size());
    const std::array<double, 3> zero{0.0, 0.0, 0.0};
    for (int p = 0; p < natom; ++p) {
        // These buffers hold the three rows of one atom p at a time, so they are sized and cleared
        // for each p; otherwise the previous atom's contributions would carry over.
        for (HessianRows* rows : {&derivs.hess_x, &derivs.hess_y, &derivs.hess_z})
            rows->assign(natom, zero);
        if (!atom.get_use(p))
            continue;
        for (const TermFunctions& t : terms)
            t.e2(p);
        for (int j = 0; j < natom; ++j)
            for (int k = 0; k < 3; ++k) {
                // Row is the coordinate of p, column that of j: for p = 1, j = 2, k = 0, hess_y
                // goes to h(4, 6), the mixed derivative in y of atom 1 and x of atom 2.
                h(3 * p, 3 * j + k) = derivs.hess_x[j][k];
                h(3 * p + 1, 3 * j + k) = derivs.hess_y[j][k];
                h(3 * p + 2, 3 * j + k) = derivs.hess_z[j][k];
            }
    }
    return h;
}

double MiniDriver::listing()
{
    derivs.zero_energies();
    for (const TermFunctions& t : terms)
        t.e3();
    return derivs.get_total_energy();
}

std::vector<double> MiniDriver::shares() const
{
    std::vector<double> s(natom);
    for (int i = 0; i < natom; ++i)
        s[i] = atom.get_energy(i);
    return s;
}

Eigen::VectorXd MiniDriver::coordinates() const
{
    Eigen::VectorXd c(size());
    for (int i = 0; i < natom; ++i)
        c.segment<3>(3 * i) = atom.get_coord(i);
    return c;
}

void MiniDriver::set_coordinates(const Eigen::VectorXd& c)
{
    for (int i = 0; i < natom; ++i)
        atom.set_coord(i, c.segment<3>(3 * i));
}

Eigen::VectorXd numeric_gradient(MiniDriver& driver, double h)
{
    const Eigen::VectorXd c0 = driver.coordinates();
    Eigen::VectorXd g(driver.size());
    for (int k = 0; k < driver.size(); ++k) {
        // Starting from a fresh copy displaces one coordinate at a time and lets no rounding build
        // up from earlier steps.
        Eigen::VectorXd c = c0;
        c[k] = c0[k] + h;
        driver.set_coordinates(c);
        const double plus = driver.energy();
        c[k] = c0[k] - h;
        driver.set_coordinates(c);
        // The driver still stands at the minus side here. For an energy of x squared at x = 1 with
        // h = 0.1, this gives (1.21 - 0.81) / 0.2 = 2.
        g[k] = (plus - driver.energy()) / (2.0 * h);
    }
    // The positions are restored but Derivs keeps the last displaced pass, so run a pass again
    // before reading the store.
    driver.set_coordinates(c0);
    return g;
}

Eigen::MatrixXd numeric_hessian(MiniDriver& driver, double h)
{
    const Eigen::VectorXd c0 = driver.coordinates();
    Eigen::MatrixXd hess(driver.size(), driver.size());
    Eigen::VectorXd plus, minus;
    for (int k = 0; k < driver.size(); ++k) {
        Eigen::VectorXd c = c0;
        c[k] = c0[k] + h;
        driver.set_coordinates(c);
        driver.gradient(&plus);
        c[k] = c0[k] - h;
        driver.set_coordinates(c);
        driver.gradient(&minus);
        // Displacing coordinate k changes the whole gradient, which fills row k in one go. As this
        // differentiates the analytic gradient, a mistake there shows up here as well.
        hess.row(k) = (plus - minus) / (2.0 * h);
    }
    driver.set_coordinates(c0);
    return hess;
}

void expect_derivatives_match(MiniDriver& driver, double gradient_tol, double hessian_tol,
                              double symmetry_tol)
{
    Eigen::VectorXd g;
    driver.gradient(&g);
    const Eigen::VectorXd ng = numeric_gradient(driver);
    // The largest single difference decides, so one wrong component fails the check. Eigen's
    // maxCoeff needs at least one coefficient, so the molecule must not be empty.
    EXPECT_LE((g - ng).cwiseAbs().maxCoeff(), gradient_tol) << "analytic\n"
                                                            << g.transpose() << "\nnumeric\n"
                                                            << ng.transpose();
    const Eigen::MatrixXd h = driver.hessian();
    const Eigen::MatrixXd nh = numeric_hessian(driver);
    EXPECT_LE((h - nh).cwiseAbs().maxCoeff(), hessian_tol) << "analytic\n"
                                                           << h << "\nnumeric\n"
                                                           << nh;
    // Both halves are analytic, with no finite-difference error, which is why this tolerance can
    // be much tighter. It presumes all atoms are in use, since hessian() leaves the rows of the
    // others at 0.
    EXPECT_LE((h - h.transpose()).cwiseAbs().maxCoeff(), symmetry_tol);
}

void move_rigidly(MiniDriver& driver, const Eigen::Matrix3d& r, const Eigen::Vector3d& t)
{
    Eigen::VectorXd c = driver.coordinates();
    // The rotation is about the origin, not the molecule's centre, and comes before the shift.
    for (int i = 0; i < driver.size() / 3; ++i)
        c.segment<3>(3 * i) = r * c.segment<3>(3 * i) + t;
    driver.set_coordinates(c);
}

void expect_rigid_invariance(MiniDriver& driver)
{
    const Eigen::VectorXd c0 = driver.coordinates();
    Eigen::VectorXd g0, g1;
    const double e0 = driver.gradient(&g0);
    // An oblique axis mixes x, y and z, so a term that treats one axis differently is exposed.
    // AngleAxisd requires a unit vector, hence the normalization.
    const Eigen::Matrix3d r =
        (Eigen::AngleAxisd(0.7, Eigen::Vector3d(1.0, -2.0, 0.5).normalized())).toRotationMatrix();
    move_rigidly(driver, r, Eigen::Vector3d(3.1, -1.7, 0.4));
    const double e1 = driver.gradient(&g1);
    // The tolerance is relative for large energies and absolute below 1: an energy of 250 may
    // differ by 2.5e-7, one of 0.01 by 1e-9.
    EXPECT_NEAR(e1, e0, 1e-9 * std::max(1.0, std::fabs(e0)));
    for (int i = 0; i < driver.size() / 3; ++i) {
        // A gradient is a direction, so it turns with r but does not take the shift.
        const Eigen::Vector3d turned = r * g0.segment<3>(3 * i);
        EXPECT_LE((g1.segment<3>(3 * i) - turned).cwiseAbs().maxCoeff(), 1e-8) << "atom " << i;
    }
    driver.set_coordinates(c0);
}
