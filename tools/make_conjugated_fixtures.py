#!/usr/bin/python3
"""Writes the conjugated molecules of tests/data/compute/conjugated/: N-methylbenzaldimine,
acetone oxime, acetaldehyde hydrazone and N-methyl-2-propen-1-imine (a 1-azadiene), the
last also with its atoms in the reverse order; 2-vinylfuran; ethyl vinyl ether and
1-propen-1-ol, whose C=C-O is a pi system too short for the pi calculation;
nitrosobenzene; the conjugated carbonyls benzaldehyde, acrolein and methyl acrylate, the
last also as the same conformer with its atoms in the reverse order; isoxazole and
isothiazole; and pyrazole. Each is embedded by RDKit (Debian's
python3-rdkit) with a fixed seed and MMFF94-optimised, heavy atoms in the order of the
SMILES, then the hydrogens. 2-Amino-3,5-diiodobenzoic acid is written as embedded, its
amino group twisted out of conjugation with the ring.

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
    "benzaldehyde": "O=Cc1ccccc1",
    "acrolein": "C=CC=O",
    "methyl_acrylate": "C=CC(=O)OC",
    "isoxazole": "c1cnoc1",
    "isothiazole": "c1cnsc1",
    "pyrazole": "c1cn[nH]c1",
}
# Written as embedded with the seed given, not optimised.
AS_EMBEDDED = {
    "diiodoanthranilic_acid": ("Nc1c(I)cc(I)cc1C(=O)O", 1),
}


def write(name, smiles, seed, optimise):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=seed)
    if optimise:
        AllChem.MMFFOptimizeMolecule(mol)
    mol.SetProp("_Name", name)
    Chem.MolToMolFile(mol, os.path.join(OUT, name + ".sdf"))
    return mol


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, smiles in MOLECULES.items():
        mol = write(name, smiles, 42, True)
        if name == "methyl_acrylate":
            reversed_order = list(range(mol.GetNumAtoms()))[::-1]
            turned = Chem.RenumberAtoms(mol, reversed_order)
            turned.SetProp("_Name", name + "_reversed")
            Chem.MolToMolFile(turned, os.path.join(OUT, name + "_reversed.sdf"))
    for name, (smiles, seed) in AS_EMBEDDED.items():
        write(name, smiles, seed, False)


if __name__ == "__main__":
    main()
