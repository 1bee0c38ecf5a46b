#!/usr/bin/python3
"""Writes the ions of tests/data/compute/ions/: molecules whose SD file states the charge of
one atom (N-, O-, C- and C+), and the amide anion numbered backwards, embedded by RDKit (Debian's python3-rdkit) with a fixed seed
and MMFF94-optimised, so the files do not change between runs.

Run from the project root:
  tools/make_ion_fixtures.py"""

import os

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/ions"

IONS = {
    "nma_anion": "CC(=O)[N-]C",
    "dimethylamide": "C[N-]C",
    "anilide": "[NH-]c1ccccc1",
    "methoxide": "C[O-]",
    "phenoxide": "[O-]c1ccccc1",
    "ethyl_anion": "C[CH2-]",
    "isopropyl_cation": "C[CH+]C",
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, smiles in IONS.items():
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        AllChem.EmbedMolecule(mol, randomSeed=7)
        AllChem.MMFFOptimizeMolecule(mol)
        mol.SetProp("_Name", name.replace("_", " "))
        with open(os.path.join(OUT, name + ".sdf"), "w") as f:
            f.write(Chem.MolToMolBlock(mol) + "$$$$\n")
        if name == "nma_anion":
            backwards = Chem.RenumberAtoms(mol, list(range(mol.GetNumAtoms()))[::-1])
            with open(os.path.join(OUT, name + "_backwards.sdf"), "w") as f:
                f.write(Chem.MolToMolBlock(backwards) + "$$$$\n")


if __name__ == "__main__":
    main()
