/*
 * Builds small pi-system molecules in code and runs the bond and torsion set-up on them. The
 * molecule functions return plain lists of atoms, with type, position and pi flag, and of bonds by
 * atom index from 0. A job loads its field's parameters when constructed, build() turns one such
 * list into the model with its bond and torsion terms, and assign() then looks up their constants,
 * so the calls must come in that order. The renumbering function and the comparison share one
 * index map, which lets a test check that constants don't depend on atom order.
 */
#include "tests/compute/pi_fixture.h"

#include "forcefield/parameters.h"
#include "model/atomflags.h"
#include "perception/rings.h"
#include "tests/support/message_recorder.h"

#include <cmath>
#include <gtest/gtest.h>

// Any field other than MMX gets the MM3 parameters, matching build(), which sets the MM3 type in
// the same cases.
PiJob::PiJob(Field field) : model(std::make_unique<TestModel>(field))
{
    model->atom.nmolecule = 0;
    const std::string file = field == Field::MMX ? "mmxconst.prm" : "mm3.prm";
    model->parameters.readfile(QUARVEX_SOURCE_DIR "/data/" + file);
    model->forcefield.set_field(field);
}

void PiJob::build(const PiMolecule& molecule)
{
    Atom& m = atom();
    const Field field = model->forcefield.field();
    const Atom_k& types = *model->parameters.atom_k;
    for (const PiAtom& a : molecule.atoms) {
        const int i = m.get_natom();
        m.make_atom(a.symbol, a.x, a.y, a.z);
        m.set_type(i, a.type);
        if (field == Field::MMX)
            m.set_mmx_type(i, a.type);
        else
            m.set_mm3_type(i, a.type);
        // A type beyond the parameter table has no class to look up, so its own number serves as
        // the class.
        m.set_tclass(i, a.type < types.get_natomtype() ? types.get_tclass(a.type) : a.type);
        m.set_use(i, true);
        if (a.pi)
            m.set_flags(i, PI_ATOM);
    }
    for (const ModelBond& b : molecule.bonds)
        m.make_bond(b.i, b.j, b.order);
    m.generate_bonds();
    m.rings->find_small_rings();
    // Sized by the atom count, so it is made only once every atom is in. The bond and torsion
    // terms keep working with this object through a plain pointer.
    derivs = std::make_unique<Derivs>(m.get_natom());
    bonds = std::make_unique<Bonds>(&m, &model->parameters, &model->forcefield, derivs.get(), &fixed,
                                    "");
    bonds->get_bonds();
    torsions = std::make_unique<Torsions>(&m, &model->parameters, &model->forcefield, derivs.get(),
                                          bonds.get(), &fixed, "");
    torsions->get_torsions();
}

void PiJob::assign()
{
    // Lives to the end of the function, so it spans both look-ups.
    MessageRecorder boxes;
    bonds->kbond();
    torsions->ktorsion();
}

// order[i] is the new index of atom i and must be a permutation, or some slots stay unfilled. With
// order {2, 0, 1}, atom 0 moves to slot 2 and a bond 0-1 becomes 2-0; the bonds keep their
// sequence and orders.
PiMolecule renumbered(const PiMolecule& m, const std::vector<int>& order)
{
    PiMolecule r;
    r.atoms.resize(m.atoms.size());
    for (std::size_t i = 0; i < m.atoms.size(); ++i)
        r.atoms[order[i]] = m.atoms[i];
    for (const ModelBond& b : m.bonds)
        r.bonds.push_back({order[b.i], order[b.j], b.order});
    return r;
}

void expect_same_bond_constants(const Bonds& original, const Bonds& renumbered,
                                const std::vector<int>& order, double tol)
{
    for (int b = 0; b < original.get_nbnd(); ++b) {
        const PAIR ij = original.get_i12(b);
        // Bond numbers may differ between the two models, so the partner is found by its mapped
        // ends. A missing one ends the comparison here, before its number is used as an index.
        const int rb = renumbered.find_bond(order[ij.a], order[ij.b]);
        ASSERT_GE(rb, 0) << b;
        EXPECT_NEAR(renumbered.get_bl(rb), original.get_bl(b), tol) << b;
        EXPECT_NEAR(renumbered.get_bk(rb), original.get_bk(b), tol) << b;
    }
}

// theta is in degrees and turns the hydrogens of the second carbon about the C-C axis, which lies
// along x. At 0 the molecule is planar; at 90 those two hydrogens move from y = +/-0.93 to z =
// +/-0.93.
PiMolecule twisted_ethylene(double theta)
{
    const double t = theta * M_PI / 180.0;
    const double c = std::cos(t);
    const double s = std::sin(t);
    return {{{"C", 0.0, 0.0, 0.0, 2, true},
             {"C", 1.34, 0.0, 0.0, 2, true},
             {"H", -0.54, 0.93, 0.0, 5},
             {"H", -0.54, -0.93, 0.0, 5},
             {"H", 1.88, 0.93 * c, 0.93 * s, 5},
             {"H", 1.88, -0.93 * c, -0.93 * s, 5}},
            {{0, 1, 2}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}};
}

// The four arguments are the types of the chain carbons in order. The chain is planar and s-trans,
// with double bonds 0-1 and 2-3 of 1.34 A and a single bond of about 1.46 A.
PiMolecule butadiene(int t0, int t1, int t2, int t3)
{
    return {{{"C", 0.0, 0.0, 0.0, t0, true},
             {"C", 1.34, 0.0, 0.0, t1, true},
             {"C", 2.07, 1.26, 0.0, t2, true},
             {"C", 3.41, 1.26, 0.0, t3, true},
             {"H", -0.54, 0.93, 0.0, 5},
             {"H", -0.54, -0.93, 0.0, 5},
             {"H", 1.88, -0.93, 0.0, 5},
             {"H", 1.53, 2.19, 0.0, 5},
             {"H", 3.95, 0.33, 0.0, 5},
             {"H", 3.95, 2.19, 0.0, 5}},
            {{0, 1, 2}, {1, 2}, {2, 3, 2}, {0, 4}, {0, 5}, {1, 6}, {2, 7}, {3, 8}, {3, 9}}};
}

// Ring A is centred on the origin in the xz plane and ring B on x = 5 in the xy plane, so the
// rings are perpendicular.
PiMolecule diphenylmethane(Field field)
{
    const int aromatic = field == Field::MMX ? 40 : 2;
    PiMolecule m;
    // Atom 0 is the CH2 carbon; ring B takes 1, 3, ..., 11 and ring A 2, 4, ..., 12.
    m.atoms.push_back({"C", 2.5, 0.0, 0.0, 1, false});
    m.atoms.resize(13);
    for (int k = 0; k < 6; ++k) {
        const double a = M_PI / 3.0 * k;
        m.atoms[1 + 2 * k] = {"C", 5.0 - 1.39 * std::cos(a), 1.39 * std::sin(a), 0.0, aromatic, true};
        m.atoms[2 + 2 * k] = {"C", 1.39 * std::cos(a), 0.0, 1.39 * std::sin(a), aromatic, true};
    }
    // Ring bonds in ring order, which is not index order.
    const int ring_b[6] = {1, 3, 5, 7, 9, 11};
    const int ring_a[6] = {2, 4, 6, 8, 10, 12};
    for (int k = 0; k < 6; ++k) {
        // The ends run backwards too: the first bond is 3-1 and the closing one 1-11. Even k gives
        // the double bonds.
        m.bonds.push_back({ring_b[(k + 1) % 6], ring_b[k], k % 2 ? 1 : 2});
        m.bonds.push_back({ring_a[(k + 1) % 6], ring_a[k], k % 2 ? 1 : 2});
    }
    m.bonds.push_back({0, 1});
    m.bonds.push_back({0, 2});
    // Starts at 3 because atoms 1 and 2 bond to the CH2 carbon instead of a hydrogen. Only x needs
    // its ring's centre taken off, as both centres have y = z = 0. Atom 7 at x = 6.39 gets its
    // hydrogen at 7.47, 1.08 A further out. The reference c must not be used after the push_back,
    // which may move the atoms.
    for (int ring_atom = 3; ring_atom <= 12; ++ring_atom) {
        const PiAtom& c = m.atoms[ring_atom];
        const double cx = ring_atom % 2 ? 5.0 : 0.0;
        const double dx = c.x - cx;
        const double scale = 1.08 / 1.39;
        m.atoms.push_back({"H", c.x + dx * scale, c.y + c.y * scale, c.z + c.z * scale, 5});
        m.bonds.push_back({ring_atom, static_cast<int>(m.atoms.size()) - 1});
    }
    m.atoms.push_back({"H", 2.5, 0.9, 0.5, 5});
    m.atoms.push_back({"H", 2.5, -0.9, 0.5, 5});
    m.bonds.push_back({0, static_cast<int>(m.atoms.size()) - 2});
    m.bonds.push_back({0, static_cast<int>(m.atoms.size()) - 1});
    return m;
}

PiMolecule benzene(int type)
{
    PiMolecule m;
    for (int k = 0; k < 6; ++k) {
        const double a = M_PI / 3.0 * k;
        m.atoms.push_back({"C", 1.397 * std::cos(a), 1.397 * std::sin(a), 0.0, type, true});
    }
    // The carbons are all in already, so the hydrogen of carbon k is atom 6 + k.
    for (int k = 0; k < 6; ++k) {
        const double a = M_PI / 3.0 * k;
        m.atoms.push_back({"H", 2.477 * std::cos(a), 2.477 * std::sin(a), 0.0, 5});
        m.bonds.push_back({k, (k + 1) % 6, k % 2 ? 1 : 2});
        m.bonds.push_back({k, 6 + k});
    }
    return m;
}

// The radius of 1.004 A gives four equal sides of 1.004 * sqrt(2), about 1.42 A, although the bond
// orders alternate between 2 and 1.
PiMolecule square_cyclobutadiene()
{
    PiMolecule m;
    for (int k = 0; k < 4; ++k) {
        const double a = M_PI / 2.0 * k + M_PI / 4.0;
        m.atoms.push_back({"C", 1.004 * std::cos(a), 1.004 * std::sin(a), 0.0, 2, true});
    }
    for (int k = 0; k < 4; ++k) {
        const double a = M_PI / 2.0 * k + M_PI / 4.0;
        m.atoms.push_back({"H", 2.084 * std::cos(a), 2.084 * std::sin(a), 0.0, 5});
        m.bonds.push_back({k, (k + 1) % 4, k % 2 ? 1 : 2});
        m.bonds.push_back({k, 4 + k});
    }
    return m;
}

// Both C-C bonds are about 1.39 A long, so the end carbons differ in type, by end_type, and in
// bond order rather than in bond length.
PiMolecule allyl(int end_type)
{
    return {{{"C", 0.0, 0.0, 0.0, 2, true},
             {"C", 1.39, 0.0, 0.0, 2, true},
             {"C", 2.08, 1.21, 0.0, end_type, true},
             {"H", -0.54, 0.93, 0.0, 5},
             {"H", -0.54, -0.93, 0.0, 5},
             {"H", 1.93, -0.93, 0.0, 5},
             {"H", 1.54, 2.14, 0.0, 5},
             {"H", 3.16, 1.21, 0.0, 5}},
            {{0, 1, 2}, {1, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}, {2, 7}}};
}

PiMolecule acrolein()
{
    return {{{"C", 0.0, 0.0, 0.0, 2, true},
             {"C", 1.34, 0.0, 0.0, 2, true},
             {"C", 2.07, 1.26, 0.0, 3, true},
             {"O", 3.29, 1.26, 0.0, 7, true},
             {"H", -0.54, 0.93, 0.0, 5},
             {"H", -0.54, -0.93, 0.0, 5},
             {"H", 1.88, -0.93, 0.0, 5},
             {"H", 1.53, 2.19, 0.0, 5}},
            {{0, 1, 2}, {1, 2}, {3, 2, 2}, {0, 4}, {0, 5}, {1, 6}, {2, 7}}};
}

// C-C-N is linear. The triple bond is listed before the single bond 1-2, so the bonds are not in
// index order.
PiMolecule acrylonitrile()
{
    return {{{"C", 0.0, 0.0, 0.0, 2, true},
             {"C", 1.34, 0.0, 0.0, 2, true},
             {"C", 2.07, 1.26, 0.0, 4, true},
             {"N", 2.65, 2.26, 0.0, 10, true},
             {"H", -0.54, 0.93, 0.0, 5},
             {"H", -0.54, -0.93, 0.0, 5},
             {"H", 1.88, -0.93, 0.0, 5}},
            {{0, 1, 2}, {2, 3, 3}, {1, 2}, {0, 4}, {0, 5}, {1, 6}}};
}
