#!/usr/bin/python3
"""Writes the conjugated molecules of tests/data/compute/conjugated/: N-methylbenzaldimine,
acetone oxime, acetaldehyde hydrazone and N-methyl-2-propen-1-imine (a 1-azadiene), the
last also with its atoms in the reverse order; 2-vinylfuran; ethyl vinyl ether and
1-propen-1-ol, whose C=C-O is a pi system too short for the pi calculation; and
nitrosobenzene. Each is embedded by RDKit (Debian's
python3-rdkit) with a fixed seed and MMFF94-optimised, heavy atoms in the order of the
SMILES, then the hydrogens.

Run from the project root:
  tools/make_conjugated_fixtures.py"""

import os

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/conjugated"
MOLECULES = {
    "benzaldimine": "C(=NC)c1ccccc1",
    "acetone_oxime": "CC(C)=NO",
    "acetaldehyde_hydrazone": "CC=NN",
    "azadiene": "C=CC=NC",
    "azadiene_reversed": "CN=CC=C",
    "vinylfuran": "C=Cc1ccco1",
    "ethyl_vinyl_ether": "C=COCC",
    "propenol": "CC=CO",
    "nitrosobenzene": "O=Nc1ccccc1",
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, smiles in MOLECULES.items():
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        AllChem.EmbedMolecule(mol, randomSeed=42)
        AllChem.MMFFOptimizeMolecule(mol)
        mol.SetProp("_Name", name)
        Chem.MolToMolFile(mol, os.path.join(OUT, name + ".sdf"))


if __name__ == "__main__":
    main()
