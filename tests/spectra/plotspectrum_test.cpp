/*
 * Checks the plotted IR, VCD, NMR and UV spectra, from the computed grid to the drawn, saved and
 * closed window. A test fills the freqdata of a Spectrum with modes, shifts or excitations, calls
 * make() with type 1 (IR), 2 (VCD), 3 (NMR) or 4 (UV), and reads the scaled grid through at().
 * Labels are checked by painting into a TextDevice, which keeps the strings instead of pixels. The
 * last two tests go through plotSpec_dialog, with file names queued in s.boxes where a file is
 * saved.
 */
#include "spectra/plotspec_dialog.h"
#include "spectra/plotspectrum.h"
#include "tests/spectra/vib_fixture.h"
#include "tests/support/note_capture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {
// A paint device that keeps the texts drawn on it.
class TextEngine : public QPaintEngine {
public:
    TextEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text()); }
    Type type() const override { return User; }
    QStringList texts;
};

// QPainter asks its device for size and resolution, so fixed values make the text layout
// independent of a screen. paintEngine() is const but hands out a writable pointer, hence the
// mutable engine.
class TextDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 1200;
        case PdmHeight: return 400;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        default: return 1;
        }
    }
    mutable TextEngine engine;
};

// The plot gets a pointer to freqdata, which belongs to the base and so is destroyed after the
// plot. Fill freqdata before make(), as the tests do.
struct Spectrum : VibModel {
    std::unique_ptr<PlotSpectrum> plot;
    void make(int type) { plot = std::make_unique<PlotSpectrum>(nullptr, &freqdata, type); }
    double at(int i) const { return plot->get_spectrum()[i]; }
};

QStringList texts_of(PlotSpectrum& plot)
{
    TextDevice device;
    QPainter painter(&device);
    plot.paint_window(&painter);
    // Painting has to end before the texts are read; the list is then copied out because the
    // device is local.
    painter.end();
    return device.engine.texts;
}
}  // namespace

TEST(PlotSpectrum, OneIrBandLeansTowardsHigherWavenumbers)
{
    Spectrum s;
    // 100.7 lands on grid point 100, so the wavenumber is cut to its whole part, not rounded. Four
    // points off the peak the band is near half height, 0.52 above and 0.48 below, which a
    // symmetric band would not give.
    s.set_modes({{100.7, 3.0}});
    s.make(1);
    ASSERT_EQ(s.plot->get_npoints(), 4000);
    EXPECT_EQ(s.at(100), 1.0);
    EXPECT_NEAR(s.at(104), 0.52, 0.005);
    EXPECT_NEAR(s.at(96), 0.48, 0.005);
    EXPECT_EQ(*std::max_element(s.plot->get_spectrum().begin(), s.plot->get_spectrum().end()), 1.0);
}

TEST(PlotSpectrum, TwoIrModesOnOnePointAdd)
{
    Spectrum one, two;
    one.set_modes({{100.5, 3.0}, {2000.0, 1.0}});
    // 100.2 and 100.9 both fall on point 100 and add to 1 + 2 = 3. The mode at 2000 is needed:
    // with a single peak, scaling to 1 would hide a lost strength.
    two.set_modes({{100.2, 1.0}, {100.9, 2.0}, {2000.0, 1.0}});
    one.make(1);
    two.make(1);
    EXPECT_EQ(one.plot->get_spectrum(), two.plot->get_spectrum());
}

TEST(PlotSpectrum, VcdKeepsItsSignsAndSpansOne)
{
    // Peaks near -1000 r and 3000 r: the broadened spectrum runs from about -1 to 3.
    Spectrum s;
    s.set_modes({{1000.0, 0.0, -1.0}, {3000.0, 0.0, 1.0}});
    s.make(2);
    const auto [lo, hi] = std::minmax_element(s.plot->get_spectrum().begin(), s.plot->get_spectrum().end());
    // The range 3 - (-1) = 4 is the divisor, giving -1/4 and 3/4. The ends are compared loosely
    // because the tail of one band shifts the peak of the other a little.
    EXPECT_NEAR(*lo, -0.25, 1e-3);
    EXPECT_NEAR(*hi, 0.75, 1e-3);
    EXPECT_NEAR(*hi - *lo, 1.0, 1e-12);
}

TEST(PlotSpectrum, NmrCountsNucleiPerWholePpm)
{
    Spectrum s;
    // 29.2 and 29.7 count into bin 29, 99.5 into bin 99. The counts 2 and 1 are divided by the
    // larger, giving 1.0 and 0.5. Bin 30 stays exactly 0, so shifts are not broadened.
    for (double v : {29.2, 29.7, 99.5})
        s.freqdata.set_nmr_shift(v);
    s.make(3);
    ASSERT_EQ(s.plot->get_npoints(), 200);
    EXPECT_EQ(s.at(29), 1.0);
    EXPECT_EQ(s.at(99), 0.5);
    EXPECT_EQ(s.at(30), 0.0);
}

TEST(PlotSpectrum, UvBandOfOneExcitationIsAGaussianInEnergy)
{
    Spectrum s;
    s.freqdata.set_uvFreq(400.0, 0.2);
    s.make(4);
    ASSERT_EQ(s.plot->get_npoints(), 500);
    // The grid starts at 300 nm, so index 100 is 400 nm. Ten nm down is a larger energy step than
    // ten nm up (1/390 - 1/400 exceeds 1/400 - 1/410), hence 0.53 against 0.56. The 7e-6 at 450 nm
    // rules out a Lorentzian, whose tail would still be some per cent.
    EXPECT_EQ(s.at(100), 1.0);
    EXPECT_NEAR(s.at(90), 0.53, 0.01);
    EXPECT_NEAR(s.at(110), 0.56, 0.01);
    EXPECT_NEAR(s.at(150), 7e-6, 1e-6);
}

TEST(PlotSpectrum, ZeroSpectraAreNotDivided)
{
    Spectrum s;
    // With zero intensity the largest value is 0, and 0 / 0 would give NaN, which fails the
    // comparison below.
    s.set_modes({{1000.0, 0.0}});
    s.make(1);
    for (double v : s.plot->get_spectrum())
        ASSERT_EQ(v, 0.0);
}

TEST(PlotSpectrum, LinesOffTheGridOrCorruptAreLeftOutWithALine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int type;
        std::vector<double> values;
    };
    // 4000.0 and 200.0 are the first values past the IR and NMR grids, which end at 3999 and 199.
    // NaN compares false with any bound and 1e30 fits no int, so both must be caught before they
    // become an index.
    for (const Case& c : {Case{1, {-5.0, 4000.0, 4200.0, nan, 1e30}}, Case{2, {-1.5, nan, 1e30}},
                          Case{3, {-1.5, 200.0, 250.0, nan, 1e30}}}) {
        NoteCapture out;
        Spectrum s;
        std::vector<Mode> modes;
        for (double v : c.values)
            modes.push_back({v, 1.0, 1.0});
        modes.push_back({150.0, 1.0, 1.0});
        s.set_modes(modes);
        for (double v : c.values) {
            if (c.type == 3)
                s.freqdata.set_nmr_shift(v);
        }
        s.freqdata.set_nmr_shift(150.0);
        s.make(c.type);
        // One line per value left out. In case 3 the modes hold the same bad values, yet only the
        // shifts may be reported.
        EXPECT_EQ(lines_of(out.text()).size(), c.values.size()) << c.type << out.text();
        // The good line at 150 is the only one left, so it must reach the full height.
        EXPECT_EQ(s.at(150), 1.0) << c.type;
        for (double v : s.plot->get_spectrum())
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(PlotSpectrum, CsvFilesHoldOneLinePerGridPoint)
{
    QTemporaryDir dir;
    struct Case {
        int type;
        std::size_t lines;
        std::string first;
        std::string last_start;
    };
    for (const Case& c : {Case{1, 4000, "    0.0000, ", " 3999.0000, "}, Case{2, 4000, "    0.0000, ", " 3999.0000, "},
                          Case{3, 200, "    0.0000, ", "  199.0000, "}, Case{4, 500, "  300.0000, ", "  799.0000, "}}) {
        Spectrum s;
        s.set_modes({{1000.0, 1.0, 1.0}});
        s.freqdata.set_nmr_shift(20.0);
        s.freqdata.set_uvFreq(300.0, 0.5);
        s.make(c.type);
        const std::string path = dir.filePath("s.csv").toStdString();
        s.plot->write_csv_file(path);
        const std::vector<std::string> lines = lines_of(read_file(path));
        ASSERT_EQ(lines.size(), c.lines) << c.type;
        // The first 12 characters are the grid value in ten columns, a comma and a blank. The last
        // grid value is start + points - 1, for UV 300 + 500 - 1 = 799.
        EXPECT_EQ(lines.front().substr(0, 12), c.first) << c.type;
        EXPECT_EQ(lines.back().substr(0, 12), c.last_start) << c.type;
        EXPECT_EQ(lines.front().size(), 22u) << lines.front();
    }
    Spectrum uv;
    uv.freqdata.set_uvFreq(300.0, 0.5);
    uv.make(4);
    const std::string path = dir.filePath("uv.csv").toStdString();
    uv.plot->write_csv_file(path);
    EXPECT_EQ(lines_of(read_file(path)).front(), "  300.0000,     1.0000");
}

TEST(PlotSpectrum, AxisLabelsFollowTheType)
{
    struct Case {
        int type;
        QStringList labels;
        bool yaxis;
    };
    for (const Case& c : {Case{1, {"IR Spectrum: ", "4000", "3000", "2000", "1000", "0"}, true},
                          Case{2, {"VCD Spectrum: ", "4000", "3000", "2000", "1000", "0"}, false},
                          Case{3, {"NMR Spectrum: ", "200", "150", "100", "50", "0"}, true},
                          Case{4, {"UV Spectrum: ", "300", "425", "550", "675", "800"}, true}}) {
        Spectrum s;
        s.make_water();
        s.set_modes({{1000.0, 1.0, 1.0}});
        s.freqdata.set_nmr_shift(20.0);
        s.freqdata.set_uvFreq(400.0, 0.5);
        s.make(c.type);
        s.plot->resize(1200, 400);
        // The widget is not shown, so Qt holds back its resize event; the extents are set by hand
        // to the size minus one, as a shown plot has them.
        s.plot->plot_xmax = 1199;
        s.plot->plot_ymax = 399;
        s.plot->plot_width = 1199;
        s.plot->plot_height = 399;
        const QStringList texts = texts_of(*s.plot);
        // Title, molecule name and five x labels make seven; the y labels follow from index 7. The
        // indices below depend on this drawing order.
        ASSERT_GE(texts.size(), 7) << c.type;
        EXPECT_EQ(texts[0], c.labels[0]) << c.type;
        EXPECT_EQ(texts[1], "water");
        // x labels: left end, right end, then the three inner ticks.
        QStringList x = texts.mid(2, 5);
        QStringList expected = {c.labels[1], c.labels[5], c.labels[2], c.labels[3], c.labels[4]};
        EXPECT_EQ(x, expected) << c.type;
        EXPECT_EQ(texts.contains("Relative Absorbance"), c.yaxis) << c.type;
        if (c.yaxis) {
            EXPECT_EQ(texts.mid(7, 11), QStringList({"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
        }
    }
}

TEST(PlotSpectrum, ThePngImageIsOnePixelSmallerThanThePlot)
{
    Spectrum s;
    s.set_modes({{1000.0, 1.0}});
    QTemporaryDir dir;
    const QString path = dir.filePath("ir.png");
    s.boxes.answer_file(path.toStdString());
    plotSpec_dialog dialog(nullptr, &s.freqdata, 1);
    // The dialog lives on the stack, so Qt must not delete it when it closes.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.resize(1300, 500);
    // Showing runs the layout, which gives the plot its real size before w and h are read.
    dialog.show();
    PlotSpectrum* plot = dialog.get_plot();
    const int w = plot->width(), h = plot->height();
    dialog.imageSpec();
    ASSERT_EQ(s.boxes.fileDialogs.size(), 1u);
    EXPECT_EQ(s.boxes.fileDialogs[0].title, "Save as PNG Image");
    EXPECT_EQ(s.boxes.fileDialogs[0].filter, "PNG file (*.png)");
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(w - 1, h - 1));
    EXPECT_EQ(plot->plot_xmax, w - 1);  // the screen extent is back
    EXPECT_EQ(plot->plot_ymax, h - 1);
    // The band hangs down from the zero level at a quarter of the height.
    int dark = 0;
    // The axis runs from 4000 on the left to 0, so the band at 1000 lies at (4000 - 1000) / 4000 =
    // 3/4 of the width.
    for (int y = 0; y < image.height(); ++y)
        dark += image.pixelColor(image.width() * 3 / 4, y).lightness() < 128;
    EXPECT_GT(dark, 2);

    const QString csv = dir.filePath("ir.csv");
    s.boxes.answer_file(csv.toStdString());
    dialog.writeCSV();
    EXPECT_EQ(lines_of(read_file(csv.toStdString())).size(), 4000u);
    // No answer is queued any more. The dialog is still recorded, which makes three: one for the
    // image and two for the CSV.
    dialog.writeCSV();  // cancelled: nothing happens
    EXPECT_EQ(s.boxes.fileDialogs.size(), 3u);
}

TEST(PlotSpectrum, ClosedDialogsAreDeleted)
{
    Spectrum s;
    s.set_modes({{1000.0, 1.0}});
    QPointer<plotSpec_dialog> closed = new plotSpec_dialog(nullptr, &s.freqdata, 1);
    QPointer<plotSpec_dialog> finished = new plotSpec_dialog(nullptr, &s.freqdata, 1);
    closed->show();
    finished->show();
    closed->close();
    finished->finish();
    // Deferred deletes wait for the event loop, which does not run here, so they are delivered by
    // hand. The QPointers turn null once their dialogs are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(finished.isNull());
}
