// The Gaussian set-up dialog offscreen: its start from the settings, the
// route line of every kind of choice, the Link0 and Link1 boxes, and the
// accept that refuses jobs which cannot run and otherwise hands the job to
// the file hub and stores the choices.

#include "qm/dlggausssetup.h"

#include "io/finfo.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"
#include "tests/support/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// Last line of a freshly added Link1 section; the tests put the expected header and copied Link0
// lines in front of it.
const std::string TEMPLATE = "# Method/Basis Geom=allcheck Guess=tcheck more keywords";

// Removing the group name drops all keys beneath it. Tests call this first because an accepted
// dialog stores its choices, and the next dialog made would start from them.
void forget_settings() { QSettings("TalvenWorks", "Quarvex10").remove("Gaussian"); }

// The hub points into the model and the dialog points to both, so the members are declared in that
// order. They are then destroyed in reverse, and no pointer outlives its target.
struct GaussDialog {
    explicit GaussDialog(const QString& file = "/tmp/job/mol.gjf")
    {
        model.atom.make_atom("O", 0, 0, 0);
        // The title has to be set before the dialog is constructed, since the first-run test
        // expects to find it in the Title box.
        model.atom.set_struct_title("water title");
        hub = std::make_unique<Finfo>(&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Planted so that the first-run test can tell a job reset by the dialog's constructor from
        // one that was empty all along.
        hub->set_keywords("stale");
        dialog = std::make_unique<dlgGaussSetup>(nullptr, file, &model.atom, hub.get());
    }
    QComboBox* list(const QString& first_item) const
    {
        for (QComboBox* c : dialog->findChildren<QComboBox*>())
            if (c->itemText(0) == first_item)
                return c;
        ADD_FAILURE() << "no list " << first_item.toStdString();
        return nullptr;
    }
    // The second list starting with "None" is the heavy-atom one, and so on.
    QComboBox* list_at(int k) const { return dialog->findChildren<QComboBox*>().value(k); }
    // Reports the missing label as a failure before returning null, because callers use the result
    // directly and the label would otherwise be lost.
    QCheckBox* box(const QString& text) const
    {
        QCheckBox* c = check_box(dialog.get(), text);
        if (!c)
            ADD_FAILURE() << "no box " << text.toStdString();
        return c;
    }
    // Returns null silently, unlike box(): RouteLines uses the null to learn that a label belongs
    // to a check box.
    QRadioButton* radio(const QString& text) const
    {
        for (QRadioButton* c : dialog->findChildren<QRadioButton*>())
            if (c->text() == text)
                return c;
        return nullptr;
    }
    QLineEdit* edit(const char* name) const { return dialog->findChild<QLineEdit*>(name); }
    // Sections are numbered from 1 in the widget names, while useLink and link_buffer in the job
    // count from 0, so link(2) corresponds to link_buffer[1].
    QPlainTextEdit* link(int k) const { return dialog->findChild<QPlainTextEdit*>(QString("Link1 %1").arg(k)); }
    std::string keywords() const { return edit("Keywords")->text().toStdString(); }
    void click(const QString& text) { EXPECT_TRUE(click_button(dialog.get(), text)) << text.toStdString(); }

    TestModel model;
    std::unique_ptr<Finfo> hub;
    std::unique_ptr<dlgGaussSetup> dialog;
};
}  // namespace

TEST(DlgGaussSetup, FirstRunWithoutSettings)
{
    forget_settings();
    GaussDialog s;
    for (QComboBox* c : s.dialog->findChildren<QComboBox*>())
        EXPECT_EQ(c->currentIndex(), 0);
    for (QCheckBox* c : s.dialog->findChildren<QCheckBox*>())
        EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
    // The radio buttons pick the kind of transition state search, so they stay disabled until the
    // Transition State box is ticked.
    for (QRadioButton* r : s.dialog->findChildren<QRadioButton*>())
        EXPECT_FALSE(r->isEnabled());
    EXPECT_EQ(s.edit("Mult")->text(), "1");
    EXPECT_EQ(s.edit("Charge")->text(), "0");
    EXPECT_EQ(s.edit("Dielectric")->text(), "1");
    EXPECT_EQ(s.edit("Title")->text(), "water title");
    // The trailing space belongs to the route text and is compared too.
    EXPECT_EQ(s.keywords(), "# HF/3-21G ");
    // isHidden() reports the widget's own state, whereas isVisible() would also require the parent
    // dialog to be on screen.
    EXPECT_TRUE(s.edit("Memory")->isHidden());
    EXPECT_TRUE(s.edit("Processors")->isHidden());
    EXPECT_FALSE(s.edit("Checkpoint")->isHidden());
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(s.link(k)->isHidden());
    EXPECT_TRUE(s.dialog->findChild<QSplitter*>()->isHidden());
    EXPECT_EQ(s.dialog->windowTitle(), "Gaussian Setup");
    // The hub's job was reset when the dialog was made.
    EXPECT_EQ(s.hub->get_gaussian_job().keywords, "");
}

// Lists by position: wave function, method, basis, diffuse, heavy atom,
// hydrogen, population, solvation; then boxes clicked in order.
TEST(DlgGaussSetup, RouteLines)
{
    // Each row needs eight list positions, because the loop below indexes the vector without a
    // bounds check.
    struct Case {
        std::vector<int> lists;
        std::vector<const char*> clicks;
        const char* route;
    };
    // The second row reads as U from the wave function, B3LYP, then 6-31 with one plus and (d,p).
    // Methods such as PM3, DFTBA and AMBER drop the basis, and LANL2DZ ignores diffuse and
    // polarisation choices. With 3-21G both polarisations shrink to **, and hydrogen functions
    // without heavy-atom ones add nothing to 6-31G. One modifier gives Opt=TS, two give
    // Opt(QST2,Z-matrix), and without Opt they vanish. Keywords come in a fixed order: IRC is
    // clicked first in its row but written after Opt, Freq, NMR and FCheck.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, {}, "# HF/3-21G "},
        {{1, 1, 2, 1, 1, 1, 0, 0}, {"Opt", "Frequencies"}, "# UB3LYP/6-31+G(d,p) Opt Freq "},
        {{2, 14, 3, 2, 3, 3, 0, 0}, {"Opt"}, "# ROPM3 Opt "},
        {{2, 15, 0, 0, 0, 0, 0, 0}, {}, "# ROAM1 "},
        {{0, 0, 0, 0, 2, 3, 0, 0}, {}, "# HF/3-21G** "},
        {{0, 0, 1, 0, 1, 0, 0, 0}, {}, "# HF/STO-3G* "},
        {{0, 0, 2, 0, 0, 1, 0, 0}, {}, "# HF/6-31G "},
        {{0, 0, 3, 2, 5, 5, 0, 0}, {}, "# HF/6-311++G(2df,2pd) "},
        {{0, 0, 2, 0, 1, 0, 0, 0}, {}, "# HF/6-31G(d) "},
        {{0, 0, 4, 2, 6, 6, 0, 0}, {}, "# HF/LANL2DZ "},
        {{0, 0, 5, 0, 0, 0, 0, 0}, {}, "# HF/aug-cc-pVTZ  "},
        {{0, 0, 5, 0, 1, 0, 0, 0}, {}, "# HF/aug-cc-pVTZ "},
        {{0, 9, 0, 0, 0, 0, 0, 0}, {}, "# mPW3PLYD/3-21G "},
        {{0, 8, 0, 0, 0, 0, 0, 0}, {}, "# B2PLYD/3-21G "},
        {{0, 17, 0, 0, 0, 0, 0, 0}, {}, "# AMBER "},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {"Opt", "Transition State", "QST2", "Use Zmatrix"}, "# HF/3-21G Opt(QST2,Z-matrix) "},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {"Transition State", "QST2", "Use Zmatrix"}, "# HF/3-21G "},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {"Opt", "Transition State"}, "# HF/3-21G Opt=TS "},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {"Opt", "Use Zmatrix"}, "# HF/3-21G Opt=Z-matrix "},
        {{0, 0, 0, 0, 0, 0, 6, 0}, {}, "# HF/3-21G AIM "},
        {{0, 0, 0, 0, 0, 0, 4, 0}, {}, "# HF/3-21G Pop=MK "},
        {{0, 0, 0, 0, 0, 0, 5, 3}, {}, "# HF/3-21G Pop=CHelpG SCRF=SCIPCM "},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {"Symmetry"}, "# HF/3-21G NoSymm "},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {"Symmetry", "Loose"}, "# HF/3-21G Symm=Loose "},
        {{0, 0, 0, 0, 0, 0, 0, 0},
         {"IRC", "Formatted Checkpoint File", "NMR Chem Shifts", "Frequencies", "Opt"},
         "# HF/3-21G Opt Freq NMR FCheck IRC(RCFC,Internal,StepSize=20,MaxPoints=25) Guess=Read "},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {"Frequencies", "VCD (Freq=VCD)"}, "# HF/3-21G Freq=VCD "},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {"VCD (Freq=VCD)", "Frequencies"}, "# HF/3-21G Freq "},
        {{0, 13, 3, 1, 1, 1, 0, 0}, {}, "# DFTBA "},
    };
    // Once is enough for the whole table, since no case presses OK and so nothing is stored
    // between dialogs.
    forget_settings();
    for (const Case& c : cases) {
        GaussDialog s;
        for (int k = 0; k < 8; ++k)
            s.list_at(k)->setCurrentIndex(c.lists[k]);
        // Click order matters to the rows: a disabled radio button ignores click(), so Transition
        // State has to come before QST2, and of Frequencies and VCD the later one wins.
        for (const char* text : c.clicks) {
            if (QRadioButton* r = s.radio(text))
                r->click();
            else
                s.box(text)->click();
        }
        EXPECT_EQ(s.keywords(), c.route);
    }
}

TEST(DlgGaussSetup, FrequencyAndVcdExcludeEachOtherAndTsRadiosFollowTheBox)
{
    forget_settings();
    GaussDialog s;
    // The exclusion is tried in both directions, each time by ticking the second box while the
    // first is still ticked.
    s.box("VCD (Freq=VCD)")->click();
    s.box("Frequencies")->click();
    EXPECT_FALSE(s.box("VCD (Freq=VCD)")->isChecked());
    s.box("VCD (Freq=VCD)")->click();
    EXPECT_FALSE(s.box("Frequencies")->isChecked());
    s.box("Transition State")->click();
    EXPECT_TRUE(s.radio("TS")->isEnabled());
    // Ticking the box also leaves TS selected, so an optimisation to a transition state has a
    // defined kind before any radio button is clicked.
    EXPECT_TRUE(s.radio("TS")->isChecked());
    s.box("Transition State")->click();
    EXPECT_FALSE(s.radio("QST3")->isEnabled());
}

TEST(DlgGaussSetup, CheckpointLineIsCutAtTheFileNamesFirstDot)
{
    forget_settings();
    struct Case {
        const char* file;
        const char* line;
    };
    // Only dots in the file name count: run.2 in the directory is left alone, while mol.x.gjf is
    // cut to mol before .chk is added. A name without a dot has nowhere to cut and gives the
    // placeholder that asks for editing.
    const Case cases[] = {{"/u/run.2/mol.gjf", "%Chk=/u/run.2/mol.chk"},
                          {"/tmp/a.b/mol.x.gjf", "%Chk=/tmp/a.b/mol.chk"},
                          {"/tmp/job/mol.gjf", "%Chk=/tmp/job/mol.chk"},
                          {"/tmp/a.b/noext", "%Chk=/--- You need to edit this before hitting OK ---"}};
    for (const Case& c : cases) {
        GaussDialog s(c.file);
        s.box("Checkpoint File")->click();
        EXPECT_EQ(s.edit("Checkpoint")->text(), c.line);
        s.box("Checkpoint File")->click();
        EXPECT_EQ(s.edit("Checkpoint")->text(), "");
    }
}

TEST(DlgGaussSetup, Link0AndLink1Boxes)
{
    forget_settings();
    GaussDialog s;
    // Three clicks leave the box ticked after on, off and on again. The default text must appear
    // once, not pile up.
    s.box("Link0 - Memory")->click();
    s.box("Link0 - Memory")->click();
    s.box("Link0 - Memory")->click();
    EXPECT_EQ(s.edit("Memory")->text(), "%Mem=4GB   --Edit--");
    EXPECT_FALSE(s.edit("Memory")->isHidden());
    s.box("Checkpoint File")->click();
    // A new section copies the Link0 lines that are active at that moment. The checkpoint line
    // precedes the memory line although the memory box was ticked first.
    s.click("Add Link1 Section");
    EXPECT_EQ(s.link(1)->toPlainText().toStdString(),
              "--Link1--\n%Chk=/tmp/job/mol.chk\n%Mem=4GB   --Edit--\n" + TEMPLATE);
    EXPECT_FALSE(s.dialog->findChild<QSplitter*>()->isHidden());
    s.click("Add Link1 Section");
    s.click("Add Link1 Section");
    s.click("Add Link1 Section");  // a fourth does nothing
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(s.link(k)->isHidden());
    // Sections close from the last one backwards, so section 2 must still be open here.
    s.click("Remove Link1 Section");
    EXPECT_TRUE(s.link(3)->isHidden());
    EXPECT_FALSE(s.link(2)->isHidden());
    s.click("Remove Link1 Section");
    s.click("Remove Link1 Section");
    s.click("Remove Link1 Section");  // none open: nothing
    EXPECT_TRUE(s.link(1)->isHidden());
    // The splitter that holds the sections disappears along with the last of them.
    EXPECT_TRUE(s.dialog->findChild<QSplitter*>()->isHidden());
}

// Texts a job cannot run with: each is refused with a message naming it, the
// dialog stays open and neither the hub nor the settings change.
TEST(DlgGaussSetup, OkRefusesJobsThatCannotRun)
{
    // The says text is a fragment to look for in the message, not the full wording.
    struct Case {
        const char* name;
        const char* charge;
        const char* mult;
        std::vector<const char*> clicks;
        const char* says;
    };
    const Case cases[] = {
        {"fractional charge", "0.5", "1", {}, "The charge \"0.5\" is not a whole number"},
        {"letters for multiplicity", "0", "ab", {}, "The multiplicity \"ab\""},
        {"multiplicity 0", "0", "0", {}, "whole number of 1 or more"},
        {"memory marker", "0", "1", {"Link0 - Memory"}, "The memory line still holds"},
        {"processors marker", "0", "1", {"Link0 - Shared Processors"}, "The processors line still holds"},
        {"checkpoint placeholder", "0", "1", {"Checkpoint File"}, "The checkpoint line still needs editing"},
    };
    for (const Case& c : cases) {
        // Repeated for each case, because the check at the end of the loop body needs to start
        // from settings without a stored multiplicity.
        forget_settings();
        MessageRecorder recorder;
        // Only a file name without a dot produces the checkpoint placeholder. The case is
        // recognised by its name string, so renaming that row must be matched here.
        GaussDialog s(std::string(c.name) == "checkpoint placeholder" ? "/tmp/noext" : "/tmp/mol.gjf");
        s.edit("Charge")->setText(c.charge);
        s.edit("Mult")->setText(c.mult);
        for (const char* b : c.clicks)
            s.box(b)->click();
        s.click("OK");
        EXPECT_TRUE(recorder.saw_text(c.says)) << c.name;
        // Zero is also the result of a dialog that has not finished, which is the state expected
        // after a refusal.
        EXPECT_EQ(s.dialog->result(), 0) << c.name;
        EXPECT_EQ(s.hub->get_gaussian_job().keywords, "") << c.name;
        EXPECT_FALSE(QSettings("TalvenWorks", "Quarvex10").contains("Gaussian/Mult")) << c.name;
    }
    // A Link1 section that copied the memory line with its marker.
    forget_settings();
    MessageRecorder recorder;
    GaussDialog s;
    s.box("Link0 - Memory")->click();
    s.click("Add Link1 Section");
    // Editing the main memory line does not touch the copy already in the section, so the marker
    // survives there and the message has to name section 1.
    s.edit("Memory")->setText("%Mem=2GB");
    s.click("OK");
    EXPECT_TRUE(recorder.saw_text("Link1 section 1"));
    s.link(1)->setPlainText("--Link1--\n%Mem=2GB\n# HF/3-21G Geom=allcheck");
    // The same dialog accepts on the second try, which shows that the earlier refusal left it open
    // and usable.
    s.click("OK");
    EXPECT_EQ(s.dialog->result(), 1);
}

TEST(DlgGaussSetup, OkHandsTheJobOverAndSettingsComeBack)
{
    forget_settings();
    {
        GaussDialog s;
        s.list_at(1)->setCurrentIndex(13);  // DFTBA
        s.box("Opt")->click();
        s.box("Use Zmatrix")->click();
        // Ticked before the sections are added, so that their templates pick up the checkpoint
        // line.
        s.box("Checkpoint File")->click();
        s.edit("Charge")->setText("-1");
        // The surrounding blanks are deliberate: the value must be accepted as 2 and is stored
        // without them.
        s.edit("Mult")->setText(" 2 ");
        s.edit("Title")->setText("my job");
        s.click("Add Link1 Section");
        s.click("Add Link1 Section");
        // The newline at the end matters, because splitting the text into lines then yields a
        // final empty string, which the link_buffer[1] check expects.
        s.link(2)->setPlainText("--Link1--\n%Chk=/tmp/job/mol.chk\n# HF/3-21G Geom=allcheck\n");
        s.click("OK");
        EXPECT_EQ(s.dialog->result(), 1);
        const GaussianJob& job = s.hub->get_gaussian_job();
        EXPECT_TRUE(job.chkpt);
        EXPECT_EQ(job.chkfile, "%Chk=/tmp/job/mol.chk");
        EXPECT_FALSE(job.pmem);
        EXPECT_EQ(job.keywords, "# DFTBA Opt=Z-matrix ");
        EXPECT_EQ(job.gaussTitle, "my job");
        EXPECT_EQ(job.charge, -1);
        EXPECT_EQ(job.mult, 2);
        EXPECT_TRUE(job.zmat);
        // Follows from method 13 in the list; no separate box is set for it in this test.
        EXPECT_TRUE(job.use_dftb);
        EXPECT_TRUE(job.useLink[0] && job.useLink[1] && !job.useLink[2]);
        EXPECT_EQ(job.link_buffer[0], std::vector<std::string>({"--Link1--", "%Chk=/tmp/job/mol.chk", TEMPLATE}));
        EXPECT_EQ(job.link_buffer[1],
                  std::vector<std::string>({"--Link1--", "%Chk=/tmp/job/mol.chk", "# HF/3-21G Geom=allcheck", ""}));
        EXPECT_EQ(s.dialog->get_keywords(), "# DFTBA Opt=Z-matrix ");
        EXPECT_EQ(s.dialog->get_title(), "my job");
        EXPECT_EQ(s.dialog->get_checkpt(), "%Chk=/tmp/job/mol.chk");
    }
    // The next dialog starts from the stored choices, with fresh Link1 templates
    // and every box text from its default.
    GaussDialog s("/tmp/other/next.gjf");
    // The first dialog has gone out of scope, so whatever matches here was read back from the
    // settings.
    EXPECT_EQ(s.list_at(1)->currentIndex(), 13);
    EXPECT_TRUE(s.box("Opt")->isChecked());
    EXPECT_TRUE(s.box("Use Zmatrix")->isChecked());
    EXPECT_FALSE(s.box("Transition State")->isChecked());
    EXPECT_EQ(s.edit("Charge")->text(), "-1");
    EXPECT_EQ(s.edit("Mult")->text(), "2");
    // The tick is remembered but the line is not: it is built again from the new file's path,
    // next.gjf giving next.chk.
    EXPECT_EQ(s.edit("Checkpoint")->text(), "%Chk=/tmp/other/next.chk");
    EXPECT_EQ(s.keywords(), "# DFTBA Opt=Z-matrix ");
    // Two sections reopen because their number was stored. The text typed into the second is not
    // restored; both get the template with the new checkpoint line.
    for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(s.link(k)->toPlainText().toStdString(), "--Link1--\n%Chk=/tmp/other/next.chk\n" + TEMPLATE);
    EXPECT_TRUE(s.link(3)->isHidden());
    // Choosing another method turns DFTB off again.
    s.list_at(1)->setCurrentIndex(1);
    // The title and charge stay as restored; only the method differs from the accepted job before,
    // so the flag must follow the method.
    s.click("OK");
    EXPECT_FALSE(s.hub->get_gaussian_job().use_dftb);
}

TEST(DlgGaussSetup, CancelStoresNothing)
{
    forget_settings();
    GaussDialog s;
    s.list_at(1)->setCurrentIndex(3);
    s.box("Frequencies")->click();
    s.click("Cancel");
    EXPECT_EQ(s.dialog->result(), 0);
    EXPECT_TRUE(QSettings("TalvenWorks", "Quarvex10").childKeys().filter("Gaussian").isEmpty());
    // childKeys() lists top-level keys and not those inside a group, so the method key is asked
    // for by its full path.
    EXPECT_FALSE(QSettings("TalvenWorks", "Quarvex10").contains("Gaussian/Method"));
    EXPECT_EQ(s.hub->get_gaussian_job().keywords, "");
    // A fresh dialog gives the second proof: its list and box are at their defaults, so the
    // cancelled choices were not loaded from anywhere.
    GaussDialog next;
    EXPECT_EQ(next.list_at(1)->currentIndex(), 0);
    EXPECT_FALSE(next.box("Frequencies")->isChecked());
}

// With no Link0 box ticked nothing is copied, and the section consists of the header and the
// template line alone. OK accepts the template wording as it stands, unlike an unedited memory or
// processors marker.
TEST(DlgGaussSetup, UntouchedLink1TemplateWithLink0Off)
{
    forget_settings();
    GaussDialog s;
    s.click("Add Link1 Section");
    s.click("OK");
    EXPECT_TRUE(s.hub->get_gaussian_job().useLink[0]);
    EXPECT_EQ(s.hub->get_gaussian_job().link_buffer[0], std::vector<std::string>({"--Link1--", TEMPLATE}));
}
