// The palettes of the tool dock and the metal dialog, driven by their buttons.

#include "builders/dlgaminotypes.h"
#include "builders/dlgatomtypes.h"
#include "builders/dlgmetaltypes.h"
#include "builders/dlgnucleosides.h"
#include "builders/dlgorgmet.h"
#include "builders/dlgringtypes.h"
#include "builders/dlgsugartypes.h"
#include "builders/orgmet_templates.h"
#include "builders/ring_templates.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/elements.h"
#include "tests/app/command_window.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QDialog>
#include <QListView>
#include <QRadioButton>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Window = CommandWindow;

// Matches the whole label, trailing blanks included, so carbon is "C " in the atom type palette.
// Qt ignores click() on a disabled button, which the sugar test relies on. An unknown label
// records a failure but lets the test run on.
void click(std::vector<QPushButton*>& buttons, const QString& label)
{
    for (QPushButton* b : buttons) {
        if (b->text() == label) {
            b->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << label.toStdString();
}

// Gives null when no button carries the label, so a caller that uses the result at once must pass
// a label that exists.
QPushButton* button(std::vector<QPushButton*>& buttons, const QString& label)
{
    for (QPushButton* b : buttons)
        if (b->text() == label)
            return b;
    return nullptr;
}

// Elements and bonded element pairs, independent of atom numbering.
std::vector<std::vector<int>> shape(const Atom& m)
{
    // One row per atom: atomic number, whether it shares the molecule of atom 0, then its partners
    // as atomic number times 10 plus bond order. A methane carbon gives 6, 1, 11, 11, 11, 11 and
    // each of its hydrogens 1, 1, 61.
    std::vector<std::vector<int>> atoms;
    for (int i = 0; i < m.get_natom(); ++i) {
        std::vector<int> row = {m.get_atomnum(i), m.get_molecule(i) == m.get_molecule(0)};
        std::vector<int> partners;
        for (Partner p : m.partners(i))
            partners.push_back(m.get_atomnum(p.atom) * 10 + p.order);
        // Both sorts are needed: this one removes the order of the partner lists, the one after
        // the loop removes the order of the atoms. Types and coordinates are left out, so models
        // built under different force fields can be compared.
        std::sort(partners.begin(), partners.end());
        row.insert(row.end(), partners.begin(), partners.end());
        atoms.push_back(row);
    }
    std::sort(atoms.begin(), atoms.end());
    return atoms;
}

// An empty model counts as one molecule, so callers check elsewhere that something was built.
bool one_molecule(const Atom& m)
{
    for (int i = 0; i < m.get_natom(); ++i)
        if (m.get_molecule(i) != m.get_molecule(0))
            return false;
    return true;
}

// Hill formula of the model.
std::string formula(const Atom& m)
{
    std::map<std::string, int> count;
    for (int i = 0; i < m.get_natom(); ++i)
        ++count[get_element_name(m.get_atomnum(i))];
    std::ostringstream out;
    // Carbon and hydrogen are written first and erased, so the loop below does not repeat them;
    // the map then yields the remaining symbols in alphabetical order. Counts of one are left out:
    // five carbons, five hydrogens and a nitrogen give C5H5N.
    for (const char* first : {"C", "H"}) {
        if (count.count(first)) {
            out << first;
            if (count[first] > 1)
                out << count[first];
            count.erase(first);
        }
    }
    for (const auto& [symbol, n] : count) {
        out << symbol;
        if (n > 1)
            out << n;
    }
    return out.str();
}

// A bond stands in the partner lists of both its atoms; counting it only from the lower-numbered
// end gives each bond once.
int bond_count(const Atom& m)
{
    int n = 0;
    for (int i = 0; i < m.get_natom(); ++i)
        for (Partner p : m.partners(i))
            n += p.atom > i;
    return n;
}

// The expected title, formula and number of bonds, hydrogens' bonds included, of one heterocycle.
struct Ring {
    std::string title, formula;
    int bonds;
};

// Each record is four fields parted by white space, so a title cannot contain a blank. The last
// field is read just to reach the next record and is not kept. A file that cannot be opened gives
// an empty list.
std::vector<Ring> hetero_rings()
{
    std::ifstream in(std::string(QUARVEX_SOURCE_DIR) + "/tests/data/builders/hetero_rings.txt");
    std::vector<Ring> rings;
    Ring r;
    std::string smiles;
    while (in >> r.title >> r.formula >> r.bonds >> smiles)
        rings.push_back(r);
    return rings;
}

// Counts the paint events of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints while being counted.
        return false;
    }
};

}  // namespace

TEST(AtomTypePalette, ChoosingATypeEndsDrawingFirstThenSetsTheType)
{
    Window w;
    QAction* draw = w->drawToolBar->actions().front();
    const int normal = draw->font().pointSize();
    w->draw_draw();
    // Without a changed font here, the later check that the font is back to normal would pass
    // without proving anything.
    ASSERT_NE(draw->font().pointSize(), normal);
    click(w->dlgatomtypes->buttons, "O+");
    EXPECT_EQ(draw->font().pointSize(), normal);
    EXPECT_EQ(draw->text(), "Draw");
    EXPECT_EQ(w->atom->get_clickmode(), 13);
    EXPECT_EQ(w->atom->get_current_type(), 46);

    // In another mode the toolbar is left alone.
    w->atom->set_clickmode(9);
    // The enlarged font is a marker set by hand: outside drawing mode the palette must not run the
    // step that resets it, so the size has to stay at normal plus 4.
    QFont big = draw->font();
    big.setPointSize(normal + 4);
    draw->setFont(big);
    click(w->dlgatomtypes->buttons, "C ");
    EXPECT_EQ(draw->font().pointSize(), normal + 4);
    EXPECT_EQ(w->atom->get_clickmode(), 13);
    EXPECT_EQ(w->atom->get_current_type(), 1);
}

TEST(MetalPalette, MadeOnceGivesDefaultTypesAndHasNoTypeBeyondLr)
{
    Window w;
    w.trigger("Metals");
    dlgMetalTypes* dialog = w->dlgmetaltypes;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Metal Types");
    EXPECT_TRUE(dialog->isVisible());
    dialog->closeButton->click();
    EXPECT_FALSE(dialog->isVisible());
    // Closing only hides the dialog; the second command must show the same object again and not
    // make another.
    w.trigger("Metals");
    EXPECT_EQ(w->dlgmetaltypes, dialog);
    EXPECT_TRUE(dialog->isVisible());

    int number = 0;
    double weight = 0;
    int lw = 0;
    // The table of elements knows this one as "Lw" while the button says "Lr", so the expected
    // type is looked up under the table's symbol.
    ASSERT_TRUE(get_element_data("Lw", &number, &weight, &lw));
    struct Case {
        const char* label;
        int type;
    };
    const Case cases[] = {{"Lr", lw}, {"Sn", 32}, {"Pb", 33}, {"Ge", 318}, {"Bi", 363}};
    for (const Case& c : cases) {
        // Resetting the mode ensures that the 13 checked below comes from this click and not from
        // the one before.
        w->atom->set_clickmode(0);
        click(dialog->buttons, c.label);
        EXPECT_EQ(w->atom->get_current_type(), c.type) << c.label;
        EXPECT_EQ(w->atom->get_clickmode(), 13);
    }
    for (const char* label : {"Rf", "Db", "Sg", "Bh", "Hs", "Mt"})
        EXPECT_FALSE(button(dialog->buttons, label)->isEnabled()) << label;
    // Calls the slot directly, past the disabled buttons. The type must stay at 363, left by Bi as
    // the last case, and no box may appear.
    dialog->setMetalType(104);
    EXPECT_EQ(w->atom->get_current_type(), 363);
    EXPECT_TRUE(w.boxes.messages.empty());
}

TEST(RingPalette, EveryButtonInsertsItsTemplate)
{
    // Template numbers start at 1 and button positions at 0. A button wired to the wrong template
    // shows up as a different shape from the one read directly into the reference window.
    for (int n = 1; n <= 32; ++n) {
        Window w;
        Window reference;
        w->dlgringtypes->buttons[n - 1]->click();
        read_ring_data(n, reference->atom);
        // Two empty models have equal shapes, so the comparison below means something only if
        // atoms were inserted.
        EXPECT_GT(w->atom->get_natom(), 0) << n;
        EXPECT_EQ(shape(*w->atom), shape(*reference->atom)) << n;
    }
}

TEST(OrgMetPalette, EveryButtonInsertsItsTemplate)
{
    Window probe;
    // The size is settled before the loop indexes up to the sixteenth button; a shorter list stops
    // the test here.
    ASSERT_EQ(probe->dlgorgmet->buttons.size(), 16u);
    for (int n = 1; n <= 16; ++n) {
        Window w;
        Window reference;
        w->dlgorgmet->buttons[n - 1]->click();
        read_orgmet_data(n, reference->atom, reference->parameters);
        EXPECT_GT(w->atom->get_natom(), 0) << n;
        EXPECT_EQ(shape(*w->atom), shape(*reference->atom)) << n;
        EXPECT_EQ(w->atom->get_struct_title(), reference->atom->get_struct_title()) << n;
    }
}

TEST(AminoPalette, ResidueUnderMmxLeavesMmxCurrentWithMmxTypes)
{
    Window w;
    w->forcefield->set_field_type(Field::MMX);
    click(w->dlgaminotypes->buttons, "Ala");
    EXPECT_EQ(w->forcefield->field(), Field::MMX);
    // With no atoms the loop below would pass without checking a single type.
    ASSERT_GT(w->atom->get_natom(), 0);
    for (int i = 0; i < w->atom->get_natom(); ++i)
        EXPECT_EQ(w->atom->get_type(i), w->atom->get_mmx_type(i)) << i;
}

// Caps and sugars join by MMFF94 numbers; under OPLS-AA and OPLS-UA they are
// built as under MMFF94 and typed in the current field afterwards.
TEST(AminoPalette, CapsAndSugarsUnderOplsGiveTheMoleculeOfMmff94)
{
    // One build caps a connected alanine at both ends, the other links two glucose units; both go
    // through the joining code that depends on atom type numbers.
    const std::function<void(MainWindow&)> builds[] = {
        [](MainWindow& w) {
            w.dlgaminotypes->connectBox->click();
            click(w.dlgaminotypes->buttons, "Ala");
            w.dlgaminotypes->acetButton->click();
            w.dlgaminotypes->nmeButton->click();
        },
        [](MainWindow& w) {
            w.dlgsugartypes->connectBox->click();
            click(w.dlgsugartypes->buttons, "Glc");
            click(w.dlgsugartypes->buttons, "Glc");
        }};
    for (const auto& build : builds) {
        for (Field field : {Field::OPLSAA, Field::OPLSUA}) {
            Window opls;
            Window mmff;
            // The same build runs in two windows that differ only in their field. Equal shapes
            // show that the atoms, hydrogens included, and the bonds do not depend on it, and the
            // field check that the temporary change to MMFF94 is undone.
            opls->forcefield->set_field_type(field);
            mmff->forcefield->set_field_type(Field::MMFF94);
            build(*opls.window);
            build(*mmff.window);
            EXPECT_EQ(shape(*opls->atom), shape(*mmff->atom)) << field_code(field);
            EXPECT_EQ(opls->forcefield->field(), field);
            EXPECT_TRUE(one_molecule(*opls->atom)) << field_code(field);
        }
    }
}

TEST(AminoPalette, ConnectSetsTheHelixAndOffKeepsTheConformation)
{
    Window w;
    dlgAminoTypes* panel = w->dlgaminotypes;
    for (QRadioButton* r : {panel->helixButton, panel->sheetButton, panel->turn1Button, panel->turn2Button})
        EXPECT_FALSE(r->isChecked());
    EXPECT_EQ(panel->conformation, -1);
    // Switching connection on replaces the unset conformation -1 with 0, the helix. Switching it
    // off later must keep the 1 chosen with the sheet button in between.
    panel->connectBox->click();
    EXPECT_EQ(panel->connect, 1);
    EXPECT_EQ(panel->conformation, 0);
    EXPECT_TRUE(panel->helixButton->isChecked());
    panel->sheetButton->click();
    EXPECT_EQ(panel->conformation, 1);
    EXPECT_FALSE(panel->helixButton->isChecked());
    panel->connectBox->click();
    EXPECT_EQ(panel->connect, 0);
    EXPECT_FALSE(panel->connectBox->isChecked());
    EXPECT_EQ(panel->conformation, 1);
    EXPECT_TRUE(panel->sheetButton->isChecked());
}

TEST(SugarPalette, ConnectLeavesOnlyTheHexosesAndShowsAlphaAndOneFour)
{
    Window w;
    dlgSugarTypes* panel = w->dlgsugartypes;
    for (QRadioButton* r : {panel->alphaButton, panel->betaButton, panel->link12Button, panel->link13Button,
                            panel->link14Button, panel->link16Button})
        EXPECT_FALSE(r->isChecked());
    // Choosing beta and the 1,6 link first makes the test stricter: connecting must override both,
    // giving anomer 11 and linkage 4.
    panel->betaButton->click();
    panel->link16Button->click();
    panel->connectBox->click();
    EXPECT_EQ(panel->anomer, 11);
    EXPECT_EQ(panel->linkage, 4);
    EXPECT_TRUE(panel->alphaButton->isChecked());
    EXPECT_TRUE(panel->link14Button->isChecked());
    QStringList enabled;
    for (QPushButton* b : panel->buttons)
        if (b->isEnabled())
            enabled << b->text();
    EXPECT_EQ(enabled, QStringList({"Alo", "Alt", "Glc", "Man", "Gul", "Ido", "Gal", "Tal", "Fru"}));
    // The button exists but is disabled while connecting, so the click finds it, does nothing and
    // the model stays empty.
    click(panel->buttons, "Gly");
    EXPECT_EQ(w->atom->get_natom(), 0);
    // Disconnecting enables all buttons again but keeps the last choices: beta, as anomer 12, and
    // linkage 4.
    panel->betaButton->click();
    panel->connectBox->click();
    for (QPushButton* b : panel->buttons)
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(panel->anomer, 12);
    EXPECT_EQ(panel->linkage, 4);
    // Bypasses the buttons with a number for which the slot must add no atoms.
    panel->setSugarType(26);
    EXPECT_EQ(w->atom->get_natom(), 0);
}

// Every structure of the installed heterocycle file reads and types in MMFF94
// and MMX, with the composition and bonds of the ring it was made from.
TEST(Heterocycles, EveryRecordReadsAndTypesUnderMmff94AndMmx)
{
    const std::vector<Ring> rings = hetero_rings();
    // A missing or cut table would leave the loops below with little or nothing to check, so it
    // stops the test here.
    ASSERT_GE(rings.size(), 25u);
    for (Field field : {Field::MMFF94, Field::MMX}) {
        for (std::size_t k = 0; k < rings.size(); ++k) {
            // A new window for each record keeps the atom, bond and molecule counts to that record
            // alone.
            Window w;
            w->forcefield->set_field_type(field);
            w->finfo->set_read_file("hetero.qvx", w->finfo->get_quarvexDir() + "/hetero.qvx", 1);
            w->finfo->check_numstr();
            // Row k of the table is compared with structure k + 1 of the file, so both must hold
            // the same number of entries in the same order; check_numstr has to run before this
            // count is read.
            ASSERT_EQ(w->finfo->get_numstr(), static_cast<int>(rings.size()));
            w->finfo->readfile(static_cast<int>(k) + 1);
            const Atom& m = *w->atom;
            EXPECT_EQ(m.get_struct_title(), rings[k].title);
            EXPECT_EQ(formula(m), rings[k].formula) << rings[k].title;
            EXPECT_EQ(bond_count(m), rings[k].bonds) << rings[k].title;
            for (int i = 0; i < m.get_natom(); ++i) {
                EXPECT_GT(m.get_type(i), 0) << rings[k].title << " atom " << i << " field " << field;
                EXPECT_GT(m.get_mmx_type(i), 0) << rings[k].title << " atom " << i;
            }
            EXPECT_TRUE(one_molecule(m)) << rings[k].title;
            EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
        }
    }
}

TEST(Heterocycles, AMissingOrOneStructureFileGivesTheBoxAndReadsNothing)
{
    QTemporaryDir dir;
    // The order matters: the first pass needs the directory without hetero.qvx, and the second
    // pass puts a file of that name there.
    for (bool one : {false, true}) {
        Window w;
        if (one) {
            // The copy must be made before set_quarvexDir below, while the window still points at
            // the installed directory.
            QFile::copy(w->finfo->get_quarvexDir() + "/hetero.qvx", dir.filePath("all.qvx"));
            std::ifstream in(dir.filePath("all.qvx").toStdString());
            std::ofstream out(dir.filePath("hetero.qvx").toStdString());
            std::string line;
            while (std::getline(in, line)) {
                out << line << '\n';
                // The first line holding just a closing brace ends the first structure, so the
                // copy contains exactly one. The output stream closes with this block, which
                // writes the file out before the command reads it.
                if (line == "}")
                    break;
            }
        }
        w->finfo->set_quarvexDir(dir.path());
        w.trigger("Heterocycles");
        // Both cases must end in the same single box; the checks below index the first message, so
        // a wrong count stops the test.
        ASSERT_EQ(w.boxes.messages.size(), 1u) << one;
        EXPECT_EQ(w.boxes.messages[0].title, "Read Heterocycles");
        EXPECT_EQ(w.boxes.messages[0].text, "Unable to find heterocycles file: hetero.qvx!");
        EXPECT_EQ(w.boxes.messages[0].buttons, MSG_YES);
        EXPECT_EQ(w->atom->get_natom(), 0);
        // The read name stays set although nothing was read, and it points into the replaced
        // directory.
        EXPECT_EQ(w->finfo->get_input_file(), "hetero.qvx");
        EXPECT_EQ(w->finfo->get_full_read_name(), dir.filePath("hetero.qvx"));
    }
}

TEST(Heterocycles, ACancelledChoiceChangesNothingAndAChosenOneGoesBeside)
{
    Window w;
    read_ring_data(2, w->atom);
    const int before = w->atom->get_natom();
    // The handler is registered before the command, because a modal dialog holds up the trigger
    // call until something closes it.
    when_modal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    w.trigger("Heterocycles");
    EXPECT_EQ(w->atom->get_natom(), before);
    EXPECT_TRUE(w.boxes.messages.empty());

    const std::vector<Ring> rings = hetero_rings();
    when_modal([](QWidget* modal) {
        auto* dialog = static_cast<QDialog*>(modal);
        // List rows count from zero, so row 10 is the eleventh heterocycle and matches rings[10].
        dialog->findChild<QListView*>()->setCurrentIndex(dialog->findChild<QListView*>()->model()->index(10, 0));
        dialog->accept();
    });
    w.trigger("Heterocycles");
    EXPECT_EQ(w->atom->get_natom(), before + 11);  // pyridine, C5H5N
    // New atoms are appended, so the index equal to the old atom count is the first atom of the
    // chosen ring; its molecule must differ from that of the ring already there.
    EXPECT_NE(w->atom->get_molecule(before), w->atom->get_molecule(0));
    EXPECT_EQ(rings[10].title, "pyridine");
}

// Every builder command shows what it built at once: the view repaints
// without waiting for some other event. The caps once added their atoms
// and left the uncapped peptide on screen.
TEST(BuilderCommands, EachRepaintsTheViewAtOnce)
{
    // The first function prepares the model and is not measured; the second is the command that
    // has to cause the repaint.
    struct Command {
        const char* name;
        std::function<void(MainWindow&)> before, command;
    };
    // The caps and the further residue need an existing chain to attach to, so these commands
    // start from two connected residues.
    const auto chain = [](MainWindow& w) {
        w.dlgaminotypes->connectBox->click();
        click(w.dlgaminotypes->buttons, "Ala");
        click(w.dlgaminotypes->buttons, "Gly");
    };
    const auto nothing = [](MainWindow&) {};
    const Command commands[] = {
        {"Acet", chain, [](MainWindow& w) { w.dlgaminotypes->acetButton->click(); }},
        {"Form", chain, [](MainWindow& w) { w.dlgaminotypes->formButton->click(); }},
        {"N-Me", chain, [](MainWindow& w) { w.dlgaminotypes->nmeButton->click(); }},
        {"N-H2", chain, [](MainWindow& w) { w.dlgaminotypes->nh2Button->click(); }},
        {"residue", chain, [](MainWindow& w) { click(w.dlgaminotypes->buttons, "Ser"); }},
        {"sugar", nothing, [](MainWindow& w) { click(w.dlgsugartypes->buttons, "Glc"); }},
        {"ring", nothing, [](MainWindow& w) { w.dlgringtypes->buttons[0]->click(); }},
        {"organometallic", nothing, [](MainWindow& w) { w.dlgorgmet->buttons[6]->click(); }},
        {"nucleotide", nothing, [](MainWindow& w) { w.dlgnucleosides->nucReadA(); }},
        {"Build Single",
         [](MainWindow& w) {
             // Connecting must be on before the two nucleotides are chosen, so that they are
             // gathered for the single strand that nucBuildSingle makes.
             w.dlgnucleosides->setNuc_connect();
             w.dlgnucleosides->nucReadG();
             w.dlgnucleosides->nucReadC();
         },
         [](MainWindow& w) { w.dlgnucleosides->nucBuildSingle(); }},
    };
    for (const Command& c : commands) {
        Window w;
        c.before(*w.window);
        w.show_until_drawable();
        // Pending paints from showing the window are used up before the filter is installed;
        // otherwise they would be counted as the command's own.
        QCoreApplication::processEvents();
        const int atoms = w->atom->get_natom();
        PaintCounter counter;
        w->glwidget->installEventFilter(&counter);
        c.command(*w.window);
        // Delivers a repaint the command has requested. No other input is sent in between, so a
        // command that requests none leaves the count at zero.
        QCoreApplication::processEvents();
        EXPECT_NE(w->atom->get_natom(), atoms) << c.name;
        EXPECT_GT(counter.paints, 0) << c.name;
        w->glwidget->removeEventFilter(&counter);
        // The streamed text is evaluated only when the check fails, that is when there is a
        // message, so front() is not called on an empty list.
        EXPECT_TRUE(w.boxes.messages.empty()) << c.name << ": " << w.boxes.messages.front().text;
    }
}
