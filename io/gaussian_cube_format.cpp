#include "io/cube_file.h"
#include "io/file_atom.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/orbdata.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

// Gaussian cube files: the molecule and one orbital or the density on a
// grid whose axes lie along x, y and z, in bohr.

namespace {
constexpr double BOHR_TO_ANGSTROM = 0.529177249;

void refuse(const std::string& text)
{
    message_box(MSG_INFORMATION, QObject::tr("Read Gaussian Cube").toStdString(),
                text + "\nThe current structure is unchanged.", MSG_OK);
}
}  // namespace

bool write_cube(const OrbData& orbdata, const std::string& file, int mo, bool density)
{
    return save_text(file, orbdata.cube_text(mo, density), false);
}

void Finfo::read_gauss_cube(std::string file)
{
    std::ifstream in;
    long long file_size = 0;
    if (!open_fch(file, in, file_size))
        return;
    // Every failure is told and leaves the model as it was: the atoms are
    // made only once the whole file has been read.
    auto fail = [&](const std::string& message) {
        in.close();
        refuse("The cube file " + file + " cannot be read: " + message);
    };

    std::string line;
    my_getline(in, line);
    my_getline(in, line);
    my_getline(in, line);
    std::vector<std::string> t = qm_tokens(line);
    int natoms = token_int_or_zero(token_at(t, 0));
    const bool orbital = natoms < 0;
    natoms = std::abs(natoms);
    if (natoms == 0) {
        fail("it gives no number of atoms.");
        return;
    }
    // Each atom takes a line of its own.
    if (natoms > file_size) {
        fail("it is too short for the " + std::to_string(natoms) + " atoms it announces.");
        return;
    }
    double origin[3] = {0.0, 0.0, 0.0};
    for (std::size_t a = 0; a < 3 && a + 1 < t.size(); ++a) {
        if (!token_double(t[a + 1], origin[a])) {
            fail("its origin is not three finite numbers.");
            return;
        }
    }

    // The three axis lines: point count and axis vector.
    const char* const side[3] = {"x", "y", "z"};
    int count[3] = {0, 0, 0};
    double step[3] = {0.0, 0.0, 0.0};
    bool along_axes = true;
    for (int a = 0; a < 3; ++a) {
        my_getline(in, line);
        t = qm_tokens(line);
        if (t.size() <= 3) {
            fail(std::string("its line of the ") + side[a] + " axis is missing or short.");
            return;
        }
        count[a] = token_int_or_zero(t[0]);
        if (count[a] < 0) {
            fail(std::string("its ") + side[a] + " axis has a negative count; such grids are not read.");
            return;
        }
        if (!token_double(t[1 + a], step[a])) {
            fail(std::string("the step of its ") + side[a] + " axis is not a finite number.");
            return;
        }
        for (int b = 0; b < 3; ++b)
            if (b != a && std::abs(token_double_or_zero(t[1 + b])) > 1e-10)
                along_axes = false;
    }
    // Only the diagonal of the axis vectors is used, so a rotated or skewed
    // grid would be drawn in the wrong place.
    if (!along_axes) {
        fail("the grid axes do not lie along x, y and z; such grids cannot be read.");
        return;
    }
    const long long points = static_cast<long long>(count[0]) * count[1] * count[2];
    if (points > file_size) {
        fail("it holds fewer values than its grid counts promise.");
        return;
    }

    std::vector<FileAtom> atoms;
    for (int k = 0; k < natoms; ++k) {
        if (!my_getline(in, line)) {
            fail("the file ends after " + std::to_string(k) + " of its " + std::to_string(natoms) + " atom lines.");
            return;
        }
        t = qm_tokens(line);
        const std::string symbol = t.size() == 5 ? qm_element(token_int_or_zero(t[0])) : "";
        if (!symbol.empty())
            atoms.push_back({symbol, token_double_or_zero(t[2]) * BOHR_TO_ANGSTROM, token_double_or_zero(t[3]) * BOHR_TO_ANGSTROM,
                             token_double_or_zero(t[4]) * BOHR_TO_ANGSTROM});
    }

    std::vector<std::string> orbitals;
    if (orbital) {
        t = my_getline(in, line) ? qm_tokens(line) : std::vector<std::string>();
        if (t.empty()) {
            fail("its line of orbital numbers is missing.");
            return;
        }
        orbitals.assign(t.begin() + 1, t.end());
    }

    // The values stream x slowest and z fastest, however the lines break.
    const int nz = count[2];
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(points));
    t.clear();
    std::size_t next = 0;
    while (static_cast<long long>(values.size()) < points) {
        while (next == t.size()) {
            if (!my_getline(in, line)) {
                fail("the file ends after " + std::to_string(values.size()) + " of its " + std::to_string(points) +
                     " grid values.");
                return;
            }
            t = qm_tokens(line);
            next = 0;
        }
        // A value that is no finite number ("nan", "inf", a word) would spoil
        // every surface and sum over the grid.
        double value = 0.0;
        if (!token_double(t[next], value)) {
            fail("grid value " + std::to_string(values.size() + 1) + ", \"" + t[next] + "\", is not a finite number.");
            return;
        }
        ++next;
        values.push_back(value);
    }
    in.close();

    if (orbitals.size() > 1)
        message_note("The cube file holds " + std::to_string(orbitals.size()) + " orbitals; the first is read");
    for (const FileAtom& a : atoms)
        atom->make_atom(a.symbol, a.x, a.y, a.z);
    atom->mopaco(0, atom->get_natom());
    if (orbdata) {
        if (!orbital)
            orbdata->set_Density(true);
        orbdata->set_xori(origin[0] * BOHR_TO_ANGSTROM);
        orbdata->set_yori(origin[1] * BOHR_TO_ANGSTROM);
        orbdata->set_zori(origin[2] * BOHR_TO_ANGSTROM);
        orbdata->set_limits(count[0], count[1], count[2]);
        orbdata->set_xinc(step[0] * BOHR_TO_ANGSTROM);
        orbdata->set_yinc(step[1] * BOHR_TO_ANGSTROM);
        orbdata->set_zinc(step[2] * BOHR_TO_ANGSTROM);
        orbdata->allocate_array();
        std::size_t v = 0;
        for (int i = 0; i < count[0]; ++i)
            for (int j = 0; j < count[1]; ++j)
                for (int k = 0; k < nz; ++k)
                    orbdata->set_array(i, j, k, values[v++]);
    }
    to_panel(PANEL_CUBE);
}
