#include "crystal/unitcell.h"

#include "crystal/spacegroups.h"

#include <cmath>

UnitCell::UnitCell() = default;

UnitCell::~UnitCell() = default;

// Ready for a new file: a 1 A cube in group 1 and no sites. The symbols,
// matrices and disorder lists stay until the steps that build them run again.
void UnitCell::init()
{
    a = b = c = 1.0;
    alpha = beta = gamma = 90.0 * CELL_DEG_TO_RAD;
    spaceGroup.clear();
    spaceGroupNum = 1;
    latticeType = 0;
    cifAtoms.clear();
    unitCellMade = false;
}

void UnitCell::setCellParameters(double newA, double newB, double newC, double newAlpha,
                                 double newBeta, double newGamma)
{
    a = newA;
    b = newB;
    c = newC;
    alpha = newAlpha;
    beta = newBeta;
    gamma = newGamma;
}

void UnitCell::setSpaceGroupNum(int number)
{
    if (number >= 1 && number <= 230)
        spaceGroupNum = number;
}

// The lattice system from the metric alone. Lengths are compared a with b and
// b with c; a = c != b with right angles is tetragonal with its unique axis
// along b.
std::string UnitCell::getLatticeName() const
{
    const double angles[3] = {alpha * CELL_RAD_TO_DEG, beta * CELL_RAD_TO_DEG,
                              gamma * CELL_RAD_TO_DEG};
    int right = 0;
    bool hexagonalAngle = false;
    for (double angle : angles) {
        if (std::fabs(angle - 90.0) < 0.1)
            ++right;
        if (std::fabs(angle - 120.0) < 0.01)
            hexagonalAngle = true;
    }
    if (right == 3) {
        const bool ab = std::fabs(a - b) < 0.01;
        const bool bc = std::fabs(b - c) < 0.01;
        if (ab && bc)
            return "Cubic";
        if (ab || bc || std::fabs(a - c) < 0.01)
            return "Tetragonal";
        return "Orthorhombic";
    }
    const bool ab = std::fabs(a - b) < 0.001;
    const bool bc = std::fabs(b - c) < 0.001;
    if (right == 2)
        return hexagonalAngle && (ab || bc) ? "Hexagonal" : "Monoclinic";
    return ab && bc ? "Rhombohedral" : "Triclinic";
}

void UnitCell::make_cifAtom(std::string name, double x, double y, double z, double occupancy)
{
    cifAtoms.push_back(CIFAtom{std::move(name), x, y, z, occupancy});
}

void UnitCell::get_cifAtom(int index, std::string& name, double* x, double* y, double* z,
                           double* occupancy) const
{
    if (index < 0 || index >= static_cast<int>(cifAtoms.size())) {
        name.clear();
        *x = *y = *z = *occupancy = 0.0;
        return;
    }
    const CIFAtom& site = cifAtoms[index];
    name = site.name;
    *x = site.x;
    *y = site.y;
    *z = site.z;
    *occupancy = site.occupancy;
}

// The Hall symbol of an H-M key of the settings table, matched byte for byte;
// the cell keeps it. "" and the old symbol kept when no key matches.
std::string UnitCell::HM_to_Hall(std::string symbol)
{
    for (const SpaceGroupSetting& row : t6) {
        if (symbol == row.hmSymbol) {
            hallName = row.hallSymbol;
            return hallName;
        }
    }
    return "";
}
