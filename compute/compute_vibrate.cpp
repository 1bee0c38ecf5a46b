// Normal-mode analysis of the structure in the open calculation: the
// mass-weighted analytic Hessian diagonalised, IR intensities from the atomic
// charges, symmetry species, the vibration file and the report with the
// thermochemistry in the output log.

#include "compute/compute.h"
#include "compute/mode_species.h"
#include "compute/normal_mode_matrix.h"
#include "compute/symname.h"
#include "compute/thermochemistry.h"

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "io/save_text.h"
#include "model/atom.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "perception/ptgrp.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace {

// cm-1 per square root of kcal/(mol A^2 amu): sqrt(418.4) / (2 pi c), with
// c in 1e12 cm/s.
const double WAVENUMBER = std::sqrt(418.4) / (6.2831853 * 0.0299792458);
// (km/mol) per (e)^2 of the dipole derivative along a unit displacement.
const double INTENSITY = 97.217;
const double TEMPERATURE = 298.15;
// Eigenvalues this small beside the largest are rounding (see
// to_wavenumbers): the solver's error in an eigenvalue is some multiple of
// the double precision (2e-16) of the largest, and a wavenumber of a
// millionth of the largest, some 0.004 cm-1, describes no vibration.
const double ROUNDING = 1e-12;
// Masses of zero or less would divide by zero.
const double SMALLEST_MASS = 0.001;
// Atoms this close (angstrom) to the image of another count as carried onto
// it by a symmetry operation; the group finder allows about as much.
const double SYMMETRY_DISTANCE = 0.045;

// The normal-mode matrix by columns: L(r, j) is modes[r + j * n].
using Matrix = std::vector<double>;

const char* const shape_names[] = {"",
                                   "Molecular Shape: LINEAR ",
                                   "Molecular Shape: ASYMMETRIC ROTOR",
                                   "Molecular Shape: PROLATE SYMMETRIC ROTOR",
                                   "Molecular Shape: OBLATE SYMMETRIC ROTOR",
                                   "Molecular Shape: SPHERICAL ROTOR",
                                   "Molecular Shape: PLANAR"};

// The structure displaced along a mode in one direction and its point group.
struct Displaced {
    Ptgrp::Coords xyz;
    std::string group;
    // Operations of the group; a linear one counts as having most.
    int order = 0;
};

Displaced displace(Ptgrp& finder, const Ptgrp::Coords& xyz, const Matrix& modes, int j,
                   double sign)
{
    Displaced d;
    const double* column = modes.data() + static_cast<std::size_t>(j) * 3 * xyz.size();
    for (std::size_t a = 0; a < xyz.size(); ++a)
        d.xyz.push_back(xyz[a] + sign * Eigen::Vector3d(column + 3 * a));
    int shape = 0, symmetry_number = 0;
    bool chiral = false;
    finder.ptgrp(d.group, d.xyz, &shape, &symmetry_number, &chiral);
    d.order = shape == Ptgrp::LINEAR ? INT_MAX : symmetry_number * (chiral ? 1 : 2);
    return d;
}

// Whether a mode of the same wavenumber stands beside mode j, as the
// partners of a degenerate set do.
bool has_partner(const std::vector<double>& wavenumber, int j)
{
    const double width = std::max(1.0, 0.002 * std::fabs(wavenumber[j]));
    const int n = static_cast<int>(wavenumber.size());
    return (j > 0 && std::fabs(wavenumber[j - 1] - wavenumber[j]) <= width) ||
           (j + 1 < n && std::fabs(wavenumber[j + 1] - wavenumber[j]) <= width);
}

// Eigenvalues, in kcal/(mol A^2 amu), to wavenumbers in place. A negative
// eigenvalue is a curvature downhill, whose imaginary frequency is written
// as a negative wavenumber. The line between a rigid motion and an
// imaginary mode is not drawn by size: off a stationary point the
// rotations of the whole Hessian have eigenvalues of the size of the
// gradient times the atoms' distances, hundreds of cm-1 either way for a
// structure as drawn, as large as any real imaginary mode. The
// translations and rotations are therefore built from the geometry and
// held apart before the diagonalisation, and come here at exactly zero;
// every other eigenvalue is a vibration's own curvature. Within ROUNDING
// of zero, beside the largest eigenvalue, it is zero.
void to_wavenumbers(std::vector<double>& values)
{
    double largest = 0.0;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    for (double& v : values)
        v = std::fabs(v) <= ROUNDING * largest ? 0.0
            : v < 0.0                         ? -WAVENUMBER * std::sqrt(-v)
                                              : WAVENUMBER * std::sqrt(v);
}

const char* const RULE = "==========================================================";

void write_structure_section(std::ostream& out, const Atom& atom)
{
    out << std::endl << "Current Structure " << std::endl << std::fixed;
    for (int i = 0; i < atom.get_natom(); ++i) {
        const Eigen::Vector3d p = atom.get_coord(i);
        out << std::setw(5) << i + 1 << std::setw(5) << atom.get_atomnum(i) << std::setprecision(4)
            << std::setw(10) << p.x() << std::setw(10) << p.y() << std::setw(10) << p.z()
            << std::endl;
    }
    out << std::endl << std::endl << "Mass Weighted Eigenvectors" << std::endl;
}

// Longest text of a number in fixed notation: a double has at most 309
// integer digits, then the point, the decimals and the sign.
const int FIXED_LENGTH = 320;

// Puts the text right-aligned in a field of the width, as std::setw does;
// returns the end of what it wrote.
char* put_field(char* at, const char* text, int length, int width)
{
    const int pad = std::max(width - length, 0);
    std::memset(at, ' ', pad);
    std::memcpy(at + pad, text, length);
    return at + pad + length;
}

// Puts the value as std::fixed with the precision and std::setw(width)
// print it; the mode table has n * n of them, too many for a stream.
char* put_fixed(char* at, double value, int precision, int width)
{
    char digits[FIXED_LENGTH];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value,
                                                   std::chars_format::fixed, precision);
    return put_field(at, digits, static_cast<int>(end.ptr - digits), width);
}

// Modes in blocks of five: wavenumbers, species, intensities, then one line
// per coordinate.
void write_mode_blocks(std::string& out, const std::vector<double>& wavenumber,
                       const std::vector<int>& species, const std::vector<double>& intensity,
                       const Matrix& modes)
{
    const int n = static_cast<int>(wavenumber.size());
    // A coordinate line takes 55 characters with five modes beside its
    // number, which is three wide or as wide as it needs.
    const std::size_t number_width = std::max<std::size_t>(3, std::to_string(n).size());
    out.reserve(out.size() + (static_cast<std::size_t>(n) + 5) * (n / 5 + 1) * (55 + number_width));
    // One line of five fields at most.
    char line[16 + 5 * FIXED_LENGTH];
    for (int first = 0; first < n; first += 5) {
        const int last = std::min(first + 5, n);
        char* end = put_field(line, "\nFreq: ", 7, 7);
        for (int j = first; j < last; ++j)
            end = put_fixed(end, wavenumber[j], 3, 10);
        out.append(line, end);
        end = put_field(line, "\nSym: ", 6, 6);
        for (int j = first; j < last; ++j)
            end = put_field(end, symname[species[j]],
                            static_cast<int>(std::strlen(symname[species[j]])), 10);
        out.append(line, end);
        end = put_field(line, "\nInt: ", 6, 6);
        for (int j = first; j < last; ++j)
            end = put_fixed(end, intensity[j], 4, 10);
        end = put_field(end, "\n\n", 2, 2);
        out.append(line, end);
        for (int r = 0; r < n; ++r) {
            char number[16];
            const std::to_chars_result digits = std::to_chars(number, number + sizeof number, r);
            end = put_field(line, number, static_cast<int>(digits.ptr - number), 3);
            end = put_field(end, " :  ", 4, 4);
            for (int j = first; j < last; ++j)
                end = put_fixed(end, modes[r + static_cast<std::size_t>(j) * n], 3, 10);
            *end++ = '\n';
            out.append(line, end);
        }
    }
}

void write_thermo_row(std::ostream& out, const char* label, const ThermoRow& row,
                      int energy_decimals)
{
    out << std::left << std::setw(20) << label << std::right << std::setprecision(energy_decimals)
        << std::setw(15) << row.energy << std::setprecision(4) << std::setw(15) << row.enthalpy
        << std::setw(15) << row.entropy << std::setw(15) << row.free_energy << std::setw(15)
        << row.heat_capacity << std::endl;
}

}  // namespace

void Compute::vibrate(std::string path)
{
    const int natom = atom->get_natom();
    const int n = 3 * natom;
    const std::size_t nn = static_cast<std::size_t>(n) * n;
    double ix = 0.0, iy = 0.0, iz = 0.0;
    std::string group;
    // Making the finder centres the model.
    Ptgrp finder(atom, &ix, &iy, &iz, group);
    std::vector<double> masses(natom), root_mass(natom);
    for (int i = 0; i < natom; ++i) {
        if (atom->get_atomwt(i) <= 0.0)
            atom->set_atomwt(i, SMALLEST_MASS);
        masses[i] = atom->get_atomwt(i);
        root_mass[i] = std::sqrt(masses[i]);
    }

    // The whole Hessian, mass-weighted, in a dense matrix. The sparse rows
    // get room for the full triangle at once and go before the solver needs
    // its own workspace.
    Matrix modes;
    {
        SparseHessian rows;
        rows.h.resize(nn / 2);
        rows.hindex.resize(nn / 2);
        hessian(rows);
        modes = mass_weighted_hessian(rows, masses);
    }
    // Translations and rotations are held apart from the vibrations, which
    // would otherwise mix with them wherever a vibration is as soft as they
    // are, or the structure is not at a minimum; they follow the
    // vibrations, at zero.
    Ptgrp::Coords xyz(natom);
    for (int i = 0; i < natom; ++i)
        xyz[i] = atom->get_coord(i);
    const std::vector<Eigen::VectorXd> motions = rigid_motions(xyz, masses);
    const int rigid = static_cast<int>(motions.size());
    std::vector<double> wavenumber;
    if (!eigen_without_rigid_motions(modes, n, motions, wavenumber)) {
        message_box(MSG_WARNING, tr("Compute Normal Vibrational Modes").toStdString(),
                    tr("The normal modes could not be found: the diagonalisation of the "
                       "Hessian did not converge. Nothing was written.")
                        .toStdString());
        return;
    }

    if (!can_replace(path)) {
        message_box(MSG_INFORMATION, tr("Compute Normal Vibrational Modes").toStdString(),
                    tr("Could not open Vibration output file.").toStdString());
        return;
    }
    std::ostringstream structure;
    write_structure_section(structure, *atom);
    std::string vib = structure.str();

    // Eigenvalues to wavenumbers, and eigenvectors to Cartesian
    // displacements of unit length.
    to_wavenumbers(wavenumber);
    for (int j = 0; j < n; ++j) {
        double* column = modes.data() + static_cast<std::size_t>(j) * n;
        double length = 0.0;
        for (int r = 0; r < n; ++r) {
            column[r] /= root_mass[r / 3];
            length += column[r] * column[r];
        }
        length = std::sqrt(length);
        if (length > 0.0)
            for (int r = 0; r < n; ++r)
                column[r] /= length;
    }

    int shape = 0, symmetry_number = 0;
    bool chiral = false;
    group.clear();
    finder.ptgrp(group, xyz, &shape, &symmetry_number, &chiral);

    xdipole = ydipole = zdipole = 0.0;
    quadrupole = {};
    if (forcefield->field() == Field::MM3)
        bond_moment_charges();
    std::vector<std::array<double, 3>> rows(natom);
    for (int i = 0; i < natom; ++i)
        rows[i] = {xyz[i].x(), xyz[i].y(), xyz[i].z()};
    vibcharge_dipole(rows);

    std::ofstream log(outname(), std::ios::app);
    if (!log) {
        save_text(path, vib, false);
        return;
    }
    log << std::fixed << std::setprecision(4);
    log << std::left << std::setw(20) << "Dipole Moment:  " << std::right << std::setw(13)
        << xdipole << std::setw(13) << ydipole << std::setw(13) << zdipole << std::endl;
    for (int k = 0; k < 3; ++k) {
        log << std::left << std::setw(20) << (k == 0 ? "Quadrapole Mom: " : "                ")
            << std::right;
        for (int a = 0; a < 3; ++a)
            log << std::setw(13) << quadrupole[a][k];
        log << std::endl;
    }

    // Species by the characters under the group's operations, when the
    // operations found make a group of the finder's order; a mode they
    // cannot name keeps the displaced structure's rule below.
    const std::vector<SymmetryOperation> operations =
        symmetry_operations(xyz, masses, SYMMETRY_DISTANCE);
    std::vector<int> species(n, -1);
    if (!operations.empty() &&
        static_cast<int>(operations.size()) == point_group_order(group))
        species = mode_species(xyz, masses, operations, wavenumber, modes, SYMMETRY_DISTANCE);
    std::vector<double> intensity(n, 0.0);
    std::vector<double> charges(natom);
    for (int a = 0; a < natom; ++a)
        charges[a] = atom->get_charge(a);
    for (int j = 0; j < n; ++j) {
        const double* column = modes.data() + static_cast<std::size_t>(j) * n;
        Eigen::Vector3d change = Eigen::Vector3d::Zero();
        for (int a = 0; a < natom; ++a)
            change += charges[a] * Eigen::Vector3d(column + 3 * a);
        intensity[j] = INTENSITY * change.squaredNorm();
        if (species[j] >= 0)
            continue;
        // A mode keeps the same operations whichever way it is taken, but a
        // whole angstrom one way can fold a light molecule into a shape of
        // accidental symmetry (water's symmetric stretch taken inwards is
        // nearly linear), and the sign of an eigenvector is arbitrary: the
        // direction with fewer operations names the species.
        const Displaced forward = displace(finder, xyz, modes, j, 1.0);
        const Displaced backward = displace(finder, xyz, modes, j, -1.0);
        const Displaced& d = backward.order < forward.order ? backward : forward;
        assign_vibsym(group, d.group, &species[j], d.xyz, &finder);
        // One mode is never one of a degenerate set.
        const char first = symname[species[j]][0];
        if ((first == 'E' || first == 'T') && !has_partner(wavenumber, j)) {
            const int single = single_mode_species(xyz, masses, operations, modes, j, SYMMETRY_DISTANCE);
            species[j] = single >= 0 ? single : 0;
        }
    }

    if (freqdata) {
        freqdata->set_nvib(n);
        freqdata->allocate_frequency(n);
        freqdata->allocate_normal_modes(n);
        freqdata->allocate_intensity(n);
        for (int i = 0; i < n; ++i) {
            freqdata->set_frequency(i, wavenumber[i]);
            freqdata->set_intensity(i, intensity[i]);
            for (int r = 0; r < n; ++r)
                freqdata->set_normal_mode(i, r, modes[r + static_cast<std::size_t>(i) * n]);
        }
    }

    write_mode_blocks(vib, wavenumber, species, intensity, modes);
    save_text(path, vib, false);

    // The translations and rotations come last: five for a linear
    // molecule, six otherwise.
    const int counted = n - rigid;
    log << RULE << " " << std::endl << "Normal Mode Vibrational Analysis" << std::endl << std::endl;
    if (shape >= 1 && shape <= 6)
        log << shape_names[shape] << std::endl;
    log << "Symmetry Point Group: " << group << std::endl;
    log << "Symmetry Number: " << symmetry_number << std::endl;
    log << "Chirality: " << (chiral ? "Yes" : "No") << std::endl;
    log << RULE << std::endl << std::endl;
    log << "Fundmental Normal Vibrational Frequencies" << std::endl;
    for (int i = 0; i < counted; ++i)
        log << std::left << std::setw(5) << i << std::right << std::setprecision(3)
            << std::setw(8) << wavenumber[i] << "  " << std::left << std::setw(6)
            << symname[species[i]] << std::right << std::setw(8) << intensity[i] << std::endl;
    const long imaginary =
        std::count_if(wavenumber.begin(), wavenumber.begin() + std::max(counted, 0),
                      [](double w) { return w < 0.0; });
    if (imaginary > 0)
        log << "Imaginary Frequencies: " << imaginary
            << (imaginary == 1 ? " (listed with a negative wavenumber)"
                               : " (listed with negative wavenumbers)")
            << ": the structure is not a minimum but a saddle point or not yet minimised; "
            << (imaginary == 1 ? "the mode is" : "the modes are")
            << " left out of the zero-point energy and the thermochemistry." << std::endl;

    double mass = 0.0;
    for (int i = 0; i < natom; ++i)
        mass += atom->get_atomwt(i);
    const std::vector<double> fundamentals(wavenumber.begin(),
                                           wavenumber.begin() + std::max(counted, 0));
    const Thermochemistry th = thermochemistry(mass, ix, iy, iz, shape, symmetry_number, chiral,
                                               fundamentals, derivs->get_total_energy(),
                                               TEMPERATURE);
    // The three lines below keep the precision of the lines before them:
    // three decimals after the frequencies, four when there are none.
    log << std::endl << "Moments of Inertia" << std::endl;
    log << " IX = " << ix << "   IY = " << iy << "  IZ = " << iz << std::endl << std::endl;
    log << "Temperature: " << TEMPERATURE << " K " << std::endl << std::endl;
    log << "Zero Point Energy: " << th.zero_point << " kcal/mol " << std::endl << std::endl;
    log << std::string(28, ' ') << "Energy" << std::string(8, ' ') << "Enthalpy"
        << std::string(8, ' ') << "Entropy" << std::string(7, ' ') << "Free Energy"
        << std::string(7, ' ') << "Heat Capacity" << std::endl;
    log << std::string(29, ' ') << "kcal/mol" << std::string(6, ' ') << "kcal/mol"
        << std::string(8, ' ') << "eu" << std::string(12, ' ') << "kcal/mol"
        << std::string(10, ' ') << "cal/mol/deg" << std::endl;
    write_thermo_row(log, "Translational: ", th.translational, 5);
    write_thermo_row(log, "Rotational:    ", th.rotational, 4);
    write_thermo_row(log, "Vibrational:   ", th.vibrational, 4);
    write_thermo_row(log, "Mixing:        ", th.mixing, 4);
    write_thermo_row(log, "Total:         ", th.total, 4);
}

// MM3 gives the intensities charges from its bond moments: a C-H bond of an
// sp3 carbon (type 1, numbered first) to hydrogen (type 5 or 36) counts -0.7 D.
void Compute::bond_moment_charges()
{
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->set_charge(i, 0.0);
    const int nbond = bonds->get_nbnd();
    for (int k = 0; k < nbond; ++k) {
        const PAIR ab = bonds->get_i12(k);
        const int tb = atom->get_type(ab.b);
        if (atom->get_type(ab.a) == 1 && (tb == 5 || tb == 36))
            bonds->set_bmom(k, -0.7);
    }
    for (int k = 0; k < nbond; ++k) {
        const double moment = bonds->get_bmom(k);
        if (moment == 0.0 || bonds->get_bl(k) == 0.0)
            continue;
        const PAIR ab = bonds->get_i12(k);
        const double q = 0.5 * 0.42 * moment / bonds->get_bl(k);
        const double sign = atom->get_type(ab.a) < atom->get_type(ab.b) ? 1.0 : -1.0;
        atom->set_charge(ab.a, atom->get_charge(ab.a) + sign * q);
        atom->set_charge(ab.b, atom->get_charge(ab.b) - sign * q);
    }
}
