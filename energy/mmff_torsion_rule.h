#ifndef QUARVEX_MMFF_TORSION_RULE_H
#define QUARVEX_MMFF_TORSION_RULE_H

// MMFF94's own rule for a torsion without a published row: the barriers
// follow from the two centre atoms alone (their hybridisation, group and pi
// character) and the kind of bond between them, so every torsion about one
// bond gets the same barriers.

#include "forcefield/atom_k.h"

// The centre bond as MMFF94 sees it.
enum class CentreBond { SINGLE, DOUBLE, AROMATIC, TRIPLE };

// One centre atom: the published properties of its type and its element.
struct TorsionCentre {
    const Atom_k::MmffProps* props;
    int z;
};

// True when the type counts as aromatic for the rule.
bool is_mmff_aromatic_type(int type);

// V1, V2 and V3 (kcal/mol) of a torsion about the bond j-k.
void mmff_torsion_rule(const TorsionCentre& j, const TorsionCentre& k, CentreBond bond,
                       double v[3]);

#endif
