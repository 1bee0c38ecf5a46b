// Dipole moment, molecular weight and formula of the structure.

#include "compute/compute.h"

#include "energy/bonds.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/elements.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>

namespace {

// Debye per elementary charge times angstrom.
constexpr double DEBYE = 4.8033324;
// Highest atomic number that molecular_formula counts; it sizes the table there and bounds the
// index into it.
constexpr int LAST_ELEMENT = 102;

// Centre of mass of the given coordinates.
Eigen::Vector3d centre_of_mass(const Atom& atom, const std::vector<Eigen::Vector3d>& r)
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    double mass = 0.0;
    for (int i = 0; i < static_cast<int>(r.size()); ++i) {
        sum += atom.get_atomwt(i) * r[i];
        mass += atom.get_atomwt(i);
    }
    // With no positive total mass the undivided sum comes back, which avoids a division by zero;
    // if every weight is zero that is the origin.
    return mass > 0.0 ? Eigen::Vector3d(sum / mass) : sum;
}

// Sum of q (r - centre of mass) in debye.
Eigen::Vector3d charge_sum(const Atom& atom, const std::vector<Eigen::Vector3d>& r)
{
    // The choice of centre matters only when the charges do not add up to zero: for a net charge
    // the dipole depends on the origin. Charges of +0.4 and -0.4 one angstrom apart give 0.4 *
    // 4.8033 = 1.92 D about any centre.
    const Eigen::Vector3d centre = centre_of_mass(atom, r);
    Eigen::Vector3d dipole = Eigen::Vector3d::Zero();
    for (int i = 0; i < static_cast<int>(r.size()); ++i)
        dipole += atom.get_charge(i) * (r[i] - centre);
    return DEBYE * dipole;
}

}  // namespace

double Compute::compute_dipolemoment()
{
    // Cleared first, so that a force field with neither charges nor bond dipoles, or an empty
    // structure, reports zero and not the values of an earlier call.
    xdipole = ydipole = zdipole = dipole_moment = 0.0;
    if (atom->get_natom() == 0)
        return 0.0;
    if (forcefield->get_use_charge() || forcefield->get_use_bufcharge())
        charge_dipole();
    if (forcefield->get_use_dipole())
        dipole_dipole();
    dipole_moment = std::sqrt(xdipole * xdipole + ydipole * ydipole + zdipole * zdipole);
    return dipole_moment;
}

void Compute::charge_dipole()
{
    const int n = atom->get_natom();
    if (n == 0)
        return;
    std::vector<Eigen::Vector3d> r(n);
    for (int i = 0; i < n; ++i)
        r[i] = atom->get_coord(i);
    const Eigen::Vector3d d = charge_sum(*atom, r);
    xdipole = d.x();
    ydipole = d.y();
    zdipole = d.z();
}

// Vector sum of the bond moments, each laid along its bond: a positive moment points from atom a
// to atom b of the pair, a negative one the other way. Without bonds the components stay as they
// were.
void Compute::dipole_dipole()
{
    if (!bonds || bonds->get_nbnd() == 0)
        return;
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (int k = 0; k < bonds->get_nbnd(); ++k) {
        const double moment = bonds->get_bmom(k);
        if (moment == 0.0)
            continue;
        const PAIR ab = bonds->get_idpl(k);
        const Eigen::Vector3d d = atom->get_coord(ab.b) - atom->get_coord(ab.a);
        // Two atoms at the same place give no direction, so their bond adds nothing.
        if (d.norm() > 0.0)
            sum += moment * d.normalized();
    }
    xdipole = sum.x();
    ydipole = sum.y();
    zdipole = sum.z();
}

// Works on the coordinates passed in, not the model's own, while charges and weights still come
// from the model by index, so both must share one atom order. With no atoms it returns before
// touching the dipole or quadrupole, and dipole_moment is never updated here.
void Compute::vibcharge_dipole(std::vector<std::array<double, 3>> coords)
{
    const int n = std::min(atom->get_natom(), static_cast<int>(coords.size()));
    if (n == 0)
        return;
    std::vector<Eigen::Vector3d> r(n);
    for (int i = 0; i < n; ++i)
        r[i] = Eigen::Vector3d(coords[i][0], coords[i][1], coords[i][2]);
    const Eigen::Vector3d d = charge_sum(*atom, r);
    xdipole = d.x();
    ydipole = d.y();
    zdipole = d.z();
    const Eigen::Vector3d centre = centre_of_mass(*atom, r);
    quadrupole = {};
    // Second moments of charge about the centre of mass, in charge times square angstrom: no debye
    // factor is applied and the trace is not removed. Only the upper triangle is summed.
    for (int i = 0; i < n; ++i) {
        const Eigen::Vector3d v = r[i] - centre;
        for (int a = 0; a < 3; ++a)
            for (int b = a; b < 3; ++b)
                quadrupole[a][b] += atom->get_charge(i) * v[a] * v[b];
    }
    // The tensor is symmetric, so the lower triangle is copied from the upper.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < a; ++b)
            quadrupole[a][b] = quadrupole[b][a];
}

double Compute::molecular_weight() const
{
    double w = 0.0;
    for (int i = 0; i < atom->get_natom(); ++i)
        w += atom->get_atomwt(i);
    return w;
}

std::string Compute::molecular_formula() const
{
    std::vector<int> count(LAST_ELEMENT + 1, 0);
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int z = atom->get_atomnum(i);
        if (z >= 1 && z <= LAST_ELEMENT)
            ++count[z];
    }
    const bool carbon = count[6] > 0;
    std::vector<std::pair<std::string, int>> others;
    // With carbon present, C and H are kept out of the sorted list because they lead the formula.
    // Without it hydrogen is sorted like the rest, so water gives H2O.
    for (int z = 1; z <= LAST_ELEMENT; ++z)
        if (count[z] > 0 && !(carbon && (z == 6 || z == 1)))
            others.emplace_back(get_element_name(z), count[z]);
    std::sort(others.begin(), others.end());
    std::string formula;
    if (carbon) {
        formula = "C" + std::to_string(count[6]);
        if (count[1] > 0)
            formula += "H" + std::to_string(count[1]);
    }
    for (const auto& e : others)
        formula += e.first + (e.second == 1 ? "" : std::to_string(e.second));
    return formula;
}
