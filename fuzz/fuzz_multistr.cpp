// Counts and names the structures of arbitrary bytes read as a file of every
// file-type code, and chooses their reader by content; none of it may crash
// or read out of bounds.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"

#include <QDir>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ForceField forcefield;
    static Parameters parameters(&forcefield);
    static Atom atom(&parameters, &forcefield);
    static Finfo finfo(&atom, &forcefield, &parameters, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr);
    static const QString path = QDir::tempPath() + "/fuzz_multistr.input";
    {
        std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (int code : {1, 2, 3, 4, 5, 6, 11, 13, 15, 19, 21, 25, 28, 30, 33, 38, 44}) {
        finfo.set_read_file("input", path, code);
        finfo.check_numstr();
        QStringList names;
        finfo.list_strnames(names);
        finfo.checkFileFormat(path);
        // The reader choice by content of the formats that share an extension.
        finfo.read_code(path, code);
    }
    return 0;
}
