#include "compute/thermochemistry.h"

#include <cmath>

namespace {

// Enthalpy and free energy of a row from its energy and entropy.
void complete(ThermoRow& row, double extra_enthalpy, double temperature)
{
    row.enthalpy = row.energy + extra_enthalpy;
    row.free_energy = row.enthalpy - temperature * row.entropy * 0.001;
}

}  // namespace

Thermochemistry thermochemistry(double mass, double ix, double iy, double iz, int shape,
                                int symmetry_number, bool chiral,
                                const std::vector<double>& wavenumbers, double steric,
                                double temperature)
{
    const double t = temperature;
    Thermochemistry th;

    ThermoRow& tr = th.translational;
    tr.entropy = std::fmax(2.2868 * (5.0 * std::log10(t) + 3.0 * std::log10(mass)) - 2.3135, 0.0);
    tr.energy = 0.0029805 * t;
    tr.heat_capacity = 4.9675;
    complete(tr, 0.001987 * t, t);

    // A single atom has no moments: the bound at 0 also catches the log of 0.
    ThermoRow& rot = th.rotational;
    if (shape == 1) {
        // A linear rotor has one moment, about either axis normal to its
        // line; the moment about the line is zero.
        const double moment = std::sqrt(iy * iz);
        rot.entropy = 4.5736 * (std::log10(t) + std::log10(moment) - 0.6049) + 1.987;
        rot.energy = 0.001987 * t;
        rot.heat_capacity = 1.987;
    } else {
        const double moment = ix * iy * iz;
        rot.entropy = 2.2868 * (3.0 * std::log10(t) + std::log10(moment) - 1.3176) + 2.9805;
        rot.energy = 0.001987 * t * 1.5;
        rot.heat_capacity = 2.9805;
    }
    rot.entropy = std::fmax(rot.entropy, 0.0);
    if (symmetry_number > 0)
        rot.entropy -= 4.5736 * std::log10(static_cast<double>(symmetry_number));
    complete(rot, 0.0, t);

    // A zero wavenumber (a frozen coordinate) has no oscillator to count,
    // and an imaginary one (negative) is a motion across a barrier.
    ThermoRow& vib = th.vibrational;
    double excited = 0.0, occupation = 0.0, log_sum = 0.0;
    for (double nu : wavenumbers) {
        if (!(nu > 0.0))
            continue;
        const double x = std::exp(-1.43893 * nu / t);
        th.zero_point += 0.5 * nu * 0.0028591;
        excited += 0.0028591 * nu * x / (1.0 - x);
        occupation += nu * x / (1.0 - x);
        log_sum += std::log(1.0 - x);
        vib.heat_capacity += 4.111 / (t * t) * nu * nu * x / ((1.0 - x) * (1.0 - x));
    }
    vib.energy = excited + th.zero_point;
    vib.entropy = 1.987 * (1.438903 * occupation / t - log_sum);
    complete(vib, 0.0, t);

    ThermoRow& mix = th.mixing;
    mix.entropy = 4.5736 * std::log10(chiral ? 2.0 : 1.0);
    complete(mix, 0.0, t);

    ThermoRow& total = th.total;
    for (const ThermoRow* row : {&tr, &rot, &vib, &mix}) {
        total.energy += row->energy;
        total.enthalpy += row->enthalpy;
        total.entropy += row->entropy;
        total.free_energy += row->free_energy;
        total.heat_capacity += row->heat_capacity;
    }
    total.energy += steric;
    total.enthalpy += steric;
    total.free_energy += steric;
    return th;
}
