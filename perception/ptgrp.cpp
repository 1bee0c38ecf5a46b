// Principal moments, rotor shape and the decision tree that names the point group.

#include "perception/ptgrp.h"

#include "model/atom.h"
#include "model/eigensolvers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Names the point group of a set of atoms and gives its rotor shape, symmetry number, chirality
// and principal moments. ptgrp() works on a copy: secmom() centres it, turns it into the
// principal-axes frame and classifies the moments, and that class picks the branch of tests.
// Outside the spherical branch, a rotation axis that is found is turned onto z, because the later
// tests for perpendicular twofold axes, vertical planes and the horizontal plane take z as the
// main axis. The naming helpers share the working set, which successful tests may turn; scratch
// sets and the circle list carry nothing from one helper to the next.
const double PI = 4.0 * std::atan(1.0);

// amu A^2 per 1e-39 g cm^2.
const double MOMENT_UNIT = 6.0228;

// "C", "D" or "S", the order, then the suffix: "C3v", "D6h", "S4".
std::string group_name(char letter, int order, const char* suffix)
{
    return letter + std::to_string(order) + suffix;
}

}  // namespace

Ptgrp::Ptgrp(Atom* atom, double* Ix, double* Iy, double* Iz, std::string& group)
    : atom(atom), natom(atom->get_natom())
{
    Coords xyz;
    // Shifts the model itself, so the coordinates read below are the shifted ones. The name does
    // not depend on this, because secmom() recentres its copy on the centre of mass.
    this->atom->centerMolecule();
    for (int i = 0; i < natom; ++i) {
        mass.push_back(this->atom->get_atomwt(i));
        xyz.push_back(this->atom->get_coord(i));
    }
    // ptgrp() needs somewhere to put these three, but they are dropped here; a caller that wants
    // them calls ptgrp() itself.
    int shape = 0;
    int symmetry_number = 0;
    bool chiral = false;
    ptgrp(group, xyz, &shape, &symmetry_number, &chiral);
    *Ix = this->Ix;
    *Iy = this->Iy;
    *Iz = this->Iz;
}

// natom is declared before mass in the class and so is initialised first, while masses still has
// its size. Swapping those declarations would read the size after the move.
Ptgrp::Ptgrp(std::vector<double> masses)
    : natom(static_cast<int>(masses.size())), mass(std::move(masses))
{
}

void Ptgrp::secmom(Coords& xyz, double* Ia, double* Ib, double* Ic, int* shape)
{
    double total = 0.0;
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (int i = 0; i < natom; ++i) {
        total += mass[i];
        centre += mass[i] * xyz[i];
    }
    // With no atoms or zero total mass the centre stays at the origin instead of becoming 0/0.
    if (total > 0.0)
        centre /= total;
    for (int i = 0; i < natom; ++i)
        xyz[i] -= centre;

    double xx = 0.0, yy = 0.0, zz = 0.0, xy = 0.0, xz = 0.0, yz = 0.0;
    for (int i = 0; i < natom; ++i) {
        const Eigen::Vector3d& r = xyz[i];
        xx += mass[i] * (r.y() * r.y() + r.z() * r.z());
        yy += mass[i] * (r.z() * r.z() + r.x() * r.x());
        zz += mass[i] * (r.x() * r.x() + r.y() * r.y());
        xy -= mass[i] * r.x() * r.y();
        xz -= mass[i] * r.x() * r.z();
        yz -= mass[i] * r.y() * r.z();
    }

    // These defaults are already the answer when the products of inertia vanish: the tensor is
    // then diagonal and the frame axes are the principal ones.
    std::array<double, 3> moment = {xx, yy, zz};
    double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Coordinates that are not finite keep the axes of the frame rather
    // than passing undefined ones on.
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;
    if (std::fabs(xy) + std::fabs(xz) + std::fabs(yz) > 1e-15 &&
        jacobi({{xx, xy, xz}, {xy, yy, yz}, {xz, yz, zz}}, values, vectors)) {
        for (int k = 0; k < 3; ++k) {
            moment[k] = values[k];
            std::copy(vectors[k].begin(), vectors[k].end(), axes[k]);
        }
    }

    // Ascending moments; equal ones keep their order.
    std::array<int, 3> order = {0, 1, 2};
    std::stable_sort(order.begin(), order.end(),
                     [&moment](int u, int v) { return moment[u] < moment[v]; });
    // With the principal axes as rows, the product below gives each atom's components along them:
    // smallest moment on x, largest on z. The branches of ptgrp() rely on that order.
    Eigen::Matrix3d frame;
    for (int k = 0; k < 3; ++k)
        frame.row(k) << axes[order[k]][0], axes[order[k]][1], axes[order[k]][2];
    *Ia = moment[order[0]] / MOMENT_UNIT;
    *Ib = moment[order[1]] / MOMENT_UNIT;
    *Ic = moment[order[2]] / MOMENT_UNIT;
    for (int i = 0; i < natom; ++i)
        xyz[i] = frame * xyz[i];

    // The order of the tests matters. Linear goes first, so the ratios below never divide by a
    // vanishing moment. Planar goes before kappa, so a flat ring with a = b and c = 2a is PLANAR
    // although its kappa would be 1.
    const double a = *Ia, b = *Ib, c = *Ic;
    if (a <= 0.01) {
        *shape = LINEAR;
    } else if (std::fabs(a + b - c) <= 0.01) {
        *shape = PLANAR;
    } else if (std::fabs(c / b - b / a) <= 0.01) {
        *shape = SPHERICAL;
    } else {
        // Ray's asymmetry parameter, from -1 (b = c) to +1 (a = b). Moments 1, 2, 2 give (1 - 0.5
        // - 1) / (1 - 0.5) = -1, prolate; moments 2, 2, 3 give +1, oblate.
        const double kappa = (2.0 / b - 1.0 / c - 1.0 / a) / (1.0 / a - 1.0 / c);
        if (kappa <= -0.999)
            *shape = PROLATE;
        else if (kappa >= 0.999)
            *shape = OBLATE;
        else
            *shape = ASYMMETRIC;
    }
}

void Ptgrp::ptgrp(std::string& group, const Coords& xyz, int* shape, int* symmetry_number,
                  bool* chiral)
{
    *chiral = false;
    // This name survives only when a spherical rotor shows no cubic axes; the other paths
    // overwrite it.
    group = "Cs";
    // xyz must hold at least natom rows; further ones are ignored.
    Coords working(xyz.begin(), xyz.begin() + natom);
    Coords scratch1(natom, Eigen::Vector3d::Zero());
    Coords scratch2(natom, Eigen::Vector3d::Zero());
    std::vector<int> circle(natom, 0);
    Eigen::Vector3d a, b;
    int n = 1;

    secmom(working, &Ix, &Iy, &Iz, shape);
    switch (*shape) {
    case LINEAR:
        // The molecule lies along x; put it on z.
        tcopy(working, scratch1, natom);
        orients(scratch1, working, Eigen::Vector3d::Zero(), Eigen::Vector3d::UnitX(), 3, natom);
        // For atoms on one line, a mirror normal to that line amounts to an inversion centre: CO2
        // passes and HCl fails. A lone atom has zero moments, so it also arrives here, and it
        // passes.
        if (findh(working, scratch1, 3)) {
            group = "D*h";
            *symmetry_number = 2;
        } else {
            group = "C*v";
            *symmetry_number = 1;
        }
        break;
    case ASYMMETRIC:
        findcn(working, scratch1, &a, &b, &n);
        if (n == 1) {
            *symmetry_number = 1;
            // A mirror plane's normal is always a principal axis. With three distinct moments
            // those are just x, y and z, so three planes cover every case.
            if (findh(working, scratch1, 3) || findh(working, scratch1, 2)
                || findh(working, scratch1, 1)) {
                group = "Cs";
            } else if (findi(working, scratch1)) {
                group = "Ci";
            } else {
                group = "C1";
                *chiral = true;
            }
        } else if (findc2(working, scratch1, scratch2, circle)) {
            *symmetry_number = 4;
            if (findh(working, scratch1, 3)) {
                group = "D2h";
            } else if (findv(working, scratch1, scratch2, circle)) {
                group = "D2d";
            } else {
                group = "D2";
                *chiral = true;
            }
        } else {
            *symmetry_number = 2;
            // findv() runs before the call and may turn working, but only about z, so the
            // horizontal-plane test inside name_cyclic() is unaffected.
            name_cyclic(group, working, scratch1, 2, findv(working, scratch1, scratch2, circle),
                        chiral);
        }
        break;
    case PROLATE:
    case OBLATE:
        // findcn() may turn working; this copy stays in the principal-axes frame, where an oblate
        // rotor's own axis is z.
        tcopy(working, scratch2, natom);
        findcn(working, scratch1, &a, &b, &n);
        // x and y span the two equal moments of an oblate rotor, so a twofold
        // axis found there may be a perpendicular one of D2d, which would then
        // pass for D2; the rotor's own axis z, when twofold, goes first.
        if (n == 2 && *shape == OBLATE && b.z() == 0.0) {
            rotates(scratch2, scratch1, 3, PI);
            if (tcomp(scratch2, scratch1))
                tcopy(scratch2, working, natom);
        }
        name_symmetric_top(group, working, scratch1, scratch2, circle, n, symmetry_number, chiral);
        break;
    case PLANAR: {
        // Both planes must be tested before findcn(), which may turn another axis onto z and so
        // change what x and y mean. The atoms lie in the xy plane here, so these are the planes
        // standing upright on the molecule.
        const bool h1 = findh(working, scratch1, 1);
        const bool h2 = findh(working, scratch1, 2);
        findcn(working, scratch1, &a, &b, &n);
        // Also taken for n = 1: a flat molecule with no axis ends up in name_cyclic() as "C1h",
        // the same group as Cs.
        if (n != 2) {
            name_symmetric_top(group, working, scratch1, scratch2, circle, n, symmetry_number,
                               chiral);
            break;
        }
        if (h1 && h2) {
            group = "D2h";
            *symmetry_number = 4;
        } else {
            *symmetry_number = 2;
            // One upright plane gives C2v, as in water. With none, the molecular plane itself is
            // the horizontal mirror and the name is C2h.
            name_cyclic(group, working, scratch1, 2, h1 || h2, chiral);
        }
        break;
    }
    case SPHERICAL:
        name_spherical_top(group, working, scratch1, scratch2, circle, symmetry_number, chiral);
        break;
    }
}

void Ptgrp::name_symmetric_top(std::string& group, Coords& working, Coords& scratch1,
                               Coords& scratch2, std::vector<int>& circle, int order,
                               int* symmetry_number, bool* chiral) const
{
    // An S2n axis alone does not settle the name, since Dnd has one too. Staggered ethane passes
    // findsn() with order 3 but also has vertical mirrors, so it goes on to D3d below.
    if (findsn(working, scratch1, scratch2, order)
        && !findv(working, scratch1, scratch2, circle)) {
        group = group_name('S', 2 * order, "");
        *symmetry_number = order;
        return;
    }
    if (findc2(working, scratch1, scratch2, circle)) {
        *symmetry_number = 2 * order;
        // The horizontal plane is asked for first because Dnh has vertical planes as well; testing
        // those first would name eclipsed ethane D3d instead of D3h.
        if (findh(working, scratch1, 3)) {
            group = group_name('D', order, "h");
        } else if (findv(working, scratch1, scratch2, circle)) {
            group = group_name('D', order, "d");
        } else {
            group = group_name('D', order, "");
            *chiral = true;
        }
        return;
    }
    *symmetry_number = order;
    name_cyclic(group, working, scratch1, order, findv(working, scratch1, scratch2, circle), chiral);
}

void Ptgrp::name_cyclic(std::string& group, const Coords& working, Coords& scratch, int order,
                        bool vertical_mirror, bool* chiral) const
{
    if (vertical_mirror) {
        group = group_name('C', order, "v");
    } else if (findh(working, scratch, 3)) {
        group = group_name('C', order, "h");
    } else {
        group = group_name('C', order, "");
        *chiral = true;
    }
}

void Ptgrp::name_spherical_top(std::string& group, Coords& working, Coords& scratch1,
                               Coords& scratch2, std::vector<int>& circle, int* symmetry_number,
                               bool* chiral) const
{
    int kind = 0;
    // circle serves as the shell list here and is refilled by findv() later. For kind 3, sphere()
    // also turns working so that z lies on a symmetry axis, which findv() needs.
    sphere(working, scratch1, scratch2, circle, &kind);
    if (kind < 3) {
        // No cubic axes recognised: the name stays "Cs", whose symmetry
        // number is 1; leaving the caller's preset would give log(0) in the
        // rotational entropy.
        *symmetry_number = 1;
        return;
    }
    // Kinds 3, 4 and 5: the tetrahedral, octahedral and icosahedral groups.
    struct Family {
        int symmetry_number;
        const char* rotations;
        const char* with_inversion;
    };
    // Indexed by kind - 3. The symmetry number is the number of rotations in the group, so
    // inversion or mirror planes do not change it.
    static const Family families[3] = {{12, "T", "Th"}, {24, "O", "Oh"}, {60, "I", "Ih"}};
    const Family& family = families[kind - 3];
    *symmetry_number = family.symmetry_number;
    // Inversion separates Th, Oh and Ih from the rest. Td has mirrors but no inversion centre,
    // hence the extra findv() for kind 3: methane fails findi(), passes findv() and gets Td with
    // symmetry number 12.
    if (findi(working, scratch1)) {
        group = family.with_inversion;
    } else if (kind == 3 && findv(working, scratch1, scratch2, circle)) {
        group = "Td";
    } else {
        group = family.rotations;
        *chiral = true;
    }
}
