#include "model/messages.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

TEST(Messages, RecorderTakesBoxesAndAnswersFromScript)
{
    MessageRecorder recorder;
    recorder.answer(MSG_NO);
    EXPECT_EQ(message_box(MSG_QUESTION, "Save", "Save changes?", MSG_YES | MSG_NO), MSG_NO);
    EXPECT_EQ(message_box(MSG_QUESTION, "Save", "Again?", MSG_YES | MSG_NO), MSG_YES);
    EXPECT_EQ(message_box(MSG_WARNING, "Oops", "Bad file", MSG_OK | MSG_CANCEL, MSG_CANCEL),
              MSG_CANCEL);
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[2].title, "Oops");
    EXPECT_TRUE(recorder.saw_text("Bad file"));

    recorder.answer_file("/tmp/a.qvx");
    EXPECT_EQ(file_dialog({FILE_OPEN, "Open", "", "All (*)", ""}).fileName, "/tmp/a.qvx");
    EXPECT_EQ(file_dialog({FILE_SAVE, "Save", "", "All (*)", ""}).fileName, "");
}

TEST(Messages, NestedRecorderRestoresOuterOne)
{
    MessageRecorder outer;
    {
        MessageRecorder inner;
        message_box(MSG_INFORMATION, "Inner", "x");
        EXPECT_EQ(inner.messages.size(), 1u);
    }
    message_box(MSG_INFORMATION, "Outer", "y");
    ASSERT_EQ(outer.messages.size(), 1u);
    EXPECT_EQ(outer.messages[0].title, "Outer");
}

TEST(Messages, OwnButtonsAnswerWithTheirIndexAndDefaultToTheFirst)
{
    MessageRecorder recorder;
    recorder.answer(2);
    EXPECT_EQ(message_choice(MSG_QUESTION, "", "Which?", {"Cancel", "One", "Two"}), 2);
    EXPECT_EQ(message_choice(MSG_QUESTION, "", "Again?", {"Cancel", "One", "Two"}), 0);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].choices, (std::vector<std::string>{"Cancel", "One", "Two"}));
}
