#ifndef QUARVEX_PENDING_FILE_H
#define QUARVEX_PENDING_FILE_H

// The new version of a file while it is being written: it lies beside the
// file under a name of its own, "name.quarvex-" and six random letters or
// digits, and takes the file's place in one step once it is whole, so that
// the file is at every moment either the old or the whole new one.
//
// While the object lives its file is locked. A save killed half way leaves
// an unlocked one behind, and the next save of that file removes it; one
// that another save is still writing stays. Paths are bytes as the system
// takes them: a name that is not UTF-8 is written as given.

#include <string>

class PendingFile {
public:
    // Makes the new version of `target` (of the file a link names, when
    // `target` is a link), or says in error() why it cannot.
    explicit PendingFile(const std::string& target);
    // Removes the new version unless it was committed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool is_open() const { return fd >= 0; }
    // The open new version, for writing.
    int handle() const { return fd; }
    // Its own name, for a program that writes it.
    const std::string& path() const { return temporary; }
    // Why the last step failed, in the system's words.
    const std::string& error() const { return why; }

    // Puts the new version, on disk to the last byte and with the old
    // file's permissions, in place of the file; false, with error(), when
    // it cannot.
    bool commit();

private:
    bool create();

    std::string target;
    std::string temporary;
    std::string why;
    int fd = -1;
    int mode = -1;  // the old file's permission bits; -1 for a new file
    bool committed = false;
};

#endif
