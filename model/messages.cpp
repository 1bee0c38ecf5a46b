#include "model/messages.h"

#include <iostream>
#include <utility>

namespace {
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

PrintDialogHandler& print_dialog_handler()
{
    static PrintDialogHandler handler;
    return handler;
}

unsigned long& shown()
{
    static unsigned long count = 0;
    return count;
}

int ask(const MessageRequest& request)
{
    ++shown();
    if (message_handler())
        return message_handler()(request);
    std::cerr << request.title << ": " << request.text << std::endl;
    return default_answer(request);
}
}  // namespace

int default_answer(const MessageRequest& request)
{
    if (!request.choices.empty())
        return 0;
    if (request.defaultButton != MSG_NOBUTTON)
        return request.defaultButton;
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

bool print_dialog(QPrinter* printer)
{
    return print_dialog_handler() && print_dialog_handler()(printer);
}

MessageHandler set_message_handler(MessageHandler handler)
{
    return std::exchange(message_handler(), std::move(handler));
}

FileDialogHandler set_file_dialog_handler(FileDialogHandler handler)
{
    return std::exchange(file_dialog_handler(), std::move(handler));
}

PrintDialogHandler set_print_dialog_handler(PrintDialogHandler handler)
{
    return std::exchange(print_dialog_handler(), std::move(handler));
}
