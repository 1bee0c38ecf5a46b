#include "io/coordinate_width.h"

#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/messages.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {
std::string fixed4(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(4) << value;
    return out.str();
}

bool fits(double value, int width)
{
    return std::isfinite(value) && static_cast<int>(fixed4(value).size()) <= width;
}
}  // namespace

bool coordinates_fit(const Atom& atom, const WrittenAtoms& written, int width, const std::string& title,
                     const std::string& format)
{
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        const double xyz[3] = {atom.get_x(i), atom.get_y(i), atom.get_z(i)};
        if (fits(xyz[0], width) && fits(xyz[1], width) && fits(xyz[2], width))
            continue;
        const double high = std::pow(10.0, width - 5) - 1e-4;
        const double low = -(std::pow(10.0, width - 6) - 1e-4);
        message_box(MSG_WARNING, title,
                    "Atom " + std::to_string(k + 1) + " lies at " + fixed4(xyz[0]) + ", " + fixed4(xyz[1]) +
                        ", " + fixed4(xyz[2]) + ", but " + format + " holds coordinates from " +
                        fixed4(low) + " to " + fixed4(high) +
                        " only.\nNothing was written; move the structure nearer the origin or save it "
                        "in another format.");
        return false;
    }
    return true;
}
