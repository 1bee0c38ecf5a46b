#ifndef QUARVEX_TEST_BOND_PARAMS_H
#define QUARVEX_TEST_BOND_PARAMS_H

// Small parameter texts for the bond tests. Every row set holds values of
// its own, so the constants a bond receives tell which rows it came from.

#include <string>

// MMX with types 1, 2, 3 (carbons), 5 (H), 22 (carbon of class 9), 40
// (aromatic carbon), 60 (Se), and rows of every bond row set.
std::string mmx_bond_params();
// MM3 with C (1), H (5), O (6) and F (11), the C-H row and electronegativity
// corrections of C-H by O and F substituents.
std::string mm3_bond_params();
// MMFF94 with C (1), N (8), H (5) and one iron type (87).
std::string mmff_bond_params();

#endif
