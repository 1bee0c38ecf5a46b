#ifndef QUARVEX_NOTE_CAPTURE_H
#define QUARVEX_NOTE_CAPTURE_H

// Takes the notes of the message seam while it lives, each line ended.

#include "model/messages.h"

#include <string>

class NoteCapture {
public:
    NoteCapture() : previous(set_note_handler([this](const std::string& note) { notes += note + "\n"; })) {}
    ~NoteCapture() { set_note_handler(previous); }
    NoteCapture(const NoteCapture&) = delete;
    NoteCapture& operator=(const NoteCapture&) = delete;
    std::string text() const { return notes; }

private:
    std::string notes;
    NoteHandler previous;
};

#endif
