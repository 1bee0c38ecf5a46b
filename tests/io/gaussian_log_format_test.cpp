/*
 * Feeds fixture logs to the Gaussian reader and checks what reaches the molecule, the frequency
 * store and the panel counters. A structure number, counted from one, selects the orientation
 * block that supplies the atoms. The frequency store then has three mode slots per atom of the
 * molecule, and a displacement sits at column 3 * atom + axis, both from zero. Where messages are
 * checked, the recorder is created before the read it watches.
 */
#include "model/atom.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Both lists need one entry per atom expected in the molecule: the test takes the atom count from
// z and indexes y with it. The x coordinate is not compared.
struct Geometry {
    const char* file;
    int n;
    std::vector<double> z;  // z of each atom as printed, before centring
    std::vector<double> y;
};

class GaussLogGeometry : public testing::TestWithParam<Geometry> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Geometry; a failing case then shows its file and number.
void PrintTo(const Geometry& g, std::ostream* os) { *os << g.file << " " << g.n; }

}  // namespace

// The structure number picks the block; the molecule is centred on its
// mean position afterwards.
TEST_P(GaussLogGeometry, StructureNumberPicksTheBlock)
{
    const Geometry& g = GetParam();
    QmModel m;
    m.read_log(g.file, g.n);
    Atom& a = m.atom();
    ASSERT_EQ(a.get_natom(), static_cast<int>(g.z.size()));
    double mz = 0.0, my = 0.0;
    for (std::size_t i = 0; i < g.z.size(); ++i) {
        // The centre is the plain mean, without masses. For block 1 of water_opt.log, z averages
        // (0.12 - 0.48 - 0.48) / 3 = -0.28, so the atoms are expected at 0.40, -0.20 and -0.20.
        // Block 3 puts the first at 0.3910, far enough away for the tolerance to tell the blocks
        // apart.
        mz += g.z[i] / g.z.size();
        my += g.y[i] / g.y.size();
    }
    for (std::size_t i = 0; i < g.z.size(); ++i) {
        EXPECT_NEAR(a.get_z(i), g.z[i] - mz, 1e-9) << i;
        EXPECT_NEAR(a.get_y(i), g.y[i] - my, 1e-9) << i;
    }
    EXPECT_EQ(a.get_struct_title(), g.file);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, GaussLogGeometry,
    testing::Values(Geometry{"water_opt.log", 1, {0.12, -0.48, -0.48}, {0.0, 0.77, -0.77}},
                    Geometry{"water_opt.log", 3, {0.1173, -0.4692, -0.4692}, {0.0, 0.7572, -0.7572}},
                    Geometry{"water_zmatrix.log", 1, {0.0, 0.96, -0.24}, {0.0, 0.0, 0.0}},
                    Geometry{"water_zmatrix.log", 2, {0.11, -0.46, -0.46}, {0.0, 0.75, -0.75}},
                    Geometry{"ammonia_input.log", 2, {0.116, -0.27, -0.27, -0.27}, {0.0, 0.937, -0.4685, -0.4685}},
                    Geometry{"hf_ghost.log", 1, {0.0, 0.92}, {0.0, 0.0}}));

TEST(GaussLog, StructureBeyondTheCountReadsNothing)
{
    // Each number is one past the highest that the geometry cases above read from the same file.
    for (const auto& [file, n] : std::vector<std::pair<std::string, int>>{
             {"water_opt.log", 4}, {"ammonia_input.log", 3}, {"water_zmatrix.log", 3}}) {
        QmModel m;
        NoteCapture out;
        MessageRecorder recorder;
        m.read_log(file, n);
        EXPECT_EQ(m.atom().get_natom(), 0) << file;
        EXPECT_EQ(out.text(), "") << file;
        // Stops here if the count is wrong, because the next line indexes the first message.
        ASSERT_EQ(recorder.messages.size(), 1u) << file;
        EXPECT_EQ(recorder.messages[0].title, "Read GaussLog");
        EXPECT_TRUE(recorder.saw_text("No data found in Log file")) << file;
        EXPECT_TRUE(recorder.saw_text(gaussian_fixture(file) + " cannot be read")) << file;
        EXPECT_TRUE(recorder.saw_text("orientation table " + std::to_string(n))) << file;
        EXPECT_EQ(m.freqdata.get_nvib(), 0);
    }
}

TEST(GaussLog, AMissingFileIsReported)
{
    QmModel m;
    MessageRecorder recorder;
    m.finfo.read_gauslog("/nonexistent/x.log", 1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "Read GaussLog");
    EXPECT_EQ(recorder.messages[0].text, "Error opening Gaussian Log File: /nonexistent/x.log");
}

TEST(GaussLog, FirstFrequencySectionWithoutRotationalStrengths)
{
    QmModel m;
    m.read_log("water_opt.log", 3);
    const FreqData& f = m.freqdata;
    // Three atoms give 3 * 3 = 9 slots although water has three vibrations; the six spare slots
    // must read zero.
    ASSERT_EQ(f.get_nvib(), 9);
    const double freq[3] = {1713.0830, 3727.3600, 3849.0050};
    const double inten[3] = {75.3571, 2.9850, 20.1113};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(f.get_frequency(k), freq[k]);
        EXPECT_DOUBLE_EQ(f.get_intensity(k), inten[k]);
        EXPECT_EQ(f.get_rot_strength(k), 0.0);
    }
    for (int k = 3; k < 9; ++k)
        EXPECT_EQ(f.get_frequency(k), 0.0);
    // Mode 2, atom 2: x, y, z as printed.
    EXPECT_DOUBLE_EQ(f.get_normal_mode(2, 6), 0.0);
    // Column 7 is 3 * 2 + 1, the y of atom 2.
    EXPECT_DOUBLE_EQ(f.get_normal_mode(2, 7), -0.56);
    EXPECT_DOUBLE_EQ(f.get_normal_mode(2, 8), -0.44);
    // count() tells whether the panel has an entry, not how often it was called, and unlike [] it
    // does not create one.
    EXPECT_EQ(m.calls.count(Finfo::PANEL_IR), 1u);
    EXPECT_EQ(m.calls.count(Finfo::PANEL_VCD), 0u);
}

TEST(GaussLog, ShieldingsAndExcitedStates)
{
    QmModel m;
    m.read_log("water_opt.log", 3);
    const FreqData& f = m.freqdata;
    ASSERT_EQ(f.get_num_nmr(), 3);
    EXPECT_DOUBLE_EQ(f.get_nmr_shift(0), 325.9141);
    EXPECT_DOUBLE_EQ(f.get_nmr_shift(2), 31.7433);
    // Three excited states: the 9-token line raises the flag and stores nothing.
    ASSERT_EQ(f.get_nuvFreq(), 2);
    EXPECT_DOUBLE_EQ(f.get_uvFreq(0), 179.65);
    EXPECT_DOUBLE_EQ(f.get_osc_strength(0), 0.0185);
    EXPECT_DOUBLE_EQ(f.get_uvFreq(1), 143.78);
    // The panel is counted for each of the three states, including the one whose values are not
    // stored.
    EXPECT_EQ(m.calls[Finfo::PANEL_UV], 3);
    EXPECT_GT(m.calls[Finfo::PANEL_NMR], 0);
    // A second log read into a new model without emptying the store appends its values.
    m.atom().init();
    m.read_log("water_opt.log", 3);
    // init() empties the molecule but not freqdata, so the totals become 3 + 3 shieldings and 2 +
    // 2 states.
    EXPECT_EQ(m.freqdata.get_num_nmr(), 6);
    EXPECT_EQ(m.freqdata.get_nuvFreq(), 4);
}

TEST(GaussLog, LastBlockOfOneModeKeepsItsRowsApart)
{
    QmModel m;
    m.read_log("co2_vcd.log", 1);
    const FreqData& f = m.freqdata;
    ASSERT_EQ(f.get_nvib(), 9);
    const double freq[4] = {640.5291, 640.5291, 1372.3047, 2436.1088};
    // The first two modes share a frequency, so their different rotational strengths are what
    // reveals a swap.
    const double rot[4] = {0.11, -0.22, 0.33, -0.44};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(f.get_frequency(k), freq[k]);
        EXPECT_DOUBLE_EQ(f.get_rot_strength(k), rot[k]);
    }
    EXPECT_DOUBLE_EQ(f.get_intensity(3), 548.9527);
    for (int k = 4; k < 9; ++k) {
        EXPECT_EQ(f.get_frequency(k), 0.0);
        EXPECT_EQ(f.get_intensity(k), 0.0);
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(f.get_normal_mode(k, c), 0.0);
    }
    // The middle mode of the first block: x, y and z of every atom apart.
    const double middle[9] = {0.03, 0.88, 0.04, 0.07, -0.33, 0.08, 0.11, -0.33, 0.12};
    for (int c = 0; c < 9; ++c)
        EXPECT_DOUBLE_EQ(f.get_normal_mode(1, c), middle[c]) << c;
    // Mode 3 stands alone in the second block, so its rows have one x, y, z triple where the first
    // block has three. Column 8 is the z of atom 2.
    EXPECT_DOUBLE_EQ(f.get_normal_mode(3, 8), -0.34);
    EXPECT_EQ(m.calls.count(Finfo::PANEL_VCD), 1u);
}

TEST(GaussLog, GhostCentresAndExtraModesAreDropped)
{
    QmModel m;
    m.read_log("hf_ghost.log", 1);
    ASSERT_EQ(m.atom().get_natom(), 2);
    const FreqData& f = m.freqdata;
    // Two real centres give 3 * 2 = 6 slots, so index 5 is the last one; the ghost centre must not
    // add three more.
    ASSERT_EQ(f.get_nvib(), 6);
    EXPECT_DOUBLE_EQ(f.get_frequency(5), 4100.0);
    EXPECT_DOUBLE_EQ(f.get_intensity(5), 6.0);
    // Rows follow the real centres: fluorine is atom 0, hydrogen atom 1.
    EXPECT_DOUBLE_EQ(f.get_normal_mode(0, 0), 0.11);
    EXPECT_DOUBLE_EQ(f.get_normal_mode(0, 5), 0.23);
    EXPECT_DOUBLE_EQ(f.get_normal_mode(5, 3), 0.47);
    EXPECT_DOUBLE_EQ(f.get_normal_mode(5, 5), 0.49);
}

TEST(GaussLog, StructureBesideAKeptOneGetsItsOwnDisplacements)
{
    QmModel m;
    m.atom().make_atom("C", 10.0, 0.0, 0.0);
    m.read_log("co2_vcd.log", 1);
    ASSERT_EQ(m.atom().get_natom(), 4);
    const FreqData& f = m.freqdata;
    ASSERT_EQ(f.get_nvib(), 12);
    EXPECT_DOUBLE_EQ(f.get_frequency(3), 2436.1088);
    // The kept atom has no displacement; the carbon dioxide atoms follow it.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(f.get_normal_mode(0, c), 0.0);
    EXPECT_DOUBLE_EQ(f.get_normal_mode(0, 3), 0.88);
    // The kept atom occupies columns 0 to 2 and moves the log's columns up by three: the -0.34
    // found at column 8 when this log is read alone is now at 8 + 3 = 11.
    EXPECT_DOUBLE_EQ(f.get_normal_mode(3, 11), -0.34);
}
