/*
 * Checks a store of vibrational, UV and NMR results that hangs on a water molecule. Three atoms
 * make 3 * 3 = 9 the vibration count that raises no message. Each test builds the molecule first
 * and hands the store the address of its atom member, so the molecule has to outlive the store.
 * The count is set before the tables are allocated, because a normal-mode request is judged
 * against it, and a MessageRecorder collects the boxes that a mismatch raises.
 */
#include "model/freqdata.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

const char* const COUNT_MESSAGE =
    "Nvibrations is not equal to 3*number of atoms. The data may be corrupted.";
const char* const TABLE_MESSAGE =
    "Error allocating space for normal modes. Nvib and requested space are not consistent . "
    "The data may be corrupted.";

std::unique_ptr<TestModel> water()
{
    auto m = build_model(atoms_of({"O", "H", "H"}), {{0, 1}, {0, 2}});
    m->atom.set_struct_title("water");
    return m;
}

}  // namespace

TEST(FreqData, ANewStoreIsEmpty)
{
    auto m = water();
    FreqData f(&m->atom);
    EXPECT_EQ(f.get_nvib(), 0);
    EXPECT_FALSE(f.ir_available());
    EXPECT_FALSE(f.vcd_available());
    EXPECT_FALSE(f.nmr_available());
    EXPECT_FALSE(f.uv_available());
    EXPECT_EQ(f.get_nmr_shift(0), 0.0);
    EXPECT_EQ(f.get_job_name(), "water");
}

TEST(FreqData, AllocatingIntensitiesAlsoSizesRotationalStrengths)
{
    auto m = water();
    FreqData f(&m->atom);
    MessageRecorder boxes;
    f.set_nvib(9);
    f.allocate_frequency(9);
    f.allocate_normal_modes(9);
    // No separate allocation is made for rotational strengths; the zeros read back below come from
    // this call alone.
    f.allocate_intensity(9);
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(f.get_nvib(), 9);
    EXPECT_TRUE(f.vcd_available());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(f.get_frequency(i), 0.0);
        EXPECT_EQ(f.get_intensity(i), 0.0);
        EXPECT_EQ(f.get_rot_strength(i), 0.0);
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(f.get_normal_mode(i, j), 0.0);
    }
    f.set_frequency(2, 1595.0);
    // Column 8 is the last of nine, so this write needs the full width of the table.
    f.set_normal_mode(2, 8, -0.5);
    EXPECT_EQ(f.get_frequency(2), 1595.0);
    EXPECT_EQ(f.get_normal_mode(2, 8), -0.5);
}

TEST(FreqData, AnOddCountIsToldAndKeptAndTheTableFollowsIt)
{
    auto m = water();
    FreqData f(&m->atom);
    MessageRecorder boxes;
    f.set_nvib(6);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].kind, MSG_INFORMATION);
    EXPECT_EQ(boxes.messages[0].title, "Processing Frequency Data");
    EXPECT_EQ(boxes.messages[0].text, COUNT_MESSAGE);
    // 36 is 6 * 6, which fits the count of 6 that was kept despite the message, so no second box
    // appears.
    f.allocate_normal_modes(36);
    EXPECT_EQ(boxes.messages.size(), 1u);
    f.set_normal_mode(5, 5, 1.0);
    // 9 does not fit a count of 6: the request is refused with the table message, and the 1.0
    // stored at (5, 5) must survive.
    f.allocate_normal_modes(9);
    ASSERT_EQ(boxes.messages.size(), 2u);
    EXPECT_EQ(boxes.messages[1].text, TABLE_MESSAGE);
    EXPECT_EQ(f.get_normal_mode(5, 5), 1.0);  // the table is kept
}

TEST(FreqData, UvAndNmrListsAppendAndAnswerZeroOutside)
{
    auto m = water();
    FreqData f(&m->atom);
    f.set_uvFreq(241.9, 0.0123);
    f.set_uvFreq(198.5, 0.2);
    EXPECT_EQ(f.get_nuvFreq(), 2);
    EXPECT_EQ(f.get_uvFreq(1), 198.5);
    EXPECT_EQ(f.get_osc_strength(1), 0.2);
    // Two entries make 0 and 1 the valid indices; one past the end and one below the start both
    // answer 0.0.
    EXPECT_EQ(f.get_uvFreq(2), 0.0);
    EXPECT_EQ(f.get_osc_strength(-1), 0.0);
    f.set_nmr_shift(31.2);
    EXPECT_EQ(f.get_num_nmr(), 1);
    EXPECT_EQ(f.get_nmr_shift(0), 31.2);
    EXPECT_EQ(f.get_nmr_shift(1), 0.0);
    EXPECT_TRUE(f.uv_available());
    EXPECT_TRUE(f.nmr_available());
}

TEST(FreqData, InitEmptiesEveryListAndNegativeCountsAllocateNothing)
{
    auto m = water();
    FreqData f(&m->atom);
    f.set_nvib(9);
    f.allocate_frequency(9);
    f.allocate_normal_modes(81);
    f.allocate_intensity(9);
    f.set_uvFreq(241.9, 0.0123);
    f.set_nmr_shift(31.2);
    f.initFreqData();
    EXPECT_EQ(f.get_nvib(), 0);
    EXPECT_FALSE(f.ir_available() || f.vcd_available() || f.nmr_available() || f.uv_available());

    MessageRecorder boxes;
    // initFreqData has put the count back to 0, so a negative request must leave it there and
    // create no rotational strengths.
    f.allocate_frequency(-3);
    f.allocate_intensity(-3);
    EXPECT_EQ(f.get_nvib(), 0);
    EXPECT_FALSE(f.vcd_available());
}
