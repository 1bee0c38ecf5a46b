/*
 * Checks the IR and VCD spectra of a conformer set, and the text files written from them, against
 * results worked out separately here. closed_form sums the same sticks that are placed on the set,
 * and prn_text turns the expected columns into the exact text a file must hold. The scaling, range
 * and naming tests take single steps of that path with inputs at their limits, and the last test
 * starts the export from the panel. Recorder and capture objects must exist before the call they
 * observe.
 */
#include "spectra/conformer_spectra.h"
#include "spectra/dlggausscontrol.h"
#include "tests/spectra/conformer_set_fixture.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// Gas constant times 300 K in kcal/mol, about 0.5964, so a conformer 1 kcal/mol above the lowest
// weighs exp(-1 / 0.5964), about 0.187.
const double RT = 300.0 * 0.001988;

std::string read_file(const std::string& name)
{
    std::ifstream in(name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& name)
{
    return std::ifstream(name).good();
}

// The spectrum written out from its definition: every stick on its point,
// the full double sum, the whole-number divisor.
std::vector<double> closed_form(const std::vector<Stick>& sticks, double weight, bool vcd)
{
    const int G = 4000;
    std::vector<double> s(G, 0.0), out(G, 0.0);
    // The cast drops the fraction, so 1000.7 and 1000.2 share point 1000: conf0 puts 100 + 50 =
    // 150 there for IR and 20 - 35 = -15 for VCD. Frequencies must be at least 0 and below 4000,
    // because the cast value indexes s directly.
    for (const Stick& st : sticks)
        s[static_cast<int>(st.frequency)] += weight * (vcd ? st.rot : st.ir);
    const double b = (6.02214199e23 * 78.9568350282722) / ((3000.0 * 6.62606876e-34) * 2.99792458e10) * 1e-47;
    for (int k = 0; k < G; ++k) {
        double sum = 0.0;
        // Spreads each stick as a Lorentzian of half width 4: 4 / (d * d + 16) is 0.25 on the
        // stick and 0.125 four points away. The factor k makes a stick at 3000 peak three times as
        // high as an equal one at 1000.
        for (int j = 0; j < G; ++j)
            sum += (k * s[j] * 4.0) / (static_cast<double>((k - j) * (k - j)) + 16.0);
        out[k] = (vcd ? 4 * b : b) * sum;
    }
    // The integers keep whole parts only, truncated towards zero: 8.3 gives p = 8 and -15.7 gives
    // q = -15, so VCD is divided by 23. Values between -1 and 1 leave both at 0, and then nothing
    // is divided.
    int p = 0, q = 0;
    for (double v : out) {
        if (v > p)
            p = static_cast<int>(v);
        if (v < q)
            q = static_cast<int>(v);
    }
    const int d = vcd ? p - q : p;
    if (d > 0)
        for (double& v : out)
            v /= d;
    return out;
}

// Writes one line per grid point: its number counted from 1 in six places, then each column in
// percent, ten places wide. A scaled value of 1.0 appears as 100.0000.
std::string prn_text(const std::vector<std::vector<double>>& columns)
{
    std::string text;
    char line[256];
    for (int k = 0; k < 4000; ++k) {
        std::snprintf(line, sizeof line, "%6d", k + 1);
        text += line;
        for (const auto& c : columns) {
            std::snprintf(line, sizeof line, "%10.4f", c[k] * 100.0);
            text += line;
        }
        text += "\n";
    }
    return text;
}

// Four atoms have 3 * 4 - 6 = 6 modes, numbered 0 to 5. Modes 2 to 4 are free in conf0, so the
// off-grid test can fill them without replacing a stick.
const std::vector<Stick> conf0 = {{0, 1000.7, 100.0, 20.0}, {1, 1000.2, 50.0, -35.0}, {5, 2950.0, 30.0, 5.0}};
const std::vector<Stick> conf1 = {{0, 12.9, 1.0, 0.5}, {2, 1600.0, 80.0, -10.0}, {5, 3999.9, 2.0, 1.0}};

// Two conformers of four atoms, the second 1 kcal/mol above the first.
struct TwoConformers : ConformerSet {
    TwoConformers()
    {
        make({"C", "O", "H", "H"}, 2);
        set.set_qm_energy(0, -100.0);
        set.set_qm_energy(1, -100.0 + 1.0 / 627.5095);
        sticks(0, conf0);
        sticks(1, conf1);
    }
};
}  // namespace

TEST(ConformerSpectra, BoltzmannWeights)
{
    EXPECT_DOUBLE_EQ(boltzmann_weight(-40.5, -40.5), 1.0);
    EXPECT_NEAR(boltzmann_weight(-40.5 + 1.0 / 627.5095, -40.5), std::exp(-1.0 / RT), 1e-12);
    EXPECT_NEAR(boltzmann_weight(-40.5 + 1.0 / 627.5095, -40.5), 0.187, 5e-4);
}

TEST(ConformerSpectra, PrnFilesHoldTheClosedFormSums)
{
    TwoConformers f;
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/run";
    write_prn_files(f.set, base);
    const double w1 = std::exp(-1.0 / RT);
    const auto ir0 = closed_form(conf0, 1.0, false), vcd0 = closed_form(conf0, 1.0, true);
    // The weight multiplies the sticks before the scaling, so the divisor comes from the weighted
    // peak.
    const auto ir1 = closed_form(conf1, w1, false), vcd1 = closed_form(conf1, w1, true);
    EXPECT_EQ(read_file(base + "_c0.prn"), prn_text({ir0, vcd0}));
    EXPECT_EQ(read_file(base + "_c1.prn"), prn_text({ir1, vcd1}));
    std::vector<double> ir_sum(4000), vcd_sum(4000);
    // The averages add the spectra already scaled per conformer; the sum is neither scaled again
    // nor divided by the total weight.
    for (int k = 0; k < 4000; ++k) {
        ir_sum[k] = ir0[k] + ir1[k];
        vcd_sum[k] = vcd0[k] + vcd1[k];
    }
    EXPECT_EQ(read_file(base + "_ir_ave.prn"), prn_text({ir_sum}));
    EXPECT_EQ(read_file(base + "_vcd_ave.prn"), prn_text({vcd_sum}));
    EXPECT_FALSE(exists(base + "_c2.prn"));
}

TEST(ConformerSpectra, WholeNumberScaling)
{
    ConformerSet f;
    f.make({"O", "H", "H"}, 1);
    std::vector<double> unit(4000, 0.0);
    // Measures the peak of a unit stick, so that a stick of c.peak / raw has an unscaled peak of
    // c.peak. For 19.5 the scaled peak is then 19.5 / 19, about 1.026.
    unit[1000] = 1.0;
    broaden_sticks(unit, ir_band_scale());
    const double raw = *std::max_element(unit.begin(), unit.end());
    struct Case {
        double peak;
        double divisor;
    };
    for (const Case& c : {Case{19.5, 19.0}, Case{0.7, 1.0}, Case{1.0, 1.0}, Case{2.0, 2.0}}) {
        f.sticks(0, {{0, 1000.0, c.peak / raw, 0.0}});
        std::vector<double> s(4000, 5.0);
        conformer_ir_spectrum(f.set, 0, s);
        EXPECT_NEAR(*std::max_element(s.begin(), s.end()), c.peak / c.divisor, 1e-9) << c.peak;
    }
    // VCD: a span from -15.7 to 8.3 is divided by 23, one within (-0.8, 0.6) is not.
    ConformerSet g;
    g.make({"C", "O", "H", "H"}, 1);
    std::vector<double> far(4000, 0.0);
    far[1000] = 1.0;
    broaden_sticks(far, 4 * ir_band_scale());
    const double rawv = far[1000];
    g.sticks(0, {{0, 1000.0, 0.0, 8.3 / rawv}, {1, 3000.0, 0.0, -15.7 / (rawv * 3.0)}});
    std::vector<double> v(4000);
    conformer_vcd_spectrum(g.set, 0, v);
    const double hi = *std::max_element(v.begin(), v.end()), lo = *std::min_element(v.begin(), v.end());
    EXPECT_EQ(static_cast<int>(hi * 23.0), 8);
    EXPECT_EQ(static_cast<int>(lo * 23.0), -15);
    g.sticks(0, {{0, 1000.0, 0.0, 0.6 / rawv}, {1, 3000.0, 0.0, -0.8 / (rawv * 3.0)}});
    conformer_vcd_spectrum(g.set, 0, v);
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 0.6, 0.01);
}

TEST(ConformerSpectra, IndicesOutsideTheSetPlaceNothing)
{
    TwoConformers f;
    std::vector<double> ir(4000, 7.0), vcd(4000, 7.0);
    // Index 2 is the first past the two conformers. The functions differ here: the IR buffer is
    // cleared, while the VCD buffer keeps what it held, so a caller who reuses it still sees the
    // old values.
    for (int i : {2, 3, -1}) {
        conformer_ir_spectrum(f.set, i, ir);
        EXPECT_EQ(*std::max_element(ir.begin(), ir.end()), 0.0) << i;
        conformer_vcd_spectrum(f.set, i, vcd);
        EXPECT_EQ(vcd, std::vector<double>(4000, 7.0)) << i;
    }
}

TEST(ConformerSpectra, SticksOffTheGridAreDroppedWithOneLine)
{
    TwoConformers f;
    // 4000.0 is one past the last point, 3999. The large intensities would swamp the spectrum if
    // either stick were placed.
    f.sticks(0, {{3, -50.0, 1000.0, 1000.0}, {4, 4000.0, 1000.0, 1000.0}});
    // Ordered comparisons with NaN are false, so checks for too low or too high alone would let it
    // through; it must count as the third dropped line.
    f.set.set_conformer_frequency(0, 2, std::nan(""));
    f.set.set_conformer_ir_intensity(0, 2, 1e6);
    std::vector<double> ir(4000);
    NoteCapture out;
    conformer_ir_spectrum(f.set, 0, ir);
    const std::string text = out.text();
    EXPECT_NE(text.find("IR spectrum of conformer 0: 3 lines lie off the grid"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    // Without them the spectrum is that of the sticks on the grid.
    std::vector<Stick> on = conf0;
    const auto expect = closed_form(on, 1.0, false);
    for (int k = 0; k < 4000; k += 97)
        EXPECT_DOUBLE_EQ(ir[k], expect[k]) << k;
}

TEST(ConformerSpectra, PrnNames)
{
    struct Case {
        const char* chosen;
        const char* stem;
        const char* suffix;
    };
    // The suffix starts at the first dot after the last slash: a.b.prn splits into a and .b.prn,
    // while the dot in the folder a.b is passed over. A name without a dot gets .prn.
    for (const Case& c : {Case{"/data/run", "/data/run", ".prn"}, Case{"/data/spec.txt", "/data/spec", ".txt"},
                          Case{"/data/a.b.prn", "/data/a", ".b.prn"},
                          Case{"/home/a.b/run.prn", "/home/a.b/run", ".prn"}, Case{"/home/a.b/run", "/home/a.b/run", ".prn"}}) {
        const PrnNames n = prn_names(c.chosen);
        EXPECT_EQ(n.stem, c.stem) << c.chosen;
        EXPECT_EQ(n.suffix, c.suffix) << c.chosen;
    }
    TwoConformers f;
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("a.b"));
    // The chosen suffix goes to the conformer files only; the averages end in .prn whatever was
    // chosen.
    write_prn_files(f.set, d + "/spec.txt");
    write_prn_files(f.set, d + "/a.b/run.prn");
    write_prn_files(f.set, d + "/x.y.prn");
    for (const char* name : {"/spec_c0.txt", "/spec_c1.txt", "/spec_ir_ave.prn", "/spec_vcd_ave.prn", "/a.b/run_c0.prn",
                             "/a.b/run_ir_ave.prn", "/x_c1.y.prn", "/x_vcd_ave.prn"})
        EXPECT_TRUE(exists(d + name)) << name;
}

TEST(ConformerSpectra, SmallMoleculesAndEmptySetsGiveZeros)
{
    const std::string zero_line = "     1    0.0000    0.0000\n";
    // 3N - 6 gives -3 for one atom and 0 for two, so there is no mode to draw and the stick set
    // below must not show.
    for (const std::vector<std::string>& atoms : {std::vector<std::string>{"H"}, std::vector<std::string>{"H", "Cl"}}) {
        ConformerSet f;
        f.make(atoms, 2);
        f.sticks(0, {{0, 1000.0, 50.0, 50.0}});
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString() + "/m";
        write_prn_files(f.set, base);
        const std::string c0 = read_file(base + "_c0.prn");
        EXPECT_EQ(c0.substr(0, zero_line.size()), zero_line);
        const std::vector<double> zeros(4000, 0.0);
        EXPECT_EQ(c0, prn_text({zeros, zeros}));
        EXPECT_EQ(read_file(base + "_ir_ave.prn"), prn_text({std::vector<double>(4000, 0.0)}));
    }
    ConformerSet empty;
    // Without conformers no conformer file appears, yet both averages are still written, full of
    // zeros.
    empty.make({"C", "O", "H", "H"}, 0);
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/e";
    write_prn_files(empty.set, base);
    EXPECT_FALSE(exists(base + "_c0.prn"));
    EXPECT_EQ(read_file(base + "_ir_ave.prn"), prn_text({std::vector<double>(4000, 0.0)}));
    EXPECT_EQ(read_file(base + "_vcd_ave.prn"), prn_text({std::vector<double>(4000, 0.0)}));
}

TEST(ConformerSpectra, MakePrnAsksThroughTheSeamOrReportsMissingData)
{
    TwoConformers f;
    QTemporaryDir dir;
    dlgGaussControl panel(nullptr, &f.set);
    {
        MessageRecorder rec;
        rec.answer_file(dir.path().toStdString() + "/run.prn");
        panel.makePRN();
        ASSERT_EQ(rec.fileDialogs.size(), 1u);
        EXPECT_EQ(rec.fileDialogs[0].title, "Save PRN files");
        EXPECT_EQ(rec.fileDialogs[0].filter, "VCD PRN File (*.prn)");
        EXPECT_TRUE(exists(dir.path().toStdString() + "/run_c1.prn"));
    }
    ConformerSet bare;
    // Two conformers without atoms count as missing data: one line of output, and neither a file
    // dialog nor a message box.
    bare.make({}, 2);
    dlgGaussControl bare_panel(nullptr, &bare.set);
    MessageRecorder rec;
    NoteCapture out;
    bare_panel.makePRN();
    EXPECT_EQ(out.text(), "could not find ir and vcd data\n");
    EXPECT_TRUE(rec.fileDialogs.empty());
    EXPECT_TRUE(rec.messages.empty());
}
