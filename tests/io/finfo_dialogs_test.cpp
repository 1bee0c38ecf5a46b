/*
 * Runs the open and save dialogs with a MessageRecorder in place of the user: it hands out the
 * prepared answers and keeps the requests made. A dialog without a prepared answer counts as
 * cancelled. The last filter and folder are kept in QSettings, which outlives a single test, so
 * tests that depend on the filter store it first. The checks cover the returned name, the format
 * code, the append switch and what is remembered afterwards.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/support/message_recorder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void remember(const char* key, const QString& value)
{
    // Has to use the same two names as remembered(). Qt shows a value set through one QSettings
    // object at once to others of the same names in the process.
    QSettings settings("TalvenWorks", "Quarvex10");
    settings.setValue(key, value);
}

QString remembered(const char* key)
{
    QSettings settings("TalvenWorks", "Quarvex10");
    return settings.value(key).toString();
}

void make_file(const QString& path)
{
    QFile file(path);
    // A failed ASSERT leaves only this function, not the test that called it, and needs a function
    // that returns void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

const char* const ask_text = "The file exists. Do you want to overwrite or append?";
}  // namespace

TEST(FileDialogs, CancelledOpenGivesNoNameAndKeepsTheRememberedChoice)
{
    remember("Read Molecule Filter", "XYZ (*.xyz)");
    remember("Read Molecule Path", "/somewhere");
    MessageRecorder recorder;
    FinfoModel m;
    // Starts at a value other than -1, so the check shows that cancelling sets the code.
    int code = 7;
    QString name = m.finfo.get_readfileName("Open It", {"XYZ (*.xyz)", "PDB (*.pdb)"}, &code);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(code, -1);
    ASSERT_EQ(recorder.fileDialogs.size(), 1u);
    const FileDialogRequest& r = recorder.fileDialogs[0];
    EXPECT_EQ(r.kind, FILE_OPEN);
    EXPECT_EQ(r.title, "Open It");
    EXPECT_EQ(r.filter, "XYZ (*.xyz);;PDB (*.pdb)");
    EXPECT_EQ(r.selectedFilter, "XYZ (*.xyz)");
    EXPECT_EQ(r.directory, "/somewhere");
    EXPECT_EQ(remembered("Read Molecule Path"), "/somewhere");
}

TEST(FileDialogs, ChosenOpenFileGivesTheFiltersCodeAndRemembersItsFolder)
{
    QTemporaryDir dir;
    remember("Read Molecule Filter", "Mol2 (*.mol2)");
    MessageRecorder recorder;
    recorder.answer_file(dir.filePath("x.mol2").toStdString());
    FinfoModel m;
    int code = 0;
    // The file x.mol2 is never created, so the code 5 comes from the filter and not from the
    // contents of a file.
    EXPECT_EQ(m.finfo.get_readfileName("Open", {"Mol2 (*.mol2)"}, &code), dir.filePath("x.mol2"));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(remembered("Read Molecule Filter"), "Mol2 (*.mol2)");
    EXPECT_EQ(remembered("Read Molecule Path"), QDir(dir.path()).absolutePath());
}

TEST(FileDialogs, SavedNameWithoutDotGetsTheCodesExtension)
{
    QTemporaryDir dir;
    // A dot in the folder's name must not count as an extension of the file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("with.dot"));
    struct Case {
        const char* filter;
        const char* name;
        const char* result;
        int code;
    };
    // A name without a dot gets the extension of its format: "mol" becomes "mol.sdf", although the
    // filter also lists *.mol. "mol.txt" stays as typed, even though it does not fit the filter,
    // and for code 12 nothing is added.
    const Case cases[] = {
        {"SDF (*.sdf *.mol)", "mol", "mol.sdf", 2},
        {"SDF (*.sdf *.mol)", "mol.txt", "mol.txt", 2},
        {"SDF (*.sdf *.mol)", "with.dot/mol", "with.dot/mol.sdf", 2},
        {"NWChem Input (*.nw)", "mol", "mol.nw", 43},
        {"Mopac/Ampac Archive (*.arc)", "mol", "mol", 12},
    };
    FinfoModel m;
    for (const Case& c : cases) {
        remember("Save Molecule Filter", c.filter);
        MessageRecorder recorder;
        recorder.answer_file(dir.filePath(c.name).toStdString());
        int code = 0;
        EXPECT_EQ(m.finfo.get_writefileName("Save", {c.filter}, &code), dir.filePath(c.result)) << c.name;
        EXPECT_EQ(code, c.code);
        ASSERT_EQ(recorder.fileDialogs.size(), 1u);
        EXPECT_EQ(recorder.fileDialogs[0].kind, FILE_SAVE_UNCONFIRMED);
        EXPECT_TRUE(recorder.messages.empty());
        EXPECT_EQ(remembered("Save Molecule Path"), QFileInfo(dir.filePath(c.name)).absolutePath());
    }
}

TEST(FileDialogs, ExistingFileAsksWhetherToOverwriteOrAppend)
{
    QTemporaryDir dir;
    QString path = dir.filePath("old.sdf");
    make_file(path);
    remember("Save Molecule Filter", "SDF (*.sdf *.mol)");
    FinfoModel m;
    struct Case {
        int answer;
        bool appendBefore;
        const char* result;
        int code;
        bool appendAfter;
    };
    // answer is the position of the button: 0 Cancel, 1 Overwrite, 2 Append. Overwrite turns the
    // switch off and Append turns it on, whatever it was before. Cancel keeps it, and gives an
    // empty name and the code -1.
    const Case cases[] = {
        {1, true, "old.sdf", 2, false},
        {2, false, "old.sdf", 2, true},
        {0, true, "", -1, true},
        {0, false, "", -1, false},
    };
    for (const Case& c : cases) {
        m.finfo.set_append(c.appendBefore);
        MessageRecorder recorder;
        recorder.answer_file(path.toStdString());
        recorder.answer(c.answer);
        int code = 0;
        QString result = m.finfo.get_writefileName("Save", {"SDF (*.sdf *.mol)"}, &code);
        // An empty result needs its own branch, since dir.filePath("") would give the path of the
        // folder.
        EXPECT_EQ(result, *c.result ? dir.filePath(c.result) : QString()) << c.answer;
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(m.finfo.get_append(), c.appendAfter);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].title, "");
        EXPECT_EQ(recorder.messages[0].text, ask_text);
        EXPECT_EQ(recorder.messages[0].choices, (std::vector<std::string>{"Cancel", "Overwrite", "Append"}));
    }
}

TEST(FileDialogs, NewFileOrCancelledSaveLeavesTheAppendSwitchAlone)
{
    QTemporaryDir dir;
    remember("Save Molecule Filter", "XYZ (*.xyz)");
    FinfoModel m;
    for (bool on : {true, false}) {
        m.finfo.set_append(on);
        MessageRecorder recorder;
        // One answer serves one dialog: the first call below gets the name and the second is
        // cancelled. new.xyz is never created, so no question about overwriting comes up.
        recorder.answer_file(dir.filePath("new.xyz").toStdString());
        int code = 0;
        EXPECT_EQ(m.finfo.get_writefileName("Save", {"XYZ (*.xyz)"}, &code), dir.filePath("new.xyz"));
        EXPECT_EQ(m.finfo.get_append(), on);
        EXPECT_EQ(m.finfo.get_writefileName("Save", {"XYZ (*.xyz)"}, &code), "");
        EXPECT_EQ(code, -1);
        EXPECT_EQ(m.finfo.get_append(), on);
        EXPECT_TRUE(recorder.messages.empty());
    }
}

TEST(FileDialogs, OpenCommandOffersTheStructureFormatsInOrder)
{
    MessageRecorder recorder;
    FinfoModel m;
    // Set beforehand to show that a cancelled command leaves the earlier read file in place.
    m.finfo.set_read_file("keep.qvx", "/keep.qvx", 1);
    EXPECT_FALSE(m.finfo.get_readfile_single());
    EXPECT_EQ(m.finfo.get_full_read_name(), "/keep.qvx");
    ASSERT_EQ(recorder.fileDialogs.size(), 1u);
    EXPECT_EQ(recorder.fileDialogs[0].title, "Read Structure File");
    QStringList offered = QString::fromStdString(recorder.fileDialogs[0].filter).split(";;");
    // The codes in the order in which the dialog offers the formats. Each offered filter is turned
    // back into its code, so a moved entry or a filter text that is not recognised fails at its
    // position.
    const int order[] = {1,  2,  5,  3,  4,  8,  25, 6,  7,  14, 15, 17, 40, 38, 11,
                         12, 13, 30, 19, 20, 43, 44, 21, 33, 34, 35, 36, 37, 39};
    // Has to be an ASSERT, as the loop indexes offered up to 28.
    ASSERT_EQ(offered.size(), 29);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(m.finfo.filter_to_ftype(offered[i]), order[i]) << i;
}

// The file joins the recent files only once a structure was read from it.
TEST(FileDialogs, OpenCommandSetsReadFileAndCountAndTheRecentFileAfterARead)
{
    QTemporaryDir dir;
    QString gamess = write_with_line_ends(dir, "run.log", " GAMESS VERSION\n Gaussian basis\n", "\n");
    struct Case {
        QString path;
        int code;
        int count;
    };
    // Both files are chosen under the Gaussian filter, yet the second gets code 20 because of its
    // contents, even though the word Gaussian occurs in it. It holds no structure, hence the count
    // 0, and the command still succeeds.
    const Case cases[] = {{io_fixture("standard.log"), 15, 2}, {gamess, 20, 0}};
    for (const Case& c : cases) {
        remember("Read Molecule Filter", "Gaussian Output (*.out *.log)");
        MessageRecorder recorder;
        recorder.answer_file(c.path.toStdString());
        FinfoModel m;
        ASSERT_TRUE(m.finfo.get_readfile_single());
        QString name = QFileInfo(c.path).fileName();
        EXPECT_EQ(m.finfo.get_input_file(), name);
        EXPECT_EQ(m.finfo.get_full_read_name(), c.path);
        EXPECT_EQ(m.finfo.get_input_file_type(), c.code);
        EXPECT_EQ(m.finfo.get_numstr(), c.count);
        // -1 stands for a path that is not among the recent files.
        EXPECT_EQ(m.finfo.get_recent_type(c.path), -1);
        m.finfo.remember_read_file();
        EXPECT_EQ(m.finfo.get_recent_type(c.path), c.code);
    }
}
