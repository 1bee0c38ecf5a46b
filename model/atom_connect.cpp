#include "model/atom.h"

#include "model/elements.h"
#include "model/matrix.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double PEPTIDE_BOND = 1.33;
constexpr double AMIDE_ANGLE = 121.9;

// The first partner of i, in slot order, that passes the test; -1 when none.
template <typename Test>
int first_partner(const Atom& m, int i, Test test)
{
    for (const Partner p : m.partners(i)) {
        if (p.atom < m.natom && test(p.atom))
            return p.atom;
    }
    return -1;
}

int first_of_type(const Atom& m, int i, int type)
{
    return first_partner(m, i, [&m, type](int p) { return m.get_type(p) == type; });
}

bool hydrogen_on_heteroatom(int type)
{
    return type == 21 || type == 23 || type == 24;
}

// Cosine and sine that turn (u, v) onto the positive u axis, the sine given
// with the sign of `sign`; (1, 0) when the vector is shorter than `tiny`.
void turning(double u, double v, double sign, double tiny, double* c, double* s)
{
    const double r = std::sqrt(u * u + v * v);
    *c = 1.0;
    *s = 0.0;
    if (r >= tiny) {
        *c = u / r;
        *s = sign * v / r;
    }
}

// Turns the side of c (all atoms reached from c without passing n) about n,
// so that the bond n-c bisects the outer angle of n's two other heavy
// neighbours: an amide nitrogen in a ring (proline) becomes planar, where
// the join left it pyramidal. A side that reaches back to n is left alone.
void planar_ring_nitrogen(Atom& m, int n, int c)
{
    std::vector<int> others;
    for (const Partner p : m.partners(n)) {
        if (p.atom != c && p.atom < m.natom)
            others.push_back(p.atom);
    }
    if (others.size() != 2 || m.get_atomnum(others[0]) <= 1 || m.get_atomnum(others[1]) <= 1)
        return;
    constexpr int SIDE = 1 << 26;
    m.chain(c, n, 26);
    if ((m.get_flags(others[0]) & SIDE) || (m.get_flags(others[1]) & SIDE))
        return;
    const Eigen::Vector3d pn = m.get_coord(n);
    const Eigen::Vector3d bond = m.get_coord(c) - pn;
    const Eigen::Vector3d outer =
        -((m.get_coord(others[0]) - pn).normalized() + (m.get_coord(others[1]) - pn).normalized());
    if (bond.norm() < 1e-6 || outer.norm() < 1e-6)
        return;
    const Eigen::Quaterniond turn = Eigen::Quaterniond::FromTwoVectors(bond, outer);
    for (int i = 0; i < m.natom; ++i) {
        if (m.get_flags(i) & SIDE)
            m.set_coord(i, pn + turn * (m.get_coord(i) - pn));
    }
}

// The length of the new single bond b1-b2: the peptide bond's 1.33 A
// between a carbonyl carbon and a nitrogen, else the sum of the covalent
// radii (1.54 A for C-C, 1.43 A for the C-O of a glycoside).
double new_bond_length(const Atom& m, int b1, int b2)
{
    auto carbonyl = [&m](int c) {
        if (m.get_atomnum(c) != 6)
            return false;
        for (const Partner p : m.partners(c))
            if (p.atom < m.natom && p.order == 2 && m.get_atomnum(p.atom) == 8)
                return true;
        return false;
    };
    if ((carbonyl(b1) && m.get_atomnum(b2) == 7) || (carbonyl(b2) && m.get_atomnum(b1) == 7))
        return PEPTIDE_BOND;
    return get_element_radius(m.get_atomnum(b1)) + get_element_radius(m.get_atomnum(b2));
}

// A new amide bond from a nitrogen with one heavy neighbour X (a residue's
// amino group or an N-methyl amide cap, whose hydrogen it takes the place
// of) leaves C-N-X at the amine's 109.5 degrees; the moved molecule, on the
// side of C or of the nitrogen, is turned about the nitrogen, in the plane
// of X, N and C, to the 121.9 degrees of a peptide.
void open_amide_angle(Atom& m, int b1, int b2, int a1, int a2, int moved)
{
    const bool first = m.get_atomnum(b1) == 7;
    const int n = first ? b1 : b2, c = first ? b2 : b1, connector = first ? a1 : a2;
    if (m.get_atomnum(n) != 7 || new_bond_length(m, n, c) != PEPTIDE_BOND)
        return;
    const int x = first_partner(m, n, [&m, connector](int p) { return p != connector && m.get_atomnum(p) > 1; });
    if (x < 0 || first_partner(m, n, [&m, connector, x](int p) {
                     return p != connector && p != x && m.get_atomnum(p) > 1;
                 }) >= 0)
        return;
    const Eigen::Vector3d pn = m.get_coord(n);
    const Eigen::Vector3d to_x = (m.get_coord(x) - pn).normalized();
    const Eigen::Vector3d to_c = (m.get_coord(c) - pn).normalized();
    const Eigen::Vector3d normal = to_x.cross(to_c);
    if (normal.norm() < 1e-6)
        return;
    const double now = std::acos(std::clamp(to_x.dot(to_c), -1.0, 1.0));
    // Turning C away from X opens the angle; X turns the other way.
    const double opening = AMIDE_ANGLE * M_PI / 180.0 - now;
    const Eigen::AngleAxisd turn(first ? opening : -opening, normal.normalized());
    for (int i = 0; i < m.natom; ++i)
        if (m.get_molecule(i) == moved)
            m.set_coord(i, pn + turn * (m.get_coord(i) - pn));
}

}  // namespace

// Joins molecule m2 to the molecule m1 of a1: the atoms b1 and b2 that hold
// the connectors a1 and a2 become bonded, the connectors (and hydrogens on
// heteroatoms of b1 and b2) go, and the hydrogens are placed anew. The
// molecules are numbered anew, the joined one taking the lower number.
void Atom::molecule_connect(int a1, int a2, int, int m2, int kind, int flag)
{
    if (a1 < 0 || a2 < 0 || a1 >= natom || a2 >= natom)
        return;
    const int b1 = iat[a1][0];
    const int b2 = iat[a2][0];
    // Connectors without a holder, or held by one atom, would bond an atom
    // to nothing or to itself.
    if (b1 < 0 || b2 < 0 || b1 >= natom || b2 >= natom || b1 == b2)
        return;

    const Eigen::Vector3d pb1 = get_coord(b1);
    const Eigen::Vector3d pa2 = get_coord(a2);
    const Eigen::Vector3d A = get_coord(a1) - pb1;
    const Eigen::Vector3d B = get_coord(b2) - pa2;
    double cb1, sb1, cb2, sb2, ca1, sa1, ca2, sa2;
    turning(B.x(), B.y(), -1.0, 1e-5, &cb1, &sb1);
    turning(std::hypot(B.x(), B.y()), B.z(), 1.0, 1e-5, &cb2, &sb2);
    turning(A.x(), A.y(), -1.0, 1e-5, &ca1, &sa1);
    turning(std::hypot(A.x(), A.y()), A.z(), 1.0, 1e-4, &ca2, &sa2);

    // a2 to the origin, a2 -> b2 onto +x, out along x so that b2 lands at
    // the new bond's length from b1, then +x onto the direction b1 -> a1
    // and the origin onto b1.
    const double out = new_bond_length(*this, b1, b2) - B.norm();
    Matrix<double> total(4, 4, 0.0);
    Matrix<double> step(4, 4, 0.0);
    mattrans(total, -pa2.x(), -pa2.y(), -pa2.z());
    auto then = [&total, &step]() { matriply(total, step, total); };
    matrotsc(step, 3, sb1, cb1);
    then();
    matrotsc(step, 2, sb2, cb2);
    then();
    mattrans(step, out, 0.0, 0.0);
    then();
    matrotsc(step, 2, -sa2, ca2);
    then();
    matrotsc(step, 3, -sa1, ca1);
    then();
    mattrans(step, pb1.x(), pb1.y(), pb1.z());
    then();
    matxform(total, m2, this);
    open_amide_angle(*this, b1, b2, a1, a2, m2);

    for (auto [centre, connector] : {std::pair{b1, a1}, std::pair{b2, a2}}) {
        for (const Partner p : partners(centre)) {
            if (p.atom == connector || hydrogen_on_heteroatom(type[p.atom]))
                delete_atom(p.atom);
        }
    }
    make_bond(b1, b2, 1);

    if (kind >= 0 && kind <= 10) {
        set_protein_angles(b1, b2, kind, flag);
    } else if (kind >= 11 && kind <= 19) {
        set_sugar_angles(b1, b2, kind, flag);
    } else {
        const int c1 = first_partner(*this, b1, [b2](int p) { return p != b2; });
        const int c2 = first_partner(*this, b2, [b1](int p) { return p != b1; });
        if (c1 >= 0 && c2 >= 0)
            rotb(c1, b1, b2, c2, 2.0);
    }

    reseq();
    addhydrogen->hdelete(0);
    hadd();
    atomtyper->type();
    generate_bonds();
    number_molecules();
}

void Atom::set_protein_angles(int b1, int b2, int kind, int flag)
{
    int c = -1;
    int n = -1;
    for (int b : {b1, b2}) {
        if (type[b] == 3)
            c = b;
        if (type[b] == 8 || type[b] == 9)
            n = b;
    }
    if (c < 0 || n < 0)
        return;
    planar_ring_nitrogen(*this, n, c);
    const int o = first_of_type(*this, c, 7);
    const int ca = first_partner(*this, n, [this](int p) {
        return type[p] == 1 && first_of_type(*this, p, 3) >= 0;
    });
    // The N-methyl amide cap (and any nitrogen on a carbon without a
    // carbonyl) has no C-alpha: its carbon takes the place, so that the cap's
    // amide bond is trans too.
    const int carbon = ca >= 0 ? ca : first_of_type(*this, n, 1);
    if (carbon < 0 || o < 0)
        return;
    rotb(carbon, n, c, o, 0.0);
    type[n] = 9;
    if (ca < 0)
        return;

    const int c2 = first_of_type(*this, ca, 3);
    const int o2 = c2 < 0 ? -1 : first_of_type(*this, c2, 7);
    if (c2 < 0 || o2 < 0)
        return;
    // psi-like and phi-like torsions of the new residue by secondary structure.
    struct Torsions {
        double o_c_ca_n;
        double c_ca_n_c;
    };
    static const Torsions TABLE[] = {{134.0, -62.0}, {0.0, 180.0}, {90.0, -20.0}, {-90.0, -20.0}};
    if (kind < 0 || kind > 3)
        return;
    rotb(o2, c2, ca, n, TABLE[kind].o_c_ca_n);
    if (flag == 0)
        rotb(c2, ca, n, c, TABLE[kind].c_ca_n_c);
}

// The hydrogens on either side of a new glycosidic C-O-C' link are turned to
// eclipse the C-O bond on the far side.
void Atom::set_sugar_angles(int b1, int b2, int, int)
{
    const int c = type[b1] == 1 ? b1 : b2;
    const int o = c == b1 ? b2 : b1;
    const int h = first_partner(*this, c, [this, o](int p) { return p != o && type[p] == 5; });
    const int c2 = first_partner(*this, o, [this, c](int p) { return p != c && type[p] == 1; });
    if (h < 0 || c2 < 0)
        return;
    int h2 = -1;
    int seen = 0;
    for (const Partner p : partners(c2)) {
        if (seen == 2)
            break;
        if (p.atom >= natom || type[p.atom] != 5)
            continue;
        h2 = seen == 0 ? p.atom : std::max(h2, p.atom);
        ++seen;
    }
    rotb(h, c, o, c2, 0.0);
    // Without a hydrogen on C' there is nothing to turn.
    if (h2 >= 0)
        rotb(c, o, c2, h2, 0.0);
}
