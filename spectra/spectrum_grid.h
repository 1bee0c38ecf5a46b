#ifndef QUARVEX_SPECTRUM_GRID_H
#define QUARVEX_SPECTRUM_GRID_H

// What every spectrum plot shares: the test for a wavenumber that may be
// placed on a grid, and the Lorentzian broadening of sticks on a grid of one
// point per whole unit.

#include <string>
#include <vector>

class FreqData;

// A frequency that is finite and within 100,000 cm-1; anything else is a
// corrupt value that would size a vast grid or never end a range loop.
bool usable_frequency(double f);

// The IR intensity and rotational strength of mode m, 0 when the store
// holds no such entry.
double mode_intensity(const FreqData& freqdata, int m);
double mode_rot_strength(const FreqData& freqdata, int m);

// For every grid point i the sum over all points k, in increasing k, of
// (i * sticks[k] * 4) / ((i - k)^2 + 16): a Lorentzian of half-width 4
// points weighted by the output point's index. Points holding exactly zero
// add nothing and are passed over, so the result is the same as the full
// double sum.
std::vector<double> lorentzian_sums(const std::vector<double>& sticks);

// One line on standard output for a value that has no place on the grid.
void report_off_grid(const std::string& plot, const std::string& what, int index, double value);

#endif
