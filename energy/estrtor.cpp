// The stretch-torsion term over the stretch-torsion list.

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/stretch_torsion.h"
#include "energy/term_pass.h"
#include "energy/torsions.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

namespace {

// Every pass skips an entry whose normal product is at or below this.
constexpr double CUTOFF = 0.1;

}  // namespace

// Calls visit(e, q, value) for entry e when it passes the cut-off and has
// an atom in use; with an atom p >= 0, when it holds p instead (the Hessian
// driver tests p's use flag).
template <class Visit>
void Torsions::visit_strtor(int e, int p, int order, Visit& visit) const
{
    // The entry's first index picks the torsion, here and in phase3 below; its second picks the
    // bond whose reference length enters the stretch.
    const QUAD q = i14[ist[e].a];
    const bool counted = p >= 0 ? (q.a == p || q.b == p || q.c == p || q.d == p)
                                : (atom->get_use(q.a) || atom->get_use(q.b) ||
                                   atom->get_use(q.c) || atom->get_use(q.d));
    if (!counted)
        return;
    const Eigen::Vector3d a = atom->get_coord(q.a), b = atom->get_coord(q.b),
                          c = atom->get_coord(q.c), d = atom->get_coord(q.d);
    // The normal product nears zero when three neighbouring atoms lie almost on a line, where the
    // dihedral angle is undefined.
    if (dihedral(a, b, c, d).rtru <= CUTOFF)
        return;
    // The order tells how far to differentiate: the callers pass 0 for energies, 1 for the
    // gradient and 2 for the Hessian.
    visit(e, q,
          stretch_torsion(a, b, c, d, bonds->get_bl(ist[e].b), kst[e], double(phase3[ist[e].a]),
                          forcefield->strtorunit, order));
}

// The same for every entry.
template <class Visit>
void Torsions::for_each_strtor(int order, Visit visit) const
{
    for (int e = 0; e < get_nstrtor(); ++e)
        visit_strtor(e, -1, order, visit);
}

void Torsions::estrtor()
{
    // Order 0 is enough because only the energy is read; add_shares gives it in full to each of
    // the four atoms.
    for_each_strtor(0, [this](int, const QUAD& q, const StretchTorsionValue& v) {
        derivs->e_strtor += v.energy;
        add_shares(q, v.energy);
    });
}

void Torsions::estrtor1()
{
    TermPass pass(shares, atom->get_natom(), get_nstrtor(), &derivs->g_strtor,
                  PARALLEL_LEAST_TERMS / 4);
    pass.run([&](TermShare& s, int e) {
        auto add = [&](int, const QUAD& q, const StretchTorsionValue& v) {
            s.energy += v.energy;
            const int at[4] = {q.a, q.b, q.c, q.d};
            Eigen::Vector3d w = Eigen::Vector3d::Zero();
            for (int k = 0; k < 4; ++k) {
                const Eigen::Vector3d g = v.gradient.segment<3>(3 * k);
                s.add_gradient(at[k], g);
                // Sums position times gradient by component. Absolute coordinates serve because
                // the four gradients of an internal term add up to zero, so moving the origin
                // changes nothing.
                w += atom->get_coord(at[k]).cwiseProduct(g);
            }
            // The products are already in w, so the other factor is a vector of ones.
            s.add_virial(Eigen::Vector3d::Ones(), w);
        };
        visit_strtor(e, -1, 1, add);
    });
    pass.finish(derivs, &derivs->e_strtor);
}

// Passing p on to visit_strtor replaces the use-flag test by the test that the entry holds p.
void Torsions::estrtor2(int p)
{
    const std::array<HessianRows*, 3> rows = derivs->rows();
    auto add = [&](int, const QUAD& q, const StretchTorsionValue& v) {
        const int at[4] = {q.a, q.b, q.c, q.d};
        // The last case needs no test, since visit_strtor lets through only entries holding p. For
        // p at c the row is 6, and u = 1 reads Hessian row 7.
        const int row = 3 * (p == q.a ? 0 : p == q.b ? 1 : p == q.c ? 2 : 3);
        for (int u = 0; u < 3; ++u)
            for (int j = 0; j < 4; ++j)
                for (int m = 0; m < 3; ++m)
                    (*rows[u])[at[j]][m] += v.hessian(row + u, 3 * j + m);
    };
    for (int e : strtor_entries_of(p))
        visit_strtor(e, p, 2, add);
}

void Torsions::estrtor3()
{
    EnergyListing listing(logname, atom);
    // Returning here also leaves e_strtor and the atom energies without this term.
    if (!listing.is_open())
        return;
    listing.begin("Stretch-Torsion Terms",
                  "          At1       At2       At3       At4        Angle     Dr   StrTorConst"
                  "    Phi3   Estb");
    // The listing adds energies as estrtor does, so running both for one total would count the
    // term twice.
    for_each_strtor(0, [&](int e, const QUAD& q, const StretchTorsionValue& v) {
        derivs->e_strtor += v.energy;
        add_shares(q, v.energy);
        listing.line("StrTor: ", {q.a, q.b, q.c, q.d}, {v.cosine, v.dr, kst[e], v.f}, v.energy);
    });
}
