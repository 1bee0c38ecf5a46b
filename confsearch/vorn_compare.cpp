// Whether two coordinate sets of the current molecule are the same
// conformer: superposition and RMS deviation over the compared atoms,
// principal moments of inertia, and the reference chirality.

#include "confsearch/vorn.h"

#include "model/atom.h"
#include "model/eigensolvers.h"
#include "model/messages.h"
#include "model/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

// The mmx type that, like hydrogen, is left out when structures are centred and compared.
constexpr int LONE_PAIR = 20;

double squared_distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// RMS deviation of n rows, or the distance of the first row found beyond the
// cut-off; any such row decides, also one more than 100 angstrom away (a
// drifted fragment). Zero for sets that coincide.
template <typename SquaredDistance>
double rms_of_rows(int n, double cut, SquaredDistance squared_distance_of)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d2 = squared_distance_of(i);
        sum += d2;
        // A single outlying row must not be averaged away. With a cut-off of 0.25 and ten rows,
        // nine coinciding and one 0.3 off, the plain RMS would be 0.095 and pass; returning 0.3
        // makes the caller's test against the same cut-off fail.
        if (d2 >= 1e-5 && std::sqrt(d2) > cut)
            return std::sqrt(d2);
    }
    // This also keeps the division below from n = 0; an empty comparison therefore reads as a
    // perfect match.
    if (n <= 0 || sum < 1e-5)
        return 0.0;
    return std::sqrt(sum / n);
}

}  // namespace

bool Vorn::non_volatile(int i) const
{
    return atom->get_atomnum(i) != 1 && atom->get_mmx_type(i) != LONE_PAIR;
}

// Moves the unweighted mean of the non-volatile atoms to the origin. Hydrogens and lone pairs do
// not count towards the mean but are shifted along with the rest, so the geometry stays whole.
void Vorn::centre(Coords& xyz) const
{
    double c[3] = {0.0, 0.0, 0.0};
    int n = 0;
    const int rows = std::min(static_cast<int>(xyz.size()), atom->get_natom());
    for (int i = 0; i < rows; ++i) {
        if (!non_volatile(i))
            continue;
        for (int k = 0; k < 3; ++k)
            c[k] += xyz[i][k];
        ++n;
    }
    // With no atom to average there is no centre, and the coordinates stay as they are.
    if (n == 0)
        return;
    for (auto& row : xyz)
        for (int k = 0; k < 3; ++k)
            row[k] -= c[k] / n;
}

// A zero result means failure to the callers. rmsck raises compare_again only around its second
// attempt at a pair whose energies differ by less than 0.05.
int Vorn::superpose(int n, const PairList& pairs, const Coords& first, Coords& second) const
{
    return compare_again ? slow_compare(n, pairs, first, second) : fndumt(n, pairs, first, second);
}

// Returns 1 when the sets count as the same conformer under mode vorn_comp, else 0. Both arguments
// are changed: they are centred in place, and second is handed on to the superposition as well.
int Vorn::fast_compare(Coords& first, Coords& second)
{
    const int rows = std::min({static_cast<int>(first.size()), static_cast<int>(second.size()), atom->get_natom()});
    // The length matters as much as the contents: compare_isomers and compare_moments take their
    // row count from the size of work_pairs.
    work_pairs.assign(rows, {-1, -1});
    centre(second);
    centre(first);

    int n = 0;
    switch (vorn_comp) {
    case 5:
        for (int k = 0; k < std::min(ncompare, MAX_COMPARE); ++k) {
            const int c = compare_atoms[k];
            // Atom numbers outside the rows are passed over. With 10 rows and compare atoms 2, 5
            // and 40, n becomes 2 and the pairs are (2,2) and (5,5).
            if (c >= 0 && c < rows)
                work_pairs[n++] = {c, c};
        }
        // Without compare atoms nothing would be compared and every pair of
        // structures would count as one: compare the non-volatile atoms then.
        if (n > 0)
            return compare_pairs(n, first, second);
        // n is still 0 here, so the next case fills work_pairs from its start. vorn_comp remains
        // 5, so compare_pairs still decides by the RMS test alone.
        [[fallthrough]];
    case 0:
        for (int i = 0; i < rows; ++i) {
            if (non_volatile(i))
                work_pairs[n++] = {i, i};
        }
        return compare_pairs(n, first, second);
    case 3:
        return compare_isomers(first, second);
    case 6:
        return compare_moments(first, second);
    // An unlisted mode finds no two structures the same, so rmsck goes on to store the new one.
    default:
        return 0;
    }
}

// Modes 0 and 5 over the first n rows of work_pairs; the moments and the
// chirality decide when the RMS test fails (pairs of identical atoms only).
int Vorn::compare_pairs(int n, Coords& first, Coords& second)
{
    // The selected rows are packed together because local_mom1 reads rows 0 to n - 1. They are
    // copied before the superposition; the moments do not depend on orientation, so unrotated
    // copies serve equally well.
    work_z.resize(n);
    work_first.resize(n);
    work_second.resize(n);
    for (int i = 0; i < n; ++i) {
        work_z[i] = atom->get_atomnum(work_pairs[i][0]);
        work_first[i] = first[work_pairs[i][0]];
        work_second[i] = second[work_pairs[i][1]];
    }
    // Without a superposition the RMS has no meaning; the pair counts as different and conf_status
    // keeps its old value.
    if (!superpose(n, work_pairs, first, second))
        return 0;
    if (compute_rms(n, work_pairs, first, second) <= rms_cut) {
        conf_status = 1;
        return 1;
    }
    // Chosen compare atoms are the whole criterion in mode 5, so there is no second chance through
    // the moments.
    if (vorn_comp == 5)
        return 0;
    double a1, a2, a3, b1, b2, b3;
    local_mom1(n, work_z, work_first, &a1, &a2, &a3);
    local_mom1(n, work_z, work_second, &b1, &b2, &b3);
    // The three differences are added up. Moments of 10.0, 20.0, 25.0 against 10.1, 20.1, 25.15
    // give 0.35 and count as different, although no single one differs by 0.3.
    if (std::fabs(a1 - b1) + std::fabs(a2 - b2) + std::fabs(a3 - b3) > 0.3) {
        conf_status = 0;
        return 0;
    }
    // Mirror images have equal moments, so the handedness has to be tested separately. The full
    // coordinate set is passed, not work_second, because the neighbour numbers used there index
    // all atoms.
    const bool same = check_stereochemistry(second);
    conf_status = same ? 1 : 0;
    return same ? 1 : 0;
}

// Looks for a renumbering of the heavy atoms that makes the sets coincide: each cyclic shift of
// their list, first in forward and then in reverse order, each tried as it stands and mirrored.
int Vorn::compare_isomers(Coords& first, Coords& second)
{
    const int rows = static_cast<int>(work_pairs.size());
    work_atoms.clear();
    for (int i = 0; i < rows; ++i) {
        // Unlike non_volatile, this also leaves out atoms whose atomic number is 0 or less.
        if (atom->get_atomnum(i) > 1 && atom->get_mmx_type(i) != LONE_PAIR)
            work_atoms.push_back(i);
    }
    const int n = static_cast<int>(work_atoms.size());
    // Each trial may move second, so the heavy rows are kept here and put back before the next
    // one; otherwise the trials would build on one another.
    work_saved.resize(n);
    for (int i = 0; i < n; ++i)
        work_saved[i] = second[work_atoms[i]];

    // 1 same, 0 different, -1 the superposition failed.
    auto trial = [&](bool mirror) {
        for (int i = 0; i < n; ++i) {
            second[work_atoms[i]] = work_saved[i];
            // Changing the sign of z alone gives the mirror image, which no rotation could
            // produce.
            if (mirror)
                second[work_atoms[i]][2] = -work_saved[i][2];
        }
        // The -1 passes through shift and ends the whole search with 0, whereas a plain mismatch
        // goes on to the next trial.
        if (!superpose(n, work_pairs, first, second))
            return -1;
        return compute_rms(n, work_pairs, first, second) < rms_cut ? 1 : 0;
    };
    auto shift = [&](int s, bool reverse) {
        // For n = 4 and s = 1 the forward order pairs positions 0, 1, 2, 3 with 1, 2, 3, 0, and
        // the reverse order pairs them with 1, 0, 3, 2. Adding n keeps the reverse index from
        // going negative.
        for (int i = 0; i < n; ++i)
            work_pairs[i] = {work_atoms[i], work_atoms[reverse ? (n + s - i) % n : (i + s) % n]};
        for (bool mirror : {false, true}) {
            const int r = trial(mirror);
            // Status 1 stands for a match at shift 0, which includes the mirrored and the reversed
            // list; a match at another shift gives 7.
            if (r == 1)
                conf_status = s == 0 ? 1 : 7;
            if (r != 0)
                return r;
        }
        return 0;
    };
    // Shift 0 comes first, so the unchanged numbering is tried before the others. With no heavy
    // atoms neither loop runs and the result is 0.
    for (int s = 0; s < n; ++s) {
        if (const int r = shift(s, false); r != 0)
            return r == 1 ? 1 : 0;
    }
    for (int s = n - 1; s >= 0; --s) {
        if (const int r = shift(s, true); r != 0)
            return r == 1 ? 1 : 0;
    }
    return 0;
}

// The moments of all atoms, as the grid search's own duplicate test judges.
int Vorn::compare_moments(const Coords& first, const Coords& second)
{
    // The size set by fast_compare; hydrogens and lone pairs are included in this mode.
    const int rows = static_cast<int>(work_pairs.size());
    work_z.resize(rows);
    for (int i = 0; i < rows; ++i)
        work_z[i] = atom->get_atomnum(i);
    double a1, a2, a3, b1, b2, b3;
    local_mom1(rows, work_z, first, &a1, &a2, &a3);
    local_mom1(rows, work_z, second, &b1, &b2, &b3);
    // Moments cannot tell mirror images apart and the chirality is not consulted here, so
    // enantiomeric conformers count as the same in this mode.
    if (std::fabs(a1 - b1) + std::fabs(a2 - b2) + std::fabs(a3 - b3) < 0.3) {
        conf_status = 1;
        return 1;
    }
    return 0;
}

double Vorn::compute_rms(int n, const PairList& pairs, const Coords& first, const Coords& second) const
{
    return rms_of_rows(n, rms_cut, [&](int i) { return squared_distance(first[pairs[i][0]], second[pairs[i][1]]); });
}

double Vorn::compute_rmsa(int n, const Coords& first, const Coords& second) const
{
    return rms_of_rows(n, rms_cut, [&](int i) { return squared_distance(first[i], second[i]); });
}

double Vorn::compute_rmsx(int n, const std::vector<int>& first_index, const std::vector<int>& second_index,
                          const Coords& first, const Coords& second) const
{
    return rms_of_rows(n, rms_cut,
                       [&](int i) { return squared_distance(first[first_index[i]], second[second_index[i]]); });
}

// Repeats the RMS test with equivalent ring atoms exchanged, for rings turned over by half a turn.
// It returns the first value below rms_cut, otherwise that of the last exchange tried, and 0.0 if
// equiv_pairs is empty.
double Vorn::compute_rmse(int n, const PairList& pairs, const Coords& first, const Coords& second) const
{
    std::vector<int> first_index(n), second_index(n);
    for (int i = 0; i < n; ++i)
        first_index[i] = pairs[i][0];
    auto reset = [&]() {
        for (int i = 0; i < n; ++i)
            second_index[i] = pairs[i][1];
    };
    // The partner is chosen by the atom of the first set. For a quad of 3, 7, 4, 6, atom 3 is
    // compared with 7, 7 with 3, 4 with 6 and 6 with 4; other rows keep their partner.
    auto swap_rows = [&](const QUAD& q) {
        for (int i = 0; i < n; ++i) {
            const int p = first_index[i];
            if (p == q.a)
                second_index[i] = q.b;
            else if (p == q.b)
                second_index[i] = q.a;
            else if (p == q.c)
                second_index[i] = q.d;
            else if (p == q.d)
                second_index[i] = q.c;
        }
    };
    double r = 0.0;
    for (const QUAD& q : equiv_pairs) {
        reset();
        swap_rows(q);
        r = compute_rmsx(n, first_index, second_index, first, second);
        if (r < rms_cut)
            return r;
    }
    // Two rings may be turned at the same time, which no single exchange can match. Three or more
    // together are not tried.
    for (size_t e = 0; e < equiv_pairs.size(); ++e) {
        for (size_t f = e + 1; f < equiv_pairs.size(); ++f) {
            // Drops the exchanges of the previous round, which would otherwise remain in
            // second_index.
            reset();
            swap_rows(equiv_pairs[e]);
            swap_rows(equiv_pairs[f]);
            r = compute_rmsx(n, first_index, second_index, first, second);
            if (r < rms_cut)
                return r;
        }
    }
    return r;
}

namespace {

// The inertia tensor about the weighted centre, diagonalised; weight(i) gives
// the weight of atom i.
template <typename Weight>
void inertia_axes(int n, Weight weight, const Vorn::Coords& xyz, double centre[3], double moments[3],
                  double axes[3][3])
{
    double wsum = 0.0, c[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        const double w = weight(i);
        wsum += w;
        for (int k = 0; k < 3; ++k)
            c[k] += w * xyz[i][k];
    }
    // A total weight of zero puts the centre at the origin; the tensor loop is then skipped,
    // leaving zero moments and the axes of the frame.
    for (int k = 0; k < 3; ++k)
        centre[k] = wsum != 0.0 ? c[k] / wsum : 0.0;
    double xx = 0.0, yy = 0.0, zz = 0.0, xy = 0.0, xz = 0.0, yz = 0.0;
    for (int i = 0; i < n && wsum != 0.0; ++i) {
        const double w = weight(i);
        const double x = xyz[i][0] - c[0] / wsum, y = xyz[i][1] - c[1] / wsum, z = xyz[i][2] - c[2] / wsum;
        xx += w * (y * y + z * z);
        yy += w * (z * z + x * x);
        zz += w * (x * x + y * y);
        xy -= w * x * y;
        xz -= w * x * z;
        yz -= w * y * z;
    }
    double e[3] = {xx, yy, zz};
    double v[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    // A tensor that is already diagonal needs no solver: its diagonal holds the moments and the
    // frame gives the axes.
    if (std::fabs(xy) + std::fabs(xz) + std::fabs(yz) > 1e-15) {
        std::vector<double> values;
        std::vector<std::vector<double>> vectors;
        // Coordinates that are not finite give no moments and the axes of
        // the frame.
        const bool finite = jacobi({{xx, xy, xz}, {xy, yy, yz}, {xz, yz, zz}}, values, vectors);
        for (int k = 0; k < 3; ++k) {
            e[k] = finite ? values[k] : 0.0;
            for (int j = 0; j < 3; ++j)
                v[k][j] = finite ? vectors[k][j] : k == j ? 1.0 : 0.0;
        }
    }
    // Smallest moment first, each axis staying with its moment.
    int order[3] = {0, 1, 2};
    // Indices are sorted rather than values, so that one order serves both arrays: moments of 30,
    // 10, 20 give the order 1, 2, 0.
    std::sort(order, order + 3, [&e](int a, int b) { return e[a] < e[b]; });
    for (int k = 0; k < 3; ++k) {
        moments[k] = e[order[k]];
        for (int j = 0; j < 3; ++j)
            axes[k][j] = v[order[k]][j];
    }
}

}  // namespace

// The moments come back in the units of the weights times length squared, without the conversion
// local_mom1 applies. weights and xyz need at least n entries.
void Vorn::principal_axes(int n, const std::vector<double>& weights, const Coords& xyz, double centre[3],
                          double moments[3], double axes[3][3])
{
    inertia_axes(n, [&weights](int i) { return weights[i]; }, xyz, centre, moments, axes);
}

void Vorn::local_mom1(int n, const std::vector<int>& atomic_numbers, const Coords& xyz, double* i1, double* i2,
                      double* i3) const
{
    double centre[3], e[3], axes[3][3];
    // Twice the atomic number stands in for the mass, 12 for carbon and 16 for oxygen. The limits
    // of 0.3 in the comparisons apply to the converted values below.
    inertia_axes(n, [&atomic_numbers](int i) { return 2.0 * atomic_numbers[i]; }, xyz, centre, e, axes);
    // From amu angstrom^2 to 1e-39 g cm^2.
    *i1 = e[0] / 6.0228;
    *i2 = e[1] / 6.0228;
    *i3 = e[2] / 6.0228;
}

bool Vorn::check_stereochemistry(const Coords& xyz) const
{
    // An empty chiral_sign, with no reference recorded, lets any structure pass.
    const int n = std::min(static_cast<int>(chiral_sign.size()), atom->get_natom());
    for (int i = 0; i < n; ++i) {
        if (chiral_sign[i] == 0)
            continue;
        const double phi =
            dihdrl(atom->get_iat(i, 0), atom->get_iat(i, 1), atom->get_iat(i, 2), atom->get_iat(i, 3), xyz);
        // The cast drops the fraction, so an angle of 0.7 degrees becomes 0 and counts as -1, as
        // does the 0.0 that dihdrl returns for unusable atom numbers.
        const int sign = static_cast<int>(phi) > 0 ? 1 : -1;
        if (sign != chiral_sign[i])
            return false;
    }
    return true;
}

// Signed angle in degrees, from -180 to 180, between the planes that i and l form with the line
// j-k. With j at the origin, k on z and i on x, an l on +y gives 90 and an l on -y gives -90.
double Vorn::dihdrl(int i, int j, int k, int l, const Coords& xyz) const
{
    if (i < 0 || j < 0 || k < 0 || l < 0)
        return 0.0;
    const int rows = static_cast<int>(xyz.size());
    if (i >= rows || j >= rows || k >= rows || l >= rows) {
        message_note("bad input dihdrl" + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(k) + " " +
                     std::to_string(l) + " " + std::to_string(rows));
        return 0.0;
    }
    auto vec = [&xyz](int a, int b) {
        return std::array<double, 3>{xyz[a][0] - xyz[b][0], xyz[a][1] - xyz[b][1], xyz[a][2] - xyz[b][2]};
    };
    auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const auto u = vec(i, j), w = vec(k, j), t = vec(l, j);
    const auto p = cross(u, w), q = cross(t, w);
    const double np = std::sqrt(dot(p, p)), nq = std::sqrt(dot(q, q));
    double c = 0.0;
    // Three atoms nearly in line define no plane; c then stays 0 and the angle comes out as 90
    // degrees in size. The clamp keeps rounding just past 1 from making acos return NaN.
    if (np > 0.1 && nq > 0.1)
        c = std::clamp(dot(p, q) / (np * nq), -1.0, 1.0);
    const double phi = DEGREES_PER_RADIAN * std::acos(c);
    return dot(u, q) < 0.0 ? -phi : phi;
}

// Sorts the rows by ascending key, then by descending x, y and z. keys is a copy, so the caller's
// list keeps its order; rows from the 200th on are untouched, and the result is 0.0 in all cases.
double Vorn::sort_coord(int n, std::vector<int> keys, Coords& xyz) const
{
    n = std::min({n, 200, static_cast<int>(keys.size()), static_cast<int>(xyz.size())});
    // Each ordering repeats its pass from the start after an exchange until a
    // pass makes none.
    auto passes = [n](auto out_of_order, auto exchange) {
        // The strict comparisons below never exchange equal entries, without which this loop would
        // not end.
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (int i = 0; i + 1 < n; ++i) {
                if (out_of_order(i)) {
                    exchange(i);
                    swapped = true;
                    break;
                }
            }
        }
    };
    passes([&](int i) { return keys[i] > keys[i + 1]; },
           [&](int i) {
               std::swap(keys[i], keys[i + 1]);
               std::swap(xyz[i], xyz[i + 1]);
           });
    passes([&](int i) { return keys[i] == keys[i + 1] && xyz[i][0] < xyz[i + 1][0]; },
           [&](int i) { std::swap(xyz[i], xyz[i + 1]); });
    auto near = [&](int i, int k) { return std::fabs(xyz[i][k] - xyz[i + 1][k]) < 0.03; };
    // Only y and z change places; x stays put, so the descending order of the pass before holds.
    // Values of x less than 0.03 apart count as equal.
    passes([&](int i) { return keys[i] == keys[i + 1] && near(i, 0) && xyz[i][1] < xyz[i + 1][1]; },
           [&](int i) {
               std::swap(xyz[i][1], xyz[i + 1][1]);
               std::swap(xyz[i][2], xyz[i + 1][2]);
           });
    passes([&](int i) { return keys[i] == keys[i + 1] && near(i, 0) && near(i, 1) && xyz[i][2] < xyz[i + 1][2]; },
           [&](int i) { std::swap(xyz[i][2], xyz[i + 1][2]); });
    return 0.0;
}
