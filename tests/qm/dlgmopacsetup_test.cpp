// The MOPAC set-up dialog offscreen: the keyword lines of each Hamiltonian
// and choice, the charge and multiplicity words, and settings kept only
// when accepted.

#include "qm/dlgmopacsetup.h"
#include "qm/run_program.h"

#include "tests/support/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Drops every saved Mopac choice from the settings store. A dialog built afterwards starts from
// its defaults, so this must run before the dialog is constructed.
void forget_settings() { QSettings("TalvenWorks", "Quarvex10").remove("Mopac"); }

// Reaches the dialog's widgets by the text they show or by object name. edit() returns null when
// no line edit bears the name, so the names passed here must match the ones the dialog sets.
struct MopacDialog {
    dlgMopacSetup dialog{nullptr, "/tmp/job.mop", nullptr};
    QCheckBox* box(const QString& text) { return check_box(&dialog, text); }
    QLineEdit* edit(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    void click(const QString& text) { EXPECT_TRUE(click_button(&dialog, text)); }
};
}  // namespace

TEST(DlgMopacSetup, DefaultsAndKeywordLines)
{
    forget_settings();
    MopacDialog d;
    EXPECT_EQ(d.dialog.windowTitle(), "Mopac Setup");
    EXPECT_EQ(d.edit("Keywords")->text(), "MNDO AUX");
    EXPECT_EQ(d.dialog.get_key2(), "");
    EXPECT_EQ(d.edit("Charge")->text(), "0");
    EXPECT_EQ(d.edit("Mult")->text(), "1");

    // Hamiltonian index, then the boxes clicked on top of Aux.
    const struct {
        // Position in the Hamiltonian list, as the rows show: 0 is MNDO, 1 AM1, 4 MNDOD, 5 PM6 and
        // 6 PM7.
        int method;
        // Clicks toggle, so order and repeats count. Aux starts ticked and a click on it removes
        // AUX from the first line, while Force clicked twice leaves the second line empty.
        std::vector<const char*> boxes;
        const char* key1;
        // The second keyword line, empty unless Force is on. With Aux unticked and Force ticked,
        // the first line is just "PM7" while the second still carries AUX, after two spaces.
        const char* key2;
    } cases[] = {
        {0, {}, "MNDO AUX", ""},
        {4, {}, "MNDOD AUX", ""},
        {6, {"Precise"}, "PM7 AUX PRECISE", ""},
        {5, {"EF", "Vectors"}, "PM6 AUX EF VECTORS LARGE", ""},
        {6, {"Aux", "Force"}, "PM7", "PM7 oldgeo FORCE  AUX"},
        {1, {"Force", "Force", "Cartesian File"}, "AM1 AUX", ""},
    };
    for (const auto& c : cases) {
        forget_settings();
        MopacDialog m;
        // Without a name, findChild gives the first combo box it meets, which has to be the
        // Hamiltonian list for the index to mean anything.
        m.dialog.findChild<QComboBox*>()->setCurrentIndex(c.method);
        for (const char* b : c.boxes)
            m.box(b)->click();
        EXPECT_EQ(m.edit("Keywords")->text().toStdString(), c.key1);
        EXPECT_EQ(m.dialog.get_key2(), c.key2);
        EXPECT_EQ(m.edit("Add Keywords")->text().toStdString(), c.key2);
    }
}

TEST(DlgMopacSetup, ChargeMultiplicityAndSettingsOnOkOnly)
{
    const struct {
        const char* charge;
        const char* mult;
        // A zero or unreadable charge adds no word. Multiplicity 2 adds DOUBLET alone, 3 to 5 also
        // add C.I. with one less than the multiplicity (QUARTET gives C.I.=3), and 6 adds nothing.
        const char* key1;
    } cases[] = {
        {"-1", "2", "PM7 AUX PRECISE CHARGE= -1 DOUBLET"}, {"0", "3", "PM7 AUX PRECISE TRIPLET C.I.=2"},
        {"1", "4", "PM7 AUX PRECISE CHARGE= 1 QUARTET C.I.=3"}, {"0", "5", "PM7 AUX PRECISE QUINTET C.I.=4"},
        {"x", "6", "PM7 AUX PRECISE"},
    };
    for (const auto& c : cases) {
        // Needed on each pass because the previous one was accepted: a saved Precise would come
        // back ticked, and the click below would untick it.
        forget_settings();
        MopacDialog m;
        m.dialog.findChild<QComboBox*>()->setCurrentIndex(6);
        m.box("Precise")->click();
        m.box("Cartesian File")->click();
        m.edit("Charge")->setText(c.charge);
        m.edit("Mult")->setText(c.mult);
        m.edit("Title")->setText("my job");
        m.click("OK");
        EXPECT_EQ(m.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m.dialog.get_key1(), c.key1);
        EXPECT_EQ(m.dialog.get_title(), "my job");
        EXPECT_TRUE(m.dialog.get_cartesian());
    }
    // Built without forgetting, so it shows what the last accepted case saved. Precise is then
    // unticked and cancelled; had Cancel saved, the next dialog would read "PM7 AUX".
    MopacDialog kept;
    EXPECT_EQ(kept.edit("Keywords")->text(), "PM7 AUX PRECISE");
    kept.box("Precise")->click();
    kept.click("Cancel");
    MopacDialog again;
    EXPECT_EQ(again.edit("Keywords")->text(), "PM7 AUX PRECISE");
    forget_settings();
}

namespace {
// A stand-in program that writes its arguments, one a line, to args.txt in
// its working folder, and can leave a result file behind.
QString stand_in(const QTemporaryDir& dir, const QString& extra = QString())
{
    const QString path = dir.filePath("standin.sh");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The one-second sleep exposes a caller that does not wait. args.txt is a relative path, so it
    // lands in the test folder only if the runner sets the working folder, and the extra commands
    // run after it is written.
    QTextStream(&f) << "#!/bin/sh\nsleep 1\nfor a in \"$@\"; do echo \"$a\" >> args.txt; done\n" << extra;
    f.close();
    // A newly written file is not executable, so the owner's execute bit is added before the path
    // is handed out.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

QStringList arguments_seen(const QTemporaryDir& dir)
{
    // A missing file gives an empty list rather than a failure, which lets the caller poll until a
    // detached program has written its arguments.
    QFile f(dir.filePath("args.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
}  // namespace

TEST(RunProgram, MopacIsWaitedForAndGaussianStartedOnItsOwn)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("job.inp");
    // Set two seconds back so that the file the script touches is dated after it even where file
    // times are rounded.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-2);
    QString error;
    ASSERT_TRUE(run_and_wait(stand_in(dir, "touch job.inp.aux\n"), {input}, input, &error));
    // Waited for: the arguments are there and the result file too.
    EXPECT_EQ(arguments_seen(dir), QStringList{input});
    EXPECT_EQ(mopac_result(input, ".aux", start), input + ".aux");
    EXPECT_EQ(mopac_result(dir.filePath("other.mop"), ".aux", start), "");

    QTemporaryDir gdir;
    // The extra dot checks that everything from the first dot of the file name is replaced:
    // job.opt.gjf gives job.out. A dot in a folder name stays, as the last check shows with set.2.
    const QString gjf = gdir.filePath("job.opt.gjf");
    ASSERT_TRUE(start_detached(stand_in(gdir), {gjf, gaussian_output(gjf)}, gjf, &error));
    // Polls for up to 50 times 100 ms, five seconds against the script's one-second sleep, and
    // stops once both arguments are there.
    for (int k = 0; k < 50 && arguments_seen(gdir).size() < 2; ++k)
        QThread::msleep(100);
    EXPECT_EQ(arguments_seen(gdir), (QStringList{gjf, gdir.filePath("job.out")}));

    EXPECT_FALSE(run_and_wait(dir.filePath("missing"), {input}, input, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(start_detached(dir.filePath("missing"), {input}, input, &error));
    EXPECT_EQ(gaussian_output("/u/set.2/job.gjf"), "/u/set.2/job.out");
}

TEST(RunProgram, MopacErrorSummaryIsShownInsteadOfTheQuestion)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("bad.inp.out");
    QFile f(out);
    f.open(QIODevice::WriteOnly);
    QTextStream(&f) << " ******************************************************************************\n"
                       " *     Error and normal termination messages reported in this calculation     *\n"
                       " *                                                                            *\n"
                       " * UNRECOGNIZED KEY-WORDS: (MNDO_D)                                           *\n"
                       " * JOB ENDED NORMALLY                                                         *\n"
                       " *                                                                            *\n"
                       " ******************************************************************************\n";
    f.close();
    // The frame, its heading, the blank rows and JOB ENDED NORMALLY are dropped, and the remaining
    // message comes back without asterisks or padding.
    EXPECT_EQ(mopac_errors(out), "UNRECOGNIZED KEY-WORDS: (MNDO_D)");
}
