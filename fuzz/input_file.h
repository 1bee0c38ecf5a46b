#ifndef QUARVEX_FUZZ_INPUT_FILE_H
#define QUARVEX_FUZZ_INPUT_FILE_H

// The readers take a path, so each fuzz input goes through one temporary
// file of the process, made at start and removed at exit.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

inline std::string& fuzz_input_path()
{
    static std::string path;
    return path;
}

// Makes the file, named after the target, in $TMPDIR or /tmp.
inline void make_fuzz_input_file(const char* target)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + target + "-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        std::abort();
    close(fd);
    fuzz_input_path() = name;
    std::atexit([] { std::remove(fuzz_input_path().c_str()); });
}

// Writes one input over the file; returns its path.
inline const std::string& write_fuzz_input(const uint8_t* data, size_t size)
{
    std::ofstream(fuzz_input_path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return fuzz_input_path();
}

// The whole text of a file the target wrote, to compare two writes.
inline std::string fuzz_file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

#endif
