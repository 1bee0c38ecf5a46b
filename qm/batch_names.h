#ifndef QUARVEX_BATCH_NAMES_H
#define QUARVEX_BATCH_NAMES_H

// The file names of a batch of conformer inputs. Every name is made from the
// file name alone, so a dot in a folder name never counts: the extension is
// the file name's part from its first "." on, and the input of the structure
// at position i of the conformer file (from 0) adds "_c" + i before it
// (/d/job.gjf -> /d/job_c1.gjf).

#include <string>

// The extension of the file name of path ("" when it has no ".").
std::string file_extension(const std::string& path);

// path with its file name's extension (which path ends with) replaced by
// "_c" + i + extension.
std::string conformer_name(const std::string& path, const std::string& extension, int i);

// path with its file name's extension replaced by the given one.
std::string with_extension(const std::string& path, const std::string& extension);

// The checkpoint of a Gaussian batch: the file that the checkpoint text of
// the set-up dialog names ("%Chk=" and blanks aside) or, when it names none,
// the input file; its extension always ".chk" except with the checkpoint
// switch on, where a name's own extension other than ".gjf" stays.
struct BatchCheckpoint {
    std::string link;       // the Link0 text before the file, "%Chk=" when there was none
    std::string base;       // e.g. /d/job.chk
    std::string extension;  // e.g. .chk
};
BatchCheckpoint batch_checkpoint(bool on, const std::string& text, const std::string& input_name);

// The log of a conformer in the folder prefix (empty, or ending in "/"):
// its checkpoint name with the first ".chk" and what follows it replaced by
// the log extension, or with the log extension appended.
std::string batch_log_path(const std::string& prefix, const std::string& checkpoint, const std::string& extension);

#endif
