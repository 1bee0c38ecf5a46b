#!/usr/bin/python3
"""Writes tests/data/io/gaussian_mols.sdf: the molecules of the Gaussian input
round trips, built by RDKit (Debian's python3-rdkit) with explicit hydrogens
and 3D coordinates from a fixed embedding seed, one SD record each, titled by
name: water, ethanol, benzene, propyne and an octapeptide amide of 150 atoms.

Run from the project root: tools/make_gaussian_fixtures.py
The output does not change between runs."""

import sys

from rdkit import Chem
from rdkit.Chem import AllChem

MOLECULES = [
    ("water", "O"),
    ("ethanol", "CCO"),
    ("benzene", "c1ccccc1"),
    ("propyne", "CC#C"),
    ("peptide", "CC(C)C[C@H](NC(=O)[C@H](Cc1ccccc1)NC(=O)[C@H](CCCCN)NC(=O)"
                "[C@H](Cc1c[nH]c2ccccc12)NC(=O)CN)C(=O)N[C@@H](Cc1ccc(O)cc1)"
                "C(=O)N[C@@H](C(C)C)C(=O)N[C@@H](CO)C(=O)NCC(=O)N"),
]


def main():
    writer = Chem.SDWriter("tests/data/io/gaussian_mols.sdf")
    for name, smiles in MOLECULES:
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        params = AllChem.ETKDGv3()
        params.randomSeed = 7
        if AllChem.EmbedMolecule(mol, params) != 0:
            sys.exit("cannot embed " + name)
        AllChem.MMFFOptimizeMolecule(mol)
        Chem.Kekulize(mol, clearAromaticFlags=True)
        mol.SetProp("_Name", name)
        writer.write(mol)
        print(name, mol.GetNumAtoms())
    writer.close()


if __name__ == "__main__":
    main()
