#ifndef QUARVEX_MMFF_BOND_RULE_H
#define QUARVEX_MMFF_BOND_RULE_H

// MMFF94's own rule for a bond without a published row: the natural length
// from covalent radii with an electronegativity correction (modified
// Schomaker-Stevenson), the force constant from the length by Badger's rule,
// scaled from a reference bond of the element pair where the table has one,
// else by the Herschbach-Laurie form.

class Bond_k;

// Natural length r0 (Angstrom) and force constant kb (md/Angstrom) of a bond
// between elements z1 and z2; false when either element has no radius.
bool mmff_bond_rule(int z1, int z2, const Bond_k& table, double* r0, double* kb);

#endif
