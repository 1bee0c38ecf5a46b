#include "crystal/unitcell.h"

#include "model/atom.h"

#include <cmath>

namespace {

// Sites are alternatives of one position when their fractional coordinates
// differ by less than 0.01 each, compared without periodic images.
bool sites_coincide(const UnitCell::CIFAtom& p, const UnitCell::CIFAtom& q)
{
    return std::fabs(p.x - q.x) < 0.01 && std::fabs(p.y - q.y) < 0.01 &&
           std::fabs(p.z - q.z) < 0.01;
}

}  // namespace

// The disorder description: once any site is partially occupied, every set of
// coinciding sites becomes a group led by its lowest index.
void UnitCell::check_cif()
{
    disorderGroups.clear();
    disorderGroup.clear();
    groupOccupancy.clear();
    cumulativeOccupancy.clear();

    fullOccupancy = true;
    for (const CIFAtom& site : cifAtoms)
        if (site.occupancy < 0.99)
            fullOccupancy = false;
    if (fullOccupancy)
        return;

    const int count = static_cast<int>(cifAtoms.size());
    std::vector<bool> marked(cifAtoms.size(), false);
    for (int i = 0; i < count - 1; ++i) {
        if (marked[i])
            continue;
        disorderGroup.clear();
        for (int j = i + 1; j < count; ++j) {
            if (!sites_coincide(cifAtoms[i], cifAtoms[j]))
                continue;
            if (disorderGroup.empty())
                disorderGroup.push_back(i);
            disorderGroup.push_back(j);
            marked[i] = true;
            marked[j] = true;
        }
        if (!disorderGroup.empty())
            disorderGroups.push_back(disorderGroup);
    }

    for (const std::vector<int>& group : disorderGroups) {
        double sum = 0.0;
        std::vector<double> running;
        for (int member : group) {
            sum += cifAtoms[member].occupancy;
            running.push_back(sum);
        }
        groupOccupancy.push_back(sum);
        cumulativeOccupancy.push_back(running);
    }
}

// The listed sites become atoms where the file puts them, no operator
// applied; of each disorder group only the leading site. Then the bonds of
// the whole model are perceived from distances.
void UnitCell::make_unit_cell(Atom* atom)
{
    check_cif();

    std::vector<bool> follower(cifAtoms.size(), false);
    for (const std::vector<int>& group : disorderGroups)
        for (std::size_t k = 1; k < group.size(); ++k)
            follower[group[k]] = true;

    for (std::size_t i = 0; i < cifAtoms.size(); ++i) {
        if (follower[i])
            continue;
        const CIFAtom& site = cifAtoms[i];
        double x = site.x, y = site.y, z = site.z;
        f2c(&x, &y, &z);
        make_site_atom(atom, site.name, x, y, z);
    }
    atom->mopaco(0, atom->get_natom());
    unitCellMade = true;
}

void make_site_atom(Atom* atom, const std::string& name, double x, double y, double z)
{
    // A hydroxyl site is the oxygen of MMX type 42.
    if (name == "OH")
        atom->make_typed_atom(42, Field::MMX, x, y, z, "O");
    else
        atom->make_atom(name, x, y, z);
}
