#ifndef QUARVEX_SAVE_TEXT_H
#define QUARVEX_SAVE_TEXT_H

// The one way every writer puts a file on disk, so that no failed save ever
// costs the user a file: overwriting goes to a temporary file in the same
// folder that replaces the target only after every byte is written, flushed
// and checked; appending adds the block to the end and, when any of it
// fails, cuts the file back to its old length.

#include <functional>
#include <string>

class QImage;
class QIODevice;

// False when the file could not be written: the target is then byte for
// byte as it was, and the user has been told with a box that starts
// "error writing file: " and the name.
bool save_text(const std::string& path, const std::string& text, bool append);

// The binary sibling for pictures: the image is encoded in the given format
// in memory, then saved as above; a picture that cannot be encoded leaves
// the file alone too.
bool save_image(const std::string& path, const QImage& image, const char* format);

// Whether save_text could replace path now (its folder takes a new file and
// an existing file may be written); leaves nothing behind.
bool can_replace(const std::string& path);

// The bytes of a save reach the open file through this call: the bytes
// written, or -1. Tests put in one that fails like a full device; an empty
// writer restores the real one. Returns the writer it replaces.
using SaveWriter = std::function<long long(QIODevice& file, const char* data, long long size)>;
SaveWriter set_save_writer(SaveWriter writer);

#endif
