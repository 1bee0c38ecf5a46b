#ifndef QUARVEX_ZMATRIX_H
#define QUARVEX_ZMATRIX_H

// Cartesian coordinates from a Z-matrix: each atom placed by its bond length,
// bond angle and dihedral angle (degrees) against earlier atoms, which the
// partner lists name by 1-based atom numbers. Atom 1 lies at the origin, atom
// 2 on the positive x axis, atom 3 in the xy-plane.
//
// Partner numbers come from files, so both conversions check them first: the
// bond partner of atom 3, and all three partners from atom 4 on, must be
// distinct earlier atoms, and the lengths and angles a row is placed by must
// be finite. The result is 0 when every row is sound, otherwise the number of
// the first bad row (atom), and then every atom is left at the origin.

#include <vector>

// Places atoms 1 .. n into x, y and z, resized to n; n below 1 does nothing.
// A row missing from a list shorter than n is bad, and then x, y and z are
// sized to the rows the lists hold.
int z2xyz_2(int n, std::vector<double> bond, std::vector<double> angle,
            std::vector<double> dihedral, std::vector<int> bond_partner,
            std::vector<int> angle_partner, std::vector<int> dihedral_partner,
            std::vector<double>& x, std::vector<double>& y, std::vector<double>& z);

// The same over the rows of a read Z-matrix, each holding value[3] (bond,
// angle, dihedral) and ref[3] (their 1-based partners).
template <class Row>
int z2xyz_rows(const std::vector<Row>& rows, std::vector<double>& x, std::vector<double>& y,
               std::vector<double>& z)
{
    const int n = static_cast<int>(rows.size());
    std::vector<double> bond(n), angle(n), dihedral(n);
    std::vector<int> na(n), nb(n), nc(n);
    for (int r = 0; r < n; ++r) {
        bond[r] = rows[r].value[0];
        angle[r] = rows[r].value[1];
        dihedral[r] = rows[r].value[2];
        na[r] = rows[r].ref[0];
        nb[r] = rows[r].ref[1];
        nc[r] = rows[r].ref[2];
    }
    return z2xyz_2(n, bond, angle, dihedral, na, nb, nc, x, y, z);
}

// The same on arrays sized for at least n atoms and at least two: atoms 1 and
// 2 are always written.
int z2xyz(int n, const double* bond, const double* angle, const double* dihedral,
          const int* bond_partner, const int* angle_partner, const int* dihedral_partner,
          double* x, double* y, double* z);

// Tells the user which row of a Z-matrix could not be converted.
void zmatrix_error_message(int row);

#endif
