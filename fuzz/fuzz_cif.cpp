// Reads arbitrary bytes as a CIF file, both of its first two blocks, and
// builds a small supercell of what was read.

#include "crystal/unitcell.h"
#include "fuzz/format_reader.h"

#include <Eigen/LU>

namespace {

struct CifModel {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    UnitCell cell;
    Finfo finfo{&atom, &forcefield, &parameters, nullptr, nullptr, &fixed, nullptr, nullptr,
                nullptr, nullptr, &cell,      nullptr};
};

CifModel& cif_model()
{
    static CifModel model;
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_cif");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CifModel& m = cif_model();
    const std::string path = write_fuzz_input(data, size);
    for (int n = 1; n <= 2; ++n) {
        m.atom.init();
        m.finfo.read_cif(path, n);
        // Crowded cells (under 5 A^3 an atom) make ring perception slow, which
        // the typing's own targets cover.
        const double images = 2.0 * m.cell.get_number_cifatoms() * m.cell.transformMatrices.size();
        const double volume = 2.0 * m.cell.f2cMatrix.cast<double>().determinant();
        if (m.cell.hasUnitCell() && images <= 128 && volume >= 5.0 * images)
            m.cell.buildSuperCell(&m.atom, 2, 1, 1);
    }
    return 0;
}
