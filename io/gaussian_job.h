#ifndef QUARVEX_GAUSSIAN_JOB_H
#define QUARVEX_GAUSSIAN_JOB_H

// The next Gaussian job as the set-up dialog accepted it: which Link0 lines
// to write and their texts, the route line, title, charge and multiplicity,
// the geometry form, the DFTB parameter line and up to three further job
// steps (Link1 sections), each kept as the lines of its box.

#include <array>
#include <string>
#include <vector>

struct GaussianJob {
    bool chkpt = false;
    bool pmem = false;
    bool pproc = false;
    bool zmat = false;
    std::string chkfile;
    std::string memText;
    std::string procText;
    std::string keywords;
    std::string gaussTitle;
    int charge = 0;
    int mult = 1;
    std::array<bool, 3> useLink{};
    bool use_dftb = false;
    std::array<std::vector<std::string>, 3> link_buffer;
};

#endif
