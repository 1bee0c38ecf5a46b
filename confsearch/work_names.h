#ifndef QUARVEX_WORK_NAMES_H
#define QUARVEX_WORK_NAMES_H

// The names of a search's files come from one path: the extension is
// replaced at the first '.' of the file name (folders are not searched),
// four characters at a time.

#include <string>

// The position of the first '.' of the path's file name, or npos.
inline std::string::size_type name_dot(const std::string& path)
{
    const auto slash = path.rfind('/');
    return path.find('.', slash == std::string::npos ? 0 : slash + 1);
}

// The path with the four characters from that '.' replaced by the ending,
// or with the ending appended when the file name has no '.'.
inline std::string with_ending(const std::string& path, const std::string& ending)
{
    const auto dot = name_dot(path);
    return dot == std::string::npos ? path + ending : std::string(path).replace(dot, 4, ending);
}

// The path cut before the first '.' of its file name (the whole path without one).
inline std::string name_stem(const std::string& path)
{
    const auto dot = name_dot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// The file name of the path, without folders, up to its first '.'.
inline std::string job_base(const std::string& path)
{
    const auto slash = path.rfind('/');
    return name_stem(path).substr(slash == std::string::npos ? 0 : slash + 1);
}

#endif
