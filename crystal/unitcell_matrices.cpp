#include "crystal/unitcell.h"

#include "model/tokenizer.h"

#include <cctype>
#include <cmath>

// The orthogonalisation matrix: a along x, b in the xy plane, z along c*.
// Constants that describe no cell are refused before they reach a matrix.
std::string UnitCell::buildCifMatrices()
{
    if (!(a > 0.0) || !(b > 0.0) || !(c > 0.0) || !std::isfinite(a) || !std::isfinite(b) ||
        !std::isfinite(c))
        return "The cell lengths must be positive.";
    const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
    const double sb = std::sin(beta), sg = std::sin(gamma);
    const double volumeSquared = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    // Angles held with pi as 3.14159265 leave a flat cell's V'^2 and sin(180
    // degrees) some 1e-9 from zero; a real cell has V' well above 0.001.
    if (!(volumeSquared > 1e-6) || !(std::fabs(sg) > 1e-6) || !(std::fabs(sb) > 1e-6))
        return "The cell angles describe no cell.";
    const double volume = std::sqrt(volumeSquared);
    const double alphaStar = std::acos((cb * cg - ca) / (sb * sg));

    Eigen::Matrix3f m;
    m(0, 0) = static_cast<float>(a);
    m(0, 1) = static_cast<float>(b * cg);
    m(0, 2) = static_cast<float>(c * cb);
    m(1, 0) = 0.0f;
    m(1, 1) = static_cast<float>(b * sg);
    m(1, 2) = static_cast<float>(-c * sb * std::cos(alphaStar));
    m(2, 0) = 0.0f;
    m(2, 1) = 0.0f;
    m(2, 2) = static_cast<float>(1.0 / ((sg / c) / volume));
    if (!m.allFinite())
        return "The cell angles describe no cell.";
    f2cMatrix = m;
    return "";
}

void UnitCell::f2c(double* x, double* y, double* z) const
{
    const double u = *x, v = *y, w = *z;
    double out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = (static_cast<double>(f2cMatrix(row, 0)) * u +
                    static_cast<double>(f2cMatrix(row, 1)) * v) +
                   static_cast<double>(f2cMatrix(row, 2)) * w;
    *x = out[0];
    *y = out[1];
    *z = out[2];
}

namespace {

// Digits, with an optional decimal part, from text[pos] on; pos ends after
// them. Only digits and a point occur, so no locale can change the value.
double read_digits(const std::string& text, std::string::size_type& pos)
{
    double value = 0.0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        value = value * 10.0 + (text[pos++] - '0');
    if (pos < text.size() && text[pos] == '.') {
        double scale = 0.1;
        for (++pos; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]));
             ++pos, scale *= 0.1)
            value += (text[pos] - '0') * scale;
    }
    return value;
}

// Reads the number at text[pos] ("1/2", "0.25", "3"), leaving pos after it.
// False for a fraction without a usable denominator.
bool read_translation(const std::string& text, std::string::size_type& pos, double& value)
{
    value = read_digits(text, pos);
    if (pos >= text.size() || text[pos] != '/')
        return true;
    ++pos;
    const bool digit = pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]));
    const double denominator = digit ? read_digits(text, pos) : 0.0;
    if (!(denominator > 0.0))
        return false;
    value /= denominator;
    return true;
}

bool starts_number(const std::string& text, std::string::size_type pos)
{
    if (std::isdigit(static_cast<unsigned char>(text[pos])))
        return true;
    return text[pos] == '.' && pos + 1 < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[pos + 1]));
}

// One component ("1/2-x", "y-x", "X+0.5") into a row of coefficients and a
// translation; every character outside the grammar is passed over.
bool parse_component(const std::string& text, float row[4])
{
    double sign = 1.0;
    double translation = 0.0;
    bool letter = false;
    for (std::string::size_type pos = 0; pos < text.size();) {
        const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
        if (ch == '+' || ch == '-') {
            sign = ch == '+' ? 1.0 : -1.0;
        } else if (ch >= 'x' && ch <= 'z') {
            row[ch - 'x'] = static_cast<float>(sign);
            letter = true;
        } else if (starts_number(text, pos)) {
            double value = 0.0;
            if (!read_translation(text, pos, value))
                return false;
            translation = sign * value;
            continue;
        }
        ++pos;
    }
    if (translation < 0.0)
        translation += 1.0;
    if (translation > 1.0)
        translation -= 1.0;
    row[3] = static_cast<float>(translation);
    return letter;
}

}  // namespace

bool parse_symmetry_operator(const std::string& text, Eigen::Matrix4f& matrix)
{
    Tokenizer tokens;
    tokens.set(text, STANDARD_DELIMITERS);
    matrix.setZero();
    bool wellFormed = true;
    for (int row = 0; row < 3; ++row) {
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        wellFormed = parse_component(tokens.next(), values) && wellFormed;
        for (int column = 0; column < 4; ++column)
            matrix(row, column) = values[column];
    }
    return wellFormed;
}

std::string UnitCell::buildTransformMatrices(std::vector<std::string> operators)
{
    if (operators.empty())
        return "";
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> matrices;
    matrices.reserve(operators.size());
    for (const std::string& text : operators) {
        Eigen::Matrix4f matrix;
        if (!parse_symmetry_operator(text, matrix))
            return "Malformed symmetry operator \"" + text + "\".";
        matrices.push_back(matrix);
    }
    transformMatrices = std::move(matrices);
    return "";
}
