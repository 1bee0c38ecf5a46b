/*
 * Checks the scene text that the view writes and the pictures it saves or grabs. The scene tests
 * build an AsyScene, which sets up a model and an unshown GLWidget over it, add queries where
 * needed, and then either compare the written file with a stored one or count pieces of its text.
 * The picture tests draw through a ViewHarness instead and look at pixels, file bytes and return
 * values. In both groups a MessageRecorder catches the error messages of writes that must fail.
 */
#include "model/atom.h"
#include "tests/support/message_recorder.h"
#include "tests/view/view_harness.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

enum Style { STICKS, BALL_AND_STICK, CPK };

// An unshown view of a molecule, and the scene it writes.
struct AsyScene {
    explicit AsyScene(const std::vector<ModelAtom>& atoms, const std::vector<ModelBond>& bonds, Style style,
                      int labelStyle = 0)
        : model(build_model(atoms, bonds))
    {
        // Bonds and molecule numbers are set up before the view exists, because the tests colour
        // by molecule and hide a molecule by its number.
        model->atom.generate_bonds();
        model->atom.find_all_molecules();
        view = std::make_unique<GLWidget>(nullptr, &model->atom, &model->parameters, &fixed, nullptr,
                                          &model->forcefield);
        // One style is turned on and the others are turned off explicitly, so the result does not
        // depend on the styles a new view starts with.
        view->set_stickStyle(style == STICKS);
        view->set_bsStyle(style == BALL_AND_STICK);
        view->set_cpkStyle(style == CPK);
        view->set_tubeStyle(false);
        view->set_labelStyle(labelStyle);
    }
    // Atoms fill the open query from place 0 in the order given, and place_query then closes it at
    // the label's position. Calling this again therefore starts the next query.
    void query(std::initializer_list<int> atoms, const Eigen::Vector3d& label)
    {
        int place = 0;
        for (int a : atoms)
            view->set_query_atom(place++, a);
        view->place_query(label);
    }
    // Writes to the same name in the temporary folder on every call, so the returned text belongs
    // to the view's state at that moment.
    std::string written()
    {
        const QString path = folder.filePath("scene.asy");
        view->write_asy_file(path.toStdString());
        return file_contents(path);
    }

    // Members are destroyed in reverse order, so the view goes first, while the model and the
    // restraints whose addresses it was given still exist. The recorder is made first and outlives
    // them all. Keep the view last when adding members.
    MessageRecorder recorder;
    QTemporaryDir folder;
    std::unique_ptr<TestModel> model;
    Fixed fixed;
    std::unique_ptr<GLWidget> view;
};

// A file that cannot be opened is a non-fatal failure that names the file. The function then
// returns an empty string, so the comparison in the caller normally fails too.
std::string golden(const std::string& name)
{
    QFile file(QString(QUARVEX_SOURCE_DIR) + "/tests/data/asy/" + QString::fromStdString(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

int count(const std::string& text, const std::string& piece)
{
    // The search resumes one character after the start of a match, so overlapping matches count:
    // "aa" is found twice in "aaa".
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Eleven hydrogen molecules side by side about the origin: molecule numbers 0 to 10.
std::vector<ModelAtom> hydrogens()
{
    std::vector<ModelAtom> atoms;
    // Molecule k owns atoms 2k and 2k + 1, with x running from -15 for k = 0 to 15 for k = 10. The
    // two atoms lie 0.74 apart along y.
    for (int k = 0; k <= 10; ++k) {
        atoms.push_back({"H", 3.0 * (k - 5), -0.37, 0});
        atoms.push_back({"H", 3.0 * (k - 5), 0.37, 0});
    }
    return atoms;
}
std::vector<ModelBond> hydrogen_bonds()
{
    std::vector<ModelBond> bonds;
    // Relies on the atom order of hydrogens(): k = 3 bonds atoms 6 and 7.
    for (int k = 0; k <= 10; ++k)
        bonds.push_back({2 * k, 2 * k + 1, 1});
    return bonds;
}

struct GoldenCase {
    const char* file;
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    Style style;
    int labelStyle;
};

// Compares whole files, so any change in number format or line order shows up here. Label style 12
// in the last case colours by molecule; eleven molecules take the numbers into two digits.
TEST(AsymptoteScene, MatchesTheGoldenFiles)
{
    const std::vector<GoldenCase> cases{
        {"methane_sticks.asy", methane_atoms(), methane_bonds(), STICKS, 0},
        {"methane_ball_and_stick.asy", methane_atoms(), methane_bonds(), BALL_AND_STICK, 0},
        {"methane_cpk.asy", methane_atoms(), methane_bonds(), CPK, 0},
        {"formaldehyde_flat.asy", formaldehyde_atoms(), formaldehyde_bonds(), STICKS, 0},
        {"hydrogens_by_molecule.asy", hydrogens(), hydrogen_bonds(), STICKS, 12},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.file);
        AsyScene scene(c.atoms, c.bonds, c.style, c.labelStyle);
        EXPECT_EQ(scene.written(), golden(c.file));
    }
}

TEST(AsymptoteScene, MethaneInSticksHasNoSpheresAndNoQueryPen)
{
    AsyScene scene(methane_atoms(), methane_bonds(), STICKS);
    const std::string text = scene.written();
    EXPECT_EQ(count(text, "draw(shift("), 0);
    EXPECT_EQ(count(text, "queryPen"), 0);
    // Methane has four C-H bonds. A bond between different elements is drawn in two parts, one in
    // the pen of each end, which gives four carbon and four hydrogen lines.
    EXPECT_EQ(count(text, "CPen+linewidth(4)"), 4);
    EXPECT_EQ(count(text, "HPen+linewidth(4)"), 4);
}

TEST(AsymptoteScene, QueriesGiveTheirOwnLabels)
{
    AsyScene scene(methane_atoms(), methane_bonds(), STICKS);
    scene.query({0, 1}, {0.5, 1.0, 0.2});
    scene.query({1, 2}, {0.3, -0.8, 0.5});
    scene.query({0}, {-0.7, 0.4, -0.3});
    EXPECT_EQ(scene.written(), golden("methane_queries.asy"));
}

// One label has x = 0.005 and the other y = -0.009, both close to zero, and neither is written.
// The query pen is still defined once, because the queries themselves exist.
TEST(AsymptoteScene, QueryNearAnAxisIsNotWritten)
{
    AsyScene scene(methane_atoms(), methane_bonds(), STICKS);
    scene.query({0, 1}, {0.005, 1.0, 0.2});
    scene.query({0, 2}, {1.0, -0.009, 0.2});
    const std::string text = scene.written();
    EXPECT_EQ(count(text, "pen queryPen=rgb(1.0,0.0,1.0);"), 1);
    EXPECT_EQ(count(text, "label("), 0);
}

TEST(AsymptoteScene, FullQueryTableWritesItsFiftyEntries)
{
    AsyScene scene(methane_atoms(), methane_bonds(), STICKS);
    // The partner 1 + k % 4 goes round the four hydrogens. The label's x starts at 0.5 and grows,
    // which keeps it clear of the axis, where a label would be dropped and the counts would fall
    // short.
    for (int k = 0; k < GLWidget::MAXQUERY; ++k)
        scene.query({0, 1 + k % 4}, {0.5 + k, 1.0, 0.2});
    ASSERT_EQ(scene.view->get_nquery(), GLWidget::MAXQUERY);
    const std::string text = scene.written();
    EXPECT_EQ(count(text, "pen p=queryPen;"), GLWidget::MAXQUERY);
    EXPECT_EQ(count(text, "label("), GLWidget::MAXQUERY);
}

TEST(AsymptoteScene, MoleculeColoursLeaveTheSpheresTheirElementPens)
{
    AsyScene scene(hydrogens(), hydrogen_bonds(), BALL_AND_STICK, 12);
    const std::string text = scene.written();
    // All 22 atoms keep the hydrogen pen on their spheres, while the bonds take the molecule pens.
    // The plus sign after Sub1Pen keeps a name such as Sub10Pen from matching.
    EXPECT_EQ(count(text, "*HSphere,HPen);"), 22);
    EXPECT_EQ(count(text, "Sub1Pen+linewidth(12)"), 2);
    EXPECT_EQ(count(text, "pen Sub"), 10);
}

TEST(AsymptoteScene, BondOrdersGiveTheirLines)
{
    // Order 9 is a coordination bond; it and orders past three draw one line.
    for (int order : {1, 2, 3, 4, 9}) {
        SCOPED_TRACE(order);
        AsyScene scene({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}}, {{0, 1, order}}, STICKS);
        const std::string text = scene.written();
        // Both ends are carbon, so a line is not split into two parts and the count equals the
        // number of parallel lines.
        const int lines = order == 2 ? 2 : order == 3 ? 3 : 1;
        EXPECT_EQ(count(text, "CPen+linewidth(4)"), lines);
        if (order == 3) {
            // The second carbon at x = 1.5 is written as 150, so coordinates are scaled by 100.
            // One of the three lines runs 9 units to the side of the axis.
            EXPECT_NE(text.find("draw((0,-9,0) -- (150,-9,0),CPen"), std::string::npos);
        }
    }
}

TEST(AsymptoteScene, LonePairsAndHiddenMoleculesAreLeftOut)
{
    AsyScene scene({{"C", 0, 0, 0}, {"O", 1.2, 0, 0}, {"LP", 1.6, 0.4, 0, 20}, {"N", 5, 0, 0}, {"N", 6.1, 0, 0}},
                   {{0, 1, 1}, {1, 2, 1}, {3, 4, 3}}, BALL_AND_STICK);
    // Atom 3 is the first nitrogen, so this hides the N-N molecule and leaves the one with carbon,
    // oxygen and the lone pair.
    scene.model->atom.set_molecule_visible(scene.model->atom.get_molecule(3), false);
    const std::string text = scene.written();
    EXPECT_EQ(count(text, "surface "), 3);
    EXPECT_EQ(count(text, "draw(shift("), 4);
    EXPECT_EQ(count(text, "NPen+linewidth"), 0);
    // Oxygen has two bonds, but only the one to carbon is drawn. A line to the lone pair would
    // raise this count to 2.
    EXPECT_EQ(count(text, "OPen+linewidth(12)"), 1);
}

TEST(AsymptoteScene, FileThatCannotBeOpenedIsReported)
{
    AsyScene scene(methane_atoms(), methane_bonds(), STICKS);
    // The folder "missing" does not exist and the writer does not create it, so opening the file
    // must fail.
    const std::string path = scene.folder.filePath("missing/scene.asy").toStdString();
    scene.view->write_asy_file(path);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_TRUE(scene.recorder.saw_text("error writing file: "));
}

// Pictures of a shown view.
TEST(ViewPicture, FormatFollowsTheChosenFormatNotTheName)
{
    ViewHarness h(methane_atoms(), methane_bonds(), 320, 240);
    MessageRecorder recorder;
    QTemporaryDir folder;
    const QString png = folder.filePath("picture.jpg");
    // The name ends in jpg but PNG is asked for. The signature in the first eight bytes shows
    // which of the two decided.
    ASSERT_TRUE(h.view->save_picture(png.toStdString(), "PNG"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    for (const char* format : {"JPG", "TIFF"}) {
        SCOPED_TRACE(format);
        const QString path = folder.filePath(QString("picture.") + format);
        const bool saved = h.view->save_picture(path.toStdString(), format);
        // Qt lists its formats in lower case, hence the conversion before the lookup. Which branch
        // runs depends on the plugins installed.
        if (!QImageWriter::supportedImageFormats().contains(QByteArray(format).toLower())) {
            // Without the image plugin the failure is reported, not hidden.
            EXPECT_FALSE(saved);
            EXPECT_TRUE(recorder.saw_text("error writing file: " + path.toStdString()));
            continue;
        }
        ASSERT_TRUE(saved);
        const QImage back(path);
        EXPECT_EQ(back.size(), QSize(320, 240));
    }
}

TEST(ViewPicture, PictureAfterARegionSelectionShowsTheFrame)
{
    ViewHarness h(methane_atoms(), methane_bonds(), 320, 240);
    const QColor back(40, 120, 200);
    h.view->restore_background(back);
    h.frame();
    std::vector<int> found;
    // The selection covers the whole 320 by 240 view, from pixel 0 to 319 and 0 to 239, so it
    // touches every pixel checked below.
    ASSERT_TRUE(h.view->select_region(0, 0, 319, 239, found));
    const QImage picture = h.view->grab_frame();
    ASSERT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(QColor(picture.pixel(2, 2)), back);
    const QPoint c = h.pixel_of({0, 0, 0});
    const std::array<unsigned char, 3> code = GLWidget::code_color(0);
    // Atom 0 sits at this pixel. Its code colour here would mean that the picture shows the
    // selection's drawing and not the normal frame.
    EXPECT_NE(QColor(picture.pixel(c)), QColor(code[0], code[1], code[2]));
}

TEST(ViewPicture, PictureIsDrawnFreshNotLeftFromTheLastSwap)
{
    ViewHarness h(methane_atoms(), methane_bonds(), 320, 240);
    h.view->restore_background(QColor(200, 30, 30));
    // Puts a red frame on the screen. The new background below is set without another repaint, so
    // a picture copied from the presented frame would still be red.
    h.view->repaint();
    // Changed since the frame on screen was drawn and presented.
    const QColor now(30, 200, 60);
    h.view->restore_background(now);
    const QImage picture = h.view->grab_frame();
    ASSERT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(QColor(picture.pixel(2, 2)), now);
    EXPECT_EQ(QColor(picture.pixel(317, 237)), now);
}

TEST(ViewPicture, UnwritablePathGivesAMessageAndNoFile)
{
    ViewHarness h(methane_atoms(), methane_bonds(), 320, 240);
    MessageRecorder recorder;
    QTemporaryDir folder;
    const QString path = folder.filePath("missing/picture.png");
    // A failed save has three effects to check: the false result, no file, and a message that
    // carries the full path.
    EXPECT_FALSE(h.view->save_picture(path.toStdString(), "PNG"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(recorder.saw_text("error writing file: " + path.toStdString()));
}

}  // namespace
