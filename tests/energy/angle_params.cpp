/*
 * Builds the MM3 parameter text for the angle tests by joining fixed rows with the atom rows that
 * atom_record writes.
 */
#include "tests/energy/angle_params.h"

#include "tests/energy/term_kit.h"

std::string mm3_angle_params()
{
    // Angles 2-1-2 and 5-2-5 have no row here, so a test molecule that contains one finds no
    // parameters of its own for it. The bond and angle rows refer to the types 1, 2, 5 and 7 of
    // the atom records, and must change along with them.
    return "forcefield MM3-1996\n"
           "bondunit 71.94\n"
           "angleunit 0.021914\n"
           "angle-cubic -0.014\n"
           "angle-quartic 0.000056\n"
           "angle-pentic -0.0000007\n"
           "angle-sextic 0.000000022\n"
           "ang-angunit -0.021914\n" +
           atom_record(1, "C", 6, 12.0, 4, 4, 1) + atom_record(2, "C", 6, 12.0, 3, 4, 2) +
           atom_record(5, "H", 1, 1.008, 1, 1, 5) + atom_record(7, "O", 8, 16.0, 1, 2, 7) +
           "bond 1 1 4.49 1.525\n"
           "bond 1 2 4.8 1.509\n"
           "bond 1 5 4.74 1.112\n"
           "bond 2 5 4.7 1.101\n"
           "bond 2 7 10.1 1.208\n"
           "angle 1 1 1 0.67 109.5\n"
           "angle 1 1 5 0.59 109.8 109.31 110.7\n"
           "angle 5 1 5 0.55 107.6 107.8\n"
           "angle 1 2 1 0.45 116.0\n"
           "angle 1 2 7 0.46 122.5\n"
           "angle 1 2 5 0.36 115.3\n"
           "angle 5 2 7 0.5 118.5\n"
           "angle 2 1 5 0.59 109.3\n"
           "angle 1 1 2 0.45 109.5\n"
           "angang 1 0.1 0.2 0.3\n"
           "angang 2 0.0 -0.05 0.4\n";
}
