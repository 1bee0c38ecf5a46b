#ifndef QUARVEX_TEST_DIPOLE_FIXTURE_H
#define QUARVEX_TEST_DIPOLE_FIXTURE_H

// A molecule typed for the MM3 bond-dipole rows of dipole_mm3.prm, with its
// bond list and dipoles assigned, the non-bonded object on them, and
// drivers over the dipole-dipole and the charge-dipole terms.

#include "energy/bonds.h"
#include "energy/nonbond.h"
#include "model/atom.h"
#include "tests/energy/term_kit.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The factors of the two terms under the fixture's dielectric of 1.5.
constexpr double DIPOLE_DIELECTRIC = 1.5;
constexpr double DIPOLE_DIPOLE_FACTOR = 14.388 / DIPOLE_DIELECTRIC;
constexpr double CHARGE_DIPOLE_FACTOR = -332.05382372751603 / (4.8033324 * DIPOLE_DIELECTRIC);

inline KitAtom kit_atom(const char* symbol, int type, double x, double y, double z, int flags = 0)
{
    return {symbol, x, y, z, type, flags};
}

struct DipoleFixture {
    // Charges are set after the dipoles, whose assignment clears them.
    DipoleFixture(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds,
                  const std::vector<double>& charges = {})
        : kit(fixture_text("dipole_mm3.prm"))
    {
        kit.build(atoms, bonds);
        list = std::make_unique<Bonds>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                       kit.derivs.get(), &kit.fixed, kit.logname);
        list->get_bonds();
        list->kdipole();
        for (size_t i = 0; i < charges.size(); ++i)
            kit.atom().set_charge(static_cast<int>(i), charges[i]);
        nonbond = std::make_unique<Nonbond>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                            kit.derivs.get(), list.get(), kit.logname);
        nonbond->get_attached();
    }

    TermFunctions dipole_term()
    {
        Bonds* b = list.get();
        return {[b] { b->edipole(); }, [b] { b->edipole1(); }, [b](int a) { b->edipole2(a); },
                [b] { b->edipole3(); }};
    }
    TermFunctions charge_dipole_term()
    {
        Nonbond* n = nonbond.get();
        return {[n] { n->echrg_dipole(); }, [n] { n->echrg_dipole1(); },
                [n](int a) { n->echrg_dipole2(a); }, [n] { n->echrg_dipole3(); }};
    }
    MiniDriver& driver(std::vector<TermFunctions> terms)
    {
        mini = std::make_unique<MiniDriver>(kit.atom(), *kit.derivs, std::move(terms));
        return *mini;
    }
    MiniDriver& dipoles() { return driver({dipole_term()}); }
    MiniDriver& charges() { return driver({charge_dipole_term()}); }
    std::string log() const { return read_text(kit.logname); }

    TermFixture kit;
    std::unique_ptr<Bonds> list;
    std::unique_ptr<Nonbond> nonbond;
    std::unique_ptr<MiniDriver> mini;
};

// The molecule numbered backwards: atom i becomes n - 1 - i.
struct Backwards {
    Backwards(const std::vector<KitAtom>& a, const std::vector<ModelBond>& b,
              const std::vector<double>& q = {})
        : atoms(a.rbegin(), a.rend()), charges(q.rbegin(), q.rend())
    {
        const int n = static_cast<int>(a.size());
        for (const ModelBond& bond : b)
            bonds.push_back({n - 1 - bond.i, n - 1 - bond.j, bond.order});
    }
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
    std::vector<double> charges;
};

// Expects the backwards molecule's energy, and every atom's gradient on its
// new number.
inline void expect_same_backwards(MiniDriver& forwards, MiniDriver& backwards)
{
    Eigen::VectorXd gf, gb;
    const double e = forwards.gradient(&gf);
    EXPECT_NEAR(backwards.gradient(&gb), e, 1e-12);
    const int n = forwards.size() / 3;
    for (int i = 0; i < n; ++i)
        EXPECT_LE((gf.segment<3>(3 * i) - gb.segment<3>(3 * (n - 1 - i))).cwiseAbs().maxCoeff(),
                  1e-12)
            << "atom " << i;
}

// Expects a non-zero energy whose full value goes to the shares of the
// `per_interaction` atoms of every interaction, the same energy from the
// gradient pass (which adds no shares) and from the listing, derivatives
// that match central differences, and invariance under rigid motions.
inline void expect_passes_of_a_molecule(MiniDriver& d, int per_interaction, double gradient_tol,
                                        double hessian_tol)
{
    const double e = d.energy();
    EXPECT_NE(e, 0.0);
    double sum = 0.0;
    for (double share : d.shares())
        sum += share;
    EXPECT_NEAR(sum, per_interaction * e, 1e-12);
    Eigen::VectorXd g;
    EXPECT_NEAR(d.gradient(&g), e, 1e-12);
    for (double share : d.shares())
        EXPECT_EQ(share, 0.0);
    EXPECT_NEAR(d.listing(), e, 1e-12);
    expect_derivatives_match(d, gradient_tol, hessian_tol);
    expect_rigid_invariance(d);
}

#endif
