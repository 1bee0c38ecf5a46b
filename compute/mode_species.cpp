#include "compute/mode_species.h"

#include "compute/symname.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;

constexpr double MASS_TOLERANCE = 0.002;
// Two operations whose matrices differ by less than this are one.
constexpr double SAME_OPERATION = 1e-3;
// Two vectors make a frame when the sine of their angle is at least this.
constexpr double FRAME_SINE = 0.2;

std::vector<Vector3d> centred(const std::vector<Vector3d>& xyz, const std::vector<double>& mass)
{
    Vector3d c = Vector3d::Zero();
    double total = 0.0;
    for (size_t i = 0; i < xyz.size(); ++i) {
        c += mass[i] * xyz[i];
        total += mass[i];
    }
    if (total > 0.0)
        c /= total;
    std::vector<Vector3d> p(xyz.size());
    for (size_t i = 0; i < xyz.size(); ++i)
        p[i] = xyz[i] - c;
    return p;
}

// The atoms the operation r carries each atom onto, or empty when one has
// no partner.
std::vector<int> images(const Matrix3d& r, const std::vector<Vector3d>& p,
                        const std::vector<double>& mass, double distance)
{
    const int n = static_cast<int>(p.size());
    std::vector<int> image(n, -1);
    std::vector<char> taken(n, 0);
    for (int i = 0; i < n; ++i) {
        const Vector3d q = r * p[i];
        int best = -1;
        double nearest = distance;
        for (int j = 0; j < n; ++j) {
            if (taken[j] || std::fabs(mass[i] - mass[j]) > MASS_TOLERANCE)
                continue;
            const double d = (q - p[j]).norm();
            if (d <= nearest) {
                nearest = d;
                best = j;
            }
        }
        if (best < 0)
            return {};
        image[i] = best;
        taken[best] = 1;
    }
    return image;
}

// The geometry of one operation: proper or not, the rotation angle of r (or
// of -r) in [0, pi], and its axis.
struct Element {
    bool proper;
    double angle;
    Vector3d axis;
};

Element element(const Matrix3d& r)
{
    Element e;
    e.proper = r.determinant() > 0.0;
    const Matrix3d m = e.proper ? r : Matrix3d(-r);
    e.angle = std::acos(std::clamp((m.trace() - 1.0) / 2.0, -1.0, 1.0));
    const Vector3d w(m(2, 1) - m(1, 2), m(0, 2) - m(2, 0), m(1, 0) - m(0, 1));
    if (w.norm() > 1e-6) {
        e.axis = w.normalized();
    } else {
        // A half turn (or none): the axis is any non-zero column of m + 1.
        const Matrix3d s = m + Matrix3d::Identity();
        int k = 0;
        for (int c = 1; c < 3; ++c)
            if (s.col(c).norm() > s.col(k).norm())
                k = c;
        e.axis = s.col(k).norm() > 1e-6 ? Vector3d(s.col(k).normalized()) : Vector3d::UnitZ();
    }
    return e;
}

// The order n of a rotation by 2 pi / n, 0 for any other angle.
int order_of(double angle)
{
    if (angle < 1e-3)
        return 1;
    const double n = 2.0 * M_PI / angle;
    return std::fabs(n - std::round(n)) < 1e-2 ? static_cast<int>(std::round(n)) : 0;
}

bool parallel(const Vector3d& a, const Vector3d& b) { return std::fabs(a.dot(b)) > 0.99; }
bool perpendicular(const Vector3d& a, const Vector3d& b) { return std::fabs(a.dot(b)) < 0.01; }

int atoms_on_line(const std::vector<Vector3d>& p, const Vector3d& axis, double distance)
{
    int count = 0;
    for (const Vector3d& q : p)
        count += (q - q.dot(axis) * axis).norm() <= distance;
    return count;
}

int atoms_in_plane(const std::vector<Vector3d>& p, const Vector3d& normal, double distance)
{
    int count = 0;
    for (const Vector3d& q : p)
        count += std::fabs(q.dot(normal)) <= distance;
    return count;
}

// What the labelling rules need to know of a group: the operation each rule
// reads (-1 when the group has none).
struct Landmarks {
    int principal = -1;   // operation deciding A or B
    int order = 1;        // its order
    int subscript = -1;   // operation deciding 1 or 2
    int inversion = -1;
    int horizontal = -1;  // the mirror normal to the principal axis
    bool cubic = false;
    bool dihedral2 = false;  // D2 or D2h
    int axes[3] = {-1, -1, -1};  // D2 family: the half turns about z, y, x
};

Landmarks landmarks(const std::vector<SymmetryOperation>& ops, const std::vector<Vector3d>& p,
                    double distance)
{
    Landmarks m;
    std::vector<Element> el;
    for (const SymmetryOperation& op : ops)
        el.push_back(element(op.r));
    const int g = static_cast<int>(ops.size());
    int highest = 1;
    std::vector<int> half_turns, threefold;
    for (int k = 0; k < g; ++k) {
        if (!el[k].proper && el[k].angle < 1e-3)
            m.inversion = k;
        if (!el[k].proper)
            continue;
        const int n = order_of(el[k].angle);
        if (n == 2)
            half_turns.push_back(k);
        if (n == 3) {
            bool seen = false;
            for (int t : threefold)
                seen = seen || parallel(el[t].axis, el[k].axis);
            if (!seen)
                threefold.push_back(k);
        }
        if (n > highest) {
            highest = n;
            m.principal = k;
        }
    }
    m.order = highest;
    m.cubic = threefold.size() >= 2;
    if (m.cubic) {
        // Td and O: A1 and A2 by a mirror (Td) or a four-fold turn (O, Oh).
        for (int k = 0; k < g && m.subscript < 0; ++k)
            if (el[k].proper ? order_of(el[k].angle) == 4 : (m.inversion < 0 &&
                                                             std::fabs(el[k].angle - M_PI) < 1e-3))
                m.subscript = k;
        return m;
    }
    // An S2n about the principal axis decides A or B when there is no
    // inversion (S4, D2d, S8, D4d). Its negative turns by pi minus its angle.
    bool improper_axis = false;
    for (int k = 0; k < g && m.inversion < 0; ++k) {
        const int s = el[k].proper ? 0 : order_of(M_PI - el[k].angle);
        if (s > 2 && s == 2 * highest) {
            m.order = s;
            m.principal = k;
            improper_axis = true;
            break;
        }
    }
    if (highest == 2 && half_turns.size() == 3 && !improper_axis) {
        m.dihedral2 = true;
        // x: normal to the plane with the most atoms (fewest on the axis at
        // a tie); z: of the others, the axis through the most atoms (the
        // longer extent at a tie).
        std::vector<int> t = half_turns;
        auto plane_count = [&](int k) { return atoms_in_plane(p, el[k].axis, distance); };
        auto line_count = [&](int k) { return atoms_on_line(p, el[k].axis, distance); };
        auto extent = [&](int k) {
            double s = 0.0;
            for (const Vector3d& q : p)
                s += std::fabs(q.dot(el[k].axis));
            return s;
        };
        std::sort(t.begin(), t.end(), [&](int a, int b) {
            if (plane_count(a) != plane_count(b))
                return plane_count(a) > plane_count(b);
            return line_count(a) < line_count(b);
        });
        m.axes[2] = t[0];
        const int u = t[1], v = t[2];
        const bool u_first = line_count(u) != line_count(v) ? line_count(u) > line_count(v)
                                                            : extent(u) >= extent(v);
        m.axes[0] = u_first ? u : v;
        m.axes[1] = u_first ? v : u;
        return m;
    }
    if (m.principal < 0)
        return m;
    const Vector3d axis = el[m.principal].axis;
    // For the horizontal mirror and the vertical elements take the proper
    // principal axis (the S2n shares it).
    int best_c2 = -1, best_c2_count = -1, best_mirror = -1, best_mirror_count = 0;
    bool mirror_fewest = highest == 2;
    for (int k = 0; k < g; ++k) {
        if (el[k].proper && order_of(el[k].angle) == 2 && perpendicular(el[k].axis, axis)) {
            const int c = atoms_on_line(p, el[k].axis, distance);
            if (c > best_c2_count) {
                best_c2_count = c;
                best_c2 = k;
            }
        }
        if (!el[k].proper && std::fabs(el[k].angle) < 1e-3)
            continue;  // inversion
        if (!el[k].proper && std::fabs(el[k].angle - M_PI) < 1e-3) {
            // A mirror: -r is a half turn about its normal.
            if (parallel(el[k].axis, axis)) {
                m.horizontal = k;
            } else if (perpendicular(el[k].axis, axis)) {
                const int c = atoms_in_plane(p, el[k].axis, distance);
                const bool better = best_mirror < 0 ||
                                    (mirror_fewest ? c < best_mirror_count : c > best_mirror_count);
                if (better) {
                    best_mirror = k;
                    best_mirror_count = c;
                }
            }
        }
    }
    m.subscript = best_c2 >= 0 ? best_c2 : best_mirror;
    return m;
}

std::string label(const Landmarks& m, const std::vector<double>& chi, int d)
{
    auto sign = [&](int k) { return k >= 0 && chi[k] > 0.0; };
    std::string s;
    if (d == 3) {
        s = "T";
    } else if (d == 2) {
        s = "E";
        if (!m.cubic && m.order >= 5 && m.principal >= 0) {
            const double c = std::clamp(chi[m.principal] / 2.0, -1.0, 1.0);
            const int k = static_cast<int>(std::round(std::acos(c) * m.order / (2.0 * M_PI)));
            s += std::to_string(std::max(k, 1));
        }
    } else if (m.dihedral2) {
        s = "A";
        for (int a = 0; a < 3; ++a)
            if (sign(m.axes[a]) && !(sign(m.axes[0]) && sign(m.axes[1]) && sign(m.axes[2])))
                s = "B" + std::to_string(a + 1);
    } else {
        s = m.principal >= 0 && m.order >= 2 && chi[m.principal] < 0.0 ? "B" : "A";
        if (m.subscript >= 0)
            s += sign(m.subscript) ? "1" : "2";
    }
    if (m.inversion >= 0)
        s += sign(m.inversion) ? "g" : "u";
    else if (m.horizontal >= 0)
        s += sign(m.horizontal) ? "'" : "''";
    return s;
}

int symname_index(const std::string& s)
{
    for (int k = 0; k < NSYMNAME; ++k)
        if (s == symname[k])
            return k;
    return -1;
}

}  // namespace

std::vector<SymmetryOperation> symmetry_operations(const std::vector<Vector3d>& xyz,
                                                   const std::vector<double>& mass,
                                                   double distance)
{
    const int n = static_cast<int>(xyz.size());
    const std::vector<Vector3d> p = centred(xyz, mass);
    auto alike = [&](int i, int j) {
        return std::fabs(mass[i] - mass[j]) <= MASS_TOLERANCE &&
               std::fabs(p[i].norm() - p[j].norm()) <= distance;
    };
    auto class_size = [&](int i) {
        int c = 0;
        for (int j = 0; j < n; ++j)
            c += alike(i, j);
        return c;
    };
    // Two atoms off the centre and off one line, each from a class of
    // atoms as small as possible, fix a frame; every operation carries it
    // onto a frame of atoms of the same classes.
    int a = -1;
    for (int i = 0; i < n; ++i)
        if (p[i].norm() > distance && (a < 0 || class_size(i) < class_size(a)))
            a = i;
    if (a < 0)
        return {{Matrix3d::Identity(), [n] {
                     std::vector<int> v(n);
                     for (int i = 0; i < n; ++i)
                         v[i] = i;
                     return v;
                 }()}};
    int b = -1;
    for (int i = 0; i < n; ++i) {
        if (p[i].norm() <= distance ||
            p[a].cross(p[i]).norm() < FRAME_SINE * p[a].norm() * p[i].norm())
            continue;
        if (b < 0 || class_size(i) < class_size(b))
            b = i;
    }
    if (b < 0)
        return {};
    Matrix3d frame;
    frame << p[a], p[b], p[a].cross(p[b]);
    const Matrix3d inverse = frame.inverse();
    std::vector<SymmetryOperation> ops;
    for (int a2 = 0; a2 < n; ++a2) {
        if (!alike(a, a2))
            continue;
        for (int b2 = 0; b2 < n; ++b2) {
            if (b2 == a2 || !alike(b, b2) ||
                std::fabs(p[a2].dot(p[b2]) - p[a].dot(p[b])) >
                    distance * (p[a].norm() + p[b].norm()))
                continue;
            for (double handed : {1.0, -1.0}) {
                Matrix3d target;
                target << p[a2], p[b2], handed * p[a2].cross(p[b2]);
                // The nearest orthogonal matrix to the frame map.
                const Eigen::JacobiSVD<Matrix3d> svd(target * inverse,
                                                     Eigen::ComputeFullU | Eigen::ComputeFullV);
                Matrix3d r = svd.matrixU() * svd.matrixV().transpose();
                if ((r.determinant() > 0.0) != (handed > 0.0))
                    continue;
                bool known = false;
                for (const SymmetryOperation& op : ops)
                    known = known || (op.r - r).cwiseAbs().maxCoeff() < SAME_OPERATION;
                if (known)
                    continue;
                std::vector<int> image = images(r, p, mass, distance);
                if (!image.empty())
                    ops.push_back({r, std::move(image)});
            }
        }
    }
    return ops;
}

int point_group_order(const std::string& group)
{
    static const std::vector<std::pair<std::string, int>> fixed = {
        {"C1", 1}, {"Cs", 2}, {"Ci", 2}, {"C1h", 2}, {"C1v", 2}, {"S2", 2}, {"D1", 2},
        {"D1h", 4}, {"D1d", 4}, {"T", 12}, {"Td", 24}, {"Th", 24}, {"O", 24}, {"Oh", 48},
        {"I", 60}, {"Ih", 120}};
    for (const auto& f : fixed)
        if (f.first == group)
            return f.second;
    if (group.size() < 2 || (group[0] != 'C' && group[0] != 'D' && group[0] != 'S'))
        return 0;
    size_t end = 1;
    while (end < group.size() && std::isdigit(static_cast<unsigned char>(group[end])))
        ++end;
    if (end == 1)
        return 0;
    const int n = std::stoi(group.substr(1, end - 1));
    const std::string tail = group.substr(end);
    if (group[0] == 'S')
        return tail.empty() ? n : 0;
    if (group[0] == 'C')
        return tail.empty() ? n : (tail == "v" || tail == "h") ? 2 * n : 0;
    return tail.empty() ? 2 * n : (tail == "h" || tail == "d") ? 4 * n : 0;
}

namespace {

// The characters of the mass-weighted modes, orthonormal as the
// eigenvectors they came from: an atom and its image have the same mass,
// so each pair counts its mass once, over the squared length.
class Characters {
public:
    Characters(const std::vector<double>& mass, const std::vector<double>& modes, int n)
        : mass(mass), modes(modes), n(n), squared_length(n, 0.0)
    {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n / 3; ++i)
                squared_length[j] += mass[i] * displacement(j, i).squaredNorm();
    }
    double operator()(int j, const SymmetryOperation& op) const
    {
        if (squared_length[j] == 0.0)
            return 0.0;
        double c = 0.0;
        for (int i = 0; i < n / 3; ++i)
            c += mass[i] * displacement(j, op.image[i]).dot(op.r * displacement(j, i));
        return c / squared_length[j];
    }

private:
    Vector3d displacement(int j, int atom) const
    {
        return Vector3d(modes.data() + static_cast<std::size_t>(j) * n + 3 * atom);
    }
    const std::vector<double>& mass;
    const std::vector<double>& modes;
    int n;
    std::vector<double> squared_length;
};

}  // namespace

int single_mode_species(const std::vector<Vector3d>& xyz, const std::vector<double>& mass,
                        const std::vector<SymmetryOperation>& ops, const std::vector<double>& modes,
                        int j, double distance)
{
    const int n = 3 * static_cast<int>(xyz.size());
    if (ops.empty() || j < 0 || j >= n || modes.size() < static_cast<std::size_t>(n) * n)
        return -1;
    const Characters character(mass, modes, n);
    std::vector<double> chi;
    for (const SymmetryOperation& op : ops)
        chi.push_back(character(j, op));
    return symname_index(label(landmarks(ops, centred(xyz, mass), distance), chi, 1));
}

std::vector<int> mode_species(const std::vector<Vector3d>& xyz, const std::vector<double>& mass,
                              const std::vector<SymmetryOperation>& ops,
                              const std::vector<double>& wavenumber,
                              const std::vector<double>& modes, double distance)
{
    const int natom = static_cast<int>(xyz.size());
    const int n = static_cast<int>(wavenumber.size());
    std::vector<int> species(n, -1);
    const int g = static_cast<int>(ops.size());
    if (g == 0 || n != 3 * natom)
        return species;
    const std::vector<Vector3d> p = centred(xyz, mass);
    const Landmarks marks = landmarks(ops, p, distance);
    const Characters character(mass, modes, n);
    for (int j = 0; j < n;) {
        int taken = 0;
        std::vector<double> chi;
        for (int d = 1; d <= 3 && j + d <= n; ++d) {
            const double spread = std::fabs(wavenumber[j + d - 1] - wavenumber[j]);
            if (d > 1 && spread > std::max(1.0, 0.002 * std::fabs(wavenumber[j])))
                break;
            std::vector<double> c(g, 0.0);
            double norm = 0.0;
            for (int k = 0; k < g; ++k) {
                for (int m = j; m < j + d; ++m)
                    c[k] += character(m, ops[k]);
                norm += c[k] * c[k];
            }
            // An irreducible set: its characters have the norm of the group's
            // order.
            if (std::fabs(norm / g - 1.0) < 0.25) {
                taken = d;
                chi = c;
                break;
            }
        }
        if (taken == 0) {
            ++j;
            continue;
        }
        const int index = symname_index(label(marks, chi, taken));
        for (int m = j; m < j + taken; ++m)
            species[m] = index;
        j += taken;
    }
    return species;
}
