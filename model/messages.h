#ifndef QUARVEX_MESSAGES_H
#define QUARVEX_MESSAGES_H

// Every modal box and file dialog of the program goes through these calls.
// The application installs handlers that show real widgets; tests install
// recorders that answer from a script, so nothing ever blocks on a window.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

enum MessageKind { MSG_INFORMATION, MSG_WARNING, MSG_QUESTION, MSG_CRITICAL };

// Button values are those of the toolkit's standard buttons, so the widget
// handler can pass them through unchanged.
enum MessageButton {
    MSG_NOBUTTON = 0x00000000,
    MSG_OK = 0x00000400,
    MSG_SAVE = 0x00000800,
    MSG_YES = 0x00004000,
    MSG_NO = 0x00010000,
    MSG_ABORT = 0x00040000,
    MSG_RETRY = 0x00080000,
    MSG_IGNORE = 0x00100000,
    MSG_CANCEL = 0x00400000,
    MSG_DISCARD = 0x00800000
};

struct MessageRequest {
    MessageKind kind;
    std::string title;
    std::string text;
    int buttons;        // OR of MessageButton values
    int defaultButton;  // MSG_NOBUTTON lets the handler choose
    // Buttons with texts of their own, in order, in place of the standard
    // ones; the answer is the index of the button pressed. The first is the
    // one that Escape presses.
    std::vector<std::string> choices;
};

// FILE_SAVE_UNCONFIRMED: a save dialog that does not ask about an existing
// file, because its caller asks a question of its own.
enum FileDialogKind { FILE_OPEN, FILE_SAVE, FILE_DIRECTORY, FILE_SAVE_UNCONFIRMED };

struct FileDialogRequest {
    FileDialogKind kind;
    std::string title;
    std::string directory;
    std::string filter;        // "Name (*.ext);;Other (*.x)"
    std::string selectedFilter;
};

struct FileDialogAnswer {
    std::string fileName;        // empty when the user cancelled
    std::string selectedFilter;
};

// A choice of one name from a list, such as a structure of a file that
// holds several. The names may be long and need not differ.
struct ListChoiceRequest {
    std::string title;
    std::vector<std::string> names;
};

// A long computation (a conformer search, a scan) reports where it is as
// captioned values: once as it starts, after each step, once as it ends.
// The answer to a report is how to go on: the stop buttons of a progress
// panel, or a test's script.
enum ProgressStage { PROGRESS_START, PROGRESS_STEP, PROGRESS_END };
enum ProgressAnswer {
    PROGRESS_CONTINUE = 0,
    PROGRESS_STOP,    // end now and keep nothing more
    PROGRESS_FINISH   // end the stepping and go on to the results
};

struct ProgressReport {
    ProgressStage stage;
    std::string title;
    std::vector<std::pair<std::string, std::string>> values;  // caption, value
};

using MessageHandler = std::function<int(const MessageRequest&)>;
using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest&)>;
// The number of the name chosen, from 1; 0 when the user accepted without
// choosing one; -1 when the user cancelled.
using ListChoiceHandler = std::function<int(const ListChoiceRequest&)>;
// Sets up the printer (the print dialog); false when the user cancelled.
using PrintDialogHandler = std::function<bool(QPrinter*)>;
// Shows a progress report; returns a ProgressAnswer. It is also where a
// window handles its events while the computation runs.
using ProgressHandler = std::function<int(const ProgressReport&)>;
// Takes a note: one line that needs no answer and no window (a record a
// reader skipped, a step that found nothing to do).
using NoteHandler = std::function<void(const std::string&)>;

// Shows a box and returns the button pressed.
int message_box(MessageKind kind, const std::string& title, const std::string& text,
                int buttons = MSG_OK, int defaultButton = MSG_NOBUTTON);

// Shows a box with buttons of the given texts and returns the index of the
// button pressed.
int message_choice(MessageKind kind, const std::string& title, const std::string& text,
                   const std::vector<std::string>& choices);

// How many boxes have been shown so far, so that a step can tell whether
// what it called told the user something already.
unsigned long message_count();

// Asks for a file name; an empty name means the user cancelled.
FileDialogAnswer file_dialog(const FileDialogRequest& request);

// Asks for one of the names: its number from 1, 0 when none was chosen, -1
// when the user cancelled.
int list_choice(const ListChoiceRequest& request);

// Asks for a printer; false means the user cancelled and nothing is printed.
bool print_dialog(QPrinter* printer);

// Reports progress; PROGRESS_CONTINUE when no handler is installed.
int progress_report(const ProgressReport& report);

// Passes a note to its handler, one call at a time from any thread.
void message_note(const std::string& text);

// Install a handler and get the previous one back. With no handler installed,
// boxes and notes are printed to standard error, boxes answered with their default button,
// a list choice takes the first name, and file and print dialogs are
// cancelled.
MessageHandler set_message_handler(MessageHandler handler);
FileDialogHandler set_file_dialog_handler(FileDialogHandler handler);
ListChoiceHandler set_list_choice_handler(ListChoiceHandler handler);
PrintDialogHandler set_print_dialog_handler(PrintDialogHandler handler);
ProgressHandler set_progress_handler(ProgressHandler handler);
NoteHandler set_note_handler(NoteHandler handler);

// The text as a box can show it. A line holding bytes that no box can show
// (control characters or broken UTF-8, as a line quoted from a binary file
// has) keeps only its first printable characters, at most 40, and is left
// out when fewer than half of its bytes are printable. Every box's text
// passes through it.
std::string printable_text(const std::string& text);

// The default answer of a request: the first of its own buttons when it has
// them, else its default button, else the first of OK, Yes, Save, Cancel, No
// that it offers.
int default_answer(const MessageRequest& request);

#endif
