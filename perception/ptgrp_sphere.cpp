// Axis search of spherical rotors: triangles of one shell of equivalent atoms
// propose fivefold, fourfold and threefold axes.

#include "perception/ptgrp.h"

#include <algorithm>
#include <cmath>

namespace {

const double QUARTER_PI = std::atan(1.0);
const double HALF_PI = QUARTER_PI * 2.0;
const double THIRD_PI = QUARTER_PI * 4.0 / 3.0;
const double ANGLE_108 = QUARTER_PI * 2.4;
const double ANGLE_72 = QUARTER_PI * 1.6;
const double TWO_THIRDS_PI = QUARTER_PI * 8.0 / 3.0;
// From a corner of a regular pentagon to its centre, in units of the way to
// the midpoint of the two neighbouring corners: 1 / (2 sin^2(pi/5)).
const double K5 = 1.0 / (2.0 * std::sin(QUARTER_PI * 0.8) * std::sin(QUARTER_PI * 0.8));

bool equal(double u, double v)
{
    return std::fabs(u - v) < Ptgrp::TOLER;
}

double corner_angle(const Eigen::Vector3d& apex, const Eigen::Vector3d& u,
                    const Eigen::Vector3d& v, double lu, double lv)
{
    const double c = (u - apex).dot(v - apex) / (lu * lv);
    return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace

void Ptgrp::sphset(const Coords& xyz, std::vector<ShellEntry>& table, std::vector<int>& counts,
                   std::vector<int>& shell, int* nshell) const
{
    table.resize(natom);
    shell.assign(natom, 0);
    counts.clear();
    for (int i = 0; i < natom; ++i)
        table[i] = {i, mass[i], xyz[i].norm()};
    for (int i = 0; i < natom; ++i) {
        if (shell[i] != 0)
            continue;
        counts.push_back(1);
        const int number = static_cast<int>(counts.size());
        shell[i] = number;
        for (int k = i + 1; k < natom; ++k) {
            if (shell[k] == 0 && std::fabs(table[k].mass - table[i].mass) <= TOLER
                && std::fabs(table[k].distance - table[i].distance) <= TOLER) {
                shell[k] = number;
                ++counts.back();
            }
        }
    }
    *nshell = static_cast<int>(counts.size());
}

Ptgrp::Triangle Ptgrp::triang(const Coords& xyz, int a, int b, int c) const
{
    const Eigen::Vector3d& pa = xyz[a];
    const Eigen::Vector3d& pb = xyz[b];
    const Eigen::Vector3d& pc = xyz[c];
    Triangle t;
    t.p = (pb - pa).norm();
    t.q = (pc - pa).norm();
    t.r = (pc - pb).norm();
    t.angle_a = corner_angle(pa, pb, pc, t.p, t.q);
    t.angle_b = corner_angle(pb, pa, pc, t.p, t.r);
    t.angle_c = corner_angle(pc, pa, pb, t.q, t.r);
    return t;
}

bool Ptgrp::axis_holds(const Coords& xyz, Coords& scratch1, Coords& scratch2,
                       const Eigen::Vector3d& point, double angle) const
{
    if (point.norm() < 0.01)
        return false;
    orients(xyz, scratch1, Eigen::Vector3d::Zero(), point, 3, natom);
    rotates(scratch1, scratch2, 3, angle);
    return tcomp(scratch1, scratch2);
}

bool Ptgrp::isosceles_apex(const Coords& xyz, int a, int b, int c, const Triangle& t,
                           double angle, Eigen::Vector3d* apex, Eigen::Vector3d* base) const
{
    const int corners[3][3] = {{a, b, c}, {b, a, c}, {c, a, b}};
    int k = 0;
    if (equal(t.angle_a, angle) && equal(t.p, t.q))
        k = 0;
    else if (equal(t.angle_b, angle) && equal(t.p, t.r))
        k = 1;
    else if (equal(t.angle_c, angle) && equal(t.q, t.r))
        k = 2;
    else
        return false;
    const int* top = corners[k];
    *apex = xyz[top[0]];
    *base = 0.5 * (xyz[top[1]] + xyz[top[2]]);
    return true;
}

bool Ptgrp::tstc5(const Coords& xyz, Coords& scratch1, Coords& scratch2, int a, int b, int c,
                  Eigen::Vector3d* point) const
{
    // Three consecutive corners of a regular pentagon, the apex in the middle.
    Eigen::Vector3d apex, base;
    if (!isosceles_apex(xyz, a, b, c, triang(xyz, a, b, c), ANGLE_108, &apex, &base))
        return false;
    *point = apex + K5 * (base - apex);
    return axis_holds(xyz, scratch1, scratch2, *point, ANGLE_72);
}

bool Ptgrp::tstc4(const Coords& xyz, Coords& scratch1, Coords& scratch2, int a, int b, int c,
                  Eigen::Vector3d* point) const
{
    const Triangle t = triang(xyz, a, b, c);
    Eigen::Vector3d apex, base;
    // Three corners of a square: the centre lies between the two outer ones.
    if (isosceles_apex(xyz, a, b, c, t, HALF_PI, &apex, &base))
        *point = base;
    // Three mutually adjacent corners of an octahedron: the axis runs through a.
    else if (equal(t.p, t.q) && equal(t.p, t.r) && equal(t.q, t.r))
        *point = xyz[a];
    else
        return false;
    return axis_holds(xyz, scratch1, scratch2, *point, HALF_PI);
}

bool Ptgrp::tstc3(const Coords& xyz, Coords& scratch1, Coords& scratch2, int a, int b, int c,
                  Eigen::Vector3d* point) const
{
    const Triangle t = triang(xyz, a, b, c);
    if (!equal(t.angle_a, THIRD_PI) || !equal(t.p, t.q))
        return false;
    *point = xyz[a] + 2.0 / 3.0 * (0.5 * (xyz[b] + xyz[c]) - xyz[a]);
    return axis_holds(xyz, scratch1, scratch2, *point, TWO_THIRDS_PI);
}

void Ptgrp::sphere(Coords& working, Coords& scratch1, Coords& scratch2, std::vector<int>& shell,
                   int* kind) const
{
    *kind = 0;
    std::vector<ShellEntry> table;
    std::vector<int> counts;
    int nshell = 0;
    sphset(working, table, counts, shell, &nshell);

    // The smallest shell of more than three atoms, the first on a tie.
    int chosen = 0;
    for (int s = 1; s <= nshell; ++s) {
        if (counts[s - 1] > 3 && (chosen == 0 || counts[s - 1] < counts[chosen - 1]))
            chosen = s;
    }
    if (chosen == 0)
        return;
    std::vector<int> list;
    for (int i = 0; i < natom; ++i) {
        if (shell[i] == chosen)
            list.push_back(i);
    }

    std::vector<Eigen::Vector3d> threefold;
    const int size = static_cast<int>(list.size());
    Eigen::Vector3d point;
    for (int i = 0; i < size; ++i) {
        for (int j = i + 1; j < size; ++j) {
            for (int k = j + 1; k < size; ++k) {
                const int a = list[i], b = list[j], c = list[k];
                if (tstc5(working, scratch1, scratch2, a, b, c, &point)) {
                    *kind = 5;
                    return;
                }
                if (tstc4(working, scratch1, scratch2, a, b, c, &point)) {
                    *kind = 4;
                    return;
                }
                if (threefold.size() < 2 && tstc3(working, scratch1, scratch2, a, b, c, &point)) {
                    threefold.push_back(point);
                    *kind = 3;
                }
            }
        }
    }
    if (*kind != 3)
        return;

    // The midpoint of two threefold axis points lies on a twofold axis of a
    // tetrahedral structure, or, when both points share one axis, no
    // direction at all; then the first threefold axis serves, for it too lies
    // in every mirror plane through it.
    Eigen::Vector3d target = threefold[0];
    if (threefold.size() == 2) {
        const Eigen::Vector3d mid = 0.5 * (threefold[0] + threefold[1]);
        if (mid.norm() >= 0.01)
            target = mid;
    }
    tcopy(working, scratch1, natom);
    orients(scratch1, working, Eigen::Vector3d::Zero(), target, 3, natom);
}
