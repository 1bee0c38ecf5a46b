#include "perception/addhydrogen.h"

#include "forcefield/angle_k.h"
#include "forcefield/atom_k.h"
#include "forcefield/bond_k.h"
#include "forcefield/parameters.h"
#include "forcefield/paramrecord.h"
#include "model/atom.h"
#include "model/elements.h"

#include <algorithm>
#include <cmath>

// Lone pairs go where the live MMX tables want them: at the natural length
// of their bond, turned to the natural angles at their atom. Files hold no
// lone pairs, so a structure read back from its minimum has that minimum's
// energy only when its lone pairs come back to where they were.

namespace {
constexpr int LONE_PAIR = 20;
constexpr double RADIANS_PER_DEGREE = 3.14159265358979323846 / 180.0;

// The type of the MMX rows: aromatic carbon 40 takes the rows of 2.
int row_type(const Atom& m, int i)
{
    const int t = m.get_mmx_type(i);
    return t == 40 ? 2 : t;
}

std::string angle_key(int a, int b, int c)
{
    if (a > c)
        std::swap(a, c);
    return key_piece(std::to_string(a)) + key_piece(std::to_string(b)) + key_piece(std::to_string(c));
}

struct Bend {
    int other;      // the other atom of the angle
    double k;       // constant of the row
    double theta0;  // natural angle, radians
};
}  // namespace

// The live tables are MMX's when their type 20 is the lone pair.
bool AddHydrogen::lone_pair_rows() const
{
    return atom->parameters->atom_k->get_number(LONE_PAIR) == 104;
}

// The bond row of a lone pair on atom i: by the atom's type, else by its
// class, as the stretch set-up looks it up; -1 when the tables hold none.
int AddHydrogen::lone_pair_row(int i) const
{
    const Bond_k& table = *atom->parameters->bond_k;
    auto key = [](int t) {
        return t <= LONE_PAIR ? key_piece(std::to_string(t)) + key_piece(std::to_string(LONE_PAIR))
                              : key_piece(std::to_string(LONE_PAIR)) + key_piece(std::to_string(t));
    };
    const int t = row_type(*atom, i);
    for (const std::string& k : {key(t), key(atom->parameters->atom_k->get_tclass(t))})
        for (int r = 0; r < table.get_nbnd(); ++r)
            if (table.get_kb(r) == k && table.get_t(r) > 0.0)
                return r;
    return -1;
}

double AddHydrogen::lone_pair_length(int i) const
{
    const int r = lone_pair_rows() ? lone_pair_row(i) : -1;
    if (r < 0)
        return get_element_radius(atom->get_atomnum(i)) + 0.01;
    return atom->parameters->bond_k->get_t(r);
}

// Turns the lone pairs of atom i from index `first` on about i, their
// lengths kept, to the least bending energy of the angles at i that hold
// them (harmonic in the constants and natural angles of the live rows).
void AddHydrogen::turn_lone_pairs(int i, int first)
{
    if (!lone_pair_rows())
        return;
    const Angle_k& table = *atom->parameters->angle_k;
    auto row = [&](int a, int c, Bend* bend) {
        const std::string key = angle_key(row_type(*atom, a), row_type(*atom, i), row_type(*atom, c));
        for (int r = 0; r < table.get_nang(); ++r)
            if (table.get_ktype(r) == key && table.get_con(r) > 0.0) {
                *bend = {c, table.get_con(r), table.get_ang(r).first * RADIANS_PER_DEGREE};
                return true;
            }
        return false;
    };
    const Eigen::Vector3d centre = atom->get_coord(i);
    const std::vector<int> list = neighbours(i);
    std::vector<int> moving;
    for (const int lp : list)
        if (lp >= first)
            moving.push_back(lp);
    if (moving.empty())
        return;
    // Each angle at i that holds a moving lone pair, once: (k, j, row) with
    // k the moving lone pair, and j the other end's place among the moving
    // ones, or -1 when that end stays.
    struct Term {
        size_t k;
        int j;
        Bend bend;
    };
    std::vector<Term> terms;
    for (size_t k = 0; k < moving.size(); ++k)
        for (const int other : list) {
            const auto place = std::find(moving.begin(), moving.end(), other);
            const int j = place == moving.end() ? -1 : static_cast<int>(place - moving.begin());
            Bend b;
            if (other != moving[k] && (j < 0 || j > static_cast<int>(k)) && row(moving[k], other, &b))
                terms.push_back({k, j, b});
        }
    std::vector<double> length;
    std::vector<Eigen::Vector3d> u;
    for (const int lp : moving) {
        const Eigen::Vector3d d = atom->get_coord(lp) - centre;
        length.push_back(d.norm());
        u.push_back(d.normalized());
    }
    auto energy = [&](std::vector<Eigen::Vector3d>* gradient) {
        double e = 0.0;
        gradient->assign(moving.size(), Eigen::Vector3d::Zero());
        for (const Term& t : terms) {
            const Eigen::Vector3d& a = u[t.k];
            const Eigen::Vector3d v =
                t.j >= 0 ? u[t.j] : Eigen::Vector3d((atom->get_coord(t.bend.other) - centre).normalized());
            const double c = std::max(-1.0, std::min(1.0, a.dot(v)));
            const double d = std::acos(c) - t.bend.theta0;
            e += t.bend.k * d * d;
            const double f = -2.0 * t.bend.k * d / std::sqrt(std::max(1e-12, 1.0 - c * c));
            (*gradient)[t.k] += f * (v - c * a);
            if (t.j >= 0)
                (*gradient)[t.j] += f * (a - c * v);
        }
        return e;
    };
    std::vector<Eigen::Vector3d> g;
    double e = energy(&g);
    double step = 0.2;
    for (int iteration = 0; iteration < 500 && step > 1e-9; ++iteration) {
        const std::vector<Eigen::Vector3d> before = u;
        for (size_t k = 0; k < u.size(); ++k)
            u[k] = (u[k] - step * g[k]).normalized();
        std::vector<Eigen::Vector3d> trial;
        const double next = energy(&trial);
        if (next < e) {
            e = next;
            g = trial;
            step *= 1.2;
        } else {
            u = before;
            step *= 0.5;
        }
    }
    for (size_t k = 0; k < moving.size(); ++k)
        atom->set_coord(moving[k], centre + length[k] * u[k]);
}
