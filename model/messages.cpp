/*
 * Routes boxes, dialogs, progress reports and notes to replaceable handlers, and gives a fixed
 * answer where none is installed. message_box and message_choice both end in ask, which counts the
 * box, makes its text showable, and then calls the handler or prints the text and takes the
 * default answer. Notes take a shorter path that is not counted and expects no answer. Only the
 * note handler is guarded by a mutex; the other handlers and the box counter have no lock, so
 * their callers must not use them from several threads at once.
 */
#include "model/messages.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <utility>

namespace {
// A function-local static is built on first use, so a handler can be installed even while other
// files' globals are being initialised. The reference lets the setter exchange it in place.
MessageHandler& message_handler()
{
    static MessageHandler handler;
    return handler;
}

FileDialogHandler& file_dialog_handler()
{
    static FileDialogHandler handler;
    return handler;
}

ListChoiceHandler& list_choice_handler()
{
    static ListChoiceHandler handler;
    return handler;
}

PrintDialogHandler& print_dialog_handler()
{
    static PrintDialogHandler handler;
    return handler;
}

ProgressHandler& progress_handler()
{
    static ProgressHandler handler;
    return handler;
}

NoteHandler& note_handler()
{
    static NoteHandler handler;
    return handler;
}

std::mutex& note_lock()
{
    static std::mutex lock;
    return lock;
}

// The length of the well-formed UTF-8 sequence of a printable character at
// s[i] (tab counts as printable), 0 when there is none.
std::size_t printable_at(const std::string& s, std::size_t i)
{
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c == '\t' || (c >= 0x20 && c < 0x7f))
        return 1;
    std::size_t length = 0;
    unsigned int code = 0;
    // 0xc0 and 0xc1 could only begin overlong two-byte forms, so they are left out here and the
    // overlong test below needs to cover only lengths 3 and 4.
    if (c >= 0xc2 && c <= 0xdf) {
        length = 2;
        code = c & 0x1fu;
    } else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
        code = c & 0x0fu;
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
        code = c & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string counts as broken, and the loop below never reads
    // past the end.
    if (i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: c3 a9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xe9.
        code = (code << 6) | (byte(i + k) & 0x3fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    // These are the C1 control characters. The replacement character 0xfffd is refused below as
    // well, since it stands for bytes already lost in an earlier decoding.
    const bool control = code >= 0x80 && code < 0xa0;
    if (overlong || surrogate || control || code > 0x10ffff || code == 0xfffd)
        return 0;
    return length;
}

// One line of a box's text, made showable.
std::string printable_line(const std::string& line)
{
    constexpr std::size_t EXCERPT = 40;
    std::string excerpt;
    std::size_t printable = 0, characters = 0;
    bool clean = true;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = printable_at(line, i);
        if (n == 0) {
            // A carriage return as the last byte does not spoil the line, so text with CRLF line
            // ends passes unchanged.
            clean = clean && i + 1 == line.size() && line[i] == '\r';
            ++i;
            continue;
        }
        printable += n;
        // The limit counts characters, not bytes, so the cut never splits a UTF-8 sequence.
        if (characters < EXCERPT)
            excerpt += line.substr(i, n);
        ++characters;
        i += n;
    }
    if (clean)
        return line;
    // printable counts bytes: of 10 bytes, 4 printable ones drop the line (8 < 10) while 5 keep
    // it.
    if (2 * printable < line.size())
        return std::string();
    return characters > EXCERPT ? excerpt + "..." : excerpt;
}

unsigned long& shown()
{
    static unsigned long count = 0;
    return count;
}

int ask(MessageRequest request)
{
    // Counted before the handler runs, so the count already includes this box if the handler asks
    // for it.
    ++shown();
    request.text = printable_text(request.text);
    if (message_handler())
        return message_handler()(request);
    std::cerr << request.title << ": " << request.text << std::endl;
    return default_answer(request);
}
}  // namespace

std::string printable_text(const std::string& text)
{
    std::string out;
    bool first = true;
    std::size_t start = 0;
    // The <= allows one more pass for the empty line after a final newline, so "a\n" comes out as
    // "a\n".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = printable_line(text.substr(start, end - start));
        // A line that was empty in the source stays as spacing; one that printable_line emptied
        // goes together with its newline.
        if (!line.empty() || end == start) {
            out += (first ? "" : "\n") + line;
            first = false;
        }
        start = end + 1;
    }
    return out;
}

int default_answer(const MessageRequest& request)
{
    if (!request.choices.empty())
        return 0;
    if (request.defaultButton != MSG_NOBUTTON)
        return request.defaultButton;
    // The order decides, not the button values: a box offering No and Yes answers Yes.
    for (int b : {MSG_OK, MSG_YES, MSG_SAVE, MSG_CANCEL, MSG_NO}) {
        if (request.buttons & b)
            return b;
    }
    return MSG_OK;
}

int message_box(MessageKind kind, const std::string& title, const std::string& text, int buttons,
                int defaultButton)
{
    return ask(MessageRequest{kind, title, text, buttons, defaultButton, {}});
}

int message_choice(MessageKind kind, const std::string& title, const std::string& text,
                   const std::vector<std::string>& choices)
{
    return ask(MessageRequest{kind, title, text, MSG_NOBUTTON, MSG_NOBUTTON, choices});
}

unsigned long message_count()
{
    return shown();
}

FileDialogAnswer file_dialog(const FileDialogRequest& request)
{
    if (file_dialog_handler())
        return file_dialog_handler()(request);
    return FileDialogAnswer{};
}

int list_choice(const ListChoiceRequest& request)
{
    if (list_choice_handler())
        return list_choice_handler()(request);
    return request.names.empty() ? 0 : 1;
}

bool print_dialog(QPrinter* printer)
{
    return print_dialog_handler() && print_dialog_handler()(printer);
}

int progress_report(const ProgressReport& report)
{
    return progress_handler() ? progress_handler()(report) : PROGRESS_CONTINUE;
}

void message_note(const std::string& text)
{
    // Made showable before the lock is taken, so the lock covers only the delivery.
    const std::string shown = printable_text(text);
    // The mutex is not recursive, so a note handler must not call message_note or set_note_handler
    // itself.
    const std::lock_guard<std::mutex> hold(note_lock());
    if (note_handler())
        note_handler()(shown);
    else
        std::cerr << shown << std::endl;
}

MessageHandler set_message_handler(MessageHandler handler)
{
    // The caller can keep the returned handler and install it again later; installing an empty one
    // brings back the built-in answer.
    return std::exchange(message_handler(), std::move(handler));
}

FileDialogHandler set_file_dialog_handler(FileDialogHandler handler)
{
    return std::exchange(file_dialog_handler(), std::move(handler));
}

ListChoiceHandler set_list_choice_handler(ListChoiceHandler handler)
{
    return std::exchange(list_choice_handler(), std::move(handler));
}

PrintDialogHandler set_print_dialog_handler(PrintDialogHandler handler)
{
    return std::exchange(print_dialog_handler(), std::move(handler));
}

ProgressHandler set_progress_handler(ProgressHandler handler)
{
    return std::exchange(progress_handler(), std::move(handler));
}

NoteHandler set_note_handler(NoteHandler handler)
{
    // Waits for a note being delivered, so the old handler is no longer running for a note once
    // this returns.
    const std::lock_guard<std::mutex> hold(note_lock());
    return std::exchange(note_handler(), std::move(handler));
}
