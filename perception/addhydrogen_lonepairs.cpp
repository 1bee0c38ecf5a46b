#include "perception/addhydrogen.h"

#include "forcefield/angle_k.h"
#include "forcefield/atom_k.h"
#include "forcefield/bond_k.h"
#include "forcefield/parameters.h"
#include "forcefield/paramrecord.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/step_descent.h"
#include "perception/lone_pair_turning.h"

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
    // The constant and natural angle (radians) of the row of angle a-i-c.
    auto row = [&](int a, int c, double* k, double* theta0) {
        const std::string key = angle_key(row_type(*atom, a), row_type(*atom, i), row_type(*atom, c));
        for (int r = 0; r < table.get_nang(); ++r)
            if (table.get_ktype(r) == key && table.get_con(r) > 0.0) {
                *k = table.get_con(r);
                *theta0 = table.get_ang(r).first * RADIANS_PER_DEGREE;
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
    // Each angle at i that holds a moving lone pair, once, the other end by
    // its place among the moving ones or, when it stays, by its direction.
    std::vector<LonePairTurning::Bend> bends;
    for (size_t k = 0; k < moving.size(); ++k)
        for (const int other : list) {
            const auto place = std::find(moving.begin(), moving.end(), other);
            const int j = place == moving.end() ? -1 : static_cast<int>(place - moving.begin());
            LonePairTurning::Bend b{static_cast<int>(k), j, Eigen::Vector3d::Zero(), 0.0, 0.0};
            if (other != moving[k] && (j < 0 || j > static_cast<int>(k)) && row(moving[k], other, &b.k, &b.theta0)) {
                if (j < 0)
                    b.fixed = (atom->get_coord(other) - centre).normalized();
                bends.push_back(b);
            }
        }
    std::vector<double> length, x;
    for (const int lp : moving) {
        const Eigen::Vector3d d = atom->get_coord(lp) - centre;
        length.push_back(d.norm());
        const Eigen::Vector3d u = d.normalized();
        x.insert(x.end(), {u[0], u[1], u[2]});
    }
    LonePairTurning turning(std::move(bends));
    StepDescent(turning, MinimizerProgress(), {}).run(x);
    for (size_t k = 0; k < moving.size(); ++k)
        atom->set_coord(moving[k], centre + length[k] * Eigen::Vector3d(x[3 * k], x[3 * k + 1], x[3 * k + 2]));
}
