#ifndef QUARVEX_SAVE_TEXT_H
#define QUARVEX_SAVE_TEXT_H

// The one way every writer puts a file on disk, so that no failed save ever
// costs the user a file: overwriting goes to a new version beside the file
// (PendingFile) that replaces it only after every byte is written and on
// disk; appending adds the block to the end and, when any of it fails, cuts
// the file back to its old length. A device or a pipe is written straight
// into, having no file to keep. Paths are bytes, passed to the system as
// they are.

#include <functional>
#include <string>

// False when the file could not be written: the target is then byte for
// byte as it was, and the user has been told with a box that starts
// "error writing file: " and the name, followed by the system's reason.
bool save_text(const std::string& path, const std::string& text, bool append);

// That box, for a save made otherwise (a movie that a program encodes);
// `unchanged` adds that the file on disk is as it was. Returns false.
bool report_failed_save(const std::string& path, const std::string& reason, bool unchanged = true);

// Whether save_text could replace path now (its folder takes a new file and
// an existing file may be written); leaves nothing behind.
bool can_replace(const std::string& path);

// The bytes of a save reach the open file through this call, which works
// like the system's write: the bytes written, or -1 with errno set. Tests
// put in one that fails like a full device; an empty writer restores the
// real one. Returns the writer it replaces.
using SaveWriter = std::function<long long(int fd, const char* data, long long size)>;
SaveWriter set_save_writer(SaveWriter writer);

#endif
