// The ribbon of a protein: four strands, one piece per chain, sampled along
// cubic splines through guide points placed between consecutive C-alpha
// atoms, in the plane of each peptide link.

#include "model/atom.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Natural ends: a forced end slope would swing the band away from the
// chain's last residues.
constexpr double kNaturalEnd = 1e30;

// The direction of v; a vector shorter than 1e-5 stays as it is.
Eigen::Vector3d unit(const Eigen::Vector3d& v)
{
    const double length = v.norm();
    return length < 1e-5 ? v : Eigen::Vector3d(v / length);
}

bool valid_atom(const Atom& m, int i)
{
    return i >= 0 && i < m.natom;
}

bool valid_entry(const Atom& m, const std::vector<int>& list, int k)
{
    return k < static_cast<int>(list.size()) && valid_atom(m, list[k]);
}

// Residues first .. last - 1 need their C-alpha atoms, and every one but
// the last its N, C and O, for a guide point.
bool has_guide_atoms(const Atom& m, int first, int last)
{
    for (int k = first; k < last; ++k) {
        if (!valid_entry(m, m.calpha, k))
            return false;
        if (k < last - 1
            && !(valid_entry(m, m.namide, k) && valid_entry(m, m.ccarb, k) && valid_entry(m, m.ocarb, k)))
            return false;
    }
    return true;
}

// The residue ranges of the chains, within the C-alpha list; the whole list
// when no chain is defined.
std::vector<std::pair<int, int>> chain_ranges(const Atom& m)
{
    const int n = m.get_ncalpha();
    std::vector<std::pair<int, int>> ranges;
    for (int c = 0; c < m.get_nchain(); ++c) {
        const int first = std::max(0, m.get_chain_start(c));
        const int last = std::min(n, m.get_chain_end(c));
        if (last > first)
            ranges.emplace_back(first, last);
    }
    if (m.get_nchain() == 0)
        ranges.emplace_back(0, n);
    return ranges;
}

// Appends the samples of the spline through the guide points at t = 1 .. G,
// RIBBON_POINTS_PER_RESIDUE per span, from the first guide point to the last.
void sample_strand(const std::vector<Eigen::Vector3d>& guide, std::vector<Eigen::Vector3d>& out)
{
    const int n = static_cast<int>(guide.size());
    std::vector<double> t(n);
    for (int k = 0; k < n; ++k)
        t[k] = k + 1;
    std::array<std::vector<double>, 3> value, y2;
    for (int c = 0; c < 3; ++c) {
        value[c].resize(n);
        for (int k = 0; k < n; ++k)
            value[c][k] = guide[k][c];
        Atom::spline(n, t, value[c], kNaturalEnd, kNaturalEnd, y2[c]);
    }
    const int per = Atom::RIBBON_POINTS_PER_RESIDUE;
    const int samples = (n - 1) * per + 1;
    for (int i = 0; i < samples; ++i) {
        const double ti = 1.0 + static_cast<double>(i) / per;
        out.emplace_back(Atom::splint(n, t, value[0], y2[0], ti), Atom::splint(n, t, value[1], y2[1], ti),
                         Atom::splint(n, t, value[2], y2[2], ti));
    }
}

}  // namespace

int Atom::get_ribbon_piece_end(int k) const
{
    return k + 1 < get_nribbon_piece() ? ribbon_piece[k + 1] : get_strand1_size();
}

void Atom::make_strands()
{
    if (calpha.empty())
        return;
    std::array<std::vector<Eigen::Vector3d>*, 4> strands = {&strand1, &strand2, &strand3, &strand4};
    for (auto* s : strands)
        s->clear();
    ribbon_piece.clear();
    strands_for = StructureStamp(*this);

    for (const auto& [first, last] : chain_ranges(*this)) {
        if (last - first < 3 || !has_guide_atoms(*this, first, last))
            continue;
        std::array<std::vector<Eigen::Vector3d>, 4> guide;
        for (int k = first; k < last - 1; ++k) {
            const Eigen::Vector3d N = get_coord(namide[k]);
            const Eigen::Vector3d C = get_coord(ccarb[k]);
            const Eigen::Vector3d O = get_coord(ocarb[k]);
            const Eigen::Vector3d A = get_coord(calpha[k]);
            const Eigen::Vector3d B = get_coord(calpha[k + 1]);
            // p is normal to the peptide plane; s lies in it, across the
            // chain, no longer than 1 A.
            const Eigen::Vector3d p = unit(N - C).cross(unit(O - C));
            const Eigen::Vector3d s = unit(A - B).cross(p);
            const Eigen::Vector3d mid = (A + B) / 2;
            guide[0].push_back(mid + 0.5 * s);
            guide[1].push_back(mid + s);
            guide[2].push_back(mid - 0.5 * s);
            guide[3].push_back(mid - s);
        }
        ribbon_piece.push_back(get_strand1_size());
        for (int j = 0; j < 4; ++j)
            sample_strand(guide[j], *strands[j]);
    }
}

void Atom::spline(int n, const std::vector<double>& x, const std::vector<double>& y, double yp1, double ypn,
                  std::vector<double>& y2)
{
    y2.assign(n > 0 ? n : 0, 0.0);
    // One knot or none has no interval to bend.
    if (n < 2 || static_cast<int>(x.size()) < n || static_cast<int>(y.size()) < n)
        return;
    std::vector<double> u(n, 0.0);
    if (yp1 <= 9.9e19) {
        y2[0] = 0.5;
        u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
    }
    for (int i = 1; i < n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        const double d = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * d / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0.0;
    double un = 0.0;
    if (ypn <= 9.9e19) {
        qn = 0.5;
        un = (3.0 / (x[n - 1] - x[n - 2])) * (ypn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (int k = n - 2; k >= 0; --k)
        y2[k] = y2[k] * y2[k + 1] + u[k];
}

double Atom::splint(int n, const std::vector<double>& x, const std::vector<double>& y,
                    const std::vector<double>& y2, double t)
{
    if (n < 2 || static_cast<int>(x.size()) < n || static_cast<int>(y.size()) < n
        || static_cast<int>(y2.size()) < n)
        return n == 1 && !y.empty() ? y[0] : 0.0;
    int lo = 0;
    int hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (hi + lo) / 2;
        if (x[mid] > t)
            hi = mid;
        else
            lo = mid;
    }
    const double w = x[hi] - x[lo];
    if (std::fabs(w) < 1e-5)
        return 0.0;
    const double a = (x[hi] - t) / w;
    const double b = (t - x[lo]) / w;
    return a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (w * w) / 6.0;
}

void Atom::vecprod(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

double Atom::anormvec(double* v)
{
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length < 1e-5)
        length = 1.0;
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
    return length;
}

bool Atom::strands_stale() const
{
    if (strands_for)
        return !strands_for->same_place(*this);
    return strand1.empty() && !calpha.empty();
}
