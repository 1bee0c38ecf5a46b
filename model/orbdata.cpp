/*
 * Keeps the storage behind the orbital data: the value grid, the orbital tables and the lists of
 * basis functions. Counts come first and allocation second, because the orbital tables and raw
 * shell lists take their sizes from the counts, and changing a count later resizes nothing. The
 * grid therefore has two sets of counts, nx, ny, nz as requested and array_nx, array_ny, array_nz
 * as allocated; set_limits changes the first and allocate_array brings the second into line. Once
 * values are stored, evaluate_array must be called to refresh their range.
 */
#include "model/orbdata.h"

#include "model/atom.h"
#include "model/messages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {
// Clamps a negative count to 0, which would otherwise turn into a huge size in the conversion.
std::size_t count(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Rows by columns of zeros, keeping the entries that fit.
void resize_matrix(std::vector<std::vector<double>>& m, int rows, int cols)
{
    m.resize(count(rows));
    for (auto& row : m)
        row.resize(count(cols), 0.0);
}
}  // namespace

OrbData::OrbData(Atom* atom) : atom(atom) {}

// The grid's counts, origin and steps and ngshell also stay. As the Slater list keeps its length,
// get_nslater can still be positive while get_slater_count gives 0.
void OrbData::clear()
{
    nshell = nprim = norb = nbasis = nindependent = nelec = MO = nslater = naelec = nbelec = 0;
    BspinData = Density = abinitio = aspin = bspin = spinden = false;
    completeMO = core = true;
    minval = maxval = 0.0;
}

void OrbData::set_limits(double step)
{
    const int n = atom->get_natom();
    // Written as a negation so that a NaN step is caught too.
    if (n < 1 || !(step > 0.0)) {
        nx = ny = nz = 0;
        return;
    }
    double lo[3] = {atom->get_x(0), atom->get_y(0), atom->get_z(0)};
    double hi[3] = {lo[0], lo[1], lo[2]};
    for (int i = 1; i < n; ++i) {
        const double p[3] = {atom->get_x(i), atom->get_y(i), atom->get_z(i)};
        for (int d = 0; d < 3; ++d) {
            lo[d] = std::min(lo[d], p[d]);
            hi[d] = std::max(hi[d], p[d]);
        }
    }
    // Counted in double because a tiny step could overflow an int. Atoms spanning 3 angstrom give
    // a box of 8, and a step of 0.5 makes 16 points, the last one 7.5 from the origin.
    double counts[3];
    for (int d = 0; d < 3; ++d)
        counts[d] = std::floor(((hi[d] + 2.5) - (lo[d] - 2.5)) / step);
    const double points = counts[0] * counts[1] * counts[2];
    // The negated test also refuses a NaN product. No member has been changed yet, which is what
    // leaves the old grid intact on refusal.
    if (!(points <= static_cast<double>(MAX_GRID_POINTS))) {
        // A box of far-apart atoms or a very fine step would take gigabytes.
        message_box(MSG_INFORMATION,
                    QCoreApplication::translate("OrbData", "Processing Orbital Data").toStdString(),
                    QCoreApplication::translate("OrbData",
                                                "The orbital grid would have %1 points, more than %2; choose "
                                                "a coarser resolution.")
                        .arg(points, 0, 'g', 3)
                        .arg(MAX_GRID_POINTS)
                        .toStdString(),
                    MSG_OK);
        return;
    }
    xori = lo[0] - 2.5;
    yori = lo[1] - 2.5;
    zori = lo[2] - 2.5;
    nx = static_cast<int>(counts[0]);
    ny = static_cast<int>(counts[1]);
    nz = static_cast<int>(counts[2]);
    xinc = yinc = zinc = step;
}

void OrbData::set_limits(int x, int y, int z)
{
    // Changes only the counts; origin and steps have setters of their own, and the values need
    // allocate_array.
    nx = x;
    ny = y;
    nz = z;
}

void OrbData::get_limits(int* x, int* y, int* z) const
{
    *x = nx;
    *y = ny;
    *z = nz;
}

std::size_t OrbData::position(int i, int j, int k) const
{
    // The strides are the allocated counts, not nx, ny, nz, so stored values stay reachable after
    // set_limits. In a 2 by 3 by 4 array, (1, 2, 3) is (1 * 3 + 2) * 4 + 3 = 23, the last entry.
    return (static_cast<std::size_t>(i) * array_ny + j) * array_nz + k;
}

void OrbData::allocate_array()
{
    const int ax = static_cast<int>(count(nx)), ay = static_cast<int>(count(ny)),
              az = static_cast<int>(count(nz));
    std::vector<double> grown(static_cast<std::size_t>(ax) * ay * az, 0.0);
    // The strides may differ between old and new, so the shared part is copied in runs along k.
    // position still reads with the old strides here, so array_nx, array_ny and array_nz may
    // change only after the copy.
    const int kx = std::min(ax, array_nx), ky = std::min(ay, array_ny), kz = std::min(az, array_nz);
    for (int i = 0; i < kx; ++i)
        for (int j = 0; j < ky; ++j)
            std::copy_n(array.begin() + position(i, j, 0), kz,
                        grown.begin() + (static_cast<std::size_t>(i) * ay + j) * az);
    array.swap(grown);
    array_nx = ax;
    array_ny = ay;
    array_nz = az;
}

double OrbData::get_array(int i, int j, int k) const
{
    // The smaller count on each axis applies, as the requested grid may be larger or smaller than
    // the stored one.
    if (i < 0 || j < 0 || k < 0 || i >= std::min(nx, array_nx) || j >= std::min(ny, array_ny) ||
        k >= std::min(nz, array_nz))
        return 0.0;
    return array[position(i, j, k)];
}

void OrbData::set_array(int i, int j, int k, double v)
{
    // Valid indices end at nx - 1; the count named in the note is itself outside.
    if (i < 0 || i >= nx) {
        message_note("Grid point x " + std::to_string(i) + " lies outside 0 to " + std::to_string(nx));
        return;
    }
    if (j < 0 || j >= ny) {
        message_note("Grid point y " + std::to_string(j) + " lies outside 0 to " + std::to_string(ny));
        return;
    }
    if (k < 0 || k >= nz) {
        message_note("Grid point z " + std::to_string(k) + " lies outside 0 to " + std::to_string(nz));
        return;
    }
    // Counts changed without allocate_array: nothing to store into.
    if (i >= array_nx || j >= array_ny || k >= array_nz)
        return;
    array[position(i, j, k)] = v;
}

void OrbData::evaluate_array()
{
    // Scans the whole allocated array, whatever nx, ny and nz now say. An empty array leaves the
    // starting values, with maxval below minval.
    maxval = -100.0;
    minval = 100.0;
    for (double v : array) {
        if (v > maxval)
            maxval = v;
        if (v < minval)
            minval = v;
    }
}

void OrbData::set_nbasis(int v)
{
    nbasis = v;
    norb = v;
}

void OrbData::set_nindependent(int v)
{
    // Call after set_nbasis, which overwrites norb: 30 basis functions and then 28 independent
    // ones give norb 28, while the reverse order ends at 30.
    nindependent = v;
    if (nbasis != 0 && nbasis != v)
        norb = v;
}

void OrbData::allocate_mo_energy() { energy.assign(count(norb), 0.0); }

void OrbData::allocate_mo_coef()
{
    // Starts again from zeros, unlike the acoef and bcoef tables, whose entries survive where they
    // still fit.
    coef.assign(count(nbasis), std::vector<double>(count(norb), 0.0));
}

void OrbData::allocate_mo_acoef() { resize_matrix(acoef, nbasis, norb); }

void OrbData::allocate_mo_bcoef() { resize_matrix(bcoef, nbasis, norb); }

void OrbData::set_occup(int mo, double v)
{
    if (mo < 0)
        return;
    // Grows on demand, so orbitals skipped on the way read as 0.
    if (occup.size() <= static_cast<std::size_t>(mo))
        occup.resize(static_cast<std::size_t>(mo) + 1, 0.0);
    occup[mo] = v;
}

double OrbData::get_occup(int mo) const
{
    return mo >= 0 && static_cast<std::size_t>(mo) < occup.size() ? occup[mo] : 0.0;
}

void OrbData::set_coef(int basis, int mo, double v)
{
    if (basis < 0 || mo < 0 || basis >= nbasis || mo >= norb)
        return;
    // The counts may have been raised since the table was allocated, so its real size is checked
    // as well.
    if (static_cast<std::size_t>(basis) >= coef.size() || static_cast<std::size_t>(mo) >= coef[basis].size())
        return;
    coef[basis][mo] = v;
}

void OrbData::set_nat_coef(int row, int col, double v)
{
    if (row < 0 || col < 0)
        return;
    if (nat_coef.size() <= static_cast<std::size_t>(row))
        nat_coef.resize(static_cast<std::size_t>(row) + 1);
    // Each row grows by itself and rows may differ in length. get_nat_coef does not check, so read
    // only entries known to be stored.
    auto& r = nat_coef[row];
    if (r.size() <= static_cast<std::size_t>(col))
        r.resize(static_cast<std::size_t>(col) + 1, 0.0);
    r[col] = v;
}

void OrbData::copy_coef_to_acoef()
{
    // acoef takes the nbasis by norb shape first; any of its entries beyond the extent of coef are
    // not overwritten.
    allocate_mo_acoef();
    const std::size_t rows = std::min(coef.size(), acoef.size());
    for (std::size_t i = 0; i < rows; ++i)
        std::copy_n(coef[i].begin(), std::min(coef[i].size(), acoef[i].size()), acoef[i].begin());
}

void OrbData::allocate_mopac_data(int natom)
{
    nslater = 0;
    // Exponents already set for the first natom atoms stay, while energies and coefficients
    // restart at zero. nbasis and norb must be set before this call.
    zeta_s.resize(count(natom), 0.0);
    zeta_p.resize(count(natom), 0.0);
    allocate_mo_energy();
    allocate_mo_coef();
}

// These lists need nshell or nprim set first. Each call discards the earlier contents, and the
// matching setters do not check their index.
void OrbData::allocate_tmptype() { tmptype.assign(count(nshell), -5); }
void OrbData::allocate_tmpatom() { tmpatom.assign(count(nshell), 0); }
void OrbData::allocate_tmpprim() { tmpprim.assign(count(nshell), 0); }
void OrbData::allocate_tmpexpon() { tmpexpon.assign(count(nprim), 0.0); }
void OrbData::allocate_tmpcoeff() { tmpcoeff.assign(count(nprim), 0.0); }
void OrbData::allocate_tmpcoeff_p() { tmpcoeff_p.assign(count(nprim), 0.0); }

void OrbData::allocate_slater(int n)
{
    // Old records stay in place until addSlater overwrites them, so nslater, not the list's
    // length, tells how many are filled.
    slater.resize(count(n));
    nslater = 0;
}

void OrbData::addSlater(int a, int rpow, int type, double zeta, int index)
{
    // Angular codes (xpow, ypow, zpow) of S, PX, PY, PZ, X2, XZ, Z2, YZ, XY.
    static const int codes[9][3] = {{0, 0, 0}, {1, 0, 0},  {0, 1, 0}, {0, 0, 1}, {0, -2, 0},
                                    {1, 0, 1}, {-2, 0, 0}, {0, 1, 1}, {1, 1, 0}};
    // A full list or an unknown type is ignored without a note, and the fill count stays.
    if (nslater < 0 || static_cast<std::size_t>(nslater) >= slater.size() || type < 0 || type > 8)
        return;
    SLATTER& s = slater[nslater];
    s.atom = a;
    // Negative codes are marks, not powers: type 4 stores (0, -2, 0) for x^2-y^2 and type 6 stores
    // (-2, 0, 0) for 3z^2-r^2.
    s.xpow = codes[type][0];
    s.ypow = codes[type][1];
    s.zpow = codes[type][2];
    s.rpow = rpow;
    s.zeta = zeta;
    s.index = index;
    ++nslater;
}

void OrbData::allocate_gshell(int n)
{
    // Every record is reset, unlike in allocate_slater, so one not yet filled can be told by its
    // atom of -1.
    gshell.assign(count(n), SHELL());
    ngshell = 0;
}
