/*
 * Copies the elements, bonds and coordinates at construction and later compares the model against
 * that copy. Both public tests go through same_atoms first, so that index i means the same atom on
 * both sides before coordinates are compared.
 */
#include "model/structure_stamp.h"

#include "model/atom.h"

#include <cmath>

namespace {
constexpr double TOLERANCE = 1e-3;

std::vector<std::array<int, 3>> bond_list(const Atom& atom)
{
    std::vector<std::array<int, 3>> bonds;
    for (int i = 0; i < atom.get_natom(); ++i) {
        for (const Partner p : atom.partners(i)) {
            // A bond met from both its ends is kept from the lower atom: 2-5 is stored while atom
            // 2 is visited and passed over at atom 5.
            if (p.atom > i)
                bonds.push_back({i, p.atom, p.order});
        }
    }
    return bonds;
}
}  // namespace

StructureStamp::StructureStamp(const Atom& atom) : bonds(bond_list(atom))
{
    for (int i = 0; i < atom.get_natom(); ++i) {
        elements.push_back(atom.get_atomnum(i));
        places.push_back(atom.get_coord(i));
    }
}

bool StructureStamp::same_atoms(const Atom& atom) const
{
    if (atom.get_natom() != static_cast<int>(elements.size()))
        return false;
    for (int i = 0; i < atom.get_natom(); ++i) {
        if (atom.get_atomnum(i) != elements[i])
            return false;
    }
    return bond_list(atom) == bonds;
}

bool StructureStamp::same_place(const Atom& atom) const
{
    if (!same_atoms(atom))
        return false;
    for (int i = 0; i < atom.get_natom(); ++i) {
        // The limit holds for each axis on its own.
        if ((atom.get_coord(i) - places[i]).cwiseAbs().maxCoeff() > TOLERANCE)
            return false;
    }
    return true;
}

bool StructureStamp::same_shape(const Atom& atom) const
{
    if (!same_atoms(atom))
        return false;
    std::vector<Eigen::Vector3d> now;
    for (int i = 0; i < atom.get_natom(); ++i)
        now.push_back(atom.get_coord(i));
    const std::vector<double> a = spread(places), b = spread(now);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > TOLERANCE)
            return false;
    }
    return true;
}

std::vector<double> StructureStamp::spread(const std::vector<Eigen::Vector3d>& places)
{
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (const Eigen::Vector3d& p : places)
        centre += p;
    // Without atoms the centre stays at the origin instead of being divided by zero.
    if (!places.empty())
        centre /= static_cast<double>(places.size());
    std::vector<double> d;
    for (const Eigen::Vector3d& p : places)
        d.push_back((p - centre).norm());
    return d;
}
