// Reads arbitrary bytes as a native structure file: the first two structures
// through the read dispatch (which also checks, types and bonds what it
// read), the backup reader and the driver-data reader, then writes the model
// and reads it back.

#include "fuzz/format_reader.h"

#include <QString>
#include <iostream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_fuzz_input_file("fuzz_qvx");
    // The readers report on standard output; the fuzzer needs no copy.
    std::cout.setstate(std::ios::failbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    Finfo& finfo = m.finfo;
    static const bool typed = (fuzz_store_types(m.parameters), true);
    (void)typed;

    const std::string& path = write_fuzz_input(data, size);
    finfo.set_read_file("input", QString::fromStdString(path), 1);
    finfo.clear_atom_data();
    finfo.readfile(1);
    finfo.readfile(2);
    finfo.read_backup(path);
    finfo.get_ddrive_data();

    const std::string copy = path + ".out";
    finfo.set_append(false);
    finfo.write_qvx(copy);
    finfo.clear_atom_data();
    finfo.read_qvx(copy, 1);
    std::remove(copy.c_str());
    m.fixed.clear_ddrive_data();
    m.fixed.clear_scan_dist_data();
    m.fixed.clear_scan_angle_data();
    return 0;
}
