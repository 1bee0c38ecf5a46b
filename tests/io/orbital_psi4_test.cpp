// Orbitals and densities of psi4 wavefunctions read from their checkpoint
// files, against the cubes psi4 wrote of the same wavefunctions.

#include "io/cube_file.h"
#include "model/atom.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"
#include "tests/support/refdata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Cube files count in bohr and the grid in angstroms, so multiplying by this goes from file to
// grid and dividing goes back.
constexpr double ANGSTROM = 1.0 / 1.8897261635610907;  // angstrom per bohr

std::string psi4_fixture(const std::string& name) { return test_data_dir() + "/model/psi4/" + name; }

// A cube file parsed here on its own (bohr).
struct Cube {
    double origin[3] = {0, 0, 0};
    double step[3] = {0, 0, 0};
    int n[3] = {0, 0, 0};
    double first_atom[3] = {0, 0, 0};
    // In file order, with z running fastest: point (i, j, k) is at (i * n[1] + j) * n[2] + k.
    std::vector<double> values;
};

Cube read_cube(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    // The first two lines of a cube are free text.
    std::getline(in, line);
    std::getline(in, line);
    Cube c;
    int natom = 0;
    std::getline(in, line);
    std::istringstream(line) >> natom >> c.origin[0] >> c.origin[1] >> c.origin[2];
    for (int d = 0; d < 3; ++d) {
        std::getline(in, line);
        double v[3];
        std::istringstream(line) >> c.n[d] >> v[0] >> v[1] >> v[2];
        // Row d is the step vector of axis d, and only its diagonal part is kept. This suits grids
        // whose axes lie along x, y and z.
        c.step[d] = v[d];
    }
    // A cube of orbitals marks itself by a negative atom count, so the number of atom lines is its
    // absolute value.
    for (int a = 0; a < std::abs(natom); ++a) {
        std::getline(in, line);
        double z, charge;
        std::istringstream s(line);
        s >> z >> charge;
        if (a == 0)
            s >> c.first_atom[0] >> c.first_atom[1] >> c.first_atom[2];
    }
    // With a negative count, one more line names the orbitals. Left unread, its numbers would
    // become the first grid values and shift all the others.
    if (natom < 0)
        std::getline(in, line);
    double v;
    while (in >> v)
        c.values.push_back(v);
    return c;
}

// Lays the store's grid on the cube's points, in the frame of the atoms read.
void lay_grid(OrbData& o, const Atom& atom, const Cube& c)
{
    // The model's atoms may be shifted against the cube's, so the first atom ties the two frames
    // together. With that atom at x = 0.2 bohr and the origin at -5, the grid starts 5.2 bohr, or
    // 2.75 angstroms, before the atom in both. This corrects a shift only, not a rotation.
    const double ours[3] = {atom.get_x(0), atom.get_y(0), atom.get_z(0)};
    o.set_xori(c.origin[0] * ANGSTROM + ours[0] - c.first_atom[0] * ANGSTROM);
    o.set_yori(c.origin[1] * ANGSTROM + ours[1] - c.first_atom[1] * ANGSTROM);
    o.set_zori(c.origin[2] * ANGSTROM + ours[2] - c.first_atom[2] * ANGSTROM);
    o.set_xinc(c.step[0] * ANGSTROM);
    o.set_yinc(c.step[1] * ANGSTROM);
    o.set_zinc(c.step[2] * ANGSTROM);
    o.set_limits(c.n[0], c.n[1], c.n[2]);
    o.allocate_array();
}

// Every grid value within |d| <= 1e-5 max|v| + relative |v|.
void expect_grid_equals(const OrbData& o, const Cube& c, double relative, const std::string& what)
{
    // A failed ASSERT leaves this function only; the caller carries on. The cast comes first so
    // that the product is formed in the wide type.
    ASSERT_EQ(c.values.size(), static_cast<std::size_t>(c.n[0]) * c.n[1] * c.n[2]) << what;
    double largest = 0.0;
    for (double v : c.values)
        largest = std::max(largest, std::abs(v));
    // An all-zero cube would make the tolerance zero and the comparison empty of meaning.
    ASSERT_GT(largest, 0.0);
    int bad = 0;
    std::size_t p = 0;
    for (int i = 0; i < c.n[0]; ++i)
        for (int j = 0; j < c.n[1]; ++j)
            for (int k = 0; k < c.n[2]; ++k, ++p) {
                const double v = c.values[p], ours = o.get_array(i, j, k);
                // The counter goes up only for a point outside the tolerance, because && stops
                // before it otherwise. The first five are printed and the rest just counted, so a
                // wrong grid doesn't flood the log.
                if (std::abs(ours - v) > 1e-5 * largest + relative * std::abs(v) && ++bad <= 5)
                    ADD_FAILURE() << what << " at " << i << " " << j << " " << k << ": " << ours << " vs " << v;
            }
    EXPECT_EQ(bad, 0) << what;
}

struct Case {
    const char* wavefunction;
    const char* cube;
    int orbital;  // -1: the density
    bool beta;
};

class Psi4Cubes : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(Psi4Cubes, GridEqualsPsi4sCubeAlsoThroughAWrittenCube)
{
    const Case& t = GetParam();
    QmModel m;
    m.finfo.read_gausfchk(psi4_fixture(std::string(t.wavefunction) + ".fchk"), 1);
    OrbData& o = m.orbdata;
    ASSERT_TRUE(o.get_abinitio());
    const Cube c = read_cube(psi4_fixture(t.cube));
    lay_grid(o, m.atom(), c);
    // calculate works from the alpha coefficients, so for a beta case the beta set is copied over
    // them first.
    if (t.beta)
        for (int b = 0; b < o.get_nbasis(); ++b)
            for (int k = 0; k < o.get_norb(); ++k)
                o.set_coef(b, k, o.get_bcoef(b, k));
    o.set_Density(t.orbital < 0);
    // A density case carries -1, which is no orbital index; 0 stands in and is not used for the
    // density.
    o.set_MO(std::max(0, t.orbital));
    o.calculate();
    expect_grid_equals(o, c, 5e-6, t.cube);
    // The range describes the grid filled.
    const double top = *std::max_element(c.values.begin(), c.values.end());
    // The stored maximum is kept apart from the grid values, so it needs its own check.
    EXPECT_NEAR(o.get_maxval(), top, 1e-5 * top);
    if (t.orbital < 0) {
        EXPECT_GE(o.get_minval(), 0.0);
    }

    // Written and read back: one more rounding to six digits.
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/written.cube";
    {
        NoteCapture out;
        // write_cube counts orbitals from one, the store from zero: index 4 is passed as 5.
        write_cube(o, path, o.get_MO() + 1, t.orbital < 0);
    }
    QmModel back;
    back.read_cube(path);
    // The relative tolerance doubles from 5e-6 to 1e-5, because the values have now been rounded
    // twice.
    expect_grid_equals(back.orbdata, c, 1e-5, std::string(t.cube) + " written");
    EXPECT_EQ(back.orbdata.get_Density(), t.orbital < 0);
}

// Orbital indices start at zero. Water's ten electrons fill 0 to 4, so its HOMO is 4 and its LUMO
// 5; for H2 they are 0 and 1. OH has five alpha and four beta electrons, so index 4 is both the
// alpha HOMO and the beta LUMO, and only the flag tells the two cases apart.
INSTANTIATE_TEST_SUITE_P(
    Wavefunctions, Psi4Cubes,
    testing::Values(Case{"water_ccpvdz", "water_ccpvdz_homo.cube", 4, false},
                    Case{"water_ccpvdz", "water_ccpvdz_lumo.cube", 5, false},
                    Case{"water_ccpvdz", "water_ccpvdz_density.cube", -1, false},
                    Case{"water_631gs", "water_631gs_homo.cube", 4, false},
                    Case{"water_631gs", "water_631gs_lumo.cube", 5, false},
                    Case{"water_631gs", "water_631gs_density.cube", -1, false},
                    Case{"water_ccpvtz", "water_ccpvtz_homo.cube", 4, false},
                    Case{"water_ccpvtz", "water_ccpvtz_lumo.cube", 5, false},
                    Case{"water_ccpvtz", "water_ccpvtz_density.cube", -1, false},
                    Case{"h2_ccpvdz", "h2_ccpvdz_homo.cube", 0, false},
                    Case{"h2_ccpvdz", "h2_ccpvdz_lumo.cube", 1, false},
                    Case{"h2_ccpvdz", "h2_ccpvdz_density.cube", -1, false},
                    Case{"oh_uhf", "oh_uhf_homo.cube", 4, false},
                    Case{"oh_uhf", "oh_uhf_beta_lumo.cube", 4, true},
                    Case{"oh_uhf", "oh_uhf_density.cube", -1, false}),
    [](const testing::TestParamInfo<Case>& info) {
        // Test names may not contain a dot, so the name ends before ".cube". The cube names all
        // differ, which keeps the test names unique.
        std::string name = info.param.cube;
        return name.substr(0, name.find('.'));
    });

// H2/cc-pVDZ: the density integrates to its two electrons on a fine grid.
TEST(Psi4Density, HydrogenMoleculeHoldsTwoElectrons)
{
    QmModel m;
    m.finfo.read_gausfchk(psi4_fixture("h2_ccpvdz.fchk"), 1);
    OrbData& o = m.orbdata;
    const double step = 0.07;
    double lo[3], hi[3];
    for (int d = 0; d < 3; ++d) {
        lo[d] = 1e9;
        hi[d] = -1e9;
    }
    for (int a = 0; a < m.atom().get_natom(); ++a) {
        const double p[3] = {m.atom().get_x(a), m.atom().get_y(a), m.atom().get_z(a)};
        for (int d = 0; d < 3; ++d) {
            // Leaves 4 angstroms around every nucleus, so that the density cut off at the edges
            // stays below the tolerance.
            lo[d] = std::min(lo[d], p[d] - 4.0);
            hi[d] = std::max(hi[d], p[d] + 4.0);
        }
    }
    o.set_xori(lo[0]);
    o.set_yori(lo[1]);
    o.set_zori(lo[2]);
    o.set_xinc(step);
    o.set_yinc(step);
    o.set_zinc(step);
    // The cast rounds down and the 1 adds the starting point. A width of 8 gives 114 steps and 115
    // points, the last at 7.98, less than one step short of the far edge.
    const int n[3] = {static_cast<int>((hi[0] - lo[0]) / step) + 1, static_cast<int>((hi[1] - lo[1]) / step) + 1,
                      static_cast<int>((hi[2] - lo[2]) / step) + 1};
    o.set_limits(n[0], n[1], n[2]);
    o.allocate_array();
    o.set_Density(true);
    o.calculate();
    double sum = 0.0;
    for (int i = 0; i < n[0]; ++i)
        for (int j = 0; j < n[1]; ++j)
            for (int k = 0; k < n[2]; ++k)
                sum += o.get_array(i, j, k);
    // The density is per cubic bohr, so the step is turned into bohr first: 0.07 angstrom is 0.132
    // bohr and a cell about 0.0023 cubic bohr.
    const double volume = std::pow(step / ANGSTROM, 3);
    EXPECT_NEAR(sum * volume, 2.0, 1e-4);
}

// The orbital a spin-unrestricted MOPAC job shows as its HOMO is its alpha
// singly occupied one: for the methyl radical (PM7, DOUBLET UHF) it has the
// shape of psi4's UHF/STO-3G alpha SOMO on psi4's grid (correlation above
// 0.95, the sign aside), read from the whole set and from a window of
// orbitals (tools/make_mopac_uhf_fixtures.py). The beta orbital of that
// number, which the reader once showed, is empty.
TEST(MopacUhf, HomoIsTheAlphaSomoOfPsi4)
{
    const Cube c = read_cube(test_data_dir() + "/io/mopac/methyl_somo_psi4.cube");
    ASSERT_FALSE(c.values.empty());
    for (const char* file : {"methyl_full.aux", "methyl_window.aux"}) {
        SCOPED_TRACE(file);
        QmModel m;
        MessageRecorder boxes;
        m.finfo.read_auxfile(test_data_dir() + "/io/mopac/" + file, 1);
        OrbData& o = m.orbdata;
        // Methyl has seven valence electrons, four alpha and three beta. The alpha orbital without
        // a beta partner is therefore the fourth, index 3.
        ASSERT_EQ(o.get_naelec(), 4);
        lay_grid(o, m.atom(), c);
        o.set_Density(false);
        o.set_MO(o.get_naelec() - 1);
        o.calculate();
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        std::size_t p = 0;
        for (int i = 0; i < c.n[0]; ++i)
            for (int j = 0; j < c.n[1]; ++j)
                for (int k = 0; k < c.n[2]; ++k, ++p) {
                    const double a = o.get_array(i, j, k), b = c.values[p];
                    sa += a;
                    sb += b;
                    saa += a * a;
                    sbb += b * b;
                    sab += a * b;
                }
        const double n = static_cast<double>(p);
        // The correlation of the two grids, with their means taken out. It ignores scale, so it
        // compares shapes even though the two methods use different bases; the absolute value is
        // taken because an orbital's overall sign is arbitrary.
        EXPECT_GT(std::abs((sab - sa * sb / n) / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n))), 0.95);
    }
}
