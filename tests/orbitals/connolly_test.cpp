// Area and volume of the analytical surface against closed forms, grid
// counts and its own invariances.

#include "orbitals/connolly.h"

#include "tests/support/note_capture.h"
#include "tests/support/model_builder.h"
#include "tests/support/pdb_atoms.h"
#include "model/elements.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace {

const double PI = 3.14159265;

struct Result {
    double area = 0.0;
    double volume = 0.0;
    bool complete = false;
};

Result surface(const std::vector<ModelAtom>& atoms, int mode, double probe = 1.4)
{
    auto model = build_model(atoms);
    Result r;
    Connolly c(&model->atom, mode, probe, &r.area, &r.volume);
    r.complete = c.complete();
    return r;
}

double sphere_area(double r) { return 4.0 * PI * r * r; }
double sphere_volume(double r) { return 4.0 * PI * r * r * r / 3.0; }
double cap_volume(double r, double h) { return PI * h * h * (3.0 * r - h) / 3.0; }

// Two spheres at distance d that cut each other: the outer caps.
Result two_spheres(double r1, double r2, double d)
{
    const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
    const double b = d - a;
    Result r;
    r.area = 2.0 * PI * r1 * (r1 + a) + 2.0 * PI * r2 * (r2 + b);
    r.volume = sphere_volume(r1) - cap_volume(r1, r1 - a) + sphere_volume(r2)
               - cap_volume(r2, r2 - b);
    return r;
}

struct ClosedCase {
    const char* name;
    std::vector<ModelAtom> atoms;
    int mode;
    Result expected;
};

TEST(Connolly, ClosedFormsTable)
{
    const double c = 1.94, h = 1.5, p = 1.4;
    const std::vector<ClosedCase> cases = {
        {"one carbon", {{"C"}}, 1, {sphere_area(c), sphere_volume(c)}},
        {"one carbon, mode 2", {{"C"}}, 2, {sphere_area(c + p), sphere_volume(c + p)}},
        {"two equal overlapping", {{"C"}, {"C", 1.5}}, 1, two_spheres(c, c, 1.5)},
        {"two unequal overlapping", {{"C"}, {"H", 0.0, 2.0, 0.0}}, 1, two_spheres(c, h, 2.0)},
        {"two unequal, mode 2", {{"C"}, {"H", 0.0, 2.0, 0.0}}, 2, two_spheres(c + p, h + p, 2.0)},
        {"two apart", {{"C"}, {"H", 0.0, 0.0, 5.0}}, 1,
         {sphere_area(c) + sphere_area(h), sphere_volume(c) + sphere_volume(h)}},
        {"one inside the other", {{"C"}, {"H", 0.2, 0.1, 0.0}}, 1,
         {sphere_area(c), sphere_volume(c)}},
        {"two coincident", {{"C", 1.0, 1.0, 1.0}, {"C", 1.0, 1.0, 1.0}}, 1,
         {sphere_area(c), sphere_volume(c)}},
    };
    for (const ClosedCase& k : cases) {
        const Result r = surface(k.atoms, k.mode);
        EXPECT_NEAR(r.area, k.expected.area, 1e-9 * k.expected.area) << k.name;
        EXPECT_NEAR(r.volume, k.expected.volume, 1e-9 * k.expected.volume) << k.name;
        EXPECT_TRUE(r.complete) << k.name;
    }
}

// Two atoms in mode 3: the surface is one of revolution about their axis,
// traced by the atom arcs and the arc of the probe between its contacts.
TEST(Connolly, TwoAtomsRollingProbeMatchesSurfaceOfRevolution)
{
    const double r = 1.94, p = 1.4, d = 3.5;
    // Probe centre in the plane through the axis: (z, rho).
    const double zc = d / 2.0, rc = std::sqrt((r + p) * (r + p) - zc * zc);
    const double contact = std::atan2(rc, zc);  // polar angle of the contact on atom 0
    const int steps = 200000;
    double area = 0.0, volume = 0.0;
    // Atom 0 from its far pole to the contact, twice by symmetry.
    for (int k = 0; k < steps; ++k) {
        const double t0 = PI - (PI - contact) * k / steps, t1 = PI - (PI - contact) * (k + 1) / steps;
        const double tm = 0.5 * (t0 + t1);
        area += 2.0 * PI * r * std::sin(tm) * r * std::fabs(t1 - t0);
        volume += PI * std::pow(r * std::sin(tm), 2) * std::fabs(r * std::cos(t1) - r * std::cos(t0));
    }
    // The probe arc from the contact on atom 0 to the plane of symmetry.
    const double a0 = std::atan2(-rc, -zc);  // direction from probe centre to atom 0
    const double a1 = -PI / 2.0;
    for (int k = 0; k < steps; ++k) {
        const double s0 = a0 + (a1 - a0) * k / steps, s1 = a0 + (a1 - a0) * (k + 1) / steps;
        const double sm = 0.5 * (s0 + s1);
        const double rho = rc + p * std::sin(sm);
        area += 2.0 * PI * rho * p * std::fabs(s1 - s0);
        volume += PI * rho * rho * std::fabs(p * std::cos(s1) - p * std::cos(s0));
    }
    area *= 2.0;
    volume *= 2.0;
    const Result got = surface({{"C"}, {"C", d}}, 3, p);
    EXPECT_NEAR(got.area, area, 1e-6 * area);
    EXPECT_NEAR(got.volume, volume, 1e-6 * volume);
}

TEST(Connolly, NoAtomsAndUnknownModeWriteNothing)
{
    TestModel empty;
    double area = -1.0, volume = -1.0;
    NoteCapture out;
    Connolly none(&empty.atom, 1, 1.4, &area, &volume);
    EXPECT_EQ(out.text(), "in connolly no atoms 0\n");
    EXPECT_EQ(area, -1.0);
    auto model = build_model({{"C"}});
    Connolly seven(&model->atom, 7, 1.4, &area, &volume);
    EXPECT_EQ(area, -1.0);
    EXPECT_EQ(volume, -1.0);
}

} // namespace

namespace {

struct Sphere {
    Eigen::Vector3d c;
    double r;
};

std::vector<Sphere> spheres_of(const std::vector<ModelAtom>& atoms, double widen)
{
    auto model = build_model(atoms);
    std::vector<Sphere> s;
    for (int i = 0; i < model->atom.get_natom(); ++i)
        s.push_back({Eigen::Vector3d(model->atom.get_x(i), model->atom.get_y(i), model->atom.get_z(i)),
                     get_element_vdwradius(model->atom.get_atomnum(i)) + widen});
    return s;
}

// Volume of a union of spheres: a 0.02 A grid of columns along z, each
// column's length inside the union taken exactly.
double union_volume(const std::vector<Sphere>& s)
{
    const double g = 0.02;
    Eigen::Vector3d lo = s[0].c, hi = s[0].c;
    for (const Sphere& a : s) {
        lo = lo.cwiseMin(a.c - Eigen::Vector3d::Constant(a.r));
        hi = hi.cwiseMax(a.c + Eigen::Vector3d::Constant(a.r));
    }
    double volume = 0.0;
    std::vector<std::pair<double, double>> spans;
    for (double px = lo.x() + g / 2; px < hi.x(); px += g)
        for (double py = lo.y() + g / 2; py < hi.y(); py += g) {
            spans.clear();
            for (const Sphere& a : s) {
                const double h2 = a.r * a.r - (px - a.c.x()) * (px - a.c.x())
                                  - (py - a.c.y()) * (py - a.c.y());
                if (h2 > 0.0)
                    spans.push_back({a.c.z() - std::sqrt(h2), a.c.z() + std::sqrt(h2)});
            }
            std::sort(spans.begin(), spans.end());
            double end = -1e300;
            for (const auto& sp : spans) {
                if (sp.second <= end)
                    continue;
                volume += (sp.second - std::max(sp.first, end)) * g * g;
                end = sp.second;
            }
        }
    return volume;
}

// Volume the rolling probe cannot reach: a grid point is reached when it
// lies outside every widened sphere, or within the probe radius of a dense
// sampling of the widened spheres' outer surface.
double excluded_volume(const std::vector<Sphere>& atoms, double p)
{
    const double g = 0.05;
    std::vector<Sphere> wide = atoms;
    for (Sphere& a : wide)
        a.r += p;
    Eigen::Vector3d lo = wide[0].c, hi = wide[0].c;
    for (const Sphere& a : wide) {
        lo = lo.cwiseMin(a.c - Eigen::Vector3d::Constant(a.r));
        hi = hi.cwiseMax(a.c + Eigen::Vector3d::Constant(a.r));
    }
    const int nx = int((hi.x() - lo.x()) / g) + 1, ny = int((hi.y() - lo.y()) / g) + 1,
              nz = int((hi.z() - lo.z()) / g) + 1;
    auto at = [&](int i, int j, int k) { return (std::size_t(i) * ny + j) * nz + k; };
    std::vector<char> inside(std::size_t(nx) * ny * nz, 0);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const Eigen::Vector3d X = lo + g * Eigen::Vector3d(i + 0.5, j + 0.5, k + 0.5);
                for (const Sphere& a : wide)
                    if ((X - a.c).squaredNorm() < a.r * a.r) {
                        inside[at(i, j, k)] = 1;
                        break;
                    }
            }
    // Samples of the outer surface of the widened spheres, in cells of edge p.
    std::unordered_map<long long, std::vector<Eigen::Vector3d>> cells;
    auto key = [&](const Eigen::Vector3d& v) {
        const Eigen::Vector3d f = (v - lo) / p;
        return (static_cast<long long>(std::floor(f.x())) + 4) * 1000000LL
               + (static_cast<long long>(std::floor(f.y())) + 4) * 1000LL
               + static_cast<long long>(std::floor(f.z())) + 4;
    };
    const double step = 0.1;
    for (const Sphere& a : wide) {
        const int rings = int(3.14159265 * a.r / step);
        for (int r = 0; r <= rings; ++r) {
            const double th = 3.14159265 * r / rings;
            const int m = std::max(1, int(2 * 3.14159265 * a.r * std::sin(th) / step));
            for (int q = 0; q < m; ++q) {
                const double ph = 2 * 3.14159265 * q / m;
                const Eigen::Vector3d S = a.c + a.r * Eigen::Vector3d(std::sin(th) * std::cos(ph),
                                                                      std::sin(th) * std::sin(ph),
                                                                      std::cos(th));
                bool buried = false;
                for (const Sphere& b : wide)
                    if (&b != &a && (S - b.c).squaredNorm() < b.r * b.r)
                        buried = true;
                if (!buried)
                    cells[key(S)].push_back(S);
            }
        }
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                if (!inside[at(i, j, k)])
                    continue;
                const Eigen::Vector3d X = lo + g * Eigen::Vector3d(i + 0.5, j + 0.5, k + 0.5);
                bool reached = false;
                for (int a = -1; a <= 1 && !reached; ++a)
                    for (int b = -1; b <= 1 && !reached; ++b)
                        for (int c = -1; c <= 1 && !reached; ++c) {
                            const auto it = cells.find(key(X + p * Eigen::Vector3d(a, b, c)));
                            if (it == cells.end())
                                continue;
                            for (const Eigen::Vector3d& S : it->second)
                                if ((X - S).squaredNorm() < p * p) {
                                    reached = true;
                                    break;
                                }
                        }
                if (reached)
                    inside[at(i, j, k)] = 0;
            }
    double count = 0;
    for (char c : inside)
        count += c;
    return count * g * g * g;
}

struct Molecule {
    const char* name;
    std::vector<ModelAtom> atoms;
};

std::vector<ModelAtom> ring(const char* symbol, int n, double radius)
{
    std::vector<ModelAtom> atoms;
    for (int k = 0; k < n; ++k)
        atoms.push_back({symbol, radius * std::cos(2 * PI * k / n), radius * std::sin(2 * PI * k / n), 0.0});
    return atoms;
}

std::vector<ModelAtom> benzene()
{
    std::vector<ModelAtom> atoms = ring("C", 6, 1.39);
    for (const ModelAtom& h : ring("H", 6, 2.48))
        atoms.push_back(h);
    return atoms;
}

// Chair: ring atoms alternately 0.25 A above and below the mean plane, an
// axial hydrogen on the same side and an equatorial one outwards.
std::vector<ModelAtom> cyclohexane()
{
    std::vector<ModelAtom> atoms;
    const double rho = 1.446;
    for (int k = 0; k < 6; ++k) {
        const double t = 2 * PI * k / 6, side = k % 2 ? -1.0 : 1.0;
        atoms.push_back({"C", rho * std::cos(t), rho * std::sin(t), 0.25 * side});
        atoms.push_back({"H", rho * std::cos(t), rho * std::sin(t), 0.25 * side + 1.1 * side});
        atoms.push_back({"H", (rho + 1.04) * std::cos(t), (rho + 1.04) * std::sin(t), 0.25 * side - 0.37 * side});
    }
    return atoms;
}

std::vector<ModelAtom> methane()
{
    const double a = 1.09 / std::sqrt(3.0);
    return {{"C"}, {"H", a, a, a}, {"H", -a, -a, a}, {"H", -a, a, -a}, {"H", a, -a, -a}};
}

// Eight atoms on the corners of a cube of edge a.
std::vector<ModelAtom> cube(double a)
{
    std::vector<ModelAtom> atoms;
    for (int k = 0; k < 8; ++k)
        atoms.push_back({"C", k & 1 ? a / 2 : -a / 2, k & 2 ? a / 2 : -a / 2, k & 4 ? a / 2 : -a / 2});
    return atoms;
}

// Each atom moved by a fixed small step, so that no probe rests on more
// than three atoms at once.
std::vector<ModelAtom> displaced(std::vector<ModelAtom> atoms, double step)
{
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        atoms[k].x += step * std::sin(1.7 * k + 0.3);
        atoms[k].y += step * std::cos(2.3 * k + 0.1);
        atoms[k].z += step * std::sin(0.9 * k + 1.1);
    }
    return atoms;
}

std::vector<Molecule> volume_cases()
{
    return {
        {"water", {{"O"}, {"H", 0.757, 0.586, 0.0}, {"H", -0.757, 0.586, 0.0}}},
        {"three atoms 5.6 A apart", ring("C", 3, 5.6 / std::sqrt(3.0))},
        {"benzene", benzene()},
        {"cube of edge 4 A", cube(4.0)},
    };
}

} // namespace

TEST(Connolly, VolumesAgreeWithGridCounts)
{
    for (const Molecule& m : volume_cases()) {
        const Result r1 = surface(m.atoms, 1), r2 = surface(m.atoms, 2), r3 = surface(m.atoms, 3);
        const double v1 = union_volume(spheres_of(m.atoms, 0.0));
        const double v2 = union_volume(spheres_of(m.atoms, 1.4));
        const double v3 = excluded_volume(spheres_of(m.atoms, 0.0), 1.4);
        EXPECT_NEAR(r1.volume, v1, 0.015 * v1) << m.name;
        EXPECT_NEAR(r2.volume, v2, 0.015 * v2) << m.name;
        EXPECT_NEAR(r3.volume, v3, 0.015 * v3) << m.name;
        EXPECT_LE(r1.volume, r3.volume) << m.name;
        EXPECT_LE(r3.volume, r2.volume) << m.name;
        EXPECT_TRUE(r3.complete) << m.name;
    }
}

namespace {

std::vector<Molecule> symmetric_cases()
{
    return {
        {"benzene", benzene()},
        {"cyclohexane chair", cyclohexane()},
        {"methane", methane()},
        {"cube of edge 2.5 A", cube(2.5)},
        {"cube of edge 4 A", cube(4.0)},
        {"probe through a triangle of side 5.785 A", ring("C", 3, 3.34)},
    };
}

} // namespace

// In these a probe (or, without one, a point) rests on four or more atoms at
// once. The surface is built, and its area and volume are the limit of those
// of slightly displaced, generic copies.
TEST(Connolly, SymmetricMoleculesGiveTheLimitOfNearbyGenericOnes)
{
    for (const Molecule& m : symmetric_cases())
        for (int mode = 1; mode <= 3; ++mode) {
            NoteCapture out;
            const Result r = surface(m.atoms, mode);
            const Result g = surface(displaced(m.atoms, 1e-5), mode);
            EXPECT_TRUE(r.complete) << m.name << " mode " << mode;
            EXPECT_EQ(out.text(), "") << m.name << " mode " << mode;
            EXPECT_NEAR(r.area, g.area, 2e-5 * g.area) << m.name << " mode " << mode;
            EXPECT_NEAR(r.volume, g.volume, 2e-5 * g.volume) << m.name << " mode " << mode;
        }
}

namespace {

std::vector<ModelAtom> ethanol()
{
    return {{"C", -1.1805, -0.2102, 0.0},  {"C", 0.1950, 0.4196, 0.0},    {"O", 1.1674, -0.6208, 0.0},
            {"H", -1.9559, 0.5592, 0.0},   {"H", -1.3209, -0.8394, 0.8824}, {"H", -1.3209, -0.8394, -0.8824},
            {"H", 0.3302, 1.0516, 0.8824}, {"H", 0.3302, 1.0516, -0.8824},  {"H", 2.0335, -0.1799, 0.0}};
}

std::vector<ModelAtom> moved(std::vector<ModelAtom> atoms, const Eigen::Matrix3d& turn,
                             const Eigen::Vector3d& shift)
{
    for (ModelAtom& a : atoms) {
        const Eigen::Vector3d p = turn * Eigen::Vector3d(a.x, a.y, a.z) + shift;
        a.x = p.x();
        a.y = p.y();
        a.z = p.z();
    }
    return atoms;
}

struct InvarianceCase {
    const char* name;
    std::vector<ModelAtom> atoms;
    double renumbered;  // relative tolerance of modes 1 and 2 after renumbering
};

// Where a probe rests on four atoms at once (a symmetric ring; in ethanol,
// two mirrored pairs of widened spheres) the radii are moved by a few 1e-6 A
// chosen by atom number, so that renumbering changes the figures about as much.
std::vector<InvarianceCase> invariance_cases()
{
    return {
        {"water", volume_cases()[0].atoms, 1e-9},
        {"ethanol", ethanol(), 2e-5},
        {"three atoms 5.6 A apart", volume_cases()[1].atoms, 1e-9},
        {"benzene", benzene(), 2e-5},
        {"cyclohexane chair", cyclohexane(), 2e-5},
    };
}

} // namespace

TEST(Connolly, RotationTranslationAndRenumberingLeaveTheSurfaceUnchanged)
{
    const Eigen::Matrix3d turn
        = Eigen::AngleAxisd(0.7, Eigen::Vector3d(1.0, 2.0, -0.5).normalized()).toRotationMatrix();
    const Eigen::Vector3d shift(12.5, -7.25, 31.0);
    for (const InvarianceCase& k : invariance_cases()) {
        std::vector<ModelAtom> reversed(k.atoms.rbegin(), k.atoms.rend());
        std::rotate(reversed.begin(), reversed.begin() + 2, reversed.end());
        for (int mode = 1; mode <= 3; ++mode) {
            const Result r = surface(k.atoms, mode);
            const Result m = surface(moved(k.atoms, turn, shift), mode);
            const Result n = surface(reversed, mode);
            // The dots of the probes' overlap correction are fixed in space.
            const double tm = mode == 3 ? 5e-3 : 1e-9;
            const double tn = mode == 3 ? std::max(k.renumbered, 1e-6) : k.renumbered;
            EXPECT_NEAR(m.area, r.area, tm * r.area) << k.name << " mode " << mode;
            EXPECT_NEAR(m.volume, r.volume, tm * r.volume) << k.name << " mode " << mode;
            EXPECT_NEAR(n.area, r.area, tn * r.area) << k.name << " mode " << mode;
            EXPECT_NEAR(n.volume, r.volume, tn * r.volume) << k.name << " mode " << mode;
        }
    }
}

namespace {

struct Reference {
    std::string name;
    std::vector<ModelAtom> atoms;
    double area[2];  // probe 0 and probe 1.4
};

// The molecules and FreeSASA's areas that tools/make_sasa_fixtures.py wrote.
std::vector<Reference> sasa_references()
{
    std::ifstream in(QUARVEX_SOURCE_DIR "/tests/data/orbitals/sasa_reference.txt");
    std::vector<Reference> list;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream head(line);
        std::string word;
        int n = 0;
        Reference r;
        head >> word >> n >> r.area[0] >> r.area[1];
        std::getline(in, r.name);
        for (int k = 0; k < n && std::getline(in, line); ++k) {
            std::istringstream atom(line);
            ModelAtom a;
            atom >> a.symbol >> a.x >> a.y >> a.z;
            r.atoms.push_back(a);
        }
        list.push_back(r);
    }
    return list;
}

} // namespace

TEST(Connolly, AreasAgreeWithFreeSasa)
{
    const std::vector<Reference> references = sasa_references();
    ASSERT_EQ(references.size(), 6u);
    for (const Reference& ref : references) {
        const Result r1 = surface(ref.atoms, 1), r2 = surface(ref.atoms, 2), r3 = surface(ref.atoms, 3);
        EXPECT_NEAR(r1.area, ref.area[0], 1e-3 * ref.area[0]) << ref.name;
        EXPECT_NEAR(r2.area, ref.area[1], 1e-3 * ref.area[1]) << ref.name;
        EXPECT_TRUE(r1.complete && r2.complete && r3.complete) << ref.name;
        EXPECT_LE(r1.volume, r3.volume) << ref.name;
        EXPECT_LE(r3.volume, r2.volume) << ref.name;
    }
}

namespace {

// Extended chain C(n)H(2n+2) along x: carbons in a zigzag of 1.54 A bonds,
// two hydrogens on each above and below the zigzag's plane, one more at
// either end. n = 1000 gives 3,002 atoms over 1,260 A.
std::vector<ModelAtom> alkane(int n)
{
    const double step = 1.2574, rise = 0.4450;
    std::vector<ModelAtom> atoms;
    for (int k = 0; k < n; ++k) {
        const double x = step * k, y = k % 2 ? rise : -rise, out = k % 2 ? 0.63 : -0.63;
        atoms.push_back({"C", x, y, 0.0});
        atoms.push_back({"H", x, y + out, 0.89});
        atoms.push_back({"H", x, y + out, -0.89});
    }
    atoms.push_back({"H", -1.03, -0.80, 0.0});
    atoms.push_back({"H", step * (n - 1) + 1.03, n % 2 ? -0.80 : 0.80, 0.0});
    return atoms;
}

} // namespace

// A long chain is built whole however far it reaches, and each monomer in its
// middle adds the same area and volume.
TEST(Connolly, LongChainGrowsByTheSameAmountPerMonomer)
{
    for (int mode = 1; mode <= 3; ++mode) {
        const Result small = surface(alkane(200), mode), middle = surface(alkane(400), mode),
                     large = surface(alkane(1000), mode);
        EXPECT_TRUE(small.complete && middle.complete && large.complete) << "mode " << mode;
        const double area = (middle.area - small.area) / 200.0, volume = (middle.volume - small.volume) / 200.0;
        EXPECT_GT(area, 0.0) << "mode " << mode;
        EXPECT_NEAR((large.area - middle.area) / 600.0, area, 1e-5 * area) << "mode " << mode;
        EXPECT_NEAR((large.volume - middle.volume) / 600.0, volume, 1e-5 * volume) << "mode " << mode;
    }
}

// The first 3,000 atoms of a kinase crystal structure: a crowded, real
// protein builds whole in every mode, its volumes in the right order.
TEST(Connolly, ProteinBuildsWholeInEveryMode)
{
    TestModel model;
    model.atom.nmolecule = 0;
    load_pdb_atoms(model.atom, QUARVEX_SOURCE_DIR "/tests/data/io/6c83.pdb", 3000);
    ASSERT_EQ(model.atom.get_natom(), 3000);
    Result r[3];
    for (int mode = 1; mode <= 3; ++mode) {
        NoteCapture out;
        Connolly c(&model.atom, mode, 1.4, &r[mode - 1].area, &r[mode - 1].volume);
        EXPECT_TRUE(c.complete()) << "mode " << mode;
        EXPECT_EQ(out.text(), "") << "mode " << mode;
    }
    EXPECT_LT(r[0].volume, r[2].volume);
    EXPECT_LT(r[2].volume, r[1].volume);
    // The rolling probe bridges the grooves between atoms.
    EXPECT_LT(r[2].area, r[0].area);
}
