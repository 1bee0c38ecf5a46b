#!/usr/bin/python3
"""Writes tests/data/io/smiles_ez_centres.smi: skeletons with a centre
whose two branches the bond graph cannot tell apart and which differ only
when one branch's double bond is E and the other's Z, in every sense of the
centre ("@", "@@") and of the double bonds. Where the double bonds differ
the centre is a stereocentre of its own (R or S beside one E and one Z), and
the "@" and "@@" lines are two molecules; where they agree it is none. One
line per molecule (RDKit, Debian's python3-rdkit, dropping repeats): the
SMILES, a blank and its CIP labels (RDKit's new labeler).

Run from the project root: tools/make_ez_centre_fixture.py"""

import itertools

from rdkit import Chem
from rdkit.Chem import rdCIPLabeler

OUT = "tests/data/io/smiles_ez_centres.smi"

# {0} and {2}: the marks that set the double bonds; {1}: the centre's.
SKELETONS = [
    "C/C=C{0}C[C{1}H](C/C=C{2}C)O",
    "C/C=C{0}C[C{1}H](C/C=C{2}C)N",
    "C/C=C{0}C[C{1}](C)(C/C=C{2}C)O",
    "Cl/C=C{0}[C{1}H](Br)/C=C{2}Cl",
    "CC/C=C{0}C[C{1}H](C/C=C{2}CC)C(=O)O",
    "C/C=C/C=C{0}C[C{1}H](O)C/C=C{2}C=C/C",
]


def labels(mol):
    rdCIPLabeler.AssignCIPLabels(mol)
    found = [a.GetProp("_CIPCode") for a in mol.GetAtoms() if a.HasProp("_CIPCode")]
    found += [b.GetProp("_CIPCode") for b in mol.GetBonds() if b.HasProp("_CIPCode")]
    return "".join(sorted(found))


def main():
    lines = []
    seen = set()
    for skeleton in SKELETONS:
        for marks in itertools.product("/\\", ["@", "@@"], "/\\"):
            smiles = skeleton.format(*marks)
            mol = Chem.MolFromSmiles(smiles)
            canonical = Chem.MolToSmiles(mol)
            if canonical in seen:
                continue
            seen.add(canonical)
            lines.append("%s %s" % (smiles, labels(mol)))
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
