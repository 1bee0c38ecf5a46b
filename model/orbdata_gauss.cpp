// Gaussian-basis orbitals: the records of the checkpoint and GAMESS shells,
// and one orbital on the grid or at a point.

#include "model/orbdata.h"

#include "model/atom.h"
#include "model/messages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double PI3 = 31.00627657401031;    // 3.14159265 cubed
constexpr double NORM_S = 0.71270547;        // (2/pi)^(3/4)
constexpr double CUTOFF = 20.0;              // exp(-20) is about 2e-9

// Normalisation of a primitive of exponent a, by the kind of function.
enum Norm { N_S, N_P, N_DXX, N_DXY, N_D0, N_D1, N_D2, N_F_CART, N_F_PURE };

double factor(Norm kind, double a, const OrbData::TERM& first)
{
    switch (kind) {
    case N_S:
        return NORM_S * std::pow(a, 0.75);
    case N_P:
        return 1.425410941 * std::pow(a, 1.25);
    case N_DXX:
        return 1.645922781 * std::pow(a, 1.75);
    case N_DXY:
        return 2.850821881 * std::pow(a, 1.75);
    case N_D0:
        return std::pow(2048.0 * std::pow(a, 7) / (9.0 * PI3), 0.25);
    case N_D1:
        return std::pow(2048.0 * std::pow(a, 7) / PI3, 0.25);
    case N_D2:
        return std::pow(128.0 * std::pow(a, 7) / PI3, 0.25);
    case N_F_CART: {
        // (2a-1)!! of the powers 0 to 3 are 1, 1, 3, 15.
        static const double dfact[4] = {1.0, 1.0, 3.0, 15.0};
        return 8.0 * NORM_S * std::pow(a, 2.25) /
               std::sqrt(dfact[first.xpow] * dfact[first.ypow] * dfact[first.zpow]);
    }
    case N_F_PURE:
        return 8.0 * NORM_S * std::pow(a, 2.25);
    }
    return 0.0;
}

// One basis function of a shell: its Cartesian terms, its normalisation and
// whether it takes the p coefficients of a combined s-and-p shell.
struct Shape {
    std::vector<OrbData::TERM> terms;
    Norm norm;
    bool p_coefficients = false;
};

std::vector<Shape> cartesian(const std::vector<std::vector<int>>& powers, Norm norm, bool p = false)
{
    std::vector<Shape> shapes;
    for (const auto& w : powers)
        shapes.push_back({{{w[0], w[1], w[2], 1.0}}, norm, p});
    return shapes;
}

std::vector<Shape> concat(std::vector<Shape> a, const std::vector<Shape>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::vector<int>> P_POWERS = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<std::vector<int>> F_POWERS = {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {1, 2, 0}, {2, 1, 0},
                                                {2, 0, 1}, {1, 0, 2}, {0, 1, 2}, {0, 2, 1}, {1, 1, 1}};
// GAMESS prints its f functions as XXX YYY ZZZ XXY XXZ YYX YYZ ZZX ZZY XYZ.
const std::vector<std::vector<int>> GAMESS_F_POWERS = {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {2, 1, 0}, {2, 0, 1},
                                                       {1, 2, 0}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}, {1, 1, 1}};

constexpr int GAMESS_F = 103;

// The functions of a shell type: 0 S, 1 P, -1 SP, 2 and -2 Cartesian and
// pure D, 3 and -3 Cartesian and pure F (pure functions in the order 0, +1,
// -1, +2, -2, +3, -3), and GAMESS_F for the f shells of GAMESS logs;
// nullptr for any other type.
const std::vector<Shape>* shapes_of(int type)
{
    static const double r15 = 1.0 / (2.0 * std::sqrt(15.0)), r10 = 1.0 / (2.0 * std::sqrt(10.0)),
                        r6 = 1.0 / (2.0 * std::sqrt(6.0));
    static const std::vector<Shape> s = cartesian({{0, 0, 0}}, N_S);
    static const std::vector<Shape> p = cartesian(P_POWERS, N_P);
    static const std::vector<Shape> sp = concat(s, cartesian(P_POWERS, N_P, true));
    static const std::vector<Shape> d = concat(cartesian({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, N_DXX),
                                               cartesian({{1, 1, 0}, {1, 0, 1}, {0, 1, 1}}, N_DXY));
    static const std::vector<Shape> pure_d = {
        {{{0, 0, 2, 1.0}, {2, 0, 0, -0.5}, {0, 2, 0, -0.5}}, N_D0},
        {{{1, 0, 1, 1.0}}, N_D1},
        {{{0, 1, 1, 1.0}}, N_D1},
        {{{2, 0, 0, 1.0}, {0, 2, 0, -1.0}}, N_D2},
        {{{1, 1, 0, 1.0}}, N_D1}};
    static const std::vector<Shape> f = cartesian(F_POWERS, N_F_CART);
    static const std::vector<Shape> pure_f = {
        {{{0, 0, 3, 2.0 * r15}, {2, 0, 1, -3.0 * r15}, {0, 2, 1, -3.0 * r15}}, N_F_PURE},
        {{{1, 0, 2, 4.0 * r10}, {3, 0, 0, -r10}, {1, 2, 0, -r10}}, N_F_PURE},
        {{{0, 1, 2, 4.0 * r10}, {2, 1, 0, -r10}, {0, 3, 0, -r10}}, N_F_PURE},
        {{{2, 0, 1, 0.5}, {0, 2, 1, -0.5}}, N_F_PURE},
        {{{1, 1, 1, 1.0}}, N_F_PURE},
        {{{3, 0, 0, r6}, {1, 2, 0, -3.0 * r6}}, N_F_PURE},
        {{{2, 1, 0, 3.0 * r6}, {0, 3, 0, -r6}}, N_F_PURE}};
    static const std::vector<Shape> gamess_f = cartesian(GAMESS_F_POWERS, N_F_CART);
    switch (type) {
    case GAMESS_F: return &gamess_f;
    case 0: return &s;
    case 1: return &p;
    case -1: return &sp;
    case 2: return &d;
    case -2: return &pure_d;
    case 3: return &f;
    case -3: return &pure_f;
    default: return nullptr;
    }
}

// Writes one record of the given shape over n primitives.
void fill_record(OrbData::SHELL& rec, const Shape& shape, int atom, int index, const double* expon,
                 const double* coeff, const double* coeff_p, int n)
{
    rec.atom = atom;
    rec.nprim = n;
    rec.terms = shape.terms;
    rec.xpow = shape.terms[0].xpow;
    rec.ypow = shape.terms[0].ypow;
    rec.zpow = shape.terms[0].zpow;
    rec.index = index;
    const double* c = shape.p_coefficients ? coeff_p : coeff;
    rec.expon.assign(expon, expon + n);
    rec.coeff.assign(c, c + n);
    rec.ncoeff.resize(n);
    for (int j = 0; j < n; ++j)
        rec.ncoeff[j] = c[j] * factor(shape.norm, expon[j], shape.terms[0]);
}

double power(double d, int n)
{
    double v = 1.0;
    for (int i = 0; i < n; ++i)
        v *= d;
    return v;
}

void tell(const char* text)
{
    message_box(MSG_INFORMATION,
                QCoreApplication::translate("OrbData", "Processing Orbital Data").toStdString(),
                QCoreApplication::translate("OrbData", text).toStdString(), MSG_OK);
}
}  // namespace

double OrbData::gexp(double x) { return x >= -19.0 ? std::exp(x) : 0.0; }

namespace {
// One axis of one primitive: exp(-a d^2) and the index range where a d^2 < 20.
struct AxisFactor {
    std::vector<double> e, v;
    int lo = 0, hi = -1;
    void set(const std::vector<double>& d2, double a)
    {
        const int n = static_cast<int>(d2.size());
        e.resize(n);
        v.resize(n);
        lo = n;
        hi = -1;
        for (int i = 0; i < n; ++i) {
            const double t = a * d2[i];
            e[i] = t < CUTOFF ? std::exp(-t) : 0.0;
            if (t < CUTOFF) {
                lo = std::min(lo, i);
                hi = i;
            }
        }
    }
    // v = scale * d^n * e inside the range.
    void term(const std::vector<double>& d, int n, double scale)
    {
        for (int i = lo; i <= hi; ++i)
            v[i] = scale * power(d[i], n) * e[i];
    }
};
}  // namespace

double OrbData::coefficient(int basis, int mo) const
{
    if (basis < 0 || mo < 0 || static_cast<std::size_t>(basis) >= coef.size() ||
        static_cast<std::size_t>(mo) >= coef[basis].size())
        return 0.0;
    return coef[basis][mo];
}

// Adds the record's contribution to orbital mo over the box of the three
// axes: per primitive and term a product of per-axis factors, summed where
// a r^2 < 20. values holds x.d.size() by ny by nz entries, k fastest.
void OrbData::gauss_record(const SHELL& record, int mo, const Axis& x, const Axis& y, const Axis& z,
                           int ny_, int nz_, double* values) const
{
    const double c = coefficient(record.index, mo);
    if (c == 0.0)
        return;
    thread_local AxisFactor fx, fy, fz;
    for (int p = 0; p < record.nprim; ++p) {
        const double a = record.expon[p];
        fx.set(x.d2, a);
        fy.set(y.d2, a);
        fz.set(z.d2, a);
        for (const TERM& t : record.terms) {
            fx.term(x.d, t.xpow, c * record.ncoeff[p] * t.weight);
            fy.term(y.d, t.ypow, 1.0);
            fz.term(z.d, t.zpow, 1.0);
            for (int i = fx.lo; i <= fx.hi; ++i) {
                for (int j = fy.lo; j <= fy.hi; ++j) {
                    const double s2 = x.d2[i] + y.d2[j];
                    if (a * s2 >= CUTOFF)
                        continue;
                    const double xy = fx.v[i] * fy.v[j];
                    double* row = values + (static_cast<std::size_t>(i) * ny_ + j) * nz_;
                    for (int k = fz.lo; k <= fz.hi; ++k)
                        if (a * (s2 + z.d2[k]) < CUTOFF)
                            row[k] += xy * fz.v[k];
                }
            }
        }
    }
}

// A record whose atom is not in the molecule stops the evaluation and
// empties the store.
bool OrbData::gauss_record_ok(int r)
{
    const int a = gshell[r].atom;
    if (a >= 0 && a < atom->get_natom())
        return true;
    tell("Bad Atom number in compute  gauss.");
    clear();
    return false;
}

void OrbData::compute_gauss(int mo)
{
    std::fill(array.begin(), array.end(), 0.0);
    const int ax = std::min(nx, array_nx), ay = std::min(ny, array_ny), az = std::min(nz, array_nz);
    Axis x, y, z;
    const int records = std::min(nbasis, static_cast<int>(gshell.size()));
    int centre = -1;
    for (int r = 0; r < records; ++r) {
        if (!gauss_record_ok(r))
            return;
        const SHELL& record = gshell[r];
        if (record.atom != centre) {
            centre = record.atom;
            x.set(xori, xinc, ax, atom->get_x(centre));
            y.set(yori, yinc, ay, atom->get_y(centre));
            z.set(zori, zinc, az, atom->get_z(centre));
        }
        // The grid may be smaller than allocated; rows keep the allocated stride.
        gauss_record(record, mo, x, y, z, array_ny, array_nz, array.data());
    }
    evaluate_array();
}

double OrbData::compute_gauss_value(double px, double py, double pz)
{
    Axis x, y, z;
    double value = 0.0;
    const int records = std::min(nbasis, static_cast<int>(gshell.size()));
    for (int r = 0; r < records; ++r) {
        if (!gauss_record_ok(r))
            return 0.0;
        const SHELL& record = gshell[r];
        x.set(px, 0.0, 1, atom->get_x(record.atom));
        y.set(py, 0.0, 1, atom->get_y(record.atom));
        z.set(pz, 0.0, 1, atom->get_z(record.atom));
        gauss_record(record, MO, x, y, z, 1, 1, &value);
    }
    return value;
}

void OrbData::process_gaussian_data()
{
    if (BspinData) {
        aspin = true;
        copy_coef_to_acoef();
    }
    const int shells = std::min({nshell, static_cast<int>(tmptype.size()), static_cast<int>(tmpatom.size()),
                                 static_cast<int>(tmpprim.size())});
    int functions = 0;
    for (int s = 0; s < shells; ++s) {
        const std::vector<Shape>* shapes = std::abs(tmptype[s]) <= 3 ? shapes_of(tmptype[s]) : nullptr;
        if (!shapes) {
            // g and higher shells: their coefficient rows would shift every
            // later function.
            tell("Unsupported shell type in the orbital data");
            clear();
            return;
        }
        functions += static_cast<int>(shapes->size());
    }
    gshell.assign(functions, SHELL());
    ngshell = 0;
    const bool have_p = tmpcoeff_p.size() >= tmpexpon.size();
    int offset = 0;
    for (int s = 0; s < shells; ++s) {
        const int n = tmpprim[s];
        const long long listed = static_cast<long long>(std::min(tmpexpon.size(), tmpcoeff.size()));
        if (n < 0 || static_cast<long long>(offset) + n > listed)
            break;  // a primitive list shorter than its shells: the rest stay unfilled
        const double* coeff_p = have_p ? tmpcoeff_p.data() + offset : tmpcoeff.data() + offset;
        for (const Shape& shape : *shapes_of(tmptype[s])) {
            const int centre = tmpatom[s] >= 1 ? tmpatom[s] - 1 : -1;  // 0 and below: no atom
            fill_record(gshell[ngshell], shape, centre, ngshell, tmpexpon.data() + offset, tmpcoeff.data() + offset,
                        coeff_p, n);
            ++ngshell;
        }
        offset += n;
    }
}

void OrbData::add_gshell(int a, const std::string& type, std::vector<double> exponents,
                         std::vector<double> coefficients, std::vector<double> p_coefficients, int index)
{
    static const char* letters[5] = {"S", "P", "L", "D", "F"};
    static const int types[5] = {0, 1, -1, 2, GAMESS_F};
    const std::vector<Shape>* shapes = nullptr;
    for (int l = 0; l < 5; ++l)
        if (type == letters[l])
            shapes = shapes_of(types[l]);
    if (!shapes)
        return;
    const std::size_t n = exponents.size();
    coefficients.resize(n, 0.0);
    p_coefficients.resize(n, 0.0);
    if (ngshell < 0)
        ngshell = 0;
    if (gshell.size() < ngshell + shapes->size())
        gshell.resize(ngshell + shapes->size());
    int position = 0;
    for (const Shape& shape : *shapes) {
        fill_record(gshell[ngshell], shape, a, index + position, exponents.data(), coefficients.data(),
                    p_coefficients.data(), static_cast<int>(n));
        ++ngshell;
        ++position;
    }
}
