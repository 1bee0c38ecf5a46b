#include "spectra/conformer_spectra.h"

#include "model/gcontrol.h"
#include "spectra/spectrum_grid.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>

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
    report_dropped_sticks(vcd ? "VCD spectrum of conformer " + std::to_string(i)
                              : "IR spectrum of conformer " + std::to_string(i),
                          add_conformer_sticks(set, i, w, vcd, spectrum));
    broaden_sticks(spectrum, vcd ? 4 * ir_band_scale() : ir_band_scale());
    whole_number_scale(spectrum, vcd);
}

void write_line(std::ostream& out, int k, const std::vector<const std::vector<double>*>& columns)
{
    out << std::setw(6) << k + 1;
    for (const std::vector<double>* c : columns)
        out << std::fixed << std::setprecision(4) << std::setw(10) << (*c)[k] * 100.0;
    out << '\n';
}

void write_prn(const std::string& name, const std::vector<const std::vector<double>*>& columns)
{
    std::ofstream out(name, std::ios::out | std::ios::trunc);
    if (!out)
        return;
    for (int k = 0; k < PRN_POINTS; ++k)
        write_line(out, k, columns);
}
}  // namespace

double boltzmann_weight(double e, double lowest)
{
    return std::exp(-(e - lowest) * 627.5095 / (300.0 * 0.001988));
}

double ir_band_scale()
{
    return (6.02214199e23 * 78.9568350282722) / ((3000.0 * 6.62606876e-34) * 2.99792458e10) * 1e-47;
}

int add_conformer_sticks(const gControl& set, int i, double weight, bool vcd, std::vector<double>& grid)
{
    const int modes = std::min({3 * set.get_natom() - 6, set.get_nir_intensity(i), set.get_nvcd_intensity(i)});
    const int size = static_cast<int>(grid.size());
    int dropped = 0;
    for (int m = 0; m < modes; ++m) {
        const double f = set.get_conformer_frequency(i, m);
        const double s = vcd ? set.get_conformer_rot_strength(i, m) : set.get_conformer_ir_intensity(i, m);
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
        std::cout << plot << ": " << dropped << " lines lie off the grid and are left out" << std::endl;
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
    const std::size_t slash = chosen.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = chosen.find('.', start);
    if (dot == std::string::npos)
        return {chosen, ".prn"};
    return {chosen.substr(0, dot), chosen.substr(dot)};
}

void write_prn_files(const gControl& set, const std::string& chosen)
{
    const PrnNames names = prn_names(chosen);
    std::vector<double> ir(PRN_POINTS), vcd(PRN_POINTS);
    std::vector<double> ir_sum(PRN_POINTS, 0.0), vcd_sum(PRN_POINTS, 0.0);
    for (int i = 0; i < set.get_nconformer(); ++i) {
        conformer_ir_spectrum(set, i, ir);
        conformer_vcd_spectrum(set, i, vcd);
        write_prn(names.stem + "_c" + std::to_string(i) + names.suffix, {&ir, &vcd});
        for (int k = 0; k < PRN_POINTS; ++k) {
            ir_sum[k] += ir[k];
            vcd_sum[k] += vcd[k];
        }
    }
    write_prn(names.stem + "_ir_ave.prn", {&ir_sum});
    write_prn(names.stem + "_vcd_ave.prn", {&vcd_sum});
}
