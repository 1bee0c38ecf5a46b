#ifndef QUARVEX_SAVE_TEXT_H
#define QUARVEX_SAVE_TEXT_H

// Puts a whole formatted file, or a whole block of one, on disk so that no
// half-written file is ever left under the target's name: overwriting goes
// to a temporary file in the same folder that replaces the target only once
// everything is written; appending adds the block in one write to the end.

#include <string>

// False when the file could not be written; the target is then unchanged.
bool save_text(const std::string& path, const std::string& text, bool append);

#endif
