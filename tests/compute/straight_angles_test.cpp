// Minimisations that start from a straight or nearly straight angle whose
// natural value is bent reach the minimum of a sound start, under every
// field: the angle terms give such an angle a slope back toward its natural
// value (tests/data/compute/straight_angles.sdf, written by
// tools/make_straight_angle_starts.py).

#include "tests/compute/compute_job.h"

#include "energy/angle_geometry.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

const char* const FILE_NAME = "straight_angles.sdf";

struct Start {
    std::string molecule;  // the title's first word
    std::string kind;      // "sound", an angle in degrees, or "embedded"
    int record;            // from 1
};

std::vector<Start> starts()
{
    std::vector<Start> list;
    const std::vector<std::string> titles = sdf_titles(test_data_dir() + "/compute/" + FILE_NAME);
    for (size_t r = 0; r < titles.size(); ++r) {
        const size_t space = titles[r].find(' ');
        list.push_back({titles[r].substr(0, space), titles[r].substr(space + 1), static_cast<int>(r) + 1});
    }
    return list;
}

// The angle named in the record's data item, as the minimised model has it.
double named_angle(const Job& job, const std::string& path, int record)
{
    std::ifstream in(path);
    int seen = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("$$$$", 0) == 0)
            ++seen;
        if (seen == record - 1 && line == ">  <angle>  (" + std::to_string(record) + ") ") {
            int a = 0, b = 0, c = 0;
            in >> a >> b >> c;
            return bond_angle(job.atom.get_coord(a - 1) - job.atom.get_coord(b - 1),
                              job.atom.get_coord(c - 1) - job.atom.get_coord(b - 1));
        }
    }
    return -1.0;
}

void expect_same_minimum(Field field)
{
    std::map<std::string, double> sound;
    const std::string path = test_data_dir() + "/compute/" + FILE_NAME;
    for (const Start& s : starts()) {
        if (s.kind == "embedded")
            continue;
        Job job;
        MessageRecorder quiet;
        job.minimise(FILE_NAME, field, s.record);
        const double e = job.compute.get_total_energy();
        EXPECT_TRUE(job.compute.get_min_converged()) << s.molecule << " " << s.kind;
        if (s.kind == "sound") {
            sound[s.molecule] = e;
            continue;
        }
        ASSERT_TRUE(sound.count(s.molecule));
        EXPECT_NEAR(e, sound[s.molecule], 0.05) << s.molecule << " from " << s.kind;
        EXPECT_LT(named_angle(job, path, s.record), 140.0) << s.molecule << " from " << s.kind;
    }
    EXPECT_EQ(sound.size(), 5u);
}

}  // namespace

TEST(StraightAngles, MmxMinimaFromStraightStartsAreTheSoundStartsMinima) { expect_same_minimum(Field::MMX); }

TEST(StraightAngles, Mm3MinimaFromStraightStartsAreTheSoundStartsMinima) { expect_same_minimum(Field::MM3); }

TEST(StraightAngles, Mmff94MinimaFromStraightStartsAreTheSoundStartsMinima)
{
    expect_same_minimum(Field::MMFF94);
}

TEST(StraightAngles, OplsAaMinimaFromStraightStartsAreTheSoundStartsMinima)
{
    expect_same_minimum(Field::OPLSAA);
}

TEST(StraightAngles, OplsUaMinimaFromStraightStartsAreTheSoundStartsMinima)
{
    expect_same_minimum(Field::OPLSUA);
}

// Caprolactam as RDKit embeds it from one seed, its C3-C4-C5 angle at 174.7
// degrees, reaches the chair that RDKit's MMFF94 reaches from it (-21.2136
// kcal/mol), as from a sound start; it stopped short at +104 before. (Under
// MM3 and OPLS-AA the same start ends in a minimum of those fields with the
// ring turned inside out at C4, both ring torsions through it anti.)
TEST(StraightAngles, Mmff94MinimisesAnEmbeddedNearlyStraightRingAngleToRdkitsMinimum)
{
    for (const Start& s : starts()) {
        if (s.molecule != "caprolactam" || (s.kind != "embedded" && s.kind != "sound"))
            continue;
        Job job;
        MessageRecorder quiet;
        job.minimise(FILE_NAME, Field::MMFF94, s.record);
        EXPECT_TRUE(job.compute.get_min_converged()) << s.kind;
        EXPECT_NEAR(job.compute.get_total_energy(), -21.2136, 0.005) << s.kind;
    }
}

namespace {

// Record `record` (from 1) of the SD file with its atoms in reverse order,
// written as a file of one record under `dir`.
std::string reversed_record(const std::string& path, int record, const QTemporaryDir& dir)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    int seen = 1;
    for (std::string line; std::getline(in, line) && seen <= record;) {
        if (seen == record)
            lines.push_back(line);
        if (line.rfind("$$$$", 0) == 0)
            ++seen;
    }
    const int atoms = std::stoi(lines[3].substr(0, 3));
    const int bonds = std::stoi(lines[3].substr(3, 3));
    const std::string out = dir.filePath("reversed.sdf").toStdString();
    std::ofstream file(out);
    for (int k = 0; k < 4; ++k)
        file << lines[k] << "\n";
    for (int k = atoms; k >= 1; --k)
        file << lines[3 + k] << "\n";
    for (int k = 0; k < bonds; ++k) {
        const std::string& b = lines[4 + atoms + k];
        char ends[7];
        std::snprintf(ends, sizeof ends, "%3d%3d", atoms + 1 - std::stoi(b.substr(0, 3)),
                      atoms + 1 - std::stoi(b.substr(3, 3)));
        file << ends << b.substr(6) << "\n";
    }
    file << "M  END\n$$$$\n";
    return out;
}

// The lone pairs' positions after the MMX set-up, in coordinate order.
std::vector<std::vector<double>> lone_pairs(Job& job)
{
    EXPECT_TRUE(job.setup(Field::MMX));
    std::vector<std::vector<double>> list;
    for (int i = 0; i < job.atom.get_natom(); ++i)
        if (job.atom.get_mmx_type(i) == 20)
            list.push_back({job.atom.get_x(i), job.atom.get_y(i), job.atom.get_z(i)});
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace

// The lone pairs that MMX puts on diethyl ether's oxygen, drawn with C-O-C
// exactly straight, take one side whatever the numbering and however often
// it is done, and the minimisation then reaches the all-anti minimum.
TEST(StraightAngles, MmxLonePairsOnAStraightCentreAreTheSameInEveryNumberingAndRun)
{
    const std::string path = test_data_dir() + "/compute/" + FILE_NAME;
    int record = 0;
    for (const Start& s : starts())
        if (s.molecule == "diethyl-ether" && s.kind == "180")
            record = s.record;
    ASSERT_GT(record, 0);
    QTemporaryDir dir;
    const std::string reversed = reversed_record(path, record, dir);
    std::vector<std::vector<double>> first;
    std::vector<double> energy;
    for (const std::string& file : {path, path, reversed}) {
        SCOPED_TRACE(file);
        Job job;
        MessageRecorder quiet;
        job.finfo.set_read_file("ether.sdf", QString::fromStdString(file), 2);
        job.finfo.readfile(file == path ? record : 1);
        const std::vector<std::vector<double>> pairs = lone_pairs(job);
        ASSERT_EQ(pairs.size(), 2u);
        if (first.empty())
            first = pairs;
        for (std::size_t k = 0; k < pairs.size(); ++k)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(pairs[k][j], first[k][j], 1e-9);
        job.compute.remove_lone_pairs();
        job.compute.do_minimize();
        energy.push_back(job.compute.get_total_energy());
    }
    for (const double e : energy)
        EXPECT_NEAR(e, energy[0], 1e-4);
    EXPECT_NEAR(energy[0], 5.311, 0.005);
}
