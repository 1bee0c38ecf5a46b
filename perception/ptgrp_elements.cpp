// Coordinate transforms and the symmetry-element tests of the point-group finder.

#include "perception/ptgrp.h"

#include <cmath>

namespace {

// Moves coordinate sets by rotations, reflections and inversion, and tests whether such a move
// maps the atoms onto themselves. Each test writes the moved atoms to a scratch set and lets
// tcomp() compare the two sets. findcn() looks along the coordinate axes, so it expects the
// principal-axes frame, and turns the axis it finds onto z. findsn(), findv() and findc2() then
// take z as the main axis; the last two use circset() to choose atom pairs and try_partners() to
// test the element each pair implies.
const double PI = 4.0 * std::atan(1.0);

// The turn about coordinate axis (1..3) by angle: the axis coordinate stays,
// the next two (cyclically) turn as out_i = c in_i + s in_j, out_j = -s in_i + c in_j.
Eigen::Matrix3d axis_rotation(int axis, double angle)
{
    // Zero-based indices: axis 3 gives a = 2, i = 0, j = 1. With these signs a positive angle
    // about z takes +y towards +x.
    const int a = axis - 1;
    const int i = axis % 3;
    const int j = (axis + 1) % 3;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    Eigen::Matrix3d m = Eigen::Matrix3d::Zero();
    m(a, a) = 1.0;
    m(i, i) = c;
    m(i, j) = s;
    m(j, i) = -s;
    m(j, j) = c;
    return m;
}

// The turn about z that brings the xy point m onto the y axis.
double angle_onto_y(const Eigen::Vector2d& m, double tolerance)
{
    // Avoids dividing by a vanishing y; a point on the x axis needs a quarter turn.
    if (std::fabs(m.y()) <= tolerance)
        return PI / 2.0;
    // Solves c x + s y = 0. For m = (1, 1) the angle is -45 degrees and the point lands on (0,
    // 1.41).
    return -std::atan(m.x() / m.y());
}

}  // namespace

void Ptgrp::tform(const Eigen::Matrix3d& m, const Coords& in, Coords& out, int n) const
{
    for (int r = 0; r < n; ++r)
        out[r] = m * in[r];
}

void Ptgrp::rotates(const Coords& in, Coords& out, int axis, double angle) const
{
    tform(axis_rotation(axis, angle), in, out, natom);
}

void Ptgrp::reflect(const Coords& in, Coords& out, int axis) const
{
    for (int r = 0; r < natom; ++r) {
        out[r] = in[r];
        out[r][axis - 1] = -in[r][axis - 1];
    }
}

void Ptgrp::sym_invert(const Coords& in, Coords& out) const
{
    for (int r = 0; r < natom; ++r)
        out[r] = -in[r];
}

void Ptgrp::tcopy(const Coords& in, Coords& out, int n) const
{
    for (int r = 0; r < n; ++r)
        out[r] = in[r];
}

void Ptgrp::zero_array(Coords& set, int n) const
{
    for (int r = 0; r < n; ++r)
        set[r].setZero();
}

void Ptgrp::orients(const Coords& in, Coords& out, const Eigen::Vector3d& a,
                    const Eigen::Vector3d& b, int axis, int n) const
{
    (void)axis;  // the target is always z
    const Eigen::Vector3d d = b - a;
    const double length = d.norm();
    // out is left as it was, so a caller cannot count on it holding a copy of in.
    if (length < 0.01)
        return;
    Eigen::Matrix3d m = Eigen::Matrix3d::Identity();
    // A direction already along z has no xy part, and w below would divide by zero.
    if (std::fabs(d.x()) < 1e-17 && std::fabs(d.y()) < 1e-17) {
        if (d.z() <= 0.0)
            m(2, 2) = -1.0;
    } else {
        // The shortest turn carrying u onto +z, about the axis normal to both.
        const Eigen::Vector3d u = d / length;
        // The third row is u itself, so u maps to (0, 0, 1). For d = (1, 0, 0) the matrix sends x
        // to z and z to -x and leaves y alone.
        const double w = 1.0 / (d.x() * d.x() + d.y() * d.y());
        m(2, 0) = u.x();
        m(2, 1) = u.y();
        m(2, 2) = u.z();
        m(0, 2) = -u.x();
        m(1, 2) = -u.y();
        m(0, 1) = m(1, 0) = d.x() * d.y() * (u.z() - 1.0) * w;
        m(0, 0) = (d.x() * d.x() * u.z() + d.y() * d.y()) * w;
        m(1, 1) = (d.y() * d.y() * u.z() + d.x() * d.x()) * w;
    }
    for (int r = 0; r < n; ++r)
        out[r] = m * (in[r] - a) + a;
}

bool Ptgrp::tcomp(const Coords& set1, const Coords& set2) const
{
    for (int j = 0; j < natom; ++j) {
        bool found = false;
        // The bound applies to the squared distance, so atoms match up to about 0.045 apart.
        // Matched atoms are not ticked off, which relies on equal atoms lying further apart than
        // that.
        for (int k = 0; k < natom && !found; ++k)
            found = std::fabs(mass[j] - mass[k]) <= TOLER
                    && (set1[j] - set2[k]).squaredNorm() <= TOLER;
        if (!found)
            return false;
    }
    return true;
}

void Ptgrp::circset(const Coords& in, std::vector<CircleEntry>& table, int axis,
                    std::vector<int>& circle, int* ncircle) const
{
    (void)axis;  // circles are always built about z
    table.resize(natom);
    circle.assign(natom, -1);
    for (int i = 0; i < natom; ++i) {
        table[i] = {mass[i], in[i].z(), std::hypot(in[i].x(), in[i].y())};
        if (table[i].distance <= TOLER)
            circle[i] = 0;
    }
    int count = 0;
    for (int i = 0; i < natom; ++i) {
        // Atoms are compared with the first atom of the circle, and circles are numbered by that
        // atom's index. Circle 1 therefore starts at the first atom off the axis, and the count
        // leaves out circle 0.
        if (circle[i] >= 0)
            continue;
        circle[i] = ++count;
        for (int k = i + 1; k < natom; ++k) {
            if (circle[k] < 0 && std::fabs(table[k].mass - table[i].mass) <= TOL2
                && std::fabs(table[k].height - table[i].height) <= TOLER
                && std::fabs(table[k].distance - table[i].distance) <= TOLER)
                circle[k] = count;
        }
    }
    *ncircle = count;
}

bool Ptgrp::findcn(Coords& working, Coords& scratch, Eigen::Vector3d* a, Eigen::Vector3d* b,
                   int* order) const
{
    // Highest order first, because a sixfold axis would also pass as threefold or twofold.
    for (int n = 6; n >= 2; --n) {
        for (int axis = 1; axis <= 3; ++axis) {
            rotates(working, scratch, axis, 2.0 * PI / n);
            if (!tcomp(working, scratch))
                continue;
            *order = n;
            *a = Eigen::Vector3d::Zero();
            *b = Eigen::Vector3d::Unit(axis - 1);
            // scratch is the rotated copy that has just been found to coincide with working, so it
            // can serve as the source.
            orients(scratch, working, *a, *b, 3, natom);
            return true;
        }
    }
    *order = 1;
    // a and b are not written here; they mean something only when an axis was found.
    return false;
}

bool Ptgrp::findh(const Coords& xyz, Coords& scratch, int axis) const
{
    reflect(xyz, scratch, axis);
    return tcomp(xyz, scratch);
}

bool Ptgrp::findi(const Coords& xyz, Coords& scratch) const
{
    sym_invert(xyz, scratch);
    return tcomp(xyz, scratch);
}

bool Ptgrp::findsn(const Coords& xyz, Coords& scratch1, Coords& scratch2, int order) const
{
    // S2n turns by half the angle of Cn: order 2 turns by 90 degrees and tests S4. For order 1 the
    // half turn plus reflection is an inversion.
    rotates(xyz, scratch1, 3, PI / order);
    reflect(scratch1, scratch2, 3);
    return tcomp(xyz, scratch2);
}

bool Ptgrp::try_partners(Coords& working, Coords& scratch1, Coords& scratch2,
                         const std::vector<int>& circle, int i, int c, int from, double tolerance,
                         bool twofold) const
{
    for (int l = from; l < natom; ++l) {
        if (circle[l] != c)
            continue;
        // An element through z that swaps two atoms passes through their midpoint, so that point
        // is turned onto y. Atoms at (1, 0) and (0, 1) have it at (0.5, 0.5); after a turn of -45
        // degrees they differ only in the sign of x, and the reflection swaps them.
        Eigen::Vector2d m = 0.5 * (working[i].head<2>() + working[l].head<2>());
        // Atoms opposite across the axis: the mirror plane through both.
        if (!twofold && std::fabs(m.x()) <= TOLER && std::fabs(m.y()) <= TOLER)
            m = 0.5 * working[l].head<2>();
        rotates(working, scratch1, 3, angle_onto_y(m, tolerance));
        if (twofold)
            rotates(scratch1, scratch2, 2, PI);
        else
            reflect(scratch1, scratch2, 1);
        if (tcomp(scratch1, scratch2)) {
            tcopy(scratch1, working, natom);
            return true;
        }
    }
    return false;
}

bool Ptgrp::findv(Coords& working, Coords& scratch1, Coords& scratch2,
                  std::vector<int>& circle) const
{
    std::vector<CircleEntry> table;
    int ncircle = 0;
    circset(working, table, 3, circle, &ncircle);
    int i = 0;
    // One atom is enough when z carries a rotation axis: combining a vertical mirror with that
    // rotation gives mirrors that move the atom to a partner on its circle. The scan stops one
    // short of the end because a partner must follow.
    while (i < natom - 1 && circle[i] != 1)
        ++i;
    if (i >= natom - 1)
        return false;
    return try_partners(working, scratch1, scratch2, circle, i, 1, i + 1, TOLER, false);
}

bool Ptgrp::findc2(Coords& working, Coords& scratch1, Coords& scratch2,
                   std::vector<int>& circle) const
{
    std::vector<CircleEntry> table;
    int ncircle = 0;
    circset(working, table, 3, circle, &ncircle);

    // Pairs of one circle in the horizontal plane.
    for (int c = 1; c <= ncircle; ++c) {
        // A twofold axis normal to z reverses heights, so only atoms at height zero can have their
        // partner on the same circle.
        for (int j = 0; j < natom; ++j) {
            if (circle[j] == c && std::fabs(table[j].height) < TOLER
                && try_partners(working, scratch1, scratch2, circle, j, c, j + 1, TOLER, true))
                return true;
        }
    }

    // Circles at opposite heights, paired with the first atom of circle 1.
    int i = 0;
    while (i < natom && circle[i] != 1)
        ++i;
    // All atoms lie on the axis, so there is no pair to fix a direction.
    if (i >= natom)
        return false;
    for (int k = 2; k <= ncircle; ++k) {
        int first = 0;
        // Ends without a bounds check because each circle number up to ncircle has at least the
        // atom that opened it.
        while (circle[first] != k)
            ++first;
        // The partner circle must mirror circle 1 through the plane z = 0: heights 1 and -1 add up
        // to zero, and mass and radius agree.
        if (std::fabs(table[i].height + table[first].height) <= TOLER
            && std::fabs(table[i].mass - table[first].mass) <= TOL2
            && std::fabs(table[i].distance - table[first].distance) <= TOLER
            && try_partners(working, scratch1, scratch2, circle, i, k, first, TOL2, true))
            return true;
    }
    return false;
}
