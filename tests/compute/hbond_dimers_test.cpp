#include "tests/compute/compute_job.h"

#include "energy/nonbond.h"
#include "model/atom.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

// Hydrogen-bonded dimers, the donor hydrogen 1.95 A from the acceptor atom
// along its X-H bond (tools/make_hbond_dimers.py). Under MMX the hydrogen
// bond is the hydrogen's pairs with the acceptor's lone pairs in the
// hydrogen-bond listing; under MM3 the hydrogen-acceptor pair of the exp-6
// listing. Each must be listed and bind as a hydrogen bond does.

namespace {

struct Dimer {
    const char* file;
    int hydrogen;  // 1-based serials, as in the listings
    int acceptor;
};

const Dimer dimers[] = {{"water_dimer", 2, 4},     {"methanol_dimer", 6, 8},
                        {"formamide_dimer", 4, 9}, {"nma_to_water", 9, 13},
                        {"water_to_nma", 2, 8}};

struct Listed {
    int pairs = 0;
    double energy = 0.0;
};

// The listed pairs between the hydrogen and the acceptor atom, or under MMX
// the lone pairs held by it, and the sum of their energies.
Listed hydrogen_bond(const Job& job, Field field, int hydrogen, int acceptor)
{
    const std::regex line(field == Field::MMX ? R"(^HB: +H\( *(\d+)\) - LP\( *(\d+)\) : .* = +(\S+)$)"
                                     : R"(^VDW_MM3_HB: +\w+\( *(\d+)\) - +\w+\( *(\d+)\) : .* = +(\S+)$)");
    std::istringstream log(job.log());
    Listed found;
    std::smatch m;
    for (std::string text; std::getline(log, text);) {
        if (!std::regex_match(text, m, line))
            continue;
        int a = std::stoi(m[1]);
        int b = std::stoi(m[2]);
        if (field == Field::MMX)
            b = job.atom.get_iat(b - 1, 0) + 1;
        if ((a == hydrogen && b == acceptor) || (a == acceptor && b == hydrogen)) {
            ++found.pairs;
            found.energy += std::stod(m[3]);
        }
    }
    return found;
}

class HydrogenBondDimers : public testing::TestWithParam<std::tuple<Dimer, Field>> {};

std::string dimer_name(const testing::TestParamInfo<std::tuple<Dimer, Field>>& info)
{
    return std::string(std::get<0>(info.param).file) +
           (std::get<1>(info.param) == Field::MMX ? "_MMX" : "_MM3");
}

}  // namespace

TEST_P(HydrogenBondDimers, TheHydrogenBondIsListedAndBinds)
{
    const Dimer& d = std::get<0>(GetParam());
    const Field field = std::get<1>(GetParam());
    Job job;
    job.read(std::string("hbond/") + d.file + ".sdf");
    ASSERT_TRUE(job.setup(field));
    job.compute.print_energy();
    const Listed hb = hydrogen_bond(job, field, d.hydrogen, d.acceptor);
    EXPECT_GE(hb.pairs, 1) << job.log();
    EXPECT_LT(hb.energy, -0.5);
    EXPECT_GT(hb.energy, -6.0);
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(AtOnePointNineFive, HydrogenBondDimers,
                         testing::Combine(testing::ValuesIn(dimers), testing::Values(Field::MMX, Field::MM3)),
                         dimer_name);

// Water has no ordinary hydrogen: MMX gives its oxygens their lone pairs all
// the same, and adds no hydrogen.
TEST(HydrogenBondDimers, WaterWithoutOrdinaryHydrogensGetsLonePairsAlone)
{
    Job job;
    job.read("hbond/water_dimer.sdf");
    ASSERT_TRUE(job.setup(Field::MMX));
    int hydrogens = 0;
    int lone_pairs = 0;
    for (int i = 0; i < job.n(); ++i) {
        hydrogens += job.atom.get_atomnum(i) == 1;
        lone_pairs += job.atom.get_mmx_type(i) == 20;
    }
    EXPECT_EQ(hydrogens, 4);
    EXPECT_EQ(lone_pairs, 4);
    EXPECT_EQ(job.forcefield.get_use_hbond(), 1);
    job.compute.end_calculation();
}

namespace {

// The hydrogen-bonded dimers of the S22 set, and the S66 dimers of an acid
// or an amide with uracil, at their reference geometries, each followed by
// its two monomers (tools/make_hbond_dimers.py), with the CCSD(T)/CBS binding
// energies and the hydrogen bonds of the reference.
struct DatabaseDimer {
    const char* file;
    const char* name;
    int atoms;       // of the first monomer
    double binding;  // kcal/mol
    std::vector<std::pair<int, int>> bonds;  // hydrogen, acceptor; 1-based in the dimer
};

const DatabaseDimer database_dimers[] = {
    {"hbond/s22_dimers.sdf", "ammonia dimer", 4, -3.133, {{4, 5}, {7, 1}}},
    {"hbond/s22_dimers.sdf", "water dimer", 3, -4.989, {{3, 4}}},
    {"hbond/s22_dimers.sdf", "formic acid dimer", 5, -18.753, {{5, 8}, {10, 3}}},
    {"hbond/s22_dimers.sdf", "formamide dimer", 6, -16.062, {{5, 8}, {11, 2}}},
    {"hbond/s22_dimers.sdf", "uracil dimer", 12, -20.641, {{10, 13}, {22, 1}}},
    {"hbond/s22_dimers.sdf", "2-pyridone and 2-aminopyridine", 12, -16.934, {{12, 13}, {25, 1}}},
    {"hbond/s22_dimers.sdf", "adenine and thymine", 15, -16.660, {{14, 23}, {26, 1}}},
    {"hbond/s66_dimers.sdf", "acetic acid and uracil", 8, -19.491, {{4, 20}, {18, 2}}},
    {"hbond/s66_dimers.sdf", "acetamide and uracil", 9, -19.189, {{4, 21}, {19, 2}}},
};

void PrintTo(const DatabaseDimer& d, std::ostream* out) { *out << d.name; }

double angle(const Atom& m, int a, int b, int c)
{
    const Eigen::Vector3d u = (m.get_coord(a) - m.get_coord(b)).normalized();
    const Eigen::Vector3d v = (m.get_coord(c) - m.get_coord(b)).normalized();
    return std::acos(std::max(-1.0, std::min(1.0, u.dot(v)))) * 180.0 / M_PI;
}

// The hydrogen's nearest nitrogen or oxygen in the other monomer.
int nearest_acceptor(const Atom& m, int hydrogen, int first_atoms, int atoms)
{
    int best = -1;
    for (int x = 0; x < atoms; ++x) {
        const bool other = (x < first_atoms) != (hydrogen < first_atoms);
        const int z = m.get_atomnum(x);
        if (!other || (z != 7 && z != 8))
            continue;
        if (best < 0 || (m.get_coord(x) - m.get_coord(hydrogen)).norm() <
                            (m.get_coord(best) - m.get_coord(hydrogen)).norm())
            best = x;
    }
    return best;
}

class DatabaseDimers : public testing::TestWithParam<std::tuple<DatabaseDimer, Field>> {};

std::string database_name(const testing::TestParamInfo<std::tuple<DatabaseDimer, Field>>& info)
{
    std::string name;
    for (const char c : std::string(std::get<0>(info.param).name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + (std::get<1>(info.param) == Field::MMX ? "_MMX" : "_MM3");
}

}  // namespace

// Dimer and monomers minimised: the binding within 2 kcal/mol of the
// reference, each hydrogen bond within 0.2 A of its length there, as
// straight as there within 20 degrees, and still to its own acceptor
// rather than shared between two.
TEST_P(DatabaseDimers, MinimaBindAsTheReference)
{
    const DatabaseDimer& d = std::get<0>(GetParam());
    const Field field = std::get<1>(GetParam());
    int record = 1;  // each dimer and its monomers are three records
    for (int k = 0; std::string(database_dimers[k].name) != d.name; ++k)
        record += std::string(database_dimers[k].file) == d.file ? 3 : 0;
    Job reference, dimer, first, second;
    reference.read(d.file, record);
    const int atoms = reference.n();
    dimer.minimise(d.file, field, record);
    first.minimise(d.file, field, record + 1);
    second.minimise(d.file, field, record + 2);
    const double binding = dimer.atom.get_struct_energy() - first.atom.get_struct_energy() -
                           second.atom.get_struct_energy();
    const std::string name = field == Field::MMX ? "MMX" : "MM3";
    std::printf("%s %-32s binding %7.2f (%7.2f)\n", name.c_str(), d.name, binding, d.binding);
    EXPECT_NEAR(binding, d.binding, 2.0);
    for (const auto& [h1, a1] : d.bonds) {
        const int h = h1 - 1;
        const int a = a1 - 1;
        const int x = reference.atom.get_iat(h, 0);
        const double length = (dimer.atom.get_coord(h) - dimer.atom.get_coord(a)).norm();
        const double was = (reference.atom.get_coord(h) - reference.atom.get_coord(a)).norm();
        const double bend = angle(dimer.atom, x, h, a);
        const double bend_was = angle(reference.atom, x, h, a);
        std::printf("    H %d...%d %6.3f (%6.3f)  %6.1f (%6.1f) degrees\n", h1, a1, length, was,
                    bend, bend_was);
        EXPECT_NEAR(length, was, 0.2) << h1 << "..." << a1;
        EXPECT_NEAR(bend, bend_was, 20.0) << h1 << "..." << a1;
        EXPECT_EQ(nearest_acceptor(dimer.atom, h, d.atoms, atoms), a) << h1 << "..." << a1;
    }
}

INSTANTIATE_TEST_SUITE_P(S22AndS66, DatabaseDimers,
                         testing::Combine(testing::ValuesIn(database_dimers), testing::Values(Field::MMX, Field::MM3)),
                         database_name);

// Under MM3 adenine's amino group, on a ring, shares its nitrogen's lone
// pair with the ring: the nitrogen accepts no hydrogen bond from thymine's
// N-H, which bonds to the ring nitrogen, and its hydrogens donate to
// thymine's carbonyl with the amide hydrogen's row (2.00 A) rather than the
// amine hydrogen's (2.39 A).
TEST(DatabaseDimers, Mm3AminoGroupOnARingDonatesAsAnAmideAndAcceptsNone)
{
    Job job;
    job.read("hbond/s22_dimers.sdf", 19);
    ASSERT_TRUE(job.setup(Field::MM3));
    const VdwTypePairs& pairs = job.compute.get_nonbond()->get_vdw_types();
    EXPECT_EQ(pairs.is_hbondmm3(25, 9), 0);  // thymine N-H, amino N
    EXPECT_EQ(pairs.is_hbondmm3(25, 0), 1);  // thymine N-H, ring N1
    double radius = 0.0, eps = 0.0;
    const int h = 13, o = 22;  // an amino hydrogen, thymine's O4
    const int t = job.atom.get_type(h), u = job.atom.get_type(o);
    pairs.mm3_values(h, o, pairs.cell(t, u), &radius, &eps);
    EXPECT_EQ(t, 23);
    EXPECT_DOUBLE_EQ(radius, 2.0);
    EXPECT_DOUBLE_EQ(eps, 8.3);
    job.compute.end_calculation();
}
