#include "tests/compute/compute_job.h"
#include "tests/confsearch/vorn_kit.h"
#include "tests/support/failing_save.h"
#include "tests/support/message_recorder.h"

#include <Eigen/Geometry>
#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

// Three carbons on a line along x through (0, 0, 0): fndumt cannot turn a
// line, the iterative fit of a second try can.
struct LineModel : VornModel {
    LineModel() : VornModel(build_model({{"C", -1.5, 0, 0}, {"C", 0, 0, 0}, {"C", 1.5, 0, 0}}))
    {
        vorn.rms_file = dir.filePath("job.rms").toStdString();
        vorn.vorn_comp = 5;
        vorn.ncompare = 3;
        for (int i = 0; i < 3; ++i)
            vorn.compare_atoms[i] = i;
        vorn.emin = 0.0;
    }
    // Stores the current structure with energy e; returns rmsck's result.
    int test(double e, int* index)
    {
        vorn.ecurrent = e;
        return vorn.rmsck(0, index);
    }
    void place(const Eigen::Matrix3d& r)
    {
        for (int i = 0; i < 3; ++i)
            atom().set_coord(i, r * Eigen::Vector3d(-1.5 + 1.5 * i, 0, 0));
    }
    QTemporaryDir dir;
};

const Eigen::Matrix3d quarter_z = Eigen::AngleAxisd(M_PI / 2, Eigen::Vector3d::UnitZ()).toRotationMatrix();

}  // namespace

TEST(Rmsck, FirstStructureIsStoredAsAnEightyByteRecord)
{
    LineModel m;
    m.atom().set_coord(2, {1.5, 0.25, -1.0});
    int index = 99;
    EXPECT_EQ(m.test(1.5, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(m.vorn.nconf, 1);
    EXPECT_EQ(m.vorn.conf_nfound[0], 1);
    EXPECT_EQ(m.vorn.conf_energy[0], 1.5);
    const std::string bytes = read_text(m.vorn.rms_file);
    ASSERT_EQ(bytes.size(), 80u);
    // 1.5 as a little-endian IEEE double, then -1.5, 0, 0, 0, 0, 0, 1.5, 0.25, -1.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\0\0\0\0\0\0\xf8\x3f", 8));
    EXPECT_EQ(bytes.substr(8, 8), std::string("\0\0\0\0\0\0\xf8\xbf", 8));
    EXPECT_EQ(bytes.substr(16, 40), std::string(40, '\0'));
    EXPECT_EQ(bytes.substr(56, 8), std::string("\0\0\0\0\0\0\xf8\x3f", 8));
    EXPECT_EQ(bytes.substr(64, 8), std::string("\0\0\0\0\0\0\xd0\x3f", 8));
    EXPECT_EQ(bytes.substr(72, 8), std::string("\0\0\0\0\0\0\xf0\xbf", 8));
}

TEST(Rmsck, EnergyPreselectionAndSecondTry)
{
    struct Case {
        double stored;
        double tested;
        bool turned;
        int result;
        int index;
    };
    for (const Case& c : {Case{0.1, 0.2, false, 1, 2},     // exactly 0.1 apart: not compared
                          Case{0.1, 0.19, false, 0, 0},    // compared, same
                          Case{0.05, 0.1, true, 1, 2},     // exactly 0.05 apart: no second try
                          Case{0.1, 0.14, true, 0, 0},     // the second try finds the turn
                          Case{0.1, 0.16, true, 1, 2}}) {  // the eigenvector fit alone cannot
        LineModel m;
        int index;
        ASSERT_EQ(m.test(c.stored, &index), 1);
        if (c.turned)
            m.place(quarter_z);
        EXPECT_EQ(m.test(c.tested, &index), c.result) << c.stored << " " << c.tested;
        EXPECT_EQ(index, c.index) << c.stored << " " << c.tested;
        EXPECT_EQ(m.vorn.compare_again, 0);
        EXPECT_EQ(m.vorn.nconf, c.result == 1 ? 2 : 1);
        EXPECT_EQ(read_text(m.vorn.rms_file).size(), 80u * m.vorn.nconf);
    }
}

TEST(Rmsck, FirstOfSeveralMatchesIsReported)
{
    LineModel m;
    int index;
    m.atom().set_coord(0, {-1.5, 1.0, 0});
    ASSERT_EQ(m.test(1.05, &index), 1);  // 0: another structure
    m.place(Eigen::Matrix3d::Identity());
    ASSERT_EQ(m.test(1.0, &index), 1);   // 1: compared with 0, different
    ASSERT_EQ(m.test(1.15, &index), 1);  // 2: the same, too far from 1 to be compared
    EXPECT_EQ(m.vorn.nconf, 3);
    EXPECT_EQ(m.test(1.08, &index), 0);
    EXPECT_EQ(index, 1);
}

TEST(Rmsck, NewConformerWithinTheWindowResetsTheDuplicateCount)
{
    LineModel m;
    int index;
    m.vorn.emin = -2.0;
    m.vorn.nduplicate = 4;
    ASSERT_EQ(m.test(1.6, &index), 1);  // above emin + ewindow
    EXPECT_EQ(m.vorn.nduplicate, 4);
    m.atom().set_coord(0, {-1.5, 1.0, 0});
    ASSERT_EQ(m.test(1.4, &index), 1);
    EXPECT_EQ(m.vorn.nduplicate, 0);
}

TEST(Rmsck, StoringThe49997thConformerAsksToStop)
{
    for (int stored : {49995, 49996}) {
        LineModel m;
        std::ofstream(m.vorn.rms_file, std::ios::binary) << "x";
        m.vorn.nconf = stored;
        for (int k = 0; k < stored; ++k)
            m.vorn.conf_energy[k] = 1000.0;
        m.vorn.vorn_abort = 90;
        int index;
        EXPECT_EQ(m.test(0.0, &index), 1);
        EXPECT_EQ(index, stored + 1);
        EXPECT_EQ(m.vorn.vorn_abort, stored == 49996 ? 97 : 90);
    }
    // A full table stores nothing more.
    LineModel full;
    std::ofstream(full.vorn.rms_file, std::ios::binary) << "x";
    full.vorn.nconf = Vorn::MAX_CONF;
    full.vorn.conf_energy.fill(1000.0);
    int index = 5;
    EXPECT_EQ(full.test(0.0, &index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(full.vorn.nconf, Vorn::MAX_CONF);
}

TEST(Rmsck, UnwritableFileStoresNothingAndNamesNoConformer)
{
    for (int stored : {0, 1}) {
        LineModel m;
        int index = 7;
        if (stored) {
            ASSERT_EQ(m.test(1.0, &index), 1);
            std::filesystem::remove(m.vorn.rms_file);
            std::filesystem::create_directory(m.vorn.rms_file);  // neither readable nor writable as a file
        } else {
            m.vorn.rms_file = m.dir.filePath("missing/job.rms").toStdString();
        }
        m.atom().set_coord(0, {-1.5, 1.0, 0});
        MessageRecorder boxes;
        index = 7;
        EXPECT_EQ(m.test(5.0, &index), 0);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(m.vorn.nconf, stored);
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text.rfind("error writing file: " + m.vorn.rms_file, 0), 0u);
    }
}

// The duplicate file on a device that fails or is full: the file is as it
// was, byte for byte, whether the record would have started it or been
// appended to it, and one box says so.
TEST(Rmsck, AFailedRecordLeavesTheFileAsItWasWithOneBox)
{
    for (const bool first : {true, false}) {
        for (const bool full : {false, true}) {
            SmallDisk disk;
            QTemporaryDir dir;
            if (full && !disk.mounted) {
                std::cout << "[  SKIPPED ] full disk: needs root to mount a small tmpfs" << std::endl;
                continue;
            }
            std::unique_ptr<FailingDevice> device;
            if (!full)
                device = std::make_unique<FailingDevice>();
            // A record of 200 atoms needs a page of its own, also after the
            // old file's last one.
            VornModel m(carbon_chain(200));
            // A stored conformer far in energy: the file is not read before the record goes in.
            m.vorn.nconf = first ? 0 : 1;
            m.vorn.conf_energy[0] = 100.0;
            expect_failed_save_keeps_old_file(
                std::string(first ? "first record" : "later record") + (full ? " on a full disk" : " on a failing device"),
                full ? disk.path() : dir.path(), "job.rms",
                [&](const std::string& path, MessageRecorder&) {
                    m.vorn.rms_file = path;
                    m.vorn.ecurrent = 1.0;
                    int index = 7;
                    EXPECT_EQ(m.vorn.rmsck(0, &index), 0);
                    EXPECT_EQ(index, -1);
                },
                [&] {
                    if (full)
                        disk.fill();
                });
            EXPECT_EQ(m.vorn.nconf, first ? 0 : 1);
        }
    }
}

TEST(Rmsck, ShortRecordCountsAsAnUnreadableFile)
{
    LineModel m;
    int index;
    ASSERT_EQ(m.test(1.0, &index), 1);
    m.atom().set_coord(0, {-1.5, 1.0, 0});
    ASSERT_EQ(m.test(2.0, &index), 1);
    std::filesystem::resize_file(m.vorn.rms_file, 120);
    m.place(Eigen::Matrix3d::Identity());
    index = 7;
    EXPECT_EQ(m.test(2.02, &index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(m.vorn.nconf, 2);
    EXPECT_EQ(read_text(m.vorn.rms_file).size(), 120u);
}
