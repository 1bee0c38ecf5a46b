#!/usr/bin/python3
"""Writes the interoperability fixtures of tests/data/io from molecules built
by RDKit (Debian's python3-rdkit) and converted by Open Babel (openbabel):

  rdkit_mols.sdf       RDKit's SD file of the molecules, 3D, hydrogens explicit
  obabel_mols.sdf      the same molecules as Open Babel writes them
  obabel_mols.mol2     the same molecules as Open Babel writes Mol2
  interop_mols.tsv     per molecule: name, elements, formal charges, bonds
                       (1-based atoms and RDKit's Kekule orders), InChI
                       (computed by Open Babel: Debian's RDKit has no InChI)

Run from the project root: tools/make_interop_fixtures.py
The output does not change between runs (fixed embedding seeds)."""

import subprocess
import sys

from rdkit import Chem
from rdkit.Chem import AllChem

MOLECULES = [
    ("ethanol", "CCO"),
    ("benzene", "c1ccccc1"),
    ("pyridine", "c1ccncc1"),
    ("pyrrole", "c1cc[nH]c1"),
    ("naphthalene", "c1ccc2ccccc2c1"),
    ("indole", "c1ccc2[nH]ccc2c1"),
    ("acetonitrile", "CC#N"),
    ("acetic_acid", "CC(=O)O"),
    ("methylammonium", "C[NH3+]"),
    ("acetate", "CC(=O)[O-]"),
    ("methoxide", "C[O-]"),
    ("tetramethylammonium", "C[N+](C)(C)C"),
    ("nitromethane", "C[N+](=O)[O-]"),
]

OUT = "tests/data/io/"


def inchi(mol):
    """The InChI of a molecule. Debian's RDKit is built without InChI, so
    Open Babel computes it from RDKit's molfile."""
    result = subprocess.run(["obabel", "-imol", "-oinchi"], input=Chem.MolToMolBlock(mol),
                            capture_output=True, text=True, check=True)
    return result.stdout.split()[0]


def build(name, smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=42)
    AllChem.MMFFOptimizeMolecule(mol)
    mol.SetProp("_Name", name)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    return mol


def main():
    mols = [build(n, s) for n, s in MOLECULES]
    writer = Chem.SDWriter(OUT + "rdkit_mols.sdf")
    writer.SetKekulize(True)
    for m in mols:
        writer.write(m)
    writer.close()
    for fmt in ("sdf", "mol2"):
        subprocess.run(["obabel", "-isdf", OUT + "rdkit_mols.sdf", "-o" + fmt,
                        "-O", OUT + "obabel_mols." + fmt], check=True,
                       stderr=subprocess.DEVNULL)
    with open(OUT + "interop_mols.tsv", "w") as out:
        for (name, _), m in zip(MOLECULES, mols):
            elements = " ".join(a.GetSymbol() for a in m.GetAtoms())
            charges = " ".join(str(a.GetFormalCharge()) for a in m.GetAtoms())
            bonds = " ".join("%d-%d-%d" % (b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1,
                                           int(b.GetBondTypeAsDouble())) for b in m.GetBonds())
            out.write("\t".join([name, elements, charges, bonds, inchi(m)]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
