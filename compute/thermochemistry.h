#ifndef QUARVEX_THERMOCHEMISTRY_H
#define QUARVEX_THERMOCHEMISTRY_H

// Rigid-rotor, harmonic-oscillator thermochemistry of an ideal gas molecule:
// translation, rotation, vibration and the mixing entropy of a racemate.
// Energies, enthalpies and free energies in kcal/mol, entropies in eu
// (cal/mol/K), heat capacities in cal/mol/K.

#include <vector>

struct ThermoRow {
    double energy = 0.0;
    double enthalpy = 0.0;
    double entropy = 0.0;
    double free_energy = 0.0;
    double heat_capacity = 0.0;
};

struct Thermochemistry {
    double zero_point = 0.0;  // kcal/mol
    ThermoRow translational, rotational, vibrational, mixing, total;
};

// mass: total mass (amu); ix <= iy <= iz: principal moments (1e-39 g cm2);
// shape: the rotor shape (1 linear, whose one moment is that of iy and iz,
// equal for a straight line); symmetry_number: rotational symmetry number;
// chiral: a racemic mixture; wavenumbers: the fundamentals counted (cm-1; a
// zero one adds nothing, nor does a negative, imaginary, one to the
// zero-point energy or the thermal sums); steric: the steric energy added
// to the totals of energy, enthalpy and free energy; temperature in K.
Thermochemistry thermochemistry(double mass, double ix, double iy, double iz, int shape,
                                int symmetry_number, bool chiral,
                                const std::vector<double>& wavenumbers, double steric,
                                double temperature = 298.15);

#endif
