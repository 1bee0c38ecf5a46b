#include "model/atom.h"

#include "model/matrix.h"

#include <algorithm>
#include <cmath>

// Fits a cubic view box around the atoms (at least 7 angstrom across) and
// moves the box centre to the origin.
void Atom::initialTransform()
{
    xmin = ymin = zmin = 10000;
    xmax = ymax = zmax = -10000;
    for (int i = 0; i < natom; ++i) {
        xmin = std::min(xmin, x[i]);
        ymin = std::min(ymin, y[i]);
        zmin = std::min(zmin, z[i]);
        xmax = std::max(xmax, x[i]);
        ymax = std::max(ymax, y[i]);
        zmax = std::max(zmax, z[i]);
    }
    if (natom == 0 || (xmax - xmin < 4 && ymax - ymin < 4 && zmax - zmin < 4)) {
        xmin = ymin = zmin = -2;
        xmax = ymax = zmax = 2;
    }
    const Eigen::Vector3d c((xmax + xmin) / 2, (ymax + ymin) / 2, (zmax + zmin) / 2);
    translateMolecule(-c.x(), -c.y(), -c.z());
    file_frame += c;
    const double extent = std::max({xmax - xmin, ymax - ymin, zmax - zmin});
    xrange = yrange = zrange = extent * 1.75;
    mol_radius = xrange / 2;
    box_center = c;
    xmin = ymin = zmin = -mol_radius;
    xmax = ymax = zmax = mol_radius;
    generate_bonds();
}

void Atom::into_model_frame(int first, const Eigen::Vector3d& before)
{
    for (int i = std::max(first, 0); i < natom; ++i)
        translateAtom(i, -before.x(), -before.y(), -before.z());
}

void Atom::translateMolecule(double dx, double dy, double dz)
{
    for (int i = 0; i < natom; ++i)
        translateAtom(i, dx, dy, dz);
}

void Atom::translateAtom(int i, double dx, double dy, double dz)
{
    x[i] += dx;
    y[i] += dy;
    z[i] += dz;
}

void Atom::scaleAtom(int i, double sx, double sy, double sz)
{
    x[i] *= sx;
    y[i] *= sy;
    z[i] *= sz;
}

void Atom::centerMolecule()
{
    if (natom == 0)
        return;
    Eigen::Vector3d sum(0, 0, 0);
    for (int i = 0; i < natom; ++i)
        sum += get_coord(i);
    const Eigen::Vector3d mean = sum / natom;
    // An atom without a place (a damaged file's) must not take every other
    // atom's place with it.
    if (!mean.allFinite())
        return;
    translateMolecule(-mean.x(), -mean.y(), -mean.z());
    file_frame += mean;
}

void Atom::centerByAtom(int a)
{
    const Eigen::Vector3d p = get_coord(a);
    translateMolecule(-p.x(), -p.y(), -p.z());
    file_frame += p;
}

int Atom::save_coordinates(std::vector<double>& vx, std::vector<double>& vy, std::vector<double>& vz)
{
    if (static_cast<int>(vx.size()) < natom) {
        vx.resize(natom, 0.0);
        vy.resize(natom, 0.0);
        vz.resize(natom, 0.0);
    }
    std::copy(x.begin(), x.begin() + natom, vx.begin());
    std::copy(y.begin(), y.begin() + natom, vy.begin());
    std::copy(z.begin(), z.begin() + natom, vz.begin());
    return natom;
}

void Atom::restore_coordinates(std::vector<double> vx, std::vector<double> vy, std::vector<double> vz)
{
    std::copy(vx.begin(), vx.begin() + natom, x.begin());
    std::copy(vy.begin(), vy.begin() + natom, y.begin());
    std::copy(vz.begin(), vz.begin() + natom, z.begin());
}

// Scales a freehand drawing so that its bonds between heavy atoms average
// 1.53, or, without such bonds, its bonds to hydrogens 1.1. A drawing whose
// counted bonds all have length 0 is left as it is.
void Atom::average_bondlengths()
{
    if (natom < 2)
        return;
    auto mean_length = [this](bool heavy_partner, int* count) {
        double sum = 0.0;
        *count = 0;
        for (int j = 0; j < natom; ++j) {
            if (atomnum[j] <= 1)
                continue;
            for (const Partner p : partners(j)) {
                if (p.atom <= j || (heavy_partner && atomnum[p.atom] <= 1))
                    continue;
                sum += (get_coord(j) - get_coord(p.atom)).norm();
                ++*count;
            }
        }
        return *count > 0 ? sum / *count : 0.0;
    };
    int count = 0;
    double mean = mean_length(true, &count);
    double factor = 0.0;
    if (count > 0) {
        factor = 1.53 / mean;
    } else {
        mean = mean_length(false, &count);
        factor = count > 0 ? 1.1 / mean : 1.2;
    }
    if (!std::isfinite(factor))
        return;
    for (int i = 0; i < natom; ++i)
        scaleAtom(i, factor, factor, factor);
}

// Places the newest molecule to the right of the others in x, at least
// PLACEMENT_GAP from them, and centres it on them in y. Without the gap two
// touching boxes can bring atoms of both within a fraction of an angstrom,
// which the bond perception and every clash check then take as bonds.
void Atom::substr_scale(int first)
{
    constexpr double PLACEMENT_GAP = 2.5;
    const int m = first < 0 ? nmolecule : first;
    if (m <= 0)
        return;
    double nxmin = 1000, nymin = 1000, nymax = -1000;
    double oxmax = -1000, oymin = 1000, oymax = -1000;
    for (int i = 0; i < natom; ++i) {
        if (molecule[i] >= m) {
            nxmin = std::min(nxmin, x[i]);
            nymin = std::min(nymin, y[i]);
            nymax = std::max(nymax, y[i]);
        } else {
            oxmax = std::max(oxmax, x[i]);
            oymin = std::min(oymin, y[i]);
            oymax = std::max(oymax, y[i]);
        }
    }
    const double shift_x = nxmin < oxmax + PLACEMENT_GAP ? oxmax + PLACEMENT_GAP - nxmin : 0.0;
    const double shift_y = ((oymax - oymin) / 2 + oymin) - ((nymax - nymin) / 2 + nymin);
    for (int i = 0; i < natom; ++i) {
        if (molecule[i] >= m)
            translateAtom(i, shift_x, shift_y, 0.0);
    }
}

// Puts atom a on the origin, b on the x axis and c into the xy plane.
void Atom::orientxy(int a, int b, int c)
{
    const Eigen::Vector3d pa = get_coord(a);
    for (int i = 0; i < natom; ++i) {
        if (i != a)
            translateAtom(i, -pa.x(), -pa.y(), -pa.z());
    }
    set_coord(a, Eigen::Vector3d::Zero());
    if (std::fabs(y[b]) > 0.001) {
        const double r = std::hypot(x[b], y[b]);
        turn_plane(x, y, natom, x[b] / r, y[b] / r, a);
    }
    if (std::fabs(z[b]) > 0.001) {
        const double r = std::hypot(x[b], z[b]);
        turn_plane(x, z, natom, x[b] / r, z[b] / r, a);
    }
    if (std::fabs(z[c]) > 0.001) {
        const double r = std::hypot(y[c], z[c]);
        turn_plane(y, z, natom, y[c] / r, z[c] / r, a, b);
    }
}
