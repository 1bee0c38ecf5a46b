// The improper-torsion term: the three-term Fourier series of the torsion
// term over the improper list, the centre atom second in each dihedral.

#include "energy/angle_geometry.h"
#include "energy/angles.h"
#include "energy/derivs.h"
#include "energy/dihedral_geometry.h"
#include "energy/energylisting.h"
#include "energy/torsion_energy.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>

namespace {

// Every pass skips a term whose normal product is at or below this.
constexpr double CUTOFF = 0.1;

}  // namespace

// Calls visit(n, dihedral atoms a-b-c-d, cosine, value) for term n when it
// has an atom in use and passes the cut-off; with an atom i >= 0 only when
// the term also holds i.
template <class Visit>
void Angles::visit_imptor(int n, int i, Visit& visit) const
{
    const QUAD& t = iiprop[n];
    const QUAD q{t.b, t.a, t.c, t.d};
    if (!atom->get_use(q.a) && !atom->get_use(q.b) && !atom->get_use(q.c) && !atom->get_use(q.d))
        return;
    // With i = -1 this test is off. With a real atom it guarantees that i fills one of the four
    // places, which eimptors2 relies on when it picks its row.
    if (i >= 0 && q.a != i && q.b != i && q.c != i && q.d != i)
        return;
    const Dihedral g = dihedral(atom->get_coord(q.a), atom->get_coord(q.b), atom->get_coord(q.c),
                                atom->get_coord(q.d));
    // When three successive atoms come close to a line, a plane normal shrinks towards zero and
    // the dihedral loses its meaning, so the term drops out of energy, gradient and Hessian alike.
    if (g.rtru <= CUTOFF)
        return;
    const FourierBarriers f{imptor_v1[n], imptor_v2[n], imptor_v3[n], double(imptor_s1[n]),
                            double(imptor_s2[n]), double(imptor_s3[n])};
    visit(n, q, g.cosine, torsion_fourier(g.cosine, g.sine, f, forcefield->torsionunit));
}

// The same for every term.
template <class Visit>
void Angles::for_each_imptor(Visit visit) const
{
    for (int n = 0; n < get_nimptors(); ++n)
        visit_imptor(n, -1, visit);
}

void Angles::eimptors()
{
    for_each_imptor([this](int, const QUAD& q, double, const TorsionValue& v) {
        derivs->e_imptor += v.energy;
        add_quad_shares(q, v.energy);
    });
}

void Angles::eimptors1()
{
    for_each_imptor([this](int, const QUAD& q, double, const TorsionValue& v) {
        derivs->e_imptor += v.energy;
        const int at[4] = {q.a, q.b, q.c, q.d};
        // Chain rule: dE/dphi times the twelve derivatives of phi, laid out as x, y, z of a, then
        // of b, c and d, so atom k starts at 3k.
        const Eigen::Matrix<double, 12, 1> g =
            v.dedphi * dihedral_derivatives(atom->get_coord(q.a), atom->get_coord(q.b),
                                            atom->get_coord(q.c), atom->get_coord(q.d), false)
                           .first;
        Eigen::Vector3d w = Eigen::Vector3d::Zero();
        for (int k = 0; k < 4; ++k) {
            for (int m = 0; m < 3; ++m)
                derivs->g_imptor[at[k]][m] += g[3 * k + m];
            // Coordinate times gradient, summed over the four atoms. The gradient of a dihedral
            // adds up to zero over its atoms, so the sum does not depend on where the origin lies.
            w += atom->get_coord(at[k]).cwiseProduct(g.segment<3>(3 * k));
        }
        derivs->virial_x += w.x();
        derivs->virial_y += w.y();
        derivs->virial_z += w.z();
    });
}

void Angles::eimptors2(int i)
{
    const std::array<HessianRows*, 3> rows = derivs->rows();
    auto add = [&](int, const QUAD& q, double, const TorsionValue& v) {
        const DihedralDerivatives t =
            dihedral_derivatives(atom->get_coord(q.a), atom->get_coord(q.b),
                                 atom->get_coord(q.c), atom->get_coord(q.d), true);
        const int at[4] = {q.a, q.b, q.c, q.d};
        // First of the three rows that belong to i in the 12 by 12 block: 6 when i is q.c, giving
        // rows 6 to 8. The last choice takes q.d without a test.
        const int row = 3 * (i == q.a ? 0 : i == q.b ? 1 : i == q.c ? 2 : 3);
        for (int u = 0; u < 3; ++u) {
            // Second derivative of E(phi(x)), one row at a time: E' times the curvature of phi,
            // plus E'' times the product of its slopes.
            const Eigen::Matrix<double, 1, 12> h = v.dedphi * t.second.row(row + u) +
                                                   v.d2edphi2 * t.first[row + u] *
                                                       t.first.transpose();
            for (int j = 0; j < 4; ++j)
                for (int m = 0; m < 3; ++m)
                    (*rows[u])[at[j]][m] += h[3 * j + m];
        }
    };
    for (int n : imptor_entries_of(i))
        visit_imptor(n, i, add);
}

void Angles::eimptors3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Improper Torsion Terms",
                  "        At1      At2      At3      At4       Types          Angle     V1      "
                  "V2        V3         Etor");
    for_each_imptor([&](int n, const QUAD& q, double cosine, const TorsionValue& v) {
        derivs->e_imptor += v.energy;
        add_quad_shares(q, v.energy);
        // Rounding can push the cosine just past 1, where acos gives NaN. The cosine carries no
        // sign of rotation, so -60 and 60 degrees both print as 60.000.
        const double angle = DEGREES_PER_RADIAN * std::acos(std::min(1.0, std::max(-1.0, cosine)));
        listing.line("ImpTor: ", {q.a, q.b, q.c, q.d},
                     {angle, imptor_v1[n], imptor_v2[n], imptor_v3[n]}, v.energy);
    });
}
