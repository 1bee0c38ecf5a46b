/*
 * Screens frequencies, looks up mode values with a bounds check, and broadens sticks over a grid.
 * The functions keep no state between calls; the off-grid report is the one with an effect
 * outside, handing its finished line to message_note.
 */
#include "spectra/spectrum_grid.h"

#include "model/freqdata.h"
#include "model/messages.h"

#include <cmath>
#include <sstream>

bool usable_frequency(double f)
{
    return std::isfinite(f) && std::fabs(f) <= 100000.0;
}

double mode_intensity(const FreqData& freqdata, int m)
{
    return m >= 0 && m < freqdata.get_num_intensity() ? freqdata.get_intensity(m) : 0.0;
}

double mode_rot_strength(const FreqData& freqdata, int m)
{
    return m >= 0 && m < freqdata.get_num_rot_strength() ? freqdata.get_rot_strength(m) : 0.0;
}

std::vector<double> lorentzian_sums(const std::vector<double>& sticks)
{
    const int n = static_cast<int>(sticks.size());
    std::vector<double> sum(sticks.size(), 0.0);
    for (int k = 0; k < n; ++k) {
        const double s = sticks[k];
        if (s == 0.0)
            continue;
        for (int i = 0; i < n; ++i) {
            // The distance is widened to long long so that d * d cannot overflow an int. A stick
            // of 1 at k = 10 adds 10 * 4 / 16 = 2.5 to point 10 and 14 * 4 / 32 = 1.75 to point
            // 14.
            const long long d = static_cast<long long>(i) - k;
            sum[i] += (i * s * 4.0) / (static_cast<double>(d * d) + 16.0);
        }
    }
    return sum;
}

void report_off_grid(const std::string& plot, const std::string& what, int index, double value)
{
    std::ostringstream text;
    text << plot << ": " << what << " " << index << " at " << value << " lies off the grid and is left out";
    message_note(text.str());
}
