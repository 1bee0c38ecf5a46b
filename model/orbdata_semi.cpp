// The semi-empirical minimal basis: the published orbital exponents, the
// valence functions of each element, and one orbital on the grid or at a
// point.

#include "model/orbdata.h"

#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"

#include <QCoreApplication>

#include <cmath>

namespace {
// s and p exponents per bohr of the elements each method parametrises;
// kept in single precision as published, 0 where a method has no value.
struct Exponents {
    int z;
    // A zero exponent cancels the function it belongs to, because the norms in semi_box and
    // slater_norm then come out as 0.
    float mndo_s, mndo_p, am1_s, am1_p, pm3_s, pm3_p;
};

// Each atomic number may appear only once, since get_mndodata scans the whole table and a later
// duplicate would overwrite the earlier match. Rows above 44 have exponents here, but
// semi_basis_ok still refuses those elements because mndo_basis does not list them.
const Exponents TABLE[] = {
    {1, 1.331967f, 0.0f, 1.188078f, 0.0f, 0.967807f, 0.0f},
    {3, 0.70238f, 0.70238f, 0.70238f, 0.70238f, 0.0f, 0.0f},
    {4, 1.00421f, 1.00421f, 1.00421f, 1.00421f, 0.877439f, 1.508755f},
    {5, 1.506801f, 1.506801f, 1.611709f, 1.555385f, 0.0f, 0.0f},
    {6, 1.787537f, 1.787537f, 1.808665f, 1.685116f, 1.565085f, 1.842345f},
    {7, 2.255614f, 2.255614f, 2.31541f, 2.15794f, 2.028094f, 2.313728f},
    {8, 2.699905f, 2.699905f, 3.108032f, 2.524039f, 3.796544f, 2.389402f},
    {9, 2.848487f, 2.848487f, 3.770082f, 2.49467f, 4.708555f, 2.491178f},
    {12, 0.0f, 0.0f, 0.0f, 0.0f, 0.698552f, 1.483453f},
    {13, 1.444161f, 1.444161f, 1.516593f, 1.306347f, 1.702888f, 1.073629f},
    {14, 1.315986f, 1.709943f, 1.830697f, 1.284953f, 1.635075f, 1.313088f},
    {15, 2.10872f, 1.78581f, 1.98128f, 1.87515f, 2.017563f, 1.504732f},
    {16, 2.312962f, 2.009146f, 2.366515f, 1.667263f, 1.891185f, 1.658972f},
    {17, 3.784645f, 2.036263f, 3.631376f, 2.076799f, 2.24621f, 2.15101f},
    {24, 1.5f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f},
    {30, 2.047359f, 1.460946f, 1.954299f, 1.372365f, 1.819989f, 1.506922f},
    {31, 0.0f, 0.0f, 0.0f, 0.0f, 1.84704f, 0.839411f},
    {32, 1.29318f, 2.020564f, 1.219631f, 1.982794f, 2.2373526f, 1.5924319f},
    {33, 0.0f, 0.0f, 0.0f, 0.0f, 2.636177f, 1.703889f},
    {34, 0.0f, 0.0f, 0.0f, 0.0f, 2.828051f, 1.732536f},
    {35, 3.854302f, 2.1992092f, 3.064133f, 2.038333f, 5.348457f, 2.12759f},
    {48, 0.0f, 0.0f, 0.0f, 0.0f, 1.679351f, 2.066412f},
    {49, 0.0f, 0.0f, 0.0f, 0.0f, 2.016116f, 1.44535f},
    {50, 2.08038f, 1.937106f, 0.0f, 0.0f, 2.373328f, 1.638233f},
    {51, 0.0f, 0.0f, 0.0f, 0.0f, 2.343039f, 1.899992f},
    {52, 0.0f, 0.0f, 0.0f, 0.0f, 4.165492f, 1.647555f},
    {53, 2.272961f, 2.169498f, 2.102858f, 2.161153f, 7.001013f, 2.454354f},
    {80, 2.218184f, 2.065038f, 2.036413f, 1.955766f, 1.476885f, 2.479951f},
    {81, 0.0f, 0.0f, 0.0f, 0.0f, 6.867921f, 1.969445f},
    {82, 2.498286f, 2.082071f, 0.0f, 0.0f, 3.141289f, 1.892418f},
    {83, 0.0f, 0.0f, 0.0f, 0.0f, 4.916451f, 1.934935f},
};

// Valence functions and valence electrons of atomic numbers 1 to 44, as
// the MOPAC listings count them; heavier elements are not listed.
constexpr int LISTED = 44;
// Indexed by atomic number minus one: carbon, 6, reads entry 5 and gets 4 functions, one s and
// three p. A 9 marks an element that semi_basis_ok turns away.
const int FUNCTIONS[LISTED] = {1, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 9, 9,
                               9, 9, 9, 9, 9, 9, 9, 4, 4, 4, 4, 4, 4, 9, 4, 4, 4, 4, 9, 9, 9, 9};
const int ELECTRONS[LISTED] = {1, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4,
                               5, 6, 7, 8, 9, 10, 11, 2, 3, 4, 5, 6, 7, 2, 4, 5, 6, 7, 4, 5, 6, 7};

// STO-3G expansions of 1s, 2sp and 3sp for a Slater exponent of 1.
const double ALPHA[3][3] = {{2.22766, 0.405771, 0.109818},
                            {0.994203, 0.231031, 0.0751386},
                            {0.482854, 0.134715, 0.0527266}};
// Rows and columns match ALPHA: the row is the shell, the column the Gaussian. The s and p
// functions of a shell share ALPHA and differ only in these coefficients.
const double S_COEF[3][3] = {{0.154329, 0.535328, 0.444635},
                             {-0.0999672, 0.399513, 0.700115},
                             {-0.21962, 0.225595, 0.900398}};
const double P_COEF[3][3] = {{0.0, 0.0, 0.0}, {0.155916, 0.607684, 0.391957}, {0.0105876, 0.595167, 0.462001}};
// This is (2/pi)^(3/4), the constant part of a normalised s Gaussian; the exponent contributes the
// remaining factor a^(3/4).
constexpr double NORM_S = 0.71270547;
// Twice NORM_S, for a p Gaussian x e^(-a r^2), whose exponent contributes a^(5/4).
constexpr double NORM_P = 1.42541094;

// One Gaussian per axis: coefficient times gexp(-a d^2), and the p
// polynomial q d alongside.
void gaussian_axis(const std::vector<double>& d, const std::vector<double>& d2, double a, double c, double q,
                   std::vector<double>& g, std::vector<double>& p)
{
    g.resize(d.size());
    p.resize(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) {
        g[i] = c * OrbData::gexp(-a * d2[i]);
        p[i] = q * d[i];
    }
}
}  // namespace

bool OrbData::mndo_basis(int atomnum, int* functions, int* electrons)
{
    *functions = 0;
    *electrons = 0;
    // The outputs are already zero here, so an unlisted element reports no functions and no
    // electrons along with the false result.
    if (atomnum < 1 || atomnum > LISTED)
        return false;
    *functions = FUNCTIONS[atomnum - 1];
    *electrons = ELECTRONS[atomnum - 1];
    return true;
}

// An element missing from the table, or a method other than 1, 2 or 3, gives zero for both
// exponents and no other signal.
void OrbData::get_mndodata(int method, int atomnum, double* zs, double* zp)
{
    *zs = 0.0;
    *zp = 0.0;
    for (const Exponents& e : TABLE) {
        if (e.z != atomnum)
            continue;
        // The method codes do not follow the column order of the table: 1 is AM1, 2 is MNDO, 3 is
        // PM3. Carbon with method 1 gives 1.808665 and 1.685116.
        switch (method) {
        case 1:
            *zs = e.am1_s;
            *zp = e.am1_p;
            break;
        case 2:
            *zs = e.mndo_s;
            *zp = e.mndo_p;
            break;
        case 3:
            *zs = e.pm3_s;
            *zp = e.pm3_p;
            break;
        default:
            break;
        }
    }
}

// Elements with d functions or without a listed basis cannot be shown.
bool OrbData::semi_basis_ok(bool tell) const
{
    // Stops at the first element that fails, so at most one message appears; a model without atoms
    // passes.
    for (int a = 0; a < atom->get_natom(); ++a) {
        int functions = 0, electrons = 0;
        const int z = atom->get_atomnum(a);
        if (mndo_basis(z, &functions, &electrons) && functions != 9)
            continue;
        if (tell)
            message_box(MSG_INFORMATION,
                        QCoreApplication::translate("OrbData", "Processing Orbital Data").toStdString(),
                        QCoreApplication::translate("OrbData", "No semi-empirical orbitals for element %1.")
                            .arg(QString::fromStdString(get_element_name(z)))
                            .toStdString(),
                        MSG_OK);
        return false;
    }
    return true;
}

// Adds orbital mo of the coefficient set c (rows are functions) over the
// box: up to argon each function as its STO-3G expansion, factorised per
// axis; heavier s and p functions as normalised Slater functions of the
// row's principal quantum number.
void OrbData::semi_box(const Matrix& c, int mo, const Box& box, double* values) const
{
    Axis x, y, z;
    std::vector<double> sx, sy, sz, px, py, pz, fx, fy, fz;
    // Row of the current atom's first function in c. It must advance by the function count of
    // every atom, drawn or not: for O, H, H it is 0, 4 and 5.
    int b = 0;
    for (int a = 0; a < atom->get_natom(); ++a) {
        const int number = atom->get_atomnum(a);
        int functions = 0, electrons = 0;
        mndo_basis(number, &functions, &electrons);
        // An atom without a stored exponent gets 0 and so adds nothing, instead of reading past
        // the end of the vector.
        const double zs = a < static_cast<int>(zeta_s.size()) ? zeta_s[a] : 0.0;
        const double zp = a < static_cast<int>(zeta_p.size()) ? zeta_p[a] : 0.0;
        x.set(box.origin[0], box.step[0], box.n[0], atom->get_x(a));
        y.set(box.origin[1], box.step[1], box.n[1], atom->get_y(a));
        z.set(box.origin[2], box.step[2], box.n[2], atom->get_z(a));
        if (number > 18) {
            if (functions == 4) {
                // Only atomic numbers 37 to 40 reach 5 here, as the listed elements above them
                // have 9 functions.
                const int n = number <= 36 ? 4 : 5;
                for (int f = 0; f < 4; ++f) {
                    SLATTER s;
                    s.atom = a;
                    s.xpow = f == 1;
                    s.ypow = f == 2;
                    s.zpow = f == 3;
                    // The p functions already carry one power of x, y or z, so r gets one power
                    // less. For n = 4 that is r^3 for s and x r^2 for p, and slater_norm recovers
                    // n as rpow + l + 1 = 4 in both cases.
                    s.rpow = f == 0 ? n - 1 : n - 2;
                    s.zeta = f == 0 ? zs : zp;
                    slater_record(s, element(c, b + f, mo), x, y, z, box.stride_y, box.stride_z, values);
                }
            }
            // The rows of a skipped atom still have to be passed over, or later atoms would read
            // the wrong coefficients.
            b += functions;
            continue;
        }
        const int shell = number <= 2 ? 0 : number <= 10 ? 1 : 2;
        const double cs = element(c, b, mo);
        // For hydrogen and helium these rows belong to later atoms or lie outside the matrix,
        // where element returns 0; the values go unused because shell 0 draws no p part.
        const double q[3] = {element(c, b + 1, mo), element(c, b + 2, mo), element(c, b + 3, mo)};
        for (int k = 0; k < 3; ++k) {
            const double alpha = ALPHA[shell][k];
            // The expansions are for exponent 1, so another Slater exponent scales each alpha by
            // its square: 0.994203 with zeta 1.787537 becomes about 3.177.
            const double as = alpha * zs * zs, ap = alpha * zp * zp;
            // The powers of zs and alpha together are as^(3/4). The orbital coefficient is
            // included here, whereas the three p coefficients enter per axis below.
            const double s_norm = cs * NORM_S * std::pow(zs, 1.5) * std::pow(alpha, 0.75) * S_COEF[shell][k];
            const double p_norm = NORM_P * std::pow(zp, 2.5) * std::pow(alpha, 1.25) * P_COEF[shell][k];
            // The whole s factor goes into the x axis alone, so that the product of the three axes
            // contains it once.
            gaussian_axis(x.d, x.d2, as, s_norm, 0.0, sx, px);
            gaussian_axis(y.d, y.d2, as, 1.0, 0.0, sy, py);
            gaussian_axis(z.d, z.d2, as, 1.0, 0.0, sz, pz);
            const bool p = shell > 0 && p_norm != 0.0;
            if (p) {
                // The three p functions share one exponential, so they are summed in one pass: (px
                // + py + pz) times fx fy fz, with each coefficient held in its axis polynomial.
                gaussian_axis(x.d, x.d2, ap, 1.0, q[0] * p_norm, fx, px);
                gaussian_axis(y.d, y.d2, ap, 1.0, q[1] * p_norm, fy, py);
                gaussian_axis(z.d, z.d2, ap, 1.0, q[2] * p_norm, fz, pz);
            }
            for (int i = 0; i < box.n[0]; ++i) {
                for (int j = 0; j < box.n[1]; ++j) {
                    // The z index runs fastest, and the strides come from the box rather than from
                    // the point counts.
                    double* row = values + (static_cast<std::size_t>(i) * box.stride_y + j) * box.stride_z;
                    const double s_xy = sx[i] * sy[j];
                    // A zero product would add nothing along the entire z row, so the inner loop
                    // is skipped.
                    if (s_xy != 0.0)
                        for (int l = 0; l < box.n[2]; ++l)
                            row[l] += s_xy * sz[l];
                    if (!p)
                        continue;
                    const double f_xy = fx[i] * fy[j];
                    if (f_xy == 0.0)
                        continue;
                    const double p_xy = px[i] + py[j];
                    for (int l = 0; l < box.n[2]; ++l)
                        row[l] += (p_xy + pz[l]) * f_xy * fz[l];
                }
            }
        }
        b += functions;
    }
}

void OrbData::mosemi(int mo)
{
    // semi_box only adds to its target, so the grid must be cleared first; a refused model then
    // also keeps a cleared grid, with both limits set to 0.
    zero_grid();
    if (!semi_basis_ok(true)) {
        minval = maxval = 0.0;
        return;
    }
    semi_box(coef, mo, grid_box(), array.data());
    evaluate_array();
}

double OrbData::mosemi_value(double x, double y, double z)
{
    double value = 0.0;
    // Runs the same code as the grid on a box of a single point. A model that cannot be shown
    // yields 0 without a message.
    if (semi_basis_ok(false))
        semi_box(coef, MO, point_box(x, y, z), &value);
    return value;
}
