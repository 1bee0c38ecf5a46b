#ifndef QUARVEX_MESSAGE_RECORDER_H
#define QUARVEX_MESSAGE_RECORDER_H

// Stands in for the message boxes and file dialogs while it lives: records
// every request and answers from a script, else with the default button or
// a cancelled dialog.

#include "model/messages.h"

#include <deque>
#include <string>
#include <vector>

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Answers for the next boxes, in order.
    void answer(int button) { answers.push_back(button); }
    // File names for the next file dialogs, in order.
    void answer_file(const std::string& name) { fileAnswers.push_back(name); }

    std::vector<MessageRequest> messages;
    std::vector<FileDialogRequest> fileDialogs;
    // Print dialogs asked for; each is cancelled.
    int printDialogs = 0;

    bool saw_text(const std::string& fragment) const;

private:
    std::deque<int> answers;
    std::deque<std::string> fileAnswers;
    MessageHandler previousMessage;
    FileDialogHandler previousFileDialog;
    PrintDialogHandler previousPrintDialog;
};

#endif
