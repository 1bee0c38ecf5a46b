// Area and enclosed volume of a molecule's surface, computed analytically:
// convex faces on the atom spheres, saddle faces swept by the probe between
// two atoms and concave faces of the probe resting on three atoms.
#pragma once

#include <Eigen/Dense>
#include <array>
#include <vector>

class Atom;

class Connolly {
public:
    // Mode 1: van der Waals surface; 2: radii widened by the probe radius;
    // 3: the probe of that radius rolls over the atoms. Writes the area
    // (sq A) and the volume (cu A); writes nothing without atoms or for
    // another mode.
    Connolly(Atom* atom, int mode, double probe, double* area, double* volume);

    // False when the construction of the surface stopped on a fault, so
    // that the numbers written belong to a partial surface.
    bool complete() const { return !broken; }

private:
    using Vec = Eigen::Vector3d;

    struct Torus {
        int atom[2];
        int first = -1, last = -1;
        bool free = true, buried = true;
    };
    struct Kept {
        int atom[2];
        Vec centre, axis;
        double radius;
        bool free;
        int first;
    };
    struct Probe {
        int atom[3];
        Vec centre;
    };
    struct Vertex {
        int atom, probe;
        Vec pos;
    };
    struct ConcaveEdge {
        int v[2];
        int next;
    };
    struct Circle {
        int atom, torus;
        Vec centre;
        double radius;
    };
    struct ConvexEdge {
        int circle;
        int v[2];
        int next;
    };
    struct Saddle {
        int concave[2];
        int convex[2];
    };
    struct Face {
        int atom;
        std::vector<int> cycles;
    };

    void neighbor();
    void torus();
    void place();
    void compress();
    void saddles();
    void contact();
    void vam(double* volume, double* area);

    bool gettor(int i, int j, Vec& centre, double& radius, Vec& axis) const;
    bool getprb(int i, int j, int k, bool& buried, Vec& base, double& height, Vec& normal) const;
    void inedge(int edge, int torus);
    void ipedge(int edge, int atom);
    bool ptincy(const Vec& point, const Vec& direction, int cycle) const;
    bool saddle_faces(int t);
    bool inside(int i, int g, int h) const;

    double measpm(int face) const;
    void measfp(int face, double& area, double& volume) const;
    void measfs(int face, double& area, double& volume, double& sarea, double& svolume) const;
    void measfn(int face, double& area, double& volume) const;
    void overlap(const std::vector<int>& edge_saddle, double& area, double& volume) const;
    double depth(int probe, Vec& normal) const;

    static double vecang(const Vec& a, const Vec& b, const Vec& axis, double sign);
    static double triple(const Vec& a, const Vec& b, const Vec& c) { return a.cross(b).dot(c); }

    double probe = 0.0;
    bool broken = false;
    bool degenerate = false;

    std::vector<Vec> x;
    std::vector<double> rad;
    std::vector<char> skip, no_torus, no_circle;
    std::vector<int> nbr_first, nbr_last, edge_first, edge_last;
    std::vector<int> nbr_atom, nbr_torus;

    std::vector<Torus> tori;
    std::vector<Kept> kept;
    std::vector<Probe> probes;
    std::vector<Vertex> vertices;
    std::vector<ConcaveEdge> concave_edges;
    std::vector<std::array<int, 3>> concave_faces;
    std::vector<Circle> circles;
    std::vector<ConvexEdge> convex_edges;
    std::vector<Saddle> saddle_list;
    std::vector<std::vector<int>> cycles;
    std::vector<Face> convex_faces;
};
