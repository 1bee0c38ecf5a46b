/*
 * Checks the angle list and its look-ups on small molecules built through the test kit. The first
 * test runs a table of molecules: the kit builds each one, a Bonds object lists its bonds, and
 * only then is an Angles object made from that list, so these steps must keep their order. Angles
 * are compared as (end, centre, end, fourth atom), with -1 where there is no fourth atom. The
 * second test also assigns constants and probes numbers and types that match nothing.
 */
#include "energy/angles.h"
#include "energy/bonds.h"
#include "tests/energy/term_kit.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using Quad = std::tuple<int, int, int, int>;

struct ListCase {
    const char* name;
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
    // Both lists are compared whole, so the order of the entries and of the two end atoms counts
    // as well as their number.
    std::vector<Quad> angles;
    std::vector<Quad> metal_angles;
};

KitAtom atom_of(const std::string& symbol, int type) { return {symbol, 0, 0, 0, type}; }

std::vector<KitAtom> hydrogens(int n) { return std::vector<KitAtom>(n, atom_of("H", 5)); }

// The centre is atom 0 and the hydrogens are 1 to n, the numbering that star() and pairs_at(0,
// ...) rely on.
std::vector<KitAtom> centre_with(KitAtom centre, int n)
{
    std::vector<KitAtom> atoms = {centre};
    for (const KitAtom& h : hydrogens(n))
        atoms.push_back(h);
    return atoms;
}

std::vector<ModelBond> star(int n)
{
    std::vector<ModelBond> bonds;
    for (int k = 1; k <= n; ++k)
        bonds.push_back({0, k});
    return bonds;
}

// Pairs come out in the order of q: {1, 2, 3} gives 1-2, 1-3 and 2-3 around the centre. Six
// neighbours give 6 * 5 / 2 = 15 entries.
std::vector<Quad> pairs_at(int centre, const std::vector<int>& q)
{
    std::vector<Quad> out;
    for (size_t a = 0; a < q.size(); ++a)
        for (size_t b = a + 1; b < q.size(); ++b)
            out.emplace_back(q[a], centre, q[b], -1);
    return out;
}

std::vector<ListCase> list_cases()
{
    const KitAtom fe = atom_of("Fe", 301);
    std::vector<ModelBond> coordinated = star(3);
    // Atom 4 is present but tied by a bond of order 9, so the centre must still count as trigonal
    // with neighbours 1 to 3.
    coordinated.push_back({0, 4, 9});
    return {
        {"two atoms", {atom_of("C", 1), atom_of("C", 1)}, {{0, 1}}, {}, {}},
        {"water", {atom_of("O", 6), atom_of("H", 5), atom_of("H", 5)}, star(2), {{1, 0, 2, -1}},
         {}},
        {"trigonal centre: each neighbour is once the fourth atom", centre_with(atom_of("C", 2), 3),
         star(3), {{1, 0, 2, 3}, {1, 0, 3, 2}, {2, 0, 3, 1}}, {}},
        {"a coordination bond is no neighbour", centre_with(atom_of("C", 2), 4), coordinated,
         {{1, 0, 2, 3}, {1, 0, 3, 2}, {2, 0, 3, 1}}, {}},
        {"tetrahedral centre", centre_with(atom_of("C", 1), 4), star(4), pairs_at(0, {1, 2, 3, 4}),
         {}},
        {"metal with two ligands", centre_with(fe, 2), star(2), {}, {{1, 0, 2, -1}}},
        {"metal with three ligands", centre_with(fe, 3), star(3), {}, pairs_at(0, {1, 2, 3})},
        {"metal with four ligands", centre_with(fe, 4), star(4), {}, pairs_at(0, {1, 2, 3, 4})},
        {"octahedral metal: fifteen", centre_with(fe, 6), star(6), {},
         pairs_at(0, {1, 2, 3, 4, 5, 6})},
        {"hypervalent phosphorus", centre_with(atom_of("P", 60), 5), star(5), {},
         pairs_at(0, {1, 2, 3, 4, 5})},
    };
}

}  // namespace

TEST(Angles, ListCasesAndTheHighCoordinationSwitch)
{
    for (const ListCase& c : list_cases()) {
        SCOPED_TRACE(c.name);
        TermFixture kit(fixture_text("angle_mm3.prm"));
        kit.build(c.atoms, c.bonds);
        Bonds bonds(&kit.atom(), &kit.parameters(), &kit.forcefield(), kit.derivs.get(), &kit.fixed,
                    kit.logname);
        bonds.get_bonds();
        // The switch starts at the opposite of the value expected below, so a get_angles() that
        // leaves it alone fails the test.
        kit.forcefield().set_use_highcoord(c.metal_angles.empty() ? 1 : 0);
        Angles angles(&kit.atom(), &kit.parameters(), &kit.forcefield(), kit.derivs.get(), &bonds,
                      &kit.fixed, kit.logname);
        angles.get_angles();
        std::vector<Quad> got, metal;
        for (int n = 0; n < angles.get_nang(); ++n) {
            const QUAD q = angles.get_i13(n);
            got.emplace_back(q.a, q.b, q.c, q.d);
            // Listing alone leaves the constants at zero; this test does not call kangle().
            EXPECT_EQ(angles.get_angin(n), 0);
            EXPECT_EQ(angles.get_acon(n), 0.0);
        }
        for (int n = 0; n < angles.get_nmetal_ang(); ++n) {
            const QUAD q = angles.get_imetal13(n);
            metal.emplace_back(q.a, q.b, q.c, q.d);
        }
        EXPECT_EQ(got, c.angles);
        EXPECT_EQ(metal, c.metal_angles);
        EXPECT_EQ(kit.forcefield().get_use_highcoord(), c.metal_angles.empty() ? 0 : 1);
    }
}

TEST(Angles, RangeCheckedLookUps)
{
    TermFixture kit(fixture_text("angle_mm3.prm"));
    // Propane: C0-C1-C2 with one hydrogen on C1.
    kit.build({atom_of("C", 1), atom_of("C", 1), atom_of("C", 1), atom_of("H", 5)},
              {{0, 1}, {1, 2}, {1, 3}});
    std::unique_ptr<Bonds> bonds = kit.make_bonds();
    std::unique_ptr<Angles> angles = kit.make_angles(*bonds);
    angles->kangle();
    int i = 0, j = 0, k = 0;
    for (int n : {-1, angles->get_nang()}) {
        angles->get_angle_atoms(n, &i, &j, &k);
        EXPECT_EQ(std::make_tuple(i, j, k), std::make_tuple(-1, -1, -1));
        double con = 1.0, nat = 1.0;
        angles->get_angle_constants(n, &con, &nat);
        EXPECT_EQ(con, 0.0);
        EXPECT_EQ(nat, 0.0);
    }
    angles->get_angle_atoms(0, &i, &j, &k);
    EXPECT_EQ(std::make_tuple(i, j, k), std::make_tuple(0, 1, 2));
    double con = 0.0, nat = 0.0, con2 = 0.0, nat2 = 0.0;
    // Types 5-1-1 match the angles that end on the hydrogen; naming the ends the other way round
    // must find the same constants.
    angles->get_angle_constants(5, 1, 1, &con, &nat);
    angles->get_angle_constants(1, 1, 5, &con2, &nat2);
    EXPECT_EQ(con, 0.59);
    EXPECT_EQ(con, con2);
    EXPECT_EQ(nat, nat2);
    // con still holds 0.59 here, so the zero shows that a miss overwrites the output.
    angles->get_angle_constants(7, 1, 1, &con, &nat);
    EXPECT_EQ(con, 0.0);
    int a = 0, b = 0, c = 0, d = 0;
    angles->get_imptor_atoms(0, &a, &b, &c, &d);
    EXPECT_EQ(a + b + c + d, -4);
}
