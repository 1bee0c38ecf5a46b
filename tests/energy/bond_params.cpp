/*
 * Builds three parameter texts for bond tests, one for each force field named on its first line.
 * Each function joins its pieces into one string in the same order: the field name, the constants
 * common to all bonds, the atom records, then the rows that refer to those atoms by number.
 */
#include "tests/energy/bond_params.h"

#include "tests/energy/term_kit.h"

// The 1-1 pair shows the scheme: 1.523 in the general row, and 1.503, 1.504 and 1.505 in bond3,
// bond4 and bond5. A new row needs numbers that no other row uses, or a result would no longer
// show its source.
std::string mmx_bond_params()
{
    return "forcefield MMX\n"
           "bondunit 71.94\n" +
           atom_record(1, "C", 6, 12.0, 4, 4, 1) + atom_record(2, "C", 6, 12.0, 3, 4, 2) +
           atom_record(3, "C", 6, 12.0, 3, 4, 3) + atom_record(5, "H", 1, 1.008, 1, 1, 5) +
           atom_record(22, "C", 6, 12.0, 4, 4, 9) + atom_record(40, "C", 6, 12.0, 3, 4, 40) +
           atom_record(60, "Se", 34, 78.96, 2, 2, 60) +
           "bond      1    1     4.400   1.523\n"
           "bond      1    2     4.800   1.497\n"
           "bond      1    5     4.600   1.113\n"
           "bond      2    2     9.600   1.337\n"
           "bond      3   40     7.700   1.477\n"
           "bond      1   40     1.100   1.111\n"
           "bond      9    9     8.080   1.508\n"
           "bond      1  300     2.220   1.900\n"
           "bond3     1    1     3.030   1.503\n"
           "bond4     1    1     4.040   1.504\n"
           "bond5     1    1     5.050   1.505\n"
           "bonddel   2    2     6.060   1.466\n"
           "pibond    2    2     9.010   1.301  0.0  0.0  0.0\n";
}

std::string mm3_bond_params()
{
    return "forcefield MM3-1996\n"
           "bondunit 71.94\n"
           "bond-cubic -2.55\n"
           "bond-quartic 3.793125\n" +
           atom_record(1, "C", 6, 12.0, 4, 4, 1) + atom_record(5, "H", 1, 1.008, 1, 1, 5) +
           atom_record(6, "O", 8, 16.0, 2, 2, 6) + atom_record(11, "F", 9, 19.0, 1, 1, 11) +
           "bond      1    5     4.740   1.112\n"
           "bond      1    6     5.700   1.413\n"
           "bond      1   11     5.100   1.380\n"
           "electroi  1  1005    6   -0.004\n"
           "electroi  2  1005   11   -0.006\n"
           "electroj  3  1006    1    0.010\n";
}

// Only the C-H pair has a bond row, so a bond to nitrogen or iron finds none here.
std::string mmff_bond_params()
{
    return "forcefield MMFF94\n"
           "bondunit 71.96625\n"
           "bond-cubic -2.0\n"
           "bond-quartic 2.3333333333333335\n" +
           atom_record(1, "C", 6, 12.0, 4, 4, 1) + atom_record(5, "H", 1, 1.008, 1, 1, 5) +
           atom_record(8, "N", 7, 14.0, 3, 3, 8) + atom_record(87, "Fe", 26, 55.8, 6, 2, 87) +
           "bond      1    5     4.766   1.093\n";
}
