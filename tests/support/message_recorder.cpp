/*
 * Installs handlers for message boxes, file dialogs and print dialogs, and puts the previous ones
 * back on destruction. A request is stored first, then answered from the front of its queue, so
 * scripted answers are used up in order. The handlers hold this object's address, so recorders
 * that overlap must end in reverse order.
 */
#include "tests/support/message_recorder.h"

MessageRecorder::MessageRecorder()
{
    previousMessage = set_message_handler([this](const MessageRequest& r) {
        messages.push_back(r);
        if (answers.empty())
            return default_answer(r);
        int a = answers.front();
        answers.pop_front();
        return a;
    });
    previousFileDialog = set_file_dialog_handler([this](const FileDialogRequest& r) {
        fileDialogs.push_back(r);
        // Without a scripted name the answer stays default-constructed; the requested filter is
        // handed back only along with a name.
        FileDialogAnswer a;
        if (!fileAnswers.empty()) {
            a.fileName = fileAnswers.front();
            a.selectedFilter = r.selectedFilter;
            fileAnswers.pop_front();
        }
        return a;
    });
    previousPrintDialog = set_print_dialog_handler([this](QPrinter*) {
        ++printDialogs;
        return false;
    });
}

MessageRecorder::~MessageRecorder()
{
    set_message_handler(previousMessage);
    set_file_dialog_handler(previousFileDialog);
    set_print_dialog_handler(previousPrintDialog);
}

bool MessageRecorder::saw_text(const std::string& fragment) const
{
    for (const MessageRequest& r : messages) {
        if (r.text.find(fragment) != std::string::npos || r.title.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}
