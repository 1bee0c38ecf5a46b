#include "tests/compute/compute_job.h"

#include "model/atom.h"

#include <Eigen/Geometry>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <vector>

// MMX and MM3 minima of small molecules against their gas-phase structures
// (experiment, else MP2/cc-pVTZ; tools/make_mmx_reference.py), and of
// hydrogen-bonded dimers against the S66 set.

namespace {

constexpr double BOND_LIMIT = 0.02;   // angstrom
constexpr double ANGLE_LIMIT = 2.0;   // degrees
// A torsion row is the magnitude of the dihedral, 0 to 180 degrees.
constexpr double TORSION_LIMIT = 10.0;  // degrees

// The angles of two-connected nitrogens and the single bonds of sp carbons,
// which the fields take from estimates by the centre's bonds or from the
// rows of neighbouring groups, are held to wider limits.
const std::set<std::string> LOOSE_CLASSES = {"two-connected nitrogen", "sp-carbon single bond"};
constexpr double LOOSE_BOND_LIMIT = 0.03;
constexpr double LOOSE_ANGLE_LIMIT = 5.0;

struct Row {
    std::string molecule, kind;
    std::vector<int> atoms;  // 0-based
    double reference = 0.0;
};

// The tab-separated fields of every line of a fixture but comments.
std::vector<std::vector<std::string>> table(const std::string& file)
{
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(test_data_dir() + "/params/" + file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string field; std::getline(s, field, '\t');)
            f.push_back(field);
        lines.push_back(f);
    }
    return lines;
}

std::vector<Row> reference_rows()
{
    std::vector<Row> rows;
    for (const std::vector<std::string>& f : table("reference_geometry.tsv")) {
        Row r;
        r.molecule = f[0];
        r.kind = f[1];
        std::stringstream atoms(f[3]);
        for (int a; atoms >> a;)
            r.atoms.push_back(a - 1);
        r.reference = std::stod(f[4]);
        rows.push_back(r);
    }
    return rows;
}

double measured(const Atom& atom, const std::vector<int>& a)
{
    const Eigen::Vector3d p0 = atom.get_coord(a[0]);
    const Eigen::Vector3d p1 = atom.get_coord(a[1]);
    if (a.size() == 2)
        return (p0 - p1).norm();
    const Eigen::Vector3d p2 = atom.get_coord(a[2]);
    if (a.size() == 4) {
        const Eigen::Vector3d b1 = p1 - p0, b2 = p2 - p1, b3 = atom.get_coord(a[3]) - p2;
        const Eigen::Vector3d n1 = b1.cross(b2), n2 = b2.cross(b3);
        return std::atan2(n1.cross(n2).norm(), n1.dot(n2)) * 180.0 / M_PI;
    }
    const Eigen::Vector3d u = (p0 - p1).normalized();
    const Eigen::Vector3d v = (p2 - p1).normalized();
    return std::acos(std::max(-1.0, std::min(1.0, u.dot(v)))) * 180.0 / M_PI;
}

void read_record(Job& job, const std::string& file, int record)
{
    const std::string path = test_data_dir() + "/params/" + file;
    job.finfo.set_read_file(QString::fromStdString(file), QString::fromStdString(path), 2);
    job.finfo.readfile(record);
}

std::vector<std::string> record_titles(const std::string& file)
{
    return sdf_titles(test_data_dir() + "/params/" + file);
}

// Each molecule's minimum, measured at every reference row.
std::map<std::string, std::vector<double>> minimised(Field field, const std::vector<Row>& rows)
{
    const std::vector<std::string> order = record_titles("reference_molecules.sdf");
    std::map<std::string, std::vector<double>> values;
    for (size_t k = 0; k < order.size(); ++k) {
        Job job;
        read_record(job, "reference_molecules.sdf", static_cast<int>(k) + 1);
        job.forcefield.set_field(field);
        job.parameters.get_parameters(field);
        {
            job.compute.do_minimize();
        }
        for (const Row& r : rows)
            if (r.molecule == order[k])
                values[r.molecule].push_back(measured(job.atom, r.atoms));
    }
    return values;
}

struct Misfit {
    std::string text;
    int count = 0;
};

// Per class and kind: RMS and largest deviation; the rows out of limits but
// those excused, and the listed departures that no longer depart (or name no
// row), so that the list of departures only shrinks.
Misfit compare(const char* field, const std::vector<Row>& rows,
               const std::map<std::string, std::vector<double>>& values,
               const std::set<std::string>& excused, const std::set<std::string>& departures = {})
{
    std::set<std::string> departed;
    std::map<std::string, size_t> seen;
    std::map<std::string, std::pair<double, int>> rms;
    std::map<std::string, std::pair<double, std::string>> largest;
    Misfit misfit;
    for (const Row& r : rows) {
        const double value = values.at(r.molecule)[seen[r.molecule]++];
        const double d = value - r.reference;
        const bool bond = r.atoms.size() == 2;
        const bool torsion = r.atoms.size() == 4;
        const std::string key =
            r.kind + (bond ? " bonds" : torsion ? " torsions" : " angles");
        rms[key].first += d * d;
        rms[key].second += 1;
        if (std::fabs(d) >= std::fabs(largest[key].first))
            largest[key] = {d, r.molecule};
        std::ostringstream id;
        id << r.molecule;
        for (const int a : r.atoms)
            id << ' ' << a + 1;
        const bool loose = LOOSE_CLASSES.count(r.kind) > 0;
        const double limit = bond      ? (loose ? LOOSE_BOND_LIMIT : BOND_LIMIT)
                             : torsion ? TORSION_LIMIT
                                       : (loose ? LOOSE_ANGLE_LIMIT : ANGLE_LIMIT);
        const bool out = std::fabs(d) > limit;
        if (out && departures.count(id.str()))
            departed.insert(id.str());
        else if (out && !excused.count(id.str())) {
            char line[200];
            std::snprintf(line, sizeof line, "%s %s: %.3f against %.3f\n", field,
                          id.str().c_str(), value, r.reference);
            misfit.text += line;
            ++misfit.count;
        }
    }
    for (const std::string& id : departures)
        if (!departed.count(id)) {
            misfit.text += std::string(field) + " " + id + ": listed as a departure, but within limits\n";
            ++misfit.count;
        }
    std::printf("%s minima against the reference (class, RMS, largest):\n", field);
    for (const auto& [key, sum] : rms)
        std::printf("  %-32s %3d  %6.3f  %7.3f (%s)\n", key.c_str(), sum.second,
                    std::sqrt(sum.first / sum.second), largest[key].first,
                    largest[key].second.c_str());
    return misfit;
}

}  // namespace

// Misses of MMX as MM2's rows give them, which no row keyed by the atom types
// can mend:
// - phenol's two C-C-O share every key, and what parts them in the molecule is
//   the push of the hydroxyl hydrogen on the ring hydrogen beside it, which
//   MM2's small van der Waals radius of a hydroxyl hydrogen (0.90 A, made for
//   hydrogen bonds) does not give: 120.6 and 121.1 against 123.0 and 117.3;
// - trifluoroacetic acid's O=C-O stays an acid's, as MM2 has no term by which
//   the fluorines on the methyl carbon open it: 122.3 against 126.5 (acetic
//   acid 121.7 against 122.6; with MM2's own O=C-O row 124.0 and 123.3);
// - benzamide's NH2: MM2's amide nitrogen is trigonal by its type, its three
//   in-plane angles summing to 360, where the MP2 minimum's nitrogen is
//   pyramidal (sum 351) with the amide turned 21 degrees out of the ring's
//   plane; formamide's stays planar, as experiment has it.
// Each must still miss, so that a mend takes it off.
const std::set<std::string> MMX_PUBLISHED = {
    "phenol 3 2 1",                 // C-C-O  120.6 against 123.0
    "phenol 7 2 1",                 // C-C-O  121.1 against 117.3
    "trifluoroacetic acid 3 2 1",   // O=C-O  122.3 against 126.5
    "benzamide 10 1 11",            // H-N-H  120.4 against 116.9
    "benzamide 2 1 10",             // C-N-H  121.7 against 119.0
    "benzamide 2 1 11",             // C-N-H  117.8 against 115.2
};

// Rows where MM3 with its published rows and types, and no row of ours,
// stands apart from the reference because the field lacks the term that
// would part them: each must still miss, so that a mend takes it off.
const std::set<std::string> MM3_PUBLISHED = {
    // One in-plane C-C-O row (2-2-41, 119.5) serves both sides of an aryl
    // ether's oxygen; only the methyl's van der Waals push parts them.
    "anisole 8 3 2",                // C-C-O  117.4 against 115.4
    // The amine rows (23-8-23 106.4, 1-8-1 107.2, 1-8-2 106.8) hold an
    // aniline's nitrogen, which the field leaves out of the pi system, as
    // pyramidal as an alkyl amine's.
    "aniline 8 1 9",                // H-N-H  109.4 against 113.1
    "N,N-dimethylaniline 1 2 3",    // C-N-C  110.9 against 115.1
    "N,N-dimethylaniline 4 2 1",    // C-N-C  114.9 against 117.1
    // The electronegativity correction reaches only atoms on the bond, and
    // no angle row sees a substituent: the acid's C-O (3-75) and O=C-O
    // (75-3-77) are acetic acid's.
    "trifluoroacetic acid 2 1",     // C-O    1.363 against 1.338
    "trifluoroacetic acid 3 2 1",   // O=C-O  121.8 against 126.5
    // An amide nitrogen is planar by its type, its in-plane rows 28-9-28
    // (123.0) and 3-9-28 (118.5) formamide's and acetamide's, which experiment
    // has nearly planar; MP2 turns benzamide's NH2 pyramidal with the ring
    // turned out of the amide's plane (angles summing to 351 degrees).
    "benzamide 10 1 11",            // H-N-H  122.1 against 116.9
    "benzamide 2 1 11",             // C-N-H  118.2 against 115.2
};

// Rows the fields still miss and a mend is to take off (each must still
// miss): MMX types an aromatic N-oxide's nitrogen as its ammonium or nitro
// nitrogen (41), which is no pi atom, so the ring's C-N take the ammonium's
// single-bond row and the N-O the nitro group's. An oxime's C=N has no
// torsion row with the oxygen (1-2-37-6), and the push of the cis methyl on
// the oxygen and its lone pairs turns it; given the rows of the lone pair's
// torsions (V2 10), the oxime stays planar but opens C=N-O to 116.7 (and
// acetone semicarbazone's C=N-N to 123.9 against 116.0).
const std::set<std::string> MMX_OPEN = {
    "pyridine N-oxide 1 2",         // N-O    1.212 against 1.290
    "pyridine N-oxide 2 3",         // C-N    1.465 against 1.384
    "pyridine N-oxide 2 7",         // C-N    1.466 against 1.384
};
const std::set<std::string> MM3_OPEN = {};

std::set<std::string> joined(std::set<std::string> a, const std::set<std::string>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

TEST(ReferenceGeometry, MmxMinimaMeetTheGasPhaseStructures)
{
    const std::vector<Row> rows = reference_rows();
    ASSERT_GT(rows.size(), 100u);
    const Misfit m = compare("MMX", rows, minimised(Field::MMX, rows), {},
                             joined(MMX_PUBLISHED, MMX_OPEN));
    EXPECT_EQ(m.count, 0) << m.text;
}

// MM3 as published misses three references by a little (the alkyl C-O of
// esters, a carboxylic C-O-H); those stay as they are, every other one must
// hold.
TEST(ReferenceGeometry, Mm3MinimaMeetTheGasPhaseStructures)
{
    const std::vector<Row> rows = reference_rows();
    const std::set<std::string> published = {"acetic acid 2 4 8", "methyl acetate 1 2",
                                             "gamma-butyrolactone 5 6"};
    const Misfit m = compare("MM3", rows, minimised(Field::MM3, rows), published,
                             joined(MM3_PUBLISHED, MM3_OPEN));
    EXPECT_EQ(m.count, 0) << m.text;
}

namespace {

struct DimerRow {
    std::string name;
    double binding = 0.0, distance = 0.0, angle = 0.0;
    int hydrogen = 0, donor = 0, acceptor = 0;  // 0-based, in the dimer
    std::string fields;                          // "MMX MM3" or "MMX"
};

std::vector<DimerRow> dimer_rows()
{
    std::vector<DimerRow> rows;
    for (const std::vector<std::string>& f : table("reference_dimers.tsv")) {
        DimerRow r;
        r.name = f[0];
        r.binding = std::stod(f[2]);
        r.hydrogen = std::stoi(f[3]) - 1;
        r.donor = std::stoi(f[4]) - 1;
        r.acceptor = std::stoi(f[5]) - 1;
        r.distance = std::stod(f[6]);
        r.angle = std::stod(f[7]);
        r.fields = f[8];
        rows.push_back(r);
    }
    return rows;
}

// The minimised energy of one record, and the minimum itself in the job.
double minimum(Job& job, int record, Field field)
{
    read_record(job, "reference_dimers.sdf", record);
    job.forcefield.set_field(field);
    job.parameters.get_parameters(field);
    job.compute.do_minimize();
    return job.atom.get_struct_energy();
}

void check_dimers(Field field)
{
    const std::vector<DimerRow> rows = dimer_rows();
    ASSERT_EQ(rows.size(), 6u);
    const std::string name = field == Field::MMX ? "MMX" : "MM3";
    for (size_t k = 0; k < rows.size(); ++k) {
        const DimerRow& r = rows[k];
        if (r.fields.find(name) == std::string::npos)
            continue;
        const int first = 3 * static_cast<int>(k) + 1;
        Job dimer, donor, acceptor;
        const double binding =
            minimum(dimer, first, field) - minimum(donor, first + 1, field) - minimum(acceptor, first + 2, field);
        const double distance = measured(dimer.atom, {r.hydrogen, r.acceptor});
        const double angle = measured(dimer.atom, {r.donor, r.hydrogen, r.acceptor});
        std::printf("%s %-28s binding %7.2f (%7.2f)  H...A %6.3f (%6.3f)  X-H...A %6.1f (%6.1f)\n",
                    name.c_str(), r.name.c_str(), binding, r.binding, distance,
                    r.distance, angle, r.angle);
        EXPECT_NEAR(binding, r.binding, 1.5) << r.name;
        EXPECT_NEAR(distance, r.distance, 0.15) << r.name;
        EXPECT_NEAR(angle, r.angle, 20.0) << r.name;
    }
}

}  // namespace

TEST(ReferenceDimers, MmxBindsAsTheS66Reference) { check_dimers(Field::MMX); }

TEST(ReferenceDimers, Mm3BindsAsTheS66Reference) { check_dimers(Field::MM3); }
