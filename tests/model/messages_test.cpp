/*
 * Checks the layer that carries message boxes, file dialogs and notes to whichever handler is
 * installed. A MessageRecorder or NoteCapture takes over while it lives and gives the previous one
 * back when its scope ends, so the tests depend on the order of construction and destruction.
 * Scripted answers are queued before the call that uses them. Text is made printable on its way,
 * which is why the recorded text can differ from the text sent.
 */
#include "model/messages.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

TEST(Messages, RecorderTakesBoxesAndAnswersFromScript)
{
    MessageRecorder recorder;
    // One scripted answer serves one box: the second question finds none left and gets MSG_YES,
    // and the third gets the default it passed, MSG_CANCEL.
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
    // The scripted file name was used up by the first dialog, so this one returns an empty name.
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
    // A size of 1 shows both that the inner box did not reach this recorder and that recording
    // resumed after the inner scope.
    ASSERT_EQ(outer.messages.size(), 1u);
    EXPECT_EQ(outer.messages[0].title, "Outer");
}

TEST(Messages, OwnButtonsAnswerWithTheirIndexAndDefaultToTheFirst)
{
    MessageRecorder recorder;
    recorder.answer(2);
    // The answer is a position in the list, so 2 stands for "Two"; unscripted, the next call
    // answers 0, "Cancel".
    EXPECT_EQ(message_choice(MSG_QUESTION, "", "Which?", {"Cancel", "One", "Two"}), 2);
    EXPECT_EQ(message_choice(MSG_QUESTION, "", "Again?", {"Cancel", "One", "Two"}), 0);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].choices, (std::vector<std::string>{"Cancel", "One", "Two"}));
}

// A line quoted from a binary file reaches the box as a short printable
// excerpt, or not at all; text that a box can show passes unchanged.
TEST(Messages, UnshowableLinesBecomeShortPrintableExcerpts)
{
    const char raw[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\xff\xfe\x80\x81";
    // The bytes contain zeros, so the length is passed explicitly; a plain conversion from const
    // char* would stop at the first one. The - 1 drops only the terminator.
    const std::string binary(raw, sizeof raw - 1);
    // Without its two control bytes this line is still too long: the expected excerpt keeps 40
    // characters, ending in "reada", and then adds "...".
    const std::string mostlyText = "C  0.0 1.0 \x01\x02 2.0 and a long tail of readable words here and more";
    // In the "bad" case, 0xc3 opens a two-byte UTF-8 sequence but a space follows, so the byte is
    // dropped and the spaces on both sides remain.
    const struct {
        std::string in, out;
    } cases[] = {
        {"Plain text\nwith two lines", "Plain text\nwith two lines"},
        {"Caf\xc3\xa9 \xc3\x85ngstr\xc3\xb6m\ttab", "Caf\xc3\xa9 \xc3\x85ngstr\xc3\xb6m\ttab"},
        {"ends with CRLF\r\nnext", "ends with CRLF\r\nnext"},
        {"atom line 1 has no x, y and z:\n" + binary, "atom line 1 has no x, y and z:\nPNG"},
        {"line:\n" + mostlyText, "line:\nC  0.0 1.0  2.0 and a long tail of reada..."},
        {"bad \xc3 utf\n", "bad  utf\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable_text(c.in), c.out) << c.in;

    MessageRecorder recorder;
    // The binary part sits between two readable lines, and both must survive around its excerpt.
    message_box(MSG_WARNING, "Read", "cannot be read:\n" + binary + "\nThe current structure is unchanged.");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "cannot be read:\nPNG\nThe current structure is unchanged.");
}

// Notes reach the handler in order, printable, one whole line at a time when
// threads send them together, and a nested capture gives the outer one back.
TEST(Messages, NotesArePrintableWholeAndInOrder)
{
    NoteCapture outer;
    {
        NoteCapture inner;
        // Five control bytes vanish, leaving the spaces before and after them, and each note gets
        // its own newline.
        message_note("driven torsion skipped: \x01\x02\x03\x04\x05 ab");
        message_note("record skipped");
        EXPECT_EQ(inner.text(), "driven torsion skipped:  ab\nrecord skipped\n");
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int k = 0; k < 100; ++k)
                message_note("thread " + std::to_string(t));
        });
    // Joining comes before the text is read, so all 4 * 100 notes have been sent by then.
    for (std::thread& t : threads)
        t.join();
    const std::string text = outer.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 400);
    for (int t = 0; t < 4; ++t) {
        const std::string line = "thread " + std::to_string(t) + "\n";
        std::size_t count = 0;
        // The pattern includes the newline, so a line broken up by another thread would not match.
        // 100 matches for each of four threads, with 400 newlines in total, leave no room for torn
        // or extra lines.
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 100u) << t;
    }
}
