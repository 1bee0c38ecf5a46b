#ifndef QUARVEX_PTGRP_H
#define QUARVEX_PTGRP_H

// Point group, rotor shape, rotational symmetry number and chirality of a
// structure, found by applying candidate symmetry operations to a copy of its
// coordinates. Atoms count as equivalent by mass and position only.
//
// Every coordinate set handed in has one row per atom, in atom index order.

#include <Eigen/Core>
#include <string>
#include <vector>

class Atom;

class Ptgrp {
public:
    using Coords = std::vector<Eigen::Vector3d>;

    // Per atom of a circle about the z axis: mass, height along z and
    // distance from z.
    struct CircleEntry {
        double mass;
        double height;
        double distance;
    };

    // Per atom of a shell about the centre: index, mass and distance.
    struct ShellEntry {
        int index;
        double mass;
        double distance;
    };

    // Side lengths p = |ab|, q = |ac|, r = |bc| and the angles (radians) at
    // the corners a, b and c of a triangle.
    struct Triangle {
        double angle_a, angle_b, angle_c;
        double p, q, r;
    };

    // Rotor shapes.
    enum { LINEAR = 1, ASYMMETRIC = 2, PROLATE = 3, OBLATE = 4, SPHERICAL = 5, PLANAR = 6 };

    // Tolerance for lengths, squared lengths, masses and angles alike, and the
    // finer one for masses on a circle and midpoints of opposite circles.
    static constexpr double TOLER = 0.002;
    static constexpr double TOL2 = 2e-5;

    // A finder on the model: moves the model so that the plain mean of its
    // atom positions is the origin, names the group of its atoms into group
    // and writes the moments through Ix, Iy and Iz.
    Ptgrp(Atom* atom, double* Ix, double* Iy, double* Iz, std::string& group);
    // A finder for atoms of the given masses, with no model behind it.
    explicit Ptgrp(std::vector<double> masses);

    // Names the group of xyz (get_natom() rows) and gives its rotor shape,
    // symmetry number and chirality; xyz itself is not changed. Keeps the
    // moments of the run, Ix <= Iy <= Iz (1e-39 g cm2).
    void ptgrp(std::string& group, const Coords& xyz, int* shape, int* symmetry_number,
               bool* chiral);

    // Centres on the centre of mass, turns into the principal-axes frame and
    // gives the moments in ascending order with the rotor shape.
    void secmom(Coords& xyz, double* Ia, double* Ib, double* Ic, int* shape);

    int get_natom() const { return natom; }

    // Coordinate transforms. Axis numbers: 1 = x, 2 = y, 3 = z.
    void tform(const Eigen::Matrix3d& m, const Coords& in, Coords& out, int n) const;
    void rotates(const Coords& in, Coords& out, int axis, double angle) const;
    void reflect(const Coords& in, Coords& out, int axis) const;
    void sym_invert(const Coords& in, Coords& out) const;
    void tcopy(const Coords& in, Coords& out, int n) const;
    void zero_array(Coords& set, int n) const;
    // Turns in about a so that the direction from a to b becomes +z; writes
    // nothing when a and b are closer than 0.01.
    void orients(const Coords& in, Coords& out, const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                 int axis, int n) const;

    // True when every atom of set1 finds an atom of the same mass at the same
    // place in set2.
    bool tcomp(const Coords& set1, const Coords& set2) const;
    // Groups the atoms into circles about z; circle 0 is the axis itself.
    void circset(const Coords& in, std::vector<CircleEntry>& table, int axis,
                 std::vector<int>& circle, int* ncircle) const;

    // Symmetry-element tests. Those on const sets never change them; the
    // others turn the working set only on success.
    bool findcn(Coords& working, Coords& scratch, Eigen::Vector3d* a, Eigen::Vector3d* b,
                int* order) const;
    bool findh(const Coords& xyz, Coords& scratch, int axis) const;
    bool findi(const Coords& xyz, Coords& scratch) const;
    bool findsn(const Coords& xyz, Coords& scratch1, Coords& scratch2, int order) const;
    bool findv(Coords& working, Coords& scratch1, Coords& scratch2, std::vector<int>& circle) const;
    bool findc2(Coords& working, Coords& scratch1, Coords& scratch2,
                std::vector<int>& circle) const;

    // Spherical rotors: axis kind 5 (icosahedral), 4 (octahedral),
    // 3 (tetrahedral; z then lies on a twofold axis or a threefold one) or 0.
    void sphere(Coords& working, Coords& scratch1, Coords& scratch2, std::vector<int>& shell,
                int* kind) const;
    void sphset(const Coords& xyz, std::vector<ShellEntry>& table, std::vector<int>& counts,
                std::vector<int>& shell, int* nshell) const;
    Triangle triang(const Coords& xyz, int a, int b, int c) const;
    bool tstc5(const Coords& xyz, Coords& scratch1, Coords& scratch2, int a, int b, int c,
               Eigen::Vector3d* point) const;
    bool tstc4(const Coords& xyz, Coords& scratch1, Coords& scratch2, int a, int b, int c,
               Eigen::Vector3d* point) const;
    bool tstc3(const Coords& xyz, Coords& scratch1, Coords& scratch2, int a, int b, int c,
               Eigen::Vector3d* point) const;

private:
    void name_symmetric_top(std::string& group, Coords& working, Coords& scratch1,
                            Coords& scratch2, std::vector<int>& circle, int order,
                            int* symmetry_number, bool* chiral) const;
    // Cn with an axis of the given order on z: "v" with a vertical mirror
    // plane, else "h" with the plane normal to z, else chiral.
    void name_cyclic(std::string& group, const Coords& working, Coords& scratch, int order,
                     bool vertical_mirror, bool* chiral) const;
    void name_spherical_top(std::string& group, Coords& working, Coords& scratch1,
                            Coords& scratch2, std::vector<int>& circle, int* symmetry_number,
                            bool* chiral) const;
    // The first of the corners a, b, c whose angle equals angle and whose two
    // sides are equal: its position and the midpoint of the other two.
    bool isosceles_apex(const Coords& xyz, int a, int b, int c, const Triangle& t, double angle,
                        Eigen::Vector3d* apex, Eigen::Vector3d* base) const;
    // Common tail of tstc5/4/3: does turning about the direction of point by
    // angle map the structure onto itself?
    bool axis_holds(const Coords& xyz, Coords& scratch1, Coords& scratch2,
                    const Eigen::Vector3d& point, double angle) const;
    // Tries the vertical element (twofold axis or mirror plane containing z)
    // that passes between atom i and each atom of circle c from index from
    // on; on a match the set turned so that the element lies in the yz plane
    // replaces working.
    bool try_partners(Coords& working, Coords& scratch1, Coords& scratch2,
                      const std::vector<int>& circle, int i, int c, int from, double tolerance,
                      bool twofold) const;

    Atom* atom = nullptr;  // the model, when made on one; not owned
    int natom = 0;
    double Ix = 0.0, Iy = 0.0, Iz = 0.0;
    std::vector<double> mass;  // atom masses (amu), read once when the finder is made
};

#endif
