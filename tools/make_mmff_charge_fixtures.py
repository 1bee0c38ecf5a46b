#!/usr/bin/python3
"""Writes the MMFF94 partial-charge fixtures of tests/data/energy from RDKit's
MMFF94 implementation (Debian's python3-rdkit):

  mmff_charge_mols.sdf   molecules built by RDKit, 3D, hydrogens explicit, Kekule
  mmff_charges.tsv       per atom of mmff_charge_mols.sdf: molecule, atom (from 1),
                         MMFF94 type and partial charge

The molecules show the formal-charge groups (carboxylate, sulfonate,
phosphate, nitro, amidinium, imidazolium, tetrazolide, ammonium; sulfonyl
groups drawn with charge-separated bonds as well; amidinium units sharing a
nitrogen; terminal sulfurs on sulfur, neutral and anionic), the
sharing of negative formal charges with neighbours, bond increments of
both signs and the increments of delocalised single bonds. Each molecule
follows once more with its atoms in reverse order ("<name> reversed"), so
that the charges are seen not to depend on the numbering.

Run from the project root:  tools/make_mmff_charge_fixtures.py
The output does not change between runs (fixed embedding seeds)."""

import os
import sys

from rdkit import Chem
from rdkit.Chem import AllChem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_interop_fixtures import build  # noqa: E402

OUT = "tests/data/energy/"

MOLECULES = [
    ("ethanol", "CCO"),
    ("acetate", "CC(=O)[O-]"),
    ("methanesulfonate", "CS(=O)(=O)[O-]"),
    ("dimethyl sulfone", "CS(C)(=O)=O"),
    ("methyl phosphate", "COP(=O)([O-])[O-]"),
    ("nitromethane", "C[N+](=O)[O-]"),
    ("acetamidinium", "CC(N)=[NH2+]"),
    ("imidazolium", "C1=C[NH+]=C[NH]1"),
    ("tetrazolide", "C1=NN=N[N-]1"),
    ("methylammonium", "C[NH3+]"),
    ("butadiene", "C=CC=C"),
    ("biphenyl", "c1ccc(cc1)-c1ccccc1"),
    ("acetophenone", "CC(=O)c1ccccc1"),
    ("pyridine N-oxide", "[O-][n+]1ccccc1"),
    ("sulfonamide drawn charge-separated", "C[S+2]([O-])([O-])NC"),
    ("aryl sulfone drawn charge-separated", "C[S+2]([O-])([O-])c1ccccc1"),
    ("sulfonate drawn charge-separated", "C[S+2]([O-])([O-])[O-]"),
    ("acyl sulfoximine drawn charge-separated", "C[S+2]([O-])(C)[N-]C(=O)OC"),
    ("bis-amidinium sharing a nitrogen", "CC1[NH+]=CN(C)C1=[NH2+]"),
    ("thiosulfonic O-ester: terminal S and O on sulfur", "COS(C)(=O)=S"),
    ("dithio sulfone: two terminal S on sulfur", "CS(C)(=S)=S"),
    ("thiosulfinate anion", "CS(=O)[S-]"),
    ("fused imidazolium", "C[n+]1ccn2ccsc12"),
]


def main():
    writer = Chem.SDWriter(OUT + "mmff_charge_mols.sdf")
    writer.SetKekulize(True)
    rows = []
    mols = []
    for name, smiles in MOLECULES:
        mol = build(name, smiles)
        order = list(range(mol.GetNumAtoms()))[::-1]
        back = Chem.RenumberAtoms(mol, order)
        back.SetProp("_Name", name + " reversed")
        mols += [mol, back]
    for mol in mols:
        name = mol.GetProp("_Name")
        props = AllChem.MMFFGetMoleculeProperties(mol)
        for a in mol.GetAtoms():
            i = a.GetIdx()
            rows.append("%s\t%d\t%d\t%.4f" % (name, i + 1, props.GetMMFFAtomType(i),
                                              props.GetMMFFPartialCharge(i)))
        writer.write(mol)
    writer.close()
    with open(OUT + "mmff_charges.tsv", "w") as f:
        f.write("# molecule\tatom\tMMFF94 type\tcharge (RDKit MMFF94)\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
