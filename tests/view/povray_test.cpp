/*
 * Drives the POV-Ray export dialog through its widgets and checks the colour and finish tables,
 * the scene text it writes and, where povray is installed, that scenes render. A PovScene goes
 * from model to view to dialog; a test then changes the dialog by a slot, a button or a field and
 * reads the outcome from the fields, the list rows or the written text. The pickers are modal, so
 * the handler that answers one has to be queued before the click that opens it. Golden files pin
 * the text, and the render test shows that POV-Ray accepts them.
 */
#include "model/atom.h"
#include "tests/support/message_recorder.h"
#include "tests/support/modal.h"
#include "tests/view/view_harness.h"
#include "view/camera.h"
#include "view/dlglistcolors.h"
#include "view/dlglistfinish.h"
#include "view/dlgpovray.h"
#include "view/povtables.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// The label style that colours by molecule. A dialog built under it lists the molecules ahead of
// the elements, and its scenes use numbered textures such as Texture_1.
constexpr int MOLECULE_COLOR = 12;

// A molecule, an unshown view of it at the identity camera, and the dialog
// built for the view's label style.
struct PovScene {
    explicit PovScene(const std::vector<ModelAtom>& atoms, const std::vector<ModelBond>& bonds = {},
                      int labelStyle = 0)
        : model(build_model(atoms, bonds))
    {
        // The molecules have to be found, and the label style set on the view, before the dialog
        // is made: the dialog fills its lists when it is built and does not follow a later change
        // of style.
        model->atom.generate_bonds();
        model->atom.find_all_molecules();
        view = std::make_unique<GLWidget>(nullptr, &model->atom, &model->parameters, &fixed, nullptr,
                                          &model->forcefield);
        view->set_labelStyle(labelStyle);
        dialog = std::make_unique<dlgPovRay>(nullptr, &model->atom, view.get(), "scene.pov");
    }
    std::string written()
    {
        // The path is the same on every call, so a second call replaces the first scene and the
        // returned text is that of the latest write.
        const QString path = folder.filePath("scene.pov");
        dialog->write_pov(path.toStdString());
        return file_contents(path);
    }
    // Gives the rows exactly as displayed, blanks included. Some colour names end in a blank of
    // their own, so "Gray60 " followed by the two separating blanks shows as "H  Gray60   Plastic"
    // with three.
    QStringList rows() const
    {
        QStringList r;
        const QAbstractItemModel* m = dialog->list_view->model();
        for (int k = 0; k < m->rowCount(); ++k)
            r << m->index(k, 0).data().toString();
        return r;
    }
    // Makes the row current, which is what the colour and finish buttons act on; without it they
    // only report that an item must be selected.
    void select_row(int row)
    {
        dialog->list_view->setCurrentIndex(dialog->list_view->model()->index(row, 0));
    }

    // The order of these members matters, because they are destroyed from the last to the first.
    // The dialog holds on to the view and the model's atoms, and the view was given the model and
    // `fixed`, so each has to be declared after what it uses. The recorder comes first and so
    // outlives them all.
    MessageRecorder recorder;
    QTemporaryDir folder;
    std::unique_ptr<TestModel> model;
    Fixed fixed;
    std::unique_ptr<GLWidget> view;
    std::unique_ptr<dlgPovRay> dialog;
};

std::string golden(const std::string& name)
{
    // Opened without the Text flag, so line ends are compared as they are stored. A file that
    // cannot be opened fails the expectation by name and yields an empty text, and the calling
    // test goes on.
    QFile file(QString(QUARVEX_SOURCE_DIR) + "/tests/data/povray/" + QString::fromStdString(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// Methane and a water molecule 10 angstrom away: two molecules.
std::vector<ModelAtom> methane_and_water()
{
    std::vector<ModelAtom> atoms = methane_atoms();
    atoms.push_back({"O", 10, 0, 0});
    atoms.push_back({"H", 10.8, 0.6, 0});
    atoms.push_back({"H", 9.2, 0.6, 0});
    return atoms;
}

std::vector<ModelBond> methane_and_water_bonds()
{
    // The indices rely on the atom order of methane_and_water: methane takes 0 to 4, so the oxygen
    // is 5 and its hydrogens are 6 and 7.
    std::vector<ModelBond> bonds = methane_bonds();
    bonds.push_back({5, 6, 1});
    bonds.push_back({5, 7, 1});
    return bonds;
}

// Picks row `row` in the picker that the next slot opens and accepts it;
// a row of -1 accepts with no row current.
void pick(int row)
{
    // Only queues the handler, so it must come before the click: the click does not return until
    // the picker closes. The cast to dlgListNames serves the colour, finish and background pickers
    // alike. The row number is also the index into the colour or finish table.
    when_modal([row](QWidget* modal) {
        auto* picker = qobject_cast<dlgListNames*>(modal);
        ASSERT_NE(picker, nullptr);
        picker->list_widget->setCurrentRow(row);
        picker->accept_button->click();
    });
}

bool has_povray()
{
    return !QStandardPaths::findExecutable("povray").isEmpty();
}

// Renders the scene with POV-Ray in a folder of its own; an empty text when
// it rendered a picture, else what went wrong.
std::string render(const std::string& scene)
{
    // A new folder for each render means that a picture left by an earlier scene can't pass for
    // this one's.
    QTemporaryDir folder;
    const QString input = folder.filePath("scene.pov");
    const QString output = folder.filePath("scene.png");
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(scene.data(), scene.size()) != qint64(scene.size()))
        return "cannot write the scene";
    // Closing flushes the buffered text to disk before the other process reads it.
    file.close();
    QProcess povray;
    povray.setWorkingDirectory(folder.path());
    // -D turns the preview display off, so no window is needed; the picture is 160 by 120 pixels.
    povray.start("povray", {"-D", "+W160", "+H120", "+I" + input, "+O" + output});
    // Also false when the process could not be started, so this one check covers both that and a
    // render that takes longer than two minutes.
    if (!povray.waitForFinished(120000))
        return "povray did not finish";
    const QString log = QString::fromLocal8Bit(povray.readAllStandardError());
    if (povray.exitStatus() != QProcess::NormalExit || povray.exitCode() != 0)
        return "povray failed: " + log.right(600).toStdString();
    // A normal exit is not enough: the picture must exist and load, since QImage is null for an
    // absent or unreadable file.
    if (QImage(output).isNull())
        return "no picture: " + log.right(600).toStdString();
    return "";
}

// One scene with a golden file. The label style is applied before the dialog is built, while
// `choose` runs on the finished dialog just before the scene is written; an empty `choose`
// therefore writes the default ball style.
struct GoldenCase {
    const char* file;
    std::vector<ModelAtom> atoms;
    int labelStyle;
    std::function<void(dlgPovRay&)> choose;
};

std::vector<GoldenCase> golden_cases()
{
    return {
        {"methane_ball.pov", methane_atoms(), 0, [](dlgPovRay&) {}},
        {"methane_cpk.pov", methane_atoms(), 0, [](dlgPovRay& d) { d.set_cpk(); }},
        {"methane_stick.pov", methane_atoms(), 0, [](dlgPovRay& d) { d.set_stick(); }},
        {"methane_stick_molecule.pov", methane_atoms(), MOLECULE_COLOR,
         [](dlgPovRay& d) { d.set_stick(); }},
        {"methane_blob.pov", methane_atoms(), 0, [](dlgPovRay& d) { d.set_blob(); }},
        {"methane_stereo_floor.pov", methane_atoms(), 0,
         [](dlgPovRay& d) {
             d.set_floor();
             d.set_stereo();
         }},
        {"empty.pov", {}, 0, [](dlgPovRay&) {}},
    };
}

}  // namespace

TEST(PovRayTables, ColorsAndFinishesKeepTheirNamesAndBlanks)
{
    // The sizes are asserted first because the checks below index up to row 128 of the colours and
    // row 13 of the finishes. Dialog entries store these row numbers, so a row inserted or moved
    // would silently change the colours that the stored numbers stand for.
    ASSERT_EQ(Colors.size(), 129u);
    ASSERT_EQ(Finish.size(), 14u);
    const std::vector<std::pair<int, std::string>> rows{
        {0, "Aquamarine"}, {3, "Blue"},     {38, "Gray"},    {39, "Gray05 "},    {50, "Gray60 "},
        {57, "Gray95 "},   {95, "Orange "}, {109, "Silver"}, {127, "Yellow"}, {128, "YellowGreen"}};
    for (const auto& [row, name] : rows)
        EXPECT_EQ(Colors[row].name, name) << row;
    EXPECT_DOUBLE_EQ(Colors[50].red, 0.6);
    EXPECT_DOUBLE_EQ(Colors[21].blue, 0.47);
    EXPECT_DOUBLE_EQ(Colors[2].green, 0.0);
    EXPECT_DOUBLE_EQ(Colors[126].blue, 1.0);
    EXPECT_EQ(Finish[0], "Dull");
    EXPECT_EQ(Finish[7], "Metallic_Finish");
    EXPECT_EQ(Finish[11], "Plastic");
    EXPECT_EQ(Finish[13], "SilverFinish");
}

TEST(PovRayWriter, ScenesMatchTheirGoldenFilesByteForByte)
{
    for (const GoldenCase& c : golden_cases()) {
        // The empty scene gets no bonds, as methane's would name atoms that it does not have.
        PovScene scene(c.atoms, c.atoms.empty() ? std::vector<ModelBond>{} : methane_bonds(), c.labelStyle);
        c.choose(*scene.dialog);
        EXPECT_EQ(scene.written(), golden(c.file)) << c.file;
    }
}

TEST(PovRayWriter, SecondCallWritesTheNewCoordinatesAndView)
{
    PovScene scene(methane_atoms(), methane_bonds());
    const std::string first = scene.written();
    // Moving the camera between the two writes proves that the view is read at each write and not
    // once when the dialog is built.
    scene.view->get_camera()->translate(Eigen::Vector3d(1, 0, 0));
    const std::string second = scene.written();
    EXPECT_EQ(first, golden("methane_ball.pov"));
    EXPECT_NE(second.find("           translate < 1, 0, 0 > \n"), std::string::npos);
    // The last " }\n" is three characters long, so finding it at size - 3 means that the text ends
    // with it.
    EXPECT_EQ(second.rfind(" }\n"), second.size() - 3);
}

TEST(PovRayWriter, LonePairsWidenTheBoxButAreNotDrawn)
{
    std::vector<ModelAtom> atoms = methane_atoms();
    atoms.push_back({"LP", 20, 0, 0, 20});
    std::vector<ModelBond> bonds = methane_bonds();
    bonds.push_back({0, 5, 1});
    PovScene scene(atoms, bonds);
    const std::string text = scene.written();
    // x runs from -2.13 to 20.3: 4 x 22.43.
    EXPECT_NE(text.find("#declare  View_Distance   = 89.72;\n"), std::string::npos);
    // The lone pair and its bond to atom 0 would both bring its position into the text, so no
    // vector with these coordinates may appear.
    EXPECT_EQ(text.find("translate < 20, 0, 0 >"), std::string::npos);
    EXPECT_EQ(text.find("< 20, 0, 0 >"), std::string::npos);
    // The lone pair's own entry takes the last default row instead of reading past the table.
    EXPECT_TRUE(scene.rows().contains("LP  Silver  Metallic_Finish"));
}

TEST(PovRayWriter, ElementsAndMoleculesPastTheDefaultTablesTakeTheLastRow)
{
    // Lawrencium (103) has no default row of its own.
    PovScene heavy({{"C", 0, 0, 0}, {"Lw", 3, 0, 0}});
    EXPECT_EQ(heavy.rows(), QStringList({"C  Cyan  Plastic", "Lw  Silver  Metallic_Finish"}));

    // 104 lone hydrogens are 104 molecules; numbers 101 on are grey.
    std::vector<ModelAtom> atoms;
    // Five angstroms apart and without bonds, each hydrogen stays a molecule of its own.
    for (int k = 0; k < 104; ++k)
        atoms.push_back({"H", 5.0 * k, 0, 0});
    PovScene many(atoms, {}, MOLECULE_COLOR);
    const QStringList rows = many.rows();
    // 104 molecule rows and one element row for hydrogen. Row k shows molecule k + 1, so row 101
    // is molecule 102. Hydrogen is blue here, whereas a dialog built by element starts it as
    // Gray60.
    ASSERT_EQ(rows.size(), 105);
    EXPECT_EQ(rows[0], "Molecule 1 Blue  Plastic");
    EXPECT_EQ(rows[10], "Molecule 11 Yellow  Plastic");
    EXPECT_EQ(rows[11], "Molecule 12 ForestGreen  Plastic");
    EXPECT_EQ(rows[101], "Molecule 102 Gray  Plastic");
    EXPECT_EQ(rows[103], "Molecule 104 Gray  Plastic");
    EXPECT_EQ(rows[104], "H  Blue  Plastic");
}

namespace {

// The texture names the scene uses that it never declares.
std::set<std::string> undeclared_textures(const std::string& scene)
{
    std::set<std::string> declared, used;
    const std::string key = "Texture_";
    for (size_t at = scene.find(key); at != std::string::npos; at = scene.find(key, at + 1)) {
        size_t end = at + key.size();
        // The name runs on over letters, digits and underscores, so Texture_1b is kept apart from
        // Texture_1. The cast is needed because isalnum is undefined for negative char values.
        while (end < scene.size() && (isalnum(static_cast<unsigned char>(scene[end])) || scene[end] == '_'))
            ++end;
        const std::string name = scene.substr(at, end - at);
        // On the first line rfind gives npos, and npos + 1 wraps to 0, the start of the text.
        const size_t line = scene.rfind('\n', at) + 1;
        (scene.compare(line, 8, "#declare") == 0 ? declared : used).insert(name);
    }
    std::set<std::string> missing;
    for (const std::string& name : used) {
        if (!declared.count(name))
            missing.insert(name);
    }
    return missing;
}

}  // namespace

TEST(PovRayWriter, BlobByMoleculeNamesTheMoleculesOwnTexture)
{
    PovScene scene(methane_and_water(), methane_and_water_bonds(), MOLECULE_COLOR);
    scene.dialog->set_blob();
    const std::string text = scene.written();
    EXPECT_NE(text.find("           texture { Texture_1 } \n"), std::string::npos);
    EXPECT_NE(text.find("           texture { Texture_2 } \n"), std::string::npos);
    // A by-molecule blob has to use the plain numbered names; a name with a "b" added would not be
    // the molecule's own.
    EXPECT_EQ(text.find("Texture_1b"), std::string::npos);
    EXPECT_TRUE(undeclared_textures(text).empty());
}

TEST(PovRayWriter, EveryTextureNamedIsDeclaredWhateverTheLabelStyleDidSince)
{
    // Built by element, written by molecule; built by molecule, written by
    // element; and atoms of an element added after the dialog was built.
    for (const int built : {0, MOLECULE_COLOR}) {
        for (auto style : {&dlgPovRay::set_ball, &dlgPovRay::set_stick, &dlgPovRay::set_blob,
                           &dlgPovRay::set_cpk}) {
            PovScene scene(methane_and_water(), methane_and_water_bonds(), built);
            (scene.dialog.get()->*style)();
            // The style is switched only after the dialog has filled its lists, so the lists and
            // the view now disagree. The nitrogen adds an element that those lists do not hold,
            // and finding the molecules again gives the new atom a molecule number too.
            scene.view->set_labelStyle(built == 0 ? MOLECULE_COLOR : 0);
            scene.model->atom.make_atom("N", 0, 5, 0);
            scene.model->atom.find_all_molecules();
            const std::string text = scene.written();
            EXPECT_TRUE(undeclared_textures(text).empty()) << built << "\n" << text;
            // Built by element: the scene stays by element.
            if (built == 0) {
                // The blank after the 1 limits the search to that exact name, so that Texture_10,
                // say, would not match.
                EXPECT_EQ(text.find("#declare Texture_1 "), std::string::npos);
            }
        }
    }
}

TEST(PovRayWriter, FileThatCannotBeOpenedIsReported)
{
    PovScene scene(methane_atoms(), methane_bonds());
    // The folder "missing" is never created, so the open fails. The user must be shown the path,
    // and no file may appear.
    scene.dialog->write_pov(scene.folder.filePath("missing/scene.pov").toStdString());
    EXPECT_TRUE(scene.recorder.saw_text("missing/scene.pov"));
    EXPECT_FALSE(QFile::exists(scene.folder.filePath("missing/scene.pov")));
}

TEST(PovRayRender, GoldenAndExtraScenesRenderWithPovRay)
{
    if (!has_povray())
        GTEST_SKIP() << "povray is not installed";
    std::vector<std::pair<std::string, std::string>> scenes;
    // Renders the stored golden text and not a fresh scene; the byte-for-byte test is what ties
    // the writer to it.
    for (const GoldenCase& c : golden_cases())
        scenes.emplace_back(c.file, golden(c.file));

    PovScene blob(methane_and_water(), methane_and_water_bonds(), MOLECULE_COLOR);
    blob.dialog->set_blob();
    scenes.emplace_back("blob by molecule", blob.written());

    // 129 molecules of one hydrogen each name every colour, and every finish
    // in turn.
    std::vector<ModelAtom> atoms;
    // Lays the hydrogens out in rows of twelve, 4 angstroms apart: k = 128 falls in column 8 of
    // row 10, at (32, 40), too far from its neighbours to join them.
    for (int k = 0; k < 129; ++k)
        atoms.push_back({"H", 4.0 * (k % 12), 4.0 * (k / 12), 0});
    PovScene all(atoms, {}, MOLECULE_COLOR);
    ASSERT_EQ(all.dialog->molecule_list.size(), 129u);
    for (int k = 0; k < 129; ++k) {
        // The colour runs over all rows from 0 to 128 and the finish repeats every 14, so k = 128
        // gets finish 2.
        all.dialog->molecule_list[k].color = k;
        all.dialog->molecule_list[k].finish = k % 14;
    }
    // YellowGreen, row 128, is not offered by the colour picker, so the field is set directly.
    all.dialog->background = 128;
    scenes.emplace_back("every name", all.written());

    for (const auto& [name, text] : scenes)
        EXPECT_EQ(render(text), "") << name;
}

TEST(PovRayDialog, FreshDialogShowsTheDefaults)
{
    PovScene scene(methane_atoms(), methane_bonds());
    dlgPovRay& d = *scene.dialog;
    EXPECT_TRUE(d.ball_radio->isChecked());
    EXPECT_FALSE(d.blob_radio->isChecked() || d.cpk_radio->isChecked() || d.stick_radio->isChecked());
    EXPECT_FALSE(d.floor_check->isChecked() || d.stereo_check->isChecked());
    EXPECT_EQ(d.atom_factor_edit->text(), "1");
    EXPECT_EQ(d.bond_factor_edit->text(), "0.08");
    EXPECT_EQ(d.transmit_edit->text(), "0.5");
    EXPECT_EQ(d.background_label->text(), "Blue");
    EXPECT_EQ(scene.rows(), QStringList({"C  Cyan  Plastic", "H  Gray60   Plastic"}));
    EXPECT_TRUE(d.windowTitle().isEmpty());
}

TEST(PovRayDialog, AcceptTakesOnlyFactorsInsideTheirRanges)
{
    // The three texts are typed into the edits; the three numbers are what the fields must hold
    // afterwards.
    struct Case {
        const char* atom;
        const char* bond;
        const char* transmit;
        double atomFactor, bondFactor, transmitted;
    };
    // The limits themselves are refused: 0 and 10 for the atom factor, 4 for the bond factor, 1
    // for the transmit value. A refused or unreadable text leaves the starting value of 1, 0.08 or
    // 0.5, and the dialog still accepts without a message. The last two cases lie just inside the
    // limits.
    const Case cases[] = {
        {"0", "0.08", "0.5", 1, 0.08, 0.5},       {"10", "4", "1", 1, 0.08, 0.5},
        {"word", "x", "", 1, 0.08, 0.5},          {"nan", "inf", "-0.2", 1, 0.08, 0.5},
        {"2.5", "3.99", "0.99", 2.5, 3.99, 0.99}, {"9.99", "0.01", "0.01", 9.99, 0.01, 0.01},
    };
    for (const Case& c : cases) {
        PovScene scene(methane_atoms(), methane_bonds());
        dlgPovRay& d = *scene.dialog;
        d.atom_factor_edit->setText(c.atom);
        d.bond_factor_edit->setText(c.bond);
        d.transmit_edit->setText(c.transmit);
        d.accept_button->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(d.atom_factor, c.atomFactor) << c.atom;
        EXPECT_DOUBLE_EQ(d.bond_factor, c.bondFactor) << c.bond;
        EXPECT_DOUBLE_EQ(d.transmit, c.transmitted) << c.transmit;
        EXPECT_TRUE(scene.recorder.messages.empty());
    }
}

TEST(PovRayDialog, StyleFloorAndStereoFollowTheirButtons)
{
    PovScene scene(methane_atoms(), methane_bonds());
    dlgPovRay& d = *scene.dialog;
    // Two clicks bring the floor back to off, while the single click leaves stereo on, so the
    // flags have to follow the boxes both ways.
    d.floor_check->click();
    d.floor_check->click();
    d.stereo_check->click();
    EXPECT_FALSE(d.floor);
    EXPECT_TRUE(d.stereo);
    d.blob_radio->click();
    EXPECT_TRUE(d.blob && !d.cpk && !d.ball && !d.stick);
    d.stick_radio->click();
    EXPECT_TRUE(d.stick && !d.blob && !d.cpk && !d.ball);
    d.cpk_radio->click();
    EXPECT_TRUE(d.cpk && !d.blob && !d.ball && !d.stick);
}

TEST(PovRayDialog, ByMoleculeTheMoleculeRowsComeFirst)
{
    PovScene scene(methane_and_water(), methane_and_water_bonds(), MOLECULE_COLOR);
    // Hydrogen occurs in both molecules but has one row, as elements are listed once for the whole
    // model.
    EXPECT_EQ(scene.rows(), QStringList({"Molecule 1 Blue  Plastic", "Molecule 2 Green  Plastic",
                                         "C  Cyan  Plastic", "H  Blue  Plastic", "O  Violet  Plastic"}));
}

TEST(PovRayDialog, ChangesReachTheEntryTheRowShows)
{
    PovScene scene(methane_and_water(), methane_and_water_bonds(), MOLECULE_COLOR);
    dlgPovRay& d = *scene.dialog;
    scene.select_row(1);
    pick(102);
    d.color_button->click();
    // Two molecule rows stand before the elements, so row 2 is element_list[0], the carbon. Picker
    // rows 102 and 12 come back as Red and Shiny.
    scene.select_row(2);
    pick(12);
    d.finish_button->click();
    EXPECT_EQ(d.molecule_list[1].color, 102);
    EXPECT_EQ(d.element_list[0].finish, 12);
    EXPECT_EQ(scene.rows()[1], "Molecule 2 Red  Plastic");
    EXPECT_EQ(scene.rows()[2], "C  Cyan  Shiny");
}

TEST(PovRayDialog, PickersLeaveEverythingAsItWasUnlessARowIsChosen)
{
    PovScene scene(methane_atoms(), methane_bonds());
    dlgPovRay& d = *scene.dialog;
    scene.select_row(0);
    // Three ways of choosing nothing: accepting with no current row, cancelling with row 5
    // current, and accepting the background picker with no current row. The background must stay
    // at 3, which is Blue.
    pick(-1);
    d.color_button->click();
    scene.select_row(0);
    when_modal([](QWidget* modal) {
        auto* picker = qobject_cast<dlgListNames*>(modal);
        ASSERT_NE(picker, nullptr);
        picker->list_widget->setCurrentRow(5);
        picker->cancel_button->click();
    });
    d.finish_button->click();
    pick(-1);
    d.background_button->click();
    EXPECT_EQ(scene.rows(), QStringList({"C  Cyan  Plastic", "H  Gray60   Plastic"}));
    EXPECT_TRUE(scene.recorder.messages.empty());
    EXPECT_EQ(d.background, 3);
    EXPECT_EQ(d.background_label->text(), "Blue");
}

// A list that takes the focus makes its first row current; that is not a
// choice, so accepting then leaves the background as it was.
TEST(PovRayDialog, FocusAloneChoosesNoColour)
{
    PovScene scene(methane_atoms(), methane_bonds());
    // Starts at -1, so the check for 0 fails if the handler never runs or the list ignores the
    // focus.
    int currentAfterFocus = -1;
    when_modal([&](QWidget* modal) {
        auto* picker = qobject_cast<dlgListColors*>(modal);
        ASSERT_NE(picker, nullptr);
        // The event is sent straight to the list, so the test does not depend on the window system
        // giving the window focus.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(picker->list_widget, &focus);
        currentAfterFocus = picker->list_widget->currentRow();
        picker->accept_button->click();
    });
    scene.dialog->background_button->click();
    EXPECT_EQ(currentAfterFocus, 0);
    EXPECT_EQ(scene.dialog->background, 3);
    EXPECT_EQ(scene.dialog->background_label->text(), "Blue");
}

TEST(PovRayDialog, ColourPickerOffersAllButYellowGreen)
{
    PovScene scene(methane_atoms(), methane_bonds());
    int offered = 0;
    // Starts as true so that a picker which never opens fails the test. The table has 129 colours;
    // leaving out the last, YellowGreen, gives 128 rows, and row 127 is Yellow.
    bool yellowGreen = true;
    when_modal([&](QWidget* modal) {
        auto* picker = qobject_cast<dlgListColors*>(modal);
        ASSERT_NE(picker, nullptr);
        offered = picker->list_widget->count();
        yellowGreen = !picker->list_widget->findItems("YellowGreen", Qt::MatchExactly).isEmpty();
        picker->list_widget->setCurrentRow(127);
        picker->accept_button->click();
    });
    scene.dialog->background_button->click();
    EXPECT_EQ(offered, 128);
    EXPECT_FALSE(yellowGreen);
    EXPECT_EQ(scene.dialog->background_label->text(), "Yellow");
}

TEST(PovRayDialog, ChangeWithoutARowSaysSoAndChangesNothing)
{
    PovScene scene(methane_atoms(), methane_bonds());
    // No handler is queued here: without a current row, both clicks must return after their
    // message and open no picker.
    scene.dialog->color_button->click();
    scene.dialog->finish_button->click();
    ASSERT_EQ(scene.recorder.messages.size(), 2u);
    EXPECT_EQ(scene.recorder.messages[0].title, "POV_Ray");
    EXPECT_EQ(scene.recorder.messages[0].text, "You must select an item in the list.");
    EXPECT_EQ(scene.recorder.messages[0].buttons, MSG_OK);
    EXPECT_EQ(scene.rows(), QStringList({"C  Cyan  Plastic", "H  Gray60   Plastic"}));
}

TEST(PovRayDialog, DefaultsKeepTheChosenColours)
{
    PovScene scene(methane_atoms(), methane_bonds());
    dlgPovRay& d = *scene.dialog;
    scene.select_row(0);
    pick(102);
    d.color_button->click();
    // Row 0 makes the background Aquamarine, so finding Blue at the end shows that the defaults
    // reset the background, though the carbon keeps its red.
    pick(0);
    d.background_button->click();
    d.stick_radio->click();
    d.floor_check->click();
    d.stereo_check->click();
    d.atom_factor_edit->setText("3");
    // Accepting first moves the 3 from the edit into atom_factor; otherwise the check for 1.0
    // below would hold without any reset.
    d.accept_button->click();
    d.defaults_button->click();
    EXPECT_TRUE(d.ball && !d.stick && !d.floor && !d.stereo);
    EXPECT_TRUE(d.ball_radio->isChecked() && !d.floor_check->isChecked() && !d.stereo_check->isChecked());
    EXPECT_DOUBLE_EQ(d.atom_factor, 1.0);
    EXPECT_EQ(d.atom_factor_edit->text(), "1");
    EXPECT_EQ(d.background_label->text(), "Blue");
    EXPECT_EQ(scene.rows()[0], "C  Red  Plastic");
}
