#include "compute/picalc.h"
#include "compute/picalcmm3.h"

#include "energy/torsions.h"
#include "tests/compute/compute_job.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iomanip>
#include <regex>
#include <sstream>

namespace {

using Bond = Compute::HOF_BOND;
using Center = Compute::HOF_CENTER;

const std::string TEST_INCREMENTS = "/compute/heat_increments.prm";

// Puts the test increments of tests/data/compute/heat_increments.prm (or of
// another file) in place of the field's shipped increments.
void add_increments(Job& job, Field field, const std::string& path = test_data_dir() + TEST_INCREMENTS)
{
    job.parameters.get_parameters(field);
    job.parameters.eheat_k->clear();
    ASSERT_EQ(job.parameters.read_datafile(path), 1);
    job.parameters.save_parameters(field);
}

// Reads a structure and minimises it in the field, pi system marked.
void minimise(Job& job, const std::string& name, Field field, bool increments,
              const std::string& path = test_data_dir() + TEST_INCREMENTS)
{
    job.read(name);
    job.forcefield.set_field(field);
    if (increments)
        add_increments(job, field, path);
    job.parameters.get_parameters(field);
    job.atom.bbchk(false);
    job.compute.do_minimize();
}

const Bond* bond(const std::vector<Bond>& list, int key)
{
    const auto b = std::find_if(list.begin(), list.end(), [&](const Bond& e) { return e.nn == key; });
    return b == list.end() ? nullptr : &*b;
}

// A row's name keeps the blanks of its column.
std::string trimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

const Center* center(const std::vector<Center>& list, const std::string& name)
{
    const auto c = std::find_if(list.begin(), list.end(),
                                [&](const Center& e) { return trimmed(e.name) == name; });
    return c == list.end() ? nullptr : &*c;
}

double bond_sum(const Compute& c)
{
    double be = 0.0;
    for (const std::vector<Bond>* list : {&c.get_hof_bonds(), &c.get_hof_pibonds()})
        for (const Bond& e : *list)
            be += e.ee * e.count;
    for (const Center& e : c.get_hof_centers())
        be += e.ss * e.count;
    return be;
}

// The number after `label` on its line of the listing.
double listed(const std::string& log, const std::string& label)
{
    const std::size_t at = log.rfind(label);
    return at == std::string::npos ? NAN : std::stod(log.substr(at + label.size()));
}

}  // namespace

TEST(Esort, PutsFourIntegersInAscendingOrder)
{
    const int cases[][4] = {{4, 3, 2, 1}, {1, 2, 3, 4}, {5, 1, 5, 0}, {22, 1, 1, 5}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        int v[4] = {c[0], c[1], c[2], c[3]};
        Compute::esort(&v[0], &v[1], &v[2], &v[3]);
        std::vector<int> expected(c, c + 4);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(std::vector<int>(v, v + 4), expected);
    }
}

// Propane under MMX: bond types counted, features matched by their sorted
// keys, every matching row counted, torsions keyed from their lower end.
TEST(HeatOfFormation, PropaneCountsBondTypesAndFeatures)
{
    Job job;
    minimise(job, "propane.sdf", Field::MMX, true);
    const Compute& c = job.compute;
    ASSERT_EQ(c.get_hof_bonds().size(), 2u);
    ASSERT_NE(bond(c.get_hof_bonds(), 1001), nullptr);
    EXPECT_EQ(bond(c.get_hof_bonds(), 1001)->count, 2);
    EXPECT_EQ(bond(c.get_hof_bonds(), 1001)->ee, -2.0);
    EXPECT_EQ(trimmed(bond(c.get_hof_bonds(), 1001)->name), "C-C");
    EXPECT_EQ(bond(c.get_hof_bonds(), 1005)->count, 8);
    EXPECT_TRUE(c.get_hof_pibonds().empty());

    struct Expect {
        const char* name;
        int center;
        const char* key;
        int count;
    };
    for (const Expect e : {Expect{"METHYL", 1, "001005005005", 2},
                           Expect{"METHYLENE", 1, "001001005005", 2},  // two identical rows
                           Expect{"C-C-C-H TORSION", 0, "001001001005", 6},
                           Expect{"C-C-H ANGLE", 0, "000001001005", 10}}) {
        const Center* f = center(c.get_hof_centers(), e.name);
        ASSERT_NE(f, nullptr) << e.name;
        EXPECT_EQ(f->center, e.center) << e.name;
        EXPECT_EQ(f->kheat, e.key) << e.name;
        EXPECT_EQ(f->count, e.count) << e.name;
    }
    EXPECT_EQ(center(c.get_hof_centers(), "METHYLENE AGAIN"), nullptr);
    EXPECT_EQ(center(c.get_hof_centers(), "H-C-C-C NEVER"), nullptr);
    EXPECT_EQ(c.get_hof_centers().size(), 4u);

    const double be = bond_sum(c);
    EXPECT_NEAR(be, 2 * -2.0 + 8 * -3.0 + 2 * 0.1 + 2 * 0.2 + 6 * 0.3 + 10 * 0.01, 1e-12);
    EXPECT_NEAR(c.get_hfo(), c.get_total_energy() + be + 2.4, 1e-9);

    const std::string log = job.log();
    std::ostringstream row;
    row << std::left << std::setw(30) << bond(c.get_hof_bonds(), 1005)->name << std::right << std::setw(5) << 8 << std::fixed
        << std::setprecision(3) << std::setw(8) << -3.0 << std::setw(12) << -24.0 << std::setw(12)
        << -2.9 << "\n";
    EXPECT_NE(log.find("\nHeat of Formation Calculations \n      Bond Type                Count  "
                       "Enthalpy   Sum        Strainless\n"),
              std::string::npos);
    EXPECT_NE(log.find(row.str()), std::string::npos) << log;
    EXPECT_EQ(log.find("Electronic Energy Contributions"), std::string::npos);
    EXPECT_NEAR(listed(log, "Heat of Formation (SE + BE + EE + PFC) = "), c.get_hfo(), 5e-4);
    EXPECT_NEAR(listed(log, "Bond Enthalphy Sum = "), be, 5e-4);
    EXPECT_EQ(listed(log, "Electronic Energy = "), 0.0);
    // The final energy block follows the listing.
    EXPECT_LT(log.find("Heat of Formation (SE"), log.rfind("\nFinal Energy : "));
}

// The same molecule stored in the reverse atom order: the same entries.
TEST(HeatOfFormation, AtomOrderDoesNotMatter)
{
    Job forward;
    minimise(forward, "cyclohexane.sdf", Field::MMX, true);
    Job backward;
    minimise(backward, "cyclohexane_reversed.sdf", Field::MMX, true);
    const auto summary = [](const Compute& c) {
        std::vector<std::pair<std::string, int>> s;
        for (const Center& e : c.get_hof_centers())
            s.push_back({e.name + e.kheat, e.count});
        for (const Bond& e : c.get_hof_bonds())
            s.push_back({e.name, e.count});
        std::sort(s.begin(), s.end());
        return s;
    };
    EXPECT_EQ(summary(forward.compute), summary(backward.compute));
    EXPECT_NEAR(forward.compute.get_hfo(), backward.compute.get_hfo(), 1e-4);
}

// Every ring row is listed with the number of rings, never merged.
TEST(HeatOfFormation, CyclopropaneTakesEveryThreeRingRow)
{
    Job job;
    minimise(job, "cyclopropane.sdf", Field::MMX, true);
    const std::vector<Center>& c = job.compute.get_hof_centers();
    int rings = 0;
    for (const Center& e : c)
        if (e.center == -3) {
            ++rings;
            EXPECT_EQ(e.count, 1);
            EXPECT_EQ(e.kheat, "");
        }
    EXPECT_EQ(rings, 2);
    EXPECT_EQ(bond(job.compute.get_hof_bonds(), 22022)->count, 3);
    EXPECT_EQ(bond(job.compute.get_hof_bonds(), 5022)->count, 6);
    EXPECT_NEAR(job.compute.get_hfo(),
                job.compute.get_total_energy() + bond_sum(job.compute) + 2.4, 1e-9);
}

// Butadiene with its pi system: bonds between pi atoms are pi bond types,
// pi atoms match only the pi-atom rows, and the electronic energy of the
// last pi calculation enters.
TEST(HeatOfFormation, ConjugatedMoleculeAddsThePiEnergies)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        Job job;
        job.read("butadiene.sdf");
        job.forcefield.set_field(field);
        add_increments(job, field);
        job.atom.bbchk(false);
        ASSERT_TRUE(job.setup(field));
        double s = 0.0;
        double p = 0.0;
        if (field == Field::MMX) {
            job.compute.eheat();
            for (int f = 0; f < job.compute.get_picalc()->get_nfrag(); ++f) {
                s += job.compute.get_picalc()->get_totsb(f);
                p += job.compute.get_picalc()->get_tepi(f);
            }
        } else {
            job.compute.eheatMM3();
            for (int f = 0; f < job.compute.get_picalcmm3()->get_nfrag(); ++f) {
                s += job.compute.get_picalcmm3()->get_totsb(f);
                p += job.compute.get_picalcmm3()->get_tepi(f);
            }
        }
        const Compute& c = job.compute;
        ASSERT_NE(bond(c.get_hof_pibonds(), 2002), nullptr) << field;
        EXPECT_EQ(bond(c.get_hof_pibonds(), 2002)->count, 3);
        EXPECT_EQ(bond(c.get_hof_pibonds(), 2002)->ee, 100.0);
        EXPECT_EQ(bond(c.get_hof_bonds(), 2002), nullptr);
        EXPECT_EQ(bond(c.get_hof_bonds(), 2005)->count, 6);
        EXPECT_EQ(center(c.get_hof_centers(), "CH2= PI")->count, 2);
        EXPECT_EQ(center(c.get_hof_centers(), "=CH- PI")->count, 2);
        EXPECT_EQ(center(c.get_hof_centers(), "CH2= NOT PI"), nullptr);
        const double ee = -627.5094743 * s + p;
        EXPECT_GT(std::fabs(ee), 0.1);
        EXPECT_NEAR(c.get_hfo(), job.compute.energy() + bond_sum(c) + ee + 2.4, 1e-9) << field;
        const std::string log = job.log();
        EXPECT_NEAR(listed(log, "Sigma Bond Energy :"), -627.5094743 * s, 5e-4);
        EXPECT_NEAR(listed(log, "Pi Bond Energy    :"), p, 5e-4);
        EXPECT_NEAR(listed(log, "Electronic Energy = "), ee, 5e-4);
        job.compute.end_calculation();
    }
}

// The minimiser's last pass moves the structure after the pi calculation that
// preceded it; biphenyl's inter-ring bond shortens as its bond order follows
// the twist. The heat of formation of the minimised structure is that of a
// calculation set up afresh on it: steric and electronic energy of the final
// geometry, with the parameters of a pi calculation at that geometry.
TEST(HeatOfFormation, ElectronicEnergyIsThatOfTheFinalGeometry)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        Job job;
        minimise(job, "biphenyl.sdf", field, false);
        const double minimised = job.compute.get_hfo();
        ASSERT_TRUE(job.setup(field));
        ASSERT_TRUE(field == Field::MMX ? job.compute.get_picalc() != nullptr
                               : job.compute.get_picalcmm3() != nullptr);
        if (field == Field::MMX)
            job.compute.eheat();
        else
            job.compute.eheatMM3();
        EXPECT_NEAR(minimised, job.compute.get_hfo(), 1e-6) << field;
        job.compute.end_calculation();
    }
}

// MMX leaves bonds to lone pairs out but counts the lone pairs as neighbours.
TEST(HeatOfFormation, MmxLonePairsAreNeighboursNotBonds)
{
    Job job;
    minimise(job, "ethanol.sdf", Field::MMX, true);
    for (const Bond& b : job.compute.get_hof_bonds())
        EXPECT_TRUE(b.nn / 1000 != 20 && b.nn % 1000 != 20) << b.nn;
    const Center* oxygen = center(job.compute.get_hof_centers(), "ALCOHOL OXYGEN");
    ASSERT_NE(oxygen, nullptr);
    EXPECT_EQ(oxygen->count, 1);
    EXPECT_EQ(oxygen->kheat, "001020020021");
}

// A bond type without a row is listed with 0 (MMX names it "Parameters
// Unavailable", MM3 leaves the name empty) and adds nothing, and so does a
// feature the value cannot do without; the value is then marked incomplete
// on its line of the listing, and the line after it names what is missing.
TEST(HeatOfFormation, ValueWithoutAnIncrementNamesWhatIsMissing)
{
    struct Case {
        const char* file;
        Field field;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"ethanol.sdf", Field::MMX, {}},
        {"cyclopropane.sdf", Field::MMX, {}},
        // Two iso carbons, named once.
        {"heat/3_4_dimethylhexane.sdf", Field::MMX, {"ISO C(1,1,1,5)"}},
        {"dimethyl_sulfide.sdf", Field::MMX, {"C(1)-S(15)"}},
        // A pi heteroatom's own row is needed, not a pi carbon's.
        {"heat/phenol.sdf", Field::MMX, {"O(6)-H(28)", "PI C(2)-O(6)", "PI O(2,20,28)"}},
        {"heat/phenol.sdf", Field::MM3, {"O(41)-H(73)", "PI C(2)-O(41)"}},
        // Magnesium on two acetones: the coordination bonds too, named once.
        {"mg_acetone2.qvx", Field::MMX, {"C(1)-C(3)", "C(3)-O(7)", "COORD O(7)-Mg(304)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.file << " field " << k.field);
        Job job;
        minimise(job, k.file, k.field, true);
        const Compute& c = job.compute;
        EXPECT_EQ(c.get_hof_missing(), k.missing);
        EXPECT_EQ(c.get_hfo_complete(), k.missing.empty());
        for (const Bond& b : c.get_hof_bonds()) {
            if (b.ee == 0.0) {
                EXPECT_EQ(b.name, k.field == Field::MMX ? "Parameters Unavailable" : "");
            }
        }

        const std::string log = job.log();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(PFC               = 2\.400\nHeat of Formation \(SE \+ BE \+ EE \+ PFC\) = ( ?)(-?\d+\.\d{3})( \(incomplete\)\nNo increments for: ([^\n]*))?\n)")))
            << log;
        EXPECT_EQ(m[1].str(), k.field == Field::MMX ? "" : " ");
        EXPECT_NEAR(std::stod(m[2].str()), c.get_hfo(), 5e-4);
        std::string named;
        for (const std::string& name : k.missing)
            named += (named.empty() ? "" : ", ") + name;
        EXPECT_EQ(m[3].matched, !k.missing.empty());
        EXPECT_EQ(m[4].str(), named);
    }
}

namespace {

// The test increments without the rows whose names hold word, written to a
// file in dir.
std::string increments_without(const std::string& word, const QTemporaryDir& dir)
{
    std::ifstream in(test_data_dir() + TEST_INCREMENTS);
    std::ostringstream kept;
    for (std::string line; std::getline(in, line);)
        if (line.find(word) == std::string::npos)
            kept << line << "\n";
    const std::string path = dir.filePath("increments.prm").toStdString();
    std::ofstream(path) << kept.str();
    return path;
}

}  // namespace

// Rings of three to five atoms need their row: without a 3-RING row
// cyclopropane is incomplete.
TEST(HeatOfFormation, RingWithoutARowMakesTheValueIncomplete)
{
    QTemporaryDir dir;
    const std::string path = increments_without("3-RING", dir);
    for (Field field : {Field::MMX, Field::MM3}) {
        Job job;
        minimise(job, "cyclopropane.sdf", field, true, path);
        EXPECT_EQ(job.compute.get_hof_missing(), std::vector<std::string>{"3-RING"}) << field;
        EXPECT_NEAR(job.compute.get_hfo(),
                    job.compute.get_total_energy() + bond_sum(job.compute) + 2.4, 1e-9);
    }
}

// Butane's central bond is an internal rotor: the row of centre -1 is listed
// with the number of rotors, whatever its key, and its value enters the sum;
// without the row the value is incomplete. Propane has no rotor.
TEST(HeatOfFormation, InternalRotorsTakeTheRotorRow)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        Job job;
        minimise(job, "butane.sdf", field, true);
        const Compute& c = job.compute;
        const Center* rotor = center(c.get_hof_centers(), "ROTOR");
        ASSERT_NE(rotor, nullptr) << field;
        EXPECT_EQ(rotor->center, -1);
        EXPECT_EQ(rotor->count, 1);
        EXPECT_EQ(rotor->ss, 0.7);
        EXPECT_EQ(rotor->kheat, "");
        EXPECT_TRUE(c.get_hfo_complete()) << field;
        EXPECT_NEAR(c.get_hfo(), c.get_total_energy() + bond_sum(c) + 2.4, 1e-9);
        std::ostringstream row;
        row << std::left << std::setw(30) << rotor->name << std::right << std::setw(5) << 1
            << std::fixed << std::setprecision(3) << std::setw(8) << 0.7 << std::setw(12) << 0.7
            << std::setw(12) << 0.6 << "\n";
        EXPECT_NE(job.log().find(row.str()), std::string::npos) << job.log();

        Job propane;
        minimise(propane, "propane.sdf", field, true);
        EXPECT_EQ(center(propane.compute.get_hof_centers(), "ROTOR"), nullptr) << field;
    }
    QTemporaryDir dir;
    Job without;
    minimise(without, "butane.sdf", Field::MMX, true, increments_without("ROTOR", dir));
    EXPECT_EQ(without.compute.get_hof_missing(), std::vector<std::string>{"ROTOR"});
}

// Wide numbers stay apart from their neighbours in the listing: propane's two
// C-C bonds at -131.907 once printed as "2-131.907". Every row reads back as
// name, count, increment, sum and strainless value.
TEST(HeatOfFormation, ListingColumnsStaySeparatedForAnyWidth)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("wide.prm").toStdString();
    std::ofstream(path) << "BDHF    1    1            C-C                   -131.907 -12345.678\n"
                           "BDHF    1    5            C-H                   -1234567.891 -2.900\n";
    Job job;
    minimise(job, "propane.sdf", Field::MMX, true, path);
    const std::string log = job.log();
    const std::regex row(R"((C-C|C-H) +(\d+) +(-?\d+\.\d{3}) +(-?\d+\.\d{3}) +(-?\d+\.\d{3})\n)");
    struct Expect {
        const char* name;
        int count;
        double value, strainless;
    };
    for (const Expect e : {Expect{"C-C", 2, -131.907, -12345.678}, Expect{"C-H", 8, -1234567.891, -2.9}}) {
        bool found = false;
        for (auto m = std::sregex_iterator(log.begin(), log.end(), row); m != std::sregex_iterator(); ++m)
            if ((*m)[1] == e.name) {
                found = true;
                EXPECT_EQ(std::stoi((*m)[2]), e.count) << e.name;
                EXPECT_NEAR(std::stod((*m)[3]), e.value, 5e-4) << e.name;
                EXPECT_NEAR(std::stod((*m)[4]), e.value * e.count, 5e-3) << e.name;
                EXPECT_NEAR(std::stod((*m)[5]), e.strainless, 5e-4) << e.name;
            }
        EXPECT_TRUE(found) << e.name << "\n" << log;
    }
}

// A structure without bonds: no heading, and the sums in default notation.
TEST(HeatOfFormation, LoneAtomGivesStericEnergyPlusPfc)
{
    Job job;
    job.atom.make_atom("C", 0.0, 0.0, 0.0);
    job.atom.set_mmx_type(0, 1);
    job.forcefield.set_field(Field::MMX);
    job.parameters.get_parameters(Field::MMX);
    {
        ASSERT_TRUE(job.compute.setup_calculation());
    }
    job.compute.eheat();
    EXPECT_NEAR(job.compute.get_hfo(), job.compute.energy() + 2.4, 1e-12);
    const std::string log = job.log();
    EXPECT_EQ(log.find("Bond Type"), std::string::npos);
    EXPECT_NE(log.find("\nPFC               = 2.4\n"), std::string::npos) << log;
    job.compute.end_calculation();
}

// Without a log the value is formed all the same.
TEST(HeatOfFormation, UnwritableLogStillGivesTheValue)
{
    Job written;
    written.read("propane.sdf");
    written.forcefield.set_field(Field::MMX);
    add_increments(written, Field::MMX);
    ASSERT_TRUE(written.setup(Field::MMX));
    written.compute.eheat();
    Job silent;
    silent.read("propane.sdf");
    silent.forcefield.set_field(Field::MMX);
    add_increments(silent, Field::MMX);
    silent.finfo.set_qvxOutname(silent.dir.filePath("missing/quarv.out").toStdString());
    ASSERT_TRUE(silent.setup(Field::MMX));
    silent.compute.eheat();
    EXPECT_EQ(silent.compute.get_hfo(), written.compute.get_hfo());
    written.compute.end_calculation();
    silent.compute.end_calculation();
}

// A torsion stored from its hydrogen end and one stored from its carbon
// end give the same key, written from the end whose inner type is lower:
// cyclohexane in both atom orders stores its C-C-C-H torsions both ways.
TEST(HeatOfFormation, TorsionKeyIsReadFromItsLowerEnd)
{
    int from_h = 0;
    int from_c = 0;
    for (const char* name : {"cyclohexane.sdf", "cyclohexane_reversed.sdf"}) {
        Job job;
        job.read(name);
        job.forcefield.set_field(Field::MMX);
        add_increments(job, Field::MMX);
        ASSERT_TRUE(job.setup(Field::MMX));
        const Torsions& t = *job.compute.get_torsions();
        for (int n = 0; n < t.get_ntor(); ++n) {
            const QUAD q = t.get_i14(n);
            from_h += job.atom.get_type(q.a) == 5 && job.atom.get_type(q.d) == 1;
            from_c += job.atom.get_type(q.a) == 1 && job.atom.get_type(q.d) == 5;
        }
        job.compute.eheat();
        EXPECT_EQ(center(job.compute.get_hof_centers(), "C-C-C-H TORSION")->count, 24) << name;
        EXPECT_EQ(center(job.compute.get_hof_centers(), "H-C-C-C NEVER"), nullptr) << name;
        job.compute.end_calculation();
    }
    EXPECT_GT(from_h, 0);
    EXPECT_GT(from_c, 0);
}
