/*
 * Builds batch file names by pure string work; no function here touches the disk. The extension
 * found after the last slash decides where a name is cut, and the other functions add a suffix or
 * swap the ending there. The checkpoint text is first split into its link part and its file, then
 * given a base and an extension that conformer_name can take as they are.
 */
#include "qm/batch_names.h"

#include <cctype>

namespace {
std::size_t name_start(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

std::string file_extension(const std::string& path)
{
    // Starting at the file name keeps folder dots out: /d.1/job.a.gjf gives ".a.gjf", while
    // /d.1/job gives "".
    const std::size_t dot = path.find('.', name_start(path));
    return dot == std::string::npos ? "" : path.substr(dot);
}

std::string conformer_name(const std::string& path, const std::string& extension, int i)
{
    // Only the length of extension is used for the cut, so path must really end with it.
    return path.substr(0, path.size() - extension.size()) + "_c" + std::to_string(i) + extension;
}

std::string with_extension(const std::string& path, const std::string& extension)
{
    return path.substr(0, path.size() - file_extension(path).size()) + extension;
}

BatchCheckpoint batch_checkpoint(bool on, const std::string& text, const std::string& input_name)
{
    BatchCheckpoint c;
    c.link = "%Chk=";
    std::string file = trimmed(text);
    const std::string key = "%chk=";
    if (file.size() >= key.size()) {
        std::string head = file.substr(0, key.size());
        // Only this copy is lowered for the comparison; link keeps the spelling that was typed.
        for (char& ch : head)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (head == key) {
            c.link = file.substr(0, key.size());
            file = trimmed(file.substr(key.size()));
        }
    }
    if (file.empty())
        file = input_name;
    const std::string own = file_extension(file);
    // With the switch on, old.rwf keeps ".rwf"; with it off, it becomes old.chk.
    if (on && !own.empty() && own != ".gjf") {
        c.base = file;
        c.extension = own;
    } else {
        c.base = with_extension(file, ".chk");
        c.extension = ".chk";
    }
    return c;
}

std::string batch_log_path(const std::string& prefix, const std::string& checkpoint, const std::string& extension)
{
    const std::size_t chk = checkpoint.find(".chk");
    return prefix + (chk == std::string::npos ? checkpoint + extension : checkpoint.substr(0, chk) + extension);
}
