/*
 * Turns the frequencies and intensities of a conformer set into spectra and writes them as text
 * columns. For one conformer the weighted sticks are laid on a grid, broadened in place and then
 * scaled by a whole number. write_prn_files repeats this for each conformer, writes one file
 * apiece and adds the scaled curves into two sums that get files of their own. A grid index is a
 * truncated frequency, so the length of the grid sets the highest frequency kept.
 */
#include "spectra/conformer_spectra.h"

#include "io/save_text.h"
#include "model/gcontrol.h"
#include "model/messages.h"
#include "spectra/spectrum_grid.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace {
const int PRN_POINTS = 4000;

// The lowest QM energy of the set, 0 for an empty set.
double lowest_energy(const gControl& set)
{
    const int n = set.get_nconformer();
    double lowest = n > 0 ? set.get_conformer_qm_energy(0) : 0.0;
    for (int i = 1; i < n; ++i)
        lowest = std::min(lowest, set.get_conformer_qm_energy(i));
    return lowest;
}

// Divides the spectrum by its peak (or, for VCD, its span) truncated to a
// whole number, when that is above 0. Values beyond a billion count as a
// billion, so the truncation stays within an int.
void whole_number_scale(std::vector<double>& spectrum, bool vcd)
{
    int peak = 0, low = 0;
    for (double v : spectrum) {
        if (v > peak)
            peak = static_cast<int>(std::min(v, 1e9));
        if (v < low)
            low = static_cast<int>(std::max(v, -1e9));
    }
    // A peak of 7.9 counts as 7, so the top of the curve ends at about 1.13. For VCD with a lowest
    // value of -3.6 the divisor is 7 + 3 = 10. A peak below 1 truncates to 0 and leaves the curve
    // unscaled.
    const int divisor = vcd ? peak - low : peak;
    if (divisor > 0) {
        for (double& v : spectrum)
            v /= divisor;
    }
}

void conformer_spectrum(const gControl& set, int i, std::vector<double>& spectrum, bool vcd)
{
    std::fill(spectrum.begin(), spectrum.end(), 0.0);
    if (i < 0 || i >= set.get_nconformer())
        return;
    const double w = boltzmann_weight(set.get_conformer_qm_energy(i), lowest_energy(set));
    // The sticks are added while the arguments of this call are evaluated, so removing the report
    // would also empty the spectrum.
    report_dropped_sticks(vcd ? "VCD spectrum of conformer " + std::to_string(i)
                              : "IR spectrum of conformer " + std::to_string(i),
                          add_conformer_sticks(set, i, w, vcd, spectrum));
    broaden_sticks(spectrum, vcd ? 4 * ir_band_scale() : ir_band_scale());
    whole_number_scale(spectrum, vcd);
}

void write_line(std::ostringstream& out, int k, const std::vector<const std::vector<double>*>& columns)
{
    // Row k covers the frequencies from k up to k + 1 and is labelled with the upper one. A value
    // of 0.5 prints as 50.0000.
    out << std::setw(6) << k + 1;
    for (const std::vector<double>* c : columns)
        out << std::fixed << std::setprecision(4) << std::setw(10) << (*c)[k] * 100.0;
    out << '\n';
}

bool write_prn(const std::string& name, const std::vector<const std::vector<double>*>& columns)
{
    // Each column must hold at least PRN_POINTS values, as write_line indexes them unchecked.
    std::ostringstream out;
    for (int k = 0; k < PRN_POINTS; ++k)
        write_line(out, k, columns);
    return save_text(name, out.str(), false);
}

// The chosen name is only a stem: the files written beside it are asked
// about here, all in one question.
bool may_overwrite(const std::vector<std::string>& names)
{
    std::string existing;
    for (const std::string& name : names)
        if (QFileInfo::exists(QFile::decodeName(name.c_str())))
            existing += "\n" + name;
    if (existing.empty())
        return true;
    return message_box(MSG_QUESTION, "Write PRN Files", "These files exist already:" + existing + "\nReplace them?",
                       MSG_YES | MSG_NO, MSG_NO) == MSG_YES;
}
}  // namespace

double boltzmann_weight(double e, double lowest)
{
    // The lowest conformer weighs 1, and one 0.001 hartree above it exp(-1.052), about 0.35. The
    // weights are not normalised to a sum of 1.
    return std::exp(-(e - lowest) * 627.5095 / (300.0 * 0.001988));
}

double ir_band_scale()
{
    return (6.02214199e23 * 78.9568350282722) / ((3000.0 * 6.62606876e-34) * 2.99792458e10) * 1e-47;
}

int add_conformer_sticks(const gControl& set, int i, double weight, bool vcd, std::vector<double>& grid)
{
    // The shorter of the two intensity lists limits both kinds of spectrum, so a conformer without
    // rotational strengths adds no IR sticks either. Fewer than three atoms give a count of zero
    // or less and the loop does not run.
    const int modes = std::min({3 * set.get_natom() - 6, set.get_nir_intensity(i), set.get_nvcd_intensity(i)});
    const int size = static_cast<int>(grid.size());
    int dropped = 0;
    for (int m = 0; m < modes; ++m) {
        const double f = set.get_conformer_frequency(i, m);
        const double s = vcd ? set.get_conformer_rot_strength(i, m) : set.get_conformer_ir_intensity(i, m);
        // A frequency of 1234.7 lands on index 1234. The test comes before the cast because
        // converting a value that an int cannot hold is undefined.
        const int idx = usable_frequency(f) ? static_cast<int>(f) : -1;
        if (idx < 0 || idx >= size || !std::isfinite(s)) {
            ++dropped;
            continue;
        }
        grid[idx] += weight * s;
    }
    return dropped;
}

void broaden_sticks(std::vector<double>& grid, double scale)
{
    std::vector<double> bands = lorentzian_sums(grid);
    for (std::size_t k = 0; k < grid.size(); ++k)
        grid[k] = scale * bands[k];
}

void report_dropped_sticks(const std::string& plot, int dropped)
{
    if (dropped > 0)
        message_note(plot + ": " + std::to_string(dropped) + " lines lie off the grid and are left out");
}

void conformer_ir_spectrum(const gControl& set, int i, std::vector<double>& spectrum)
{
    conformer_spectrum(set, i, spectrum, false);
}

void conformer_vcd_spectrum(const gControl& set, int i, std::vector<double>& spectrum)
{
    if (3 * set.get_natom() - 6 <= 0 || i < 0 || i >= set.get_nconformer())
        return;
    conformer_spectrum(set, i, spectrum, true);
}

PrnNames prn_names(const std::string& chosen)
{
    // Only the part after the last slash is searched, so a dot in a folder name does not split the
    // path. The first dot counts: "run.v2.prn" gives the stem "run" and the suffix ".v2.prn".
    const std::size_t slash = chosen.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = chosen.find('.', start);
    if (dot == std::string::npos)
        return {chosen, ".prn"};
    return {chosen.substr(0, dot), chosen.substr(dot)};
}

bool write_prn_files(const gControl& set, const std::string& chosen)
{
    const PrnNames names = prn_names(chosen);
    const int n = set.get_nconformer();
    std::vector<std::string> files;
    for (int i = 0; i < n; ++i)
        files.push_back(names.stem + "_c" + std::to_string(i) + names.suffix);
    // The sums follow the n conformer files, at indexes n and n + 1, and the last line relies on
    // that order.
    files.push_back(names.stem + "_ir_ave.prn");
    files.push_back(names.stem + "_vcd_ave.prn");
    if (!may_overwrite(files))
        return false;
    // The buffers start at zero, which matters for vcd: conformer_vcd_spectrum leaves it untouched
    // for a molecule of fewer than three atoms, and its column then prints zeros.
    std::vector<double> ir(PRN_POINTS), vcd(PRN_POINTS);
    std::vector<double> ir_sum(PRN_POINTS, 0.0), vcd_sum(PRN_POINTS, 0.0);
    // The first file that cannot be written stops the rest: one box is enough.
    for (int i = 0; i < n; ++i) {
        conformer_ir_spectrum(set, i, ir);
        conformer_vcd_spectrum(set, i, vcd);
        if (!write_prn(files[i], {&ir, &vcd}))
            return false;
        for (int k = 0; k < PRN_POINTS; ++k) {
            ir_sum[k] += ir[k];
            vcd_sum[k] += vcd[k];
        }
    }
    return write_prn(files[n], {&ir_sum}) && write_prn(files[n + 1], {&vcd_sum});
}
