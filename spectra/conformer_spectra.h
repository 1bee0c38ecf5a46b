#ifndef QUARVEX_CONFORMER_SPECTRA_H
#define QUARVEX_CONFORMER_SPECTRA_H

// The spectra of a conformer set: the Boltzmann weight of a conformer, its
// weighted stick spectrum, the broadened band shape, and the PRN files that
// hold every conformer's IR and VCD spectrum and their sums. The conformer
// panel and the averaged plot windows both build on these.

#include <string>
#include <vector>

class gControl;

// Weight of a conformer of QM energy e (hartree) in a group whose lowest
// energy is lowest, at 300 K.
double boltzmann_weight(double e, double lowest);

// The factor that turns the broadened IR sticks into absorbance; VCD takes
// four times it.
double ir_band_scale();

// Adds weight times the IR intensity (or rotational strength) of the first
// 3N - 6 modes of conformer i onto the grid at the truncated frequency.
// Returns how many sticks had no grid point and were left out.
int add_conformer_sticks(const gControl& set, int i, double weight, bool vcd, std::vector<double>& grid);

// Replaces the sticks on the grid by their broadened bands times scale.
void broaden_sticks(std::vector<double>& grid, double scale);

// One line on standard output when a spectrum lost sticks off its grid.
void report_dropped_sticks(const std::string& plot, int dropped);

// Conformer i's weighted IR spectrum on the grid, weights over the whole
// set, divided by its whole-number peak. An index outside the set gives a
// zero grid.
void conformer_ir_spectrum(const gControl& set, int i, std::vector<double>& spectrum);
// The same for VCD, divided by its whole-number span. An index outside the
// set, or a molecule of fewer than three atoms, leaves the grid as passed.
void conformer_vcd_spectrum(const gControl& set, int i, std::vector<double>& spectrum);

// The PRN files of a set for the file name chosen: stem_cI.suffix per
// conformer and stem_ir_ave.prn, stem_vcd_ave.prn for the sums. Existing
// files are replaced only when the user says so; false when nothing or not
// everything was written (the user has been told or asked).
struct PrnNames {
    std::string stem;
    std::string suffix;
};
PrnNames prn_names(const std::string& chosen);
bool write_prn_files(const gControl& set, const std::string& chosen);

#endif
