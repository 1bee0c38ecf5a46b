/*
 * Runs the CSV, PNG and PRN writers of the spectra into failing saves and into files that already
 * exist. writer_cases() holds one save call per kind of file, and the two failure tests pass each
 * to expect_failed_save_keeps_old_file(), first with a failing device, then on a full disk. The
 * last test covers the question asked before neighbouring PRN files are replaced.
 */
#include "spectra/conformer_spectra.h"
#include "spectra/plotspec_dialog.h"
#include "spectra/plotspectrum.h"
#include "tests/spectra/conformer_set_fixture.h"
#include "tests/spectra/vib_fixture.h"
#include "tests/support/failing_save.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every file the spectrum windows write: a failed save keeps the old file
// byte for byte and says so.
namespace {
struct WriterCase {
    const char* name;
    const char* file;
    std::function<void(const std::string&, MessageRecorder&)> save;
};

// The spectra come from `v`, made before the boxes of a case are recorded.
std::vector<WriterCase> writer_cases(VibModel& v)
{
    // The CSV and PNG cases keep a reference to v, so v must outlive the returned list.
    v.set_modes({{1000.0, 1.0}});
    return {
        {"spectrum CSV", "ir.csv",
         [&v](const std::string& path, MessageRecorder&) {
             PlotSpectrum plot(nullptr, &v.freqdata, 1);
             EXPECT_FALSE(plot.write_csv_file(path));
         }},
        {"spectrum PNG", "ir.png",
         [&v](const std::string& path, MessageRecorder& boxes) {
             plotSpec_dialog dialog(nullptr, &v.freqdata, 1);
             dialog.setAttribute(Qt::WA_DeleteOnClose, false);
             dialog.resize(600, 300);
             boxes.answer_file(path);
             // The result of the save is not checked here, so this case rests on the shared helper
             // alone.
             dialog.imageSpec();
         }},
        // The first PRN file of a set is stem_c0.prn; the user agrees to replace it.
        {"PRN files", "run_c0.prn",
         [](const std::string& path, MessageRecorder& boxes) {
             ConformerSet c;
             c.make({"C", "O", "H", "H"}, 2);
             c.sticks(0, {{0, 1000.0, 50.0, 20.0}});
             boxes.answer(MSG_YES);
             // Seven characters are the length of _c0.prn: run_c0.prn becomes run.prn, from which
             // the writer forms its own names.
             EXPECT_FALSE(write_prn_files(c.set, path.substr(0, path.size() - 7) + ".prn"));
         }},
    };
}
}  // namespace

TEST(SpectrumWriters, FailingDeviceLeavesTheOldFileAndSaysSo)
{
    VibModel v;
    for (const WriterCase& c : writer_cases(v)) {
        QTemporaryDir dir;
        // The device is passed to nobody; it takes effect by being alive during the save.
        FailingDevice device;
        expect_failed_save_keeps_old_file(c.name, dir.path(), c.file, c.save);
    }
}

TEST(SpectrumWriters, FullDiskLeavesTheOldFileAndSaysSo)
{
    VibModel v;
    for (const WriterCase& c : writer_cases(v)) {
        SmallDisk disk;
        if (!disk.mounted)
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        // Filling is handed over as a call, because a disk filled beforehand would have no room
        // for the old file.
        expect_failed_save_keeps_old_file(c.name, disk.path(), c.file, c.save, [&disk] { disk.fill(); });
    }
}

// The PRN files beside the chosen name are replaced only when the user says so.
TEST(SpectrumWriters, PrnFilesAskBeforeReplacingTheirNeighbours)
{
    ConformerSet c;
    c.make({"C", "O", "H", "H"}, 2);
    c.sticks(0, {{0, 1000.0, 50.0, 20.0}});
    QTemporaryDir dir;
    const std::string stem = dir.filePath("run").toStdString();
    {
        // An empty folder has nothing to replace, so no question is expected. This save also
        // creates the neighbours used below.
        MessageRecorder boxes;
        EXPECT_TRUE(write_prn_files(c.set, stem + ".prn"));
        EXPECT_TRUE(boxes.messages.empty());
    }
    for (const char* kept : {"_c1.prn", "_ir_ave.prn", "_vcd_ave.prn"}) {
        std::ofstream(stem + kept, std::ios::binary) << old_file_text();
        MessageRecorder boxes;
        boxes.answer(MSG_NO);
        EXPECT_FALSE(write_prn_files(c.set, stem + ".prn")) << kept;
        // One question covers the set, and it must name the file that would be lost.
        ASSERT_EQ(boxes.messages.size(), 1u) << kept;
        EXPECT_EQ(boxes.messages[0].kind, MSG_QUESTION);
        EXPECT_NE(boxes.messages[0].text.find(stem + kept), std::string::npos) << boxes.messages[0].text;
        EXPECT_EQ(file_bytes(stem + kept), old_file_text());
    }
    MessageRecorder boxes;
    boxes.answer(MSG_YES);
    EXPECT_TRUE(write_prn_files(c.set, stem + ".prn"));
    // The last pass of the loop left the old text in this file, so a difference proves the
    // replacement.
    EXPECT_NE(file_bytes(stem + "_vcd_ave.prn"), old_file_text());
}
