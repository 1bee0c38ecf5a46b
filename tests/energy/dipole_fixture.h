#ifndef QUARVEX_TEST_DIPOLE_FIXTURE_H
#define QUARVEX_TEST_DIPOLE_FIXTURE_H

// A molecule typed for the MM3 bond-dipole rows of dipole_mm3.prm, with its
// bond list and dipoles assigned, the non-bonded object on them, and
// drivers over the dipole-dipole and the charge-dipole terms.

#include "energy/bonds.h"
#include "energy/nonbond.h"
#include "model/atom.h"
#include "tests/energy/term_kit.h"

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

#endif
