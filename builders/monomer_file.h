#ifndef QUARVEX_MONOMER_FILE_H
#define QUARVEX_MONOMER_FILE_H

// Monomer files (".mono"): one repeating unit of a polymer as an MDL V2000
// molfile followed by a "<Monomer>" block that names six atoms of the unit.
// In the model each tagged atom carries one flag bit; the chain builder finds
// the ends of a chain through these marks only.

#include "model/atomflags.h"

#include <array>
#include <string>

class Atom;

// The tags in file order and the mark each one sets.
enum MonomerTag { TAG_S, TAG_SR, TAG_SA, TAG_E, TAG_ER, TAG_EA, MONOMER_TAGS };
constexpr std::array<int, MONOMER_TAGS> monomer_tag_bits = {LINK_START2, LINK_START, LINK_START3,
                                                            LINK_END2,   LINK_END,   LINK_END3};
constexpr std::array<const char*, MONOMER_TAGS> monomer_tag_names = {"S", "SR", "SA", "E", "ER", "EA"};

// The file text of the whole model without its lone pairs; `tags` are atom
// indices of the model. False, with the reason in `error`, when the unit does
// not fit the format or a tag names no written atom.
bool monomer_text(const Atom& model, const std::array<int, MONOMER_TAGS>& tags, std::string& text,
                  std::string& error);

// Appends the unit of the file to the model and marks its tagged atoms. The
// whole file is checked first: a file that cannot be read, does not hold a
// sound unit or lacks an S, SR, E or ER tag adds nothing and gives false.
// The caller opens the molecule, types the model and rebuilds its bond lists.
bool read_monomer_file(Atom* model, const std::string& path);

#endif
