#!/usr/bin/python3
"""Writes tests/data/compute/field_elements.sdf from the project root: small
molecules of boron, silicon, germanium, tin, aluminium, arsenic, selenium
and tellurium, which some force fields have no type or parameters for, and
an ethanol for contrast. RDKit (Debian's python3-rdkit) embeds each from a
fixed seed and relaxes it with UFF; one SD record each, titled by name, and
the same file on every run."""

import sys
from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/field_elements.sdf"
SMILES = {
    "boron trifluoride": "FB(F)F", "borane": "[BH3]", "trimethylborane": "CB(C)C",
    "tetramethylsilane": "C[Si](C)(C)C", "tetramethylgermane": "C[Ge](C)(C)C",
    "tetramethyltin": "C[Sn](C)(C)C", "trimethylaluminium": "C[Al](C)C",
    "trimethylarsine": "C[As](C)C", "dimethyl selenide": "C[Se]C",
    "dimethyl telluride": "C[Te]C", "ethanol": "CCO",
}


def embedded(name, smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    if AllChem.EmbedMolecule(mol, randomSeed=7) != 0:
        sys.exit("cannot embed " + name)
    AllChem.UFFOptimizeMolecule(mol, maxIters=2000)
    mol.SetProp("_Name", name)
    return mol


if __name__ == "__main__":
    writer = Chem.SDWriter(OUT)
    for name, smiles in SMILES.items():
        writer.write(embedded(name, smiles))
    writer.close()
