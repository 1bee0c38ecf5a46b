/*
 * Builds the list of bond angles from each atom's neighbours and answers look-ups on it and on the
 * improper torsions. Building comes first: it sizes the per-angle arrays the look-ups read and
 * drops the atom indexes made from earlier lists. The entry methods serve the passes that need the
 * terms touching one atom, and the last method picks the side a straight angle bends to before its
 * derivatives are taken.
 */
#include "energy/angles.h"

#include "forcefield/forcefield.h"
#include "model/atom.h"

Angles::Angles(Atom* a, Parameters* p, ForceField* ff, Derivs* d, Bonds* b, Fixed* f,
               std::string log)
    : atom(a), parameters(p), forcefield(ff), derivs(d), bonds(b), fixed(f), logname(std::move(log))
{
}

void Angles::get_angles()
{
    forcefield->set_use_highcoord(0);
    forget_atom_entries();
    i13.clear();
    imetal13.clear();
    for (int i = 0; i < atom->get_natom(); ++i) {
        std::vector<int> q;
        for (Partner p : atom->partners(i))
            if (p.order != 9)
                q.push_back(p.atom);
        // Partners joined with order 9 are not counted, so they neither form angles nor change
        // which list the centre's angles go to.
        const int k = static_cast<int>(q.size());
        const bool metal = atom->get_type(i) >= 300;
        if (k == 3 && !metal) {
            // Each neighbour in turn is the fourth atom of the other two's angle.
            i13.push_back({q[0], i, q[1], q[2]});
            i13.push_back({q[0], i, q[2], q[1]});
            i13.push_back({q[1], i, q[2], q[0]});
            continue;
        }
        // Each pair of neighbours is taken once: two give 1 angle, four give 6, and five give 10,
        // which go to the metal list whatever the centre's type. Fewer than two give none.
        std::vector<QUAD>& list = (metal || k > 4) ? imetal13 : i13;
        for (int a = 0; a < k; ++a)
            for (int b = a + 1; b < k; ++b)
                list.push_back({q[a], i, q[b], -1});
    }
    const size_t n = i13.size();
    // These arrays run parallel to i13 and start at zero; the metal angles get no such entries.
    angin.assign(n, 0);
    angle_kind.assign(n, 0);
    acon.assign(n, 0.0);
    anat.assign(n, 0.0);
    copb.assign(n, 0.0);
    if (!imetal13.empty())
        forcefield->set_use_highcoord(1);
}

void Angles::set_angin(int n, int flag)
{
    if (n >= 0 && n < get_nang())
        angin[n] = flag;
}

void Angles::get_angle_atoms(int n, int* i, int* j, int* k) const
{
    if (n < 0 || n >= get_nang()) {
        *i = *j = *k = -1;
        return;
    }
    *i = i13[n].a;
    *j = i13[n].b;
    *k = i13[n].c;
}

void Angles::get_angle_constants(int n, double* con, double* nat) const
{
    const bool in = n >= 0 && n < get_nang();
    *con = in ? acon[n] : 0.0;
    *nat = in ? anat[n] : 0.0;
}

void Angles::get_angle_constants(int ti, int tj, int tk, double* con, double* nat) const
{
    // The ends match in either order, and the first angle in the list with these types supplies
    // the values.
    for (int n = 0; n < get_nang(); ++n) {
        const int a = atom->get_type(i13[n].a);
        const int c = atom->get_type(i13[n].c);
        if (atom->get_type(i13[n].b) == tj && ((a == ti && c == tk) || (a == tk && c == ti))) {
            *con = acon[n];
            *nat = anat[n];
            return;
        }
    }
    *con = 0.0;
    *nat = 0.0;
}

void Angles::get_imptor_atoms(int n, int* a, int* b, int* c, int* d) const
{
    if (n < 0 || n >= get_nimptors()) {
        *a = *b = *c = *d = -1;
        return;
    }
    *a = iiprop[n].a;
    *b = iiprop[n].b;
    *c = iiprop[n].c;
    *d = iiprop[n].d;
}

// Types must match in the stored order, with no swapping, and only the second coefficient of the
// first match is returned.
void Angles::get_imptor_constants(int ta, int tb, int tc, int td, double* v) const
{
    for (int n = 0; n < get_nimptors(); ++n) {
        const QUAD& q = iiprop[n];
        if (atom->get_type(q.a) == ta && atom->get_type(q.b) == tb && atom->get_type(q.c) == tc &&
            atom->get_type(q.d) == td) {
            *v = imptor_v2[n];
            return;
        }
    }
    *v = 0.0;
}

void Angles::forget_atom_entries()
{
    for (AtomEntries* e : {&angle_entries, &angang_entries, &strbnd_entries, &imptor_entries})
        e->forget();
}

AtomEntries::Range Angles::angle_entries_of(int i)
{
    return angle_entries.of(i, atom->get_natom(), get_nang(), [this](int n) {
        return std::array<int, 4>{i13[n].a, i13[n].b, i13[n].c, i13[n].d};
    });
}

// The two angles of a pair share their centre, so five atoms cover both and the second angle's
// centre is left out.
AtomEntries::Range Angles::angang_entries_of(int i)
{
    return angang_entries.of(i, atom->get_natom(), get_nangang(), [this](int n) {
        const QUAD& p = i13[iaa[n].a];
        const QUAD& q = i13[iaa[n].b];
        return std::array<int, 5>{p.a, p.b, p.c, q.a, q.c};
    });
}

AtomEntries::Range Angles::strbnd_entries_of(int i)
{
    // An entry's first field is an angle number, so its atoms are read from the angle list.
    return strbnd_entries.of(i, atom->get_natom(), get_nstrbnd(), [this](int e) {
        const QUAD& q = i13[isb[e].a];
        return std::array<int, 3>{q.a, q.b, q.c};
    });
}

AtomEntries::Range Angles::imptor_entries_of(int i)
{
    return imptor_entries.of(i, atom->get_natom(), get_nimptors(), [this](int n) {
        return std::array<int, 4>{iiprop[n].a, iiprop[n].b, iiprop[n].c, iiprop[n].d};
    });
}

AngleDerivatives Angles::angle_slopes(int a, int b, int c, const Eigen::Vector3d& ra,
                                      const Eigen::Vector3d& rc, bool with_second) const
{
    Eigen::Vector3d side = Eigen::Vector3d::Zero();
    // Only a collinear angle needs a side; otherwise the arms define the plane and the zero vector
    // is passed on.
    if (arms_collinear(ra, rc)) {
        // The ends move away from the centre's other neighbours; a centre
        // without any (a united-atom chain) bends away from its ends' other
        // neighbours, as a zigzag chain does.
        const Eigen::Vector3d centre = atom->get_coord(b);
        // Subtracts the unit vector from the centre to each remaining neighbour: a single one
        // along +y gives a side of (0, -1, 0). A neighbour on the centre itself has no direction
        // and is passed over.
        auto away_from = [&](int x, int skip1, int skip2) {
            for (Partner p : atom->partners(x)) {
                if (p.atom == skip1 || p.atom == skip2)
                    continue;
                const Eigen::Vector3d arm = atom->get_coord(p.atom) - centre;
                if (arm.norm() > 0.0)
                    side -= arm.normalized();
            }
        };
        away_from(b, a, c);
        // Also reached when the centre's other neighbours cancel, as two opposite ones do. The
        // ends have just the centre to skip, so it is given twice.
        if (side.isZero()) {
            away_from(a, b, b);
            away_from(c, b, b);
        }
    }
    return bond_angle_derivatives(ra, rc, with_second, side);
}
