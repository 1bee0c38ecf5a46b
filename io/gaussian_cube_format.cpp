#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/orbdata.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

// Gaussian cube files: the molecule and one orbital or the density on a
// grid whose axes lie along x, y and z, in bohr.

namespace {
constexpr double BOHR_TO_ANGSTROM = 0.529177249;

void refuse(const char* text)
{
    message_box(MSG_INFORMATION, QObject::tr("Read Gaussian Cube").toStdString(), QObject::tr(text).toStdString(),
                MSG_OK);
}
}  // namespace

void Finfo::read_gauss_cube(std::string file)
{
    std::ifstream in;
    long long file_size = 0;
    if (!open_fch(file, in, file_size))
        return;
    auto fail = [&](const std::string& message) {
        in.close();
        std::cout << message << std::endl;
    };

    std::string line;
    my_getline(in, line);
    my_getline(in, line);
    my_getline(in, line);
    std::vector<std::string> t = qm_tokens(line);
    int natoms = int_or_zero(token_at(t, 0));
    const bool orbital = natoms < 0;
    natoms = std::abs(natoms);
    if (natoms == 0) {
        fail("Error reading number of atoms in cube file ");
        return;
    }
    if (!orbital && orbdata)
        orbdata->set_Density(true);
    if (orbdata) {
        orbdata->set_xori(double_or_zero(token_at(t, 1)) * BOHR_TO_ANGSTROM);
        orbdata->set_yori(double_or_zero(token_at(t, 2)) * BOHR_TO_ANGSTROM);
        orbdata->set_zori(double_or_zero(token_at(t, 3)) * BOHR_TO_ANGSTROM);
    }

    // The three axis lines: point count and axis vector.
    const char* const side[3] = {"X", "Y", "Z"};
    int count[3] = {0, 0, 0};
    double step[3] = {0.0, 0.0, 0.0};
    bool along_axes = true;
    for (int a = 0; a < 3; ++a) {
        my_getline(in, line);
        t = qm_tokens(line);
        if (t.size() <= 3) {
            fail(std::string("Error reading ") + side[a] + "side in cube file ");
            return;
        }
        count[a] = int_or_zero(t[0]);
        if (count[a] < 0) {
            fail(std::string(side[a]) + "side less than zero - case not handeled ");
            return;
        }
        step[a] = double_or_zero(t[1 + a]);
        for (int b = 0; b < 3; ++b)
            if (b != a && std::abs(double_or_zero(t[1 + b])) > 1e-10)
                along_axes = false;
    }
    // Only the diagonal of the axis vectors is used, so a rotated or skewed
    // grid would be drawn in the wrong place.
    if (!along_axes) {
        in.close();
        refuse("The grid axes of this cube file do not lie along x, y and z; such grids cannot be read.");
        return;
    }
    const long long points = static_cast<long long>(count[0]) * count[1] * count[2];
    if (points > file_size) {
        in.close();
        refuse("The cube file holds fewer values than its grid counts promise; it cannot be read.");
        return;
    }
    if (orbdata) {
        orbdata->set_limits(count[0], count[1], count[2]);
        orbdata->set_xinc(step[0] * BOHR_TO_ANGSTROM);
        orbdata->set_yinc(step[1] * BOHR_TO_ANGSTROM);
        orbdata->set_zinc(step[2] * BOHR_TO_ANGSTROM);
        orbdata->allocate_array();
    }

    for (int k = 0; k < natoms && my_getline(in, line); ++k) {
        t = qm_tokens(line);
        const std::string symbol = t.size() == 5 ? qm_element(int_or_zero(t[0])) : "";
        if (!symbol.empty())
            atom->make_atom(symbol, double_or_zero(t[2]) * BOHR_TO_ANGSTROM, double_or_zero(t[3]) * BOHR_TO_ANGSTROM,
                            double_or_zero(t[4]) * BOHR_TO_ANGSTROM);
    }
    atom->mopaco(0, atom->get_natom());

    if (orbital) {
        t = my_getline(in, line) ? qm_tokens(line) : std::vector<std::string>();
        if (t.empty()) {
            fail("Error reading DSET lines in cube file ");
            return;
        }
        for (std::size_t k = 1; k < t.size(); ++k)
            std::cout << " MO number " << t[k] << " available " << std::endl;
        if (t.size() > 2)
            std::cout << "Need to read more DSET lines FIX ME " << std::endl;
    }

    // The values stream x slowest and z fastest, however the lines break.
    const int nz = count[2];
    const int lines_per_row = nz / 6 + (nz % 6 ? 1 : 0);
    t.clear();
    std::size_t next = 0;
    for (int i = 0; i < count[0]; ++i) {
        for (int j = 0; j < count[1]; ++j) {
            for (int k = 0; k < nz; ++k) {
                while (next == t.size()) {
                    if (!my_getline(in, line)) {
                        fail("Error reading cube data " + std::to_string(nz) + " " + std::to_string(k) +
                             "don't match " + " " + std::to_string(i) + " " + std::to_string(j) + " " +
                             std::to_string(lines_per_row));
                        return;
                    }
                    t = qm_tokens(line);
                    next = 0;
                }
                const double v = double_or_zero(t[next++]);
                if (orbdata)
                    orbdata->set_array(i, j, k, v);
            }
        }
    }
    in.close();
    to_panel(PANEL_CUBE);
}
