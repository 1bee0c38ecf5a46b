#include "perception/addhydrogen.h"

#include "model/atom.h"

#include <cmath>
#include <vector>

namespace {
constexpr double SMALL = 1e-5;

// Turns the points 0 .. last in the plane (u, v): u' = c u + s v, v' = c v - s u.
void turn(std::vector<double>& u, std::vector<double>& v, int last, double c, double s)
{
    for (int i = 0; i <= last; ++i) {
        const double nu = c * u[i] + s * v[i];
        v[i] = c * v[i] - s * u[i];
        u[i] = nu;
    }
}
}  // namespace

AddHydrogen::AddHydrogen(Atom* atom, ForceField* forcefield) : atom(atom), forcefield(forcefield) {}

AddHydrogen::~AddHydrogen() = default;

// For now adds no hydrogens and no lone pairs.
void AddHydrogen::nhadd() {}

// Mode 0: hydrogens of MMX type 5 and lone pairs, except those held by a
// metal above type 300 (one with no partner is held by nothing and goes);
// mode 1: lone pairs; mode 2: lone pairs and every MMX type 5 hydrogen.
void AddHydrogen::hdelete(int mode)
{
    const int n = atom->get_natom();
    for (int i = 0; i < n; ++i) {
        const int t = atom->get_mmx_type(i);
        const bool lone_pair = t == 20;
        bool remove = false;
        if (mode == 0) {
            const int partner = atom->get_iat(i, 0);
            const bool on_metal = partner >= 0 && atom->get_mmx_type(partner) > 300;
            remove = (lone_pair || (t == 5 && atom->get_atomnum(i) == 1)) && !on_metal;
        } else if (mode == 1) {
            remove = lone_pair;
        } else if (mode == 2) {
            remove = lone_pair || t == 5;
        }
        if (remove)
            atom->delete_atom(i);
    }
    atom->reseq();
    atom->generate_bonds();
}

void AddHydrogen::getvec()
{
    const int a = atom->get_natom();
    atom->set_coord(a, Eigen::Vector3d(1, 0, 0));
    atom->set_coord(a + 1, Eigen::Vector3d(0, 1, 0));
    atom->set_coord(a + 2, Eigen::Vector3d(0, 0, 1));
    atom->set_coord(a + 3, Eigen::Vector3d(0, 0, 0));
}

bool AddHydrogen::xaxis(double x, double y, double z)
{
    const int last = atom->get_natom() + 3;
    const double r = std::sqrt(x * x + y * y);
    if (r > SMALL) {
        turn(atom->x, atom->y, last, x / r, y / r);
        x = r;
    }
    const double h = std::sqrt(x * x + z * z);
    if (h > SMALL) {
        turn(atom->x, atom->z, last, x / h, z / h);
        x = h;
    }
    return x > 0;
}

bool AddHydrogen::xyplan(double, double y, double z)
{
    const int last = atom->get_natom() + 3;
    const double d = std::sqrt(y * y + z * z);
    if (d > SMALL) {
        turn(atom->y, atom->z, last, y / d, z / d);
        y = d;
    }
    return y > 0;
}

void AddHydrogen::revec()
{
    const int a = atom->get_natom();
    const int last = a + 3;
    const Eigen::Vector3d origin = atom->get_coord(last);
    for (int i = 0; i <= last; ++i)
        atom->set_coord(i, atom->get_coord(i) - origin);
    xaxis(atom->get_x(a), atom->get_y(a), atom->get_z(a));
    xyplan(atom->get_x(a + 1), atom->get_y(a + 1), atom->get_z(a + 1));
    const bool flip_x = atom->get_x(a) < 0;
    const bool flip_y = atom->get_y(a + 1) < 0;
    const bool flip_z = atom->get_z(a + 2) < 0;
    for (int i = 0; i <= last; ++i) {
        if (flip_x)
            atom->set_x(i, -atom->get_x(i));
        if (flip_y)
            atom->set_y(i, -atom->get_y(i));
        if (flip_z)
            atom->set_z(i, -atom->get_z(i));
    }
}
