// The dynamics dialog, offscreen: the fields show the settings, the sample
// file is chosen through the file handler, and "Run Dynam" takes the fields
// over (the time step only when above 0) and runs.

#include "compute/dlg_dynam.h"

#include "compute/dynam.h"
#include "tests/compute/compute_job.h"
#include "tests/support/modal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Deriving from Job matters for construction order: atom, compute and forcefield exist before
// dynam and dialog take their addresses, and dialog, declared after dynam, is destroyed before it.
struct DynamDialog : Job {
    DynamDialog() : dynam(&atom, &compute, nullptr), dialog(nullptr, &atom, &dynam)
    {
        read("butane.sdf");
        forcefield.set_field(Field::MMFF94);
        edits = dialog.findChildren<QLineEdit*>();
        check = dialog.findChild<QCheckBox*>();
        dialog.init_dialog();
    }
    QString field(int i) const { return edits.value(i)->text(); }
    void set(int i, const QString& text) { edits.value(i)->setText(text); }
    void click(const QString& text)
    {
        EXPECT_TRUE(click_button(&dialog, text)) << "no button " << text.toStdString();
    }
    // Answers the next file dialog with the file and the SD filter.
    void answer_with_sdf(const std::string& name)
    {
        // The handler takes name and filter by value because it runs later, at the click that
        // opens the file dialog. It also holds this, so it may only be called while the fixture
        // lives.
        const std::string filter = finfo.ftype_to_filter(2).toStdString();
        set_file_dialog_handler([this, name, filter](const FileDialogRequest& r) {
            requests.push_back(r);
            return FileDialogAnswer{name, filter};
        });
    }
    // The step count goes in first because the click reads the fields. The run happens inside the
    // click, so results and log can be checked as soon as this returns.
    void run(int steps)
    {
        set(0, QString::number(steps));
        click("Run Dynam");
    }

    Dynam dynam;
    dlgDynam dialog;
    // Tests address the fields by position, 0 to 8, in the order findChildren returns them. Beyond
    // the end value() gives a null pointer, which field() and set() would dereference.
    QList<QLineEdit*> edits;  // the seven settings, the interval, the file name
    QCheckBox* check = nullptr;
    std::vector<FileDialogRequest> requests;
    MessageRecorder recorder;
};

}  // namespace

TEST(DlgDynam, AFreshDialogShowsTheDefaults)
{
    DynamDialog d;
    // Fatal on purpose: the loop below reads nine fields.
    ASSERT_EQ(d.edits.size(), 9);
    const QStringList expected = {"100000", "1", "300", "300", "0", "0.001", "1", "0", ""};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(d.field(i), expected[i]) << i;
    EXPECT_FALSE(d.check->isChecked());
}

TEST(DlgDynam, TickingChoosesTheSampleFileAndTickingAgainSwitchesSamplingOff)
{
    DynamDialog d;
    const std::string path = d.dir.filePath("run.sdf").toStdString();
    // Must come before the click, which asks for the file at once.
    d.answer_with_sdf(path);
    d.check->click();
    ASSERT_EQ(d.requests.size(), 1u);
    EXPECT_EQ(d.requests[0].title, "Save Dynam Run Structures");
    EXPECT_EQ(d.requests[0].filter, (QStringList{d.finfo.ftype_to_filter(1), d.finfo.ftype_to_filter(2),
                                                 d.finfo.ftype_to_filter(5)})
                                        .join(";;")
                                        .toStdString());
    EXPECT_TRUE(d.dynam.get_sample_run());
    EXPECT_TRUE(d.check->isChecked());
    EXPECT_EQ(d.field(7), "50");
    EXPECT_EQ(d.field(8).toStdString(), path);
    EXPECT_EQ(d.dynam.get_sampleFileName(), path);
    EXPECT_EQ(d.finfo.get_full_write_name().toStdString(), path);
    EXPECT_EQ(d.finfo.get_output_file(), "run.sdf");
    EXPECT_EQ(d.finfo.get_output_file_type(), 2);

    d.check->click();
    EXPECT_FALSE(d.dynam.get_sample_run());
    EXPECT_EQ(d.field(7), "0");
    EXPECT_EQ(d.field(8), "");
    EXPECT_EQ(d.dynam.get_sampleFileName(), "");
    // Still the one request from the first click: switching off asks for no file.
    EXPECT_EQ(d.requests.size(), 1u);
}

TEST(DlgDynam, ACancelledFileChoiceLeavesSamplingOffAndTheBoxUnticked)
{
    DynamDialog d;
    d.check->click();
    ASSERT_EQ(d.recorder.fileDialogs.size(), 1u);
    EXPECT_FALSE(d.check->isChecked());
    EXPECT_FALSE(d.dynam.get_sample_run());
    EXPECT_EQ(d.field(8), "");
}

TEST(DlgDynam, RunTakesTheFieldsOverButKeepsATimeStepOfZeroOrBelow)
{
    struct Case {
        QString timestep;
        double kept;
    };
    // "x" does not parse and counts as 0, so it keeps the default of 1 just as "0" and "-1" do.
    // Each case gets a fresh dialog, so no earlier time step carries over.
    for (const Case& c : {Case{"0", 1.0}, Case{"-1", 1.0}, Case{"x", 1.0}, Case{"0.5", 0.5}}) {
        DynamDialog d;
        d.set(1, c.timestep);
        d.set(2, "310");
        // Negative on purpose: unlike the time step, the bath temperature is stored whatever its
        // sign.
        d.set(3, "-20");
        d.set(4, "abc");
        d.set(5, "0.002");
        d.set(6, "2");
        d.set(7, "7");  // not read: sampling is off
        d.run(0);
        EXPECT_EQ(d.dynam.get_runtime(), 0);
        EXPECT_EQ(d.dynam.get_timestep(), c.kept) << c.timestep.toStdString();
        EXPECT_EQ(d.dynam.get_sampleTemp(), 310.0);
        EXPECT_EQ(d.dynam.get_bathTemp(), -20.0);
        EXPECT_EQ(d.dynam.get_viscosity(), 0.0);
        EXPECT_EQ(d.dynam.get_heatTime(), 0.002);
        EXPECT_EQ(d.dynam.get_equilTime(), 2.0);
        EXPECT_EQ(d.dynam.get_sampleTime(), 50);
        EXPECT_EQ(d.dialog.result(), 1);
    }
}

TEST(DlgDynam, RunDynamClosesTheDialogAndRunsWithTheSampleFile)
{
    DynamDialog d;
    const std::string path = d.dir.filePath("run.sdf").toStdString();
    d.answer_with_sdf(path);
    // Shown first, so that the check for a hidden dialog after the run means something.
    d.dialog.show();
    d.check->click();
    // Has to follow the tick, which writes 50 into this field.
    d.set(7, "20");
    d.run(45);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.dynam.get_sampleTime(), 20);
    const std::string log = d.log();
    EXPECT_NE(log.find("Start Dynamics Run "), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2 + 1);  // the row of step 0
    const std::string sampled = read_text(path);
    int structures = 0;
    // Each SD record ends with "$$$$". Resuming at p + 1 leaves only three of those dollars, so no
    // record is counted twice.
    for (size_t p = sampled.find("$$$$"); p != std::string::npos; p = sampled.find("$$$$", p + 1))
        ++structures;
    // With 45 steps and an interval of 20 the next sample would fall at step 60, and the last step
    // adds none of its own.
    EXPECT_EQ(structures, 3);  // steps 0, 20 and 40
}
