// Minimisations that start from a straight or nearly straight angle whose
// natural value is bent reach the minimum of a sound start, under every
// field: the angle terms give such an angle a slope back toward its natural
// value (tests/data/compute/straight_angles.sdf, written by
// tools/make_straight_angle_starts.py).

#include "tests/compute/compute_job.h"

#include "energy/angle_geometry.h"

#include <cstdlib>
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
    // Lone pairs added on an exactly straight centre (MMX diethyl ether from
    // 180 degrees) take a random side, which decides the conformer the run
    // falls into: the same draws in every run, whatever ran before.
    std::srand(1);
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
