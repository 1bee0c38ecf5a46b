// Area and volume of the analytical surface against closed forms, grid
// counts and its own invariances.

#include "orbitals/connolly.h"

#include "tests/support/cout_capture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>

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
    CoutCapture out;
    Connolly none(&empty.atom, 1, 1.4, &area, &volume);
    EXPECT_EQ(out.text(), "in connolly no atoms 0\n");
    EXPECT_EQ(area, -1.0);
    auto model = build_model({{"C"}});
    Connolly seven(&model->atom, 7, 1.4, &area, &volume);
    EXPECT_EQ(area, -1.0);
    EXPECT_EQ(volume, -1.0);
}

} // namespace
