#!/usr/bin/python3
"""Writes tests/data/model/tetrapeptide.sdf: Ala-Gly-Ser-Ala with a free amine
and a free acid, hydrogens included, embedded by RDKit (Debian's
python3-rdkit) with a fixed seed and relaxed with MMFF94, for the tests of
the protein backbone and the ribbon strands.

Run from the project root:
  tools/make_tetrapeptide.py"""

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/model/tetrapeptide.sdf"


def main():
    mol = Chem.AddHs(Chem.MolFromSmiles("N[C@@H](C)C(=O)NCC(=O)N[C@@H](CO)C(=O)N[C@@H](C)C(=O)O"))
    AllChem.EmbedMolecule(mol, randomSeed=11)
    AllChem.MMFFOptimizeMolecule(mol)
    mol.SetProp("_Name", "Ala-Gly-Ser-Ala")
    writer = Chem.SDWriter(OUT)
    writer.write(mol)
    writer.close()


if __name__ == "__main__":
    main()
