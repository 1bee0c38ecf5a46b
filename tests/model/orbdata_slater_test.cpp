/*
 * Checks the Slater functions of OrbData against values worked out independently here. harmonics()
 * pairs a type code with its angular function, closed_form() turns that into a normalised value,
 * and one_record() or load_two_atoms() loads matching records into an OrbData whose point values
 * or grid are then compared. Sizes go in before contents: the basis count before the coefficient
 * matrix, the record list before its records, and limits and array before a grid is calculated.
 * OrbData takes positions in angstrom, while the closed forms work in bohr.
 */
#include "model/orbdata.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr double BOHR = 1.8897261635610907;
const double PI = std::acos(-1.0);

// Returns a double because the largest argument here is 14 (n = 7), and 14! = 87178291200 does not
// fit a 32-bit int.
double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// A normalised Slater function: radial part of principal quantum number n
// times a real spherical harmonic (x, y, z and r in bohr).
struct Harmonic {
    std::string name;
    // The code handed to addSlater, which selects the angular function of the record.
    int type;
    int l;
    std::function<double(double, double, double, double)> y;
};

std::vector<Harmonic> harmonics()
{
    // These factors make the square of each function integrate to 1 over the unit sphere. d2 is
    // half of d because x^2 - y^2 has twice the amplitude of xy.
    const double s = 0.5 / std::sqrt(PI), p = std::sqrt(3 / (4 * PI)), d = std::sqrt(15 / (4 * PI)),
                 d2 = std::sqrt(15 / (16 * PI)), d0 = std::sqrt(5 / (16 * PI));
    return {
        {"S", 0, 0, [=](double, double, double, double) { return s; }},
        {"PX", 1, 1, [=](double x, double, double, double r) { return p * x / r; }},
        {"PY", 2, 1, [=](double, double y, double, double r) { return p * y / r; }},
        {"PZ", 3, 1, [=](double, double, double z, double r) { return p * z / r; }},
        {"X2", 4, 2, [=](double x, double y, double, double r) { return d2 * (x * x - y * y) / (r * r); }},
        {"XZ", 5, 2, [=](double x, double, double z, double r) { return d * x * z / (r * r); }},
        {"Z2", 6, 2, [=](double, double, double z, double r) { return d0 * (3 * z * z - r * r) / (r * r); }},
        {"YZ", 7, 2, [=](double, double y, double z, double r) { return d * y * z / (r * r); }},
        {"XY", 8, 2, [=](double x, double y, double, double r) { return d * x * y / (r * r); }},
    };
}

double closed_form(const Harmonic& h, int n, double zeta, double x, double y, double z)
{
    const double r = std::sqrt(x * x + y * y + z * z);
    // Normalised with r^2 as weight: n = 1 and zeta = 2 give 4 * sqrt(4 / 2) = 5.657 at r = 0. For
    // p and d types r must not be 0, because h.y divides by it, so the test at the centre writes
    // out its expected values instead.
    const double radial =
        std::pow(2 * zeta, n) * std::sqrt(2 * zeta / factorial(2 * n)) * std::pow(r, n - 1) * std::exp(-zeta * r);
    return radial * h.y(x, y, z, r);
}

// One record of the given type on atom 0 with coefficient c (orbital 0).
void one_record(OrbData& o, int type, int rpow, double zeta, double c)
{
    o.set_nbasis(1);
    o.allocate_slater(1);
    // The last argument is the function number that picks the coefficient, so it has to agree with
    // the 0 used in set_coef below.
    o.addSlater(0, rpow, type, zeta, 0);
    o.allocate_mo_coef();
    o.set_coef(0, 0, c);
}

}  // namespace

TEST(OrbDataSlater, SingleRecordsEqualTheirNormalisedClosedForms)
{
    auto m = build_model({{"C", 0.2, -0.1, 0.3}});
    const double points[3][3] = {{0.5, 0.3, -0.2}, {-0.4, 0.7, 0.9}, {1.1, -0.6, 0.25}};
    for (const Harmonic& h : harmonics()) {
        for (int rpow = 0; rpow <= 4; ++rpow) {
            OrbData o(&m->atom);
            const double zeta = 1.3;
            one_record(o, h.type, rpow, zeta, -0.7);
            for (const auto& p : points) {
                // The offsets are taken from the atom at (0.2, -0.1, 0.3), hence the plus sign in
                // y, and converted to bohr because zeta is per bohr.
                const double dx = (p[0] - 0.2) * BOHR, dy = (p[1] + 0.1) * BOHR, dz = (p[2] - 0.3) * BOHR;
                // rpow counts the powers of r beyond those in the angular polynomial, so n = rpow
                // + l + 1. For PX with rpow 0, n is 2 and r^(n-1) * x / r leaves plain x.
                const double expected = -0.7 * closed_form(h, rpow + h.l + 1, zeta, dx, dy, dz);
                EXPECT_NEAR(o.compute_slater_value(p[0], p[1], p[2]), expected, 1e-12 * (1 + std::abs(expected)))
                    << h.name << " rpow " << rpow;
            }
        }
    }
}

TEST(OrbDataSlater, EdgeCasesAtTheCentreAndAtTheCutOff)
{
    auto m = build_model({{"C", 0.0, 0.0, 0.0}});
    // At the centre an s record of rpow 0 adds its coefficient times the
    // normalisation, everything else 0.
    for (const Harmonic& h : harmonics()) {
        for (int rpow = 0; rpow <= 2; ++rpow) {
            OrbData o(&m->atom);
            one_record(o, h.type, rpow, 2.0, 0.5);
            const double v = o.compute_slater_value(0, 0, 0);
            // With n = 1 and 2 zeta = 4 this is 0.5 * 4 * sqrt(4 / 2!) * 0.2821, about 0.798. An s
            // record with a higher rpow vanishes through its power of r.
            if (h.type == 0 && rpow == 0)
                EXPECT_DOUBLE_EQ(v, 0.5 * 4.0 * std::sqrt(4.0 / 2.0) * 0.5 / std::sqrt(PI));
            else
                EXPECT_EQ(v, 0.0) << h.name << " rpow " << rpow;
        }
    }
    // zeta r = 20 exactly along z: s, p and mixed d add nothing; the two
    // d functions built from squares still add their terms.
    // An angstrom offset that is 2 bohr exactly.
    double z = 2.0 / BOHR;
    while (z * BOHR < 2.0)
        z = std::nextafter(z, 1.0);
    while (z * BOHR > 2.0)
        z = std::nextafter(z, 0.0);
    // The exact product matters: with zeta = 10 it puts zeta r on 20 itself, where one rounding
    // step either way could change which side of the cut-off is tested.
    ASSERT_EQ(z * BOHR, 2.0);
    const double zeta = 10.0;
    for (const Harmonic& h : harmonics()) {
        OrbData o(&m->atom);
        one_record(o, h.type, 0, zeta, 1.0);
        const double at = o.compute_slater_value(0, 0, z);
        if (h.type == 6)
            EXPECT_NE(at, 0.0) << h.name;
        else
            EXPECT_EQ(at, 0.0) << h.name;  // x^2 - y^2 is 0 on the z axis
        // Just past zeta r = 20 off the axes.
        const double off = o.compute_slater_value(1.0 / BOHR, 0, std::sqrt(4.0 - 1.0 + 1e-9) / BOHR);
        // Here x = 1 and z^2 = 3 + 1e-9 in bohr, so r is a little over 2. XZ, PX and PZ have
        // non-zero angular factors at this point, so their 0 comes from the cut-off. Types 4 and 6
        // have x^2 - y^2 = 1 and 3z^2 - r^2 of about 5.
        if (h.type == 4 || h.type == 6)
            EXPECT_NE(off, 0.0) << h.name;
        else
            EXPECT_EQ(off, 0.0) << h.name;
    }
}

namespace {
// Records of two atoms, s to d, orbital 1 with coefficients of both signs.
void load_two_atoms(OrbData& o, bool grouped)
{
    struct R {
        int atom, rpow, type;
        double zeta;
    };
    const std::vector<R> split = {{0, 1, 0, 1.8}, {1, 0, 0, 1.2}, {0, 0, 3, 1.6},
                                  {0, 0, 6, 1.4}, {1, 3, 1, 1.1}, {0, 1, 4, 1.3}};
    std::vector<R> records = split;
    // A stable sort keeps the order within an atom, so the split positions come out as 0, 2, 3, 5,
    // 1, 4.
    if (grouped)
        std::stable_sort(records.begin(), records.end(), [](const R& a, const R& b) { return a.atom < b.atom; });
    const int n = static_cast<int>(records.size());
    o.set_nbasis(n);
    o.allocate_slater(n);
    o.allocate_mo_coef();
    for (int k = 0; k < n; ++k) {
        // The function number follows the record, whatever its place.
        int index = 0;
        // Atom, type and rpow together must stay unique in split, or a record would take the
        // number of an earlier one. The grouped record at place 1 finds index 2 and so keeps its
        // coefficient.
        while (split[index].atom != records[k].atom || split[index].type != records[k].type ||
               split[index].rpow != records[k].rpow)
            ++index;
        o.addSlater(records[k].atom, records[k].rpow, records[k].type, records[k].zeta, index);
    }
    // The first values are 0.5, -0.2 and 0.7; the mixed signs help the orbital reach both above
    // and below zero.
    for (int b = 0; b < n; ++b)
        o.set_coef(1, b, (b % 2 ? -0.3 : 0.5) + 0.1 * b);
}
}  // namespace

TEST(OrbDataSlater, GridEqualsPointValuesAndDoesNotDependOnRecordOrder)
{
    auto m = build_model({{"C", 0.0, 0.1, -0.2}, {"O", 1.2, -0.3, 0.4}});
    OrbData split(&m->atom), grouped(&m->atom);
    load_two_atoms(split, false);
    load_two_atoms(grouped, true);
    for (OrbData* o : {&split, &grouped}) {
        o->set_limits(0.4);
        o->allocate_array();
        o->set_MO(1);
        o->calculate();
    }
    int nx, ny, nz;
    split.get_limits(&nx, &ny, &nz);
    double largest = 0.0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                largest = std::max(largest, std::abs(split.get_array(i, j, k)));
    // The tolerances below scale with largest, so a grid of zeros would pass them without proving
    // anything.
    ASSERT_GT(largest, 0.01);
    for (int i = 0; i < nx; i += 3)
        for (int j = 0; j < ny; j += 2)
            for (int k = 0; k < nz; ++k) {
                // Grid point i lies at the origin plus i steps, and the step has to match the 0.4
                // given to set_limits.
                const double x = split.get_xori() + i * 0.4, y = split.get_yori() + j * 0.4,
                             z = split.get_zori() + k * 0.4;
                EXPECT_NEAR(split.get_array(i, j, k), split.compute_slater_value(x, y, z), 1e-12 * largest);
                EXPECT_NEAR(split.get_array(i, j, k), grouped.get_array(i, j, k), 1e-12 * largest);
            }
    EXPECT_GT(split.get_maxval(), 0.0);
    EXPECT_LT(split.get_minval(), 0.0);
}

TEST(OrbDataSlater, NoRecordsGiveAZeroGridAndAnEmptyGridKeepsTheStartValues)
{
    auto m = build_model({{"C", 0.0, 0.0, 0.0}});
    OrbData o(&m->atom);
    o.set_nbasis(2);
    o.allocate_mo_coef();
    o.set_limits(0.5);
    o.allocate_array();
    // A leftover value inside the grid, which has 10 points a side, shows that compute_slater
    // overwrites points even without records.
    o.set_array(3, 3, 3, 5.0);
    o.compute_slater(0);
    EXPECT_EQ(o.get_array(3, 3, 3), 0.0);
    EXPECT_EQ(o.get_maxval(), 0.0);
    EXPECT_EQ(o.get_minval(), 0.0);
    // With no points in x nothing is scanned, so the extremes return to their start values,
    // replacing the zeros of the previous run.
    o.set_limits(0, 4, 4);
    o.allocate_array();
    o.compute_slater(0);
    EXPECT_EQ(o.get_maxval(), -100.0);
    EXPECT_EQ(o.get_minval(), 100.0);
}
