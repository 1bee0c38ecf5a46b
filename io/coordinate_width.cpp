/*
 * Prints coordinates in fixed notation and measures the printed text against a column width.
 * coordinates_fit() runs over the written atoms before a writer puts anything out and stops at the
 * first one that is too wide, while coordinate_field() widens the field instead of refusing. Both
 * use the same fixed(), so what is measured is what would be printed.
 */
#include "io/coordinate_width.h"

#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/messages.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {
std::string fixed(double value, int decimals)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

// Measures the rounded text, not the value: 99999.99996 with 4 decimals prints as 100000.0000, 11
// characters, and fails a width of 10. The finite test is needed because "nan" and "inf" are short
// enough to pass by length.
bool fits(double value, int width, int decimals)
{
    return std::isfinite(value) && static_cast<int>(fixed(value, decimals).size()) <= width;
}
}  // namespace

bool coordinate_in_range(double value)
{
    return std::isfinite(value) && std::abs(value) <= COORDINATE_LIMIT;
}

bool coordinates_fit(const Atom& atom, const WrittenAtoms& written, int width, const std::string& title,
                     const std::string& format, int decimals)
{
    auto text = [decimals](double value) { return fixed(value, decimals); };
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        const Eigen::Vector3d r = written_position(atom, i);
        const double xyz[3] = {r.x(), r.y(), r.z()};
        if (fits(xyz[0], width, decimals) && fits(xyz[1], width, decimals) && fits(xyz[2], width, decimals))
            continue;
        // The limits quoted to the user follow from the field: width 10 with 4 decimals gives a
        // step of 0.0001, a high of 99999.9999 and a low of -9999.9999, one digit less because the
        // sign takes a column.
        const double step = std::pow(10.0, -decimals);
        const double high = std::pow(10.0, width - decimals - 1) - step;
        const double low = -(std::pow(10.0, width - decimals - 2) - step);
        message_box(MSG_WARNING, title,
                    "Atom " + std::to_string(k + 1) + " lies at " + text(xyz[0]) + ", " + text(xyz[1]) +
                        ", " + text(xyz[2]) + ", but " + format + " holds coordinates from " +
                        text(low) + " to " + text(high) +
                        " only.\nNothing was written; move the structure nearer the origin or save it "
                        "in another format.");
        return false;
    }
    return true;
}

std::string coordinate_field(double value, int width, int decimals)
{
    return text_field(fixed(value, decimals), width);
}

std::string text_field(const std::string& text, int width)
{
    const std::size_t size = static_cast<std::size_t>(width);
    return std::string(text.size() < size ? size - text.size() : 1, ' ') + text;
}
