#!/usr/bin/python3
"""Writes the molecules of the tests that a structure's chemistry does not depend on the
field in use. Each is embedded by RDKit (Debian's python3-rdkit) with a fixed seed and
MMFF94-optimised, and written Kekule.

- tests/data/app/hydrogens/: benzene, phenol, acetanilide and paracetamol as SD files with
  every hydrogen (NAME.sdf) and as the same heavy atoms alone, at the same coordinates
  and in the same order (NAME_heavy.sdf), for the test that adding hydrogens under any
  field gives the structure read with them (paracetamol's hydroxyl hydrogen turned to
  the rotamer that the program's hydrogen adder gives, so that both minimise into the
  same conformer);
- tests/data/compute/native_fields/: molecules whose types differ most between the
  fields (a nitro group, a pyridine nitrogen, charged atoms, sulfur and phosphorus
  centres), for the test that a native file written under one field reads the same
  under every other.

Run from the project root:
  tools/make_field_independence_fixtures.py"""

import os

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms

OUT = "tests/data/app/hydrogens"
NATIVE_OUT = "tests/data/compute/native_fields"
NATIVE = {
    "chloronitropyridine": "Clc1ccc([N+](=O)[O-])cn1",
    "acetate": "CC(=O)[O-]",
    "methylammonium": "C[NH3+]",
    "pyridinium": "c1cc[nH+]cc1",
    "benzamide": "NC(=O)c1ccccc1",
    "dimethyl_sulfoxide": "CS(C)=O",
    "trimethyl_phosphate": "COP(=O)(OC)OC",
    "thiophene_carbonitrile": "N#Cc1cccs1",
    "imidazole": "c1c[nH]cn1",
    "methyl_vinyl_ether": "C=COC",
}
# Molecules whose hydroxyl hydrogen is turned to the other of its two planar
# rotamers after embedding, the one the program's hydrogen adder gives, so that
# both structures minimise into the same conformer.
TURNED_HYDROXYL = {"paracetamol"}
MOLECULES = {
    "benzene": "c1ccccc1",
    "phenol": "Oc1ccccc1",
    "acetanilide": "CC(=O)Nc1ccccc1",
    "paracetamol": "CC(=O)Nc1ccc(O)cc1",
}


def embedded(smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=42)
    AllChem.MMFFOptimizeMolecule(mol, maxIters=2000)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    return mol


def turn_hydroxyl(mol):
    match = mol.GetSubstructMatch(Chem.MolFromSmarts("[#6]~[#6]-[OX2]-[#1]"))
    conf = mol.GetConformer()
    rdMolTransforms.SetDihedralDeg(conf, *match, rdMolTransforms.GetDihedralDeg(conf, *match) + 180.0)
    AllChem.MMFFOptimizeMolecule(mol, maxIters=2000)


def main():
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(NATIVE_OUT, exist_ok=True)
    for name, smiles in NATIVE.items():
        mol = embedded(smiles)
        mol.SetProp("_Name", name)
        Chem.MolToMolFile(mol, os.path.join(NATIVE_OUT, name + ".sdf"), kekulize=True)
    for name, smiles in MOLECULES.items():
        mol = embedded(smiles)
        if name in TURNED_HYDROXYL:
            turn_hydroxyl(mol)
        mol.SetProp("_Name", name)
        Chem.MolToMolFile(mol, os.path.join(OUT, name + ".sdf"), kekulize=True)
        heavy = Chem.RemoveHs(mol)
        Chem.Kekulize(heavy, clearAromaticFlags=True)
        heavy.SetProp("_Name", name)
        Chem.MolToMolFile(heavy, os.path.join(OUT, name + "_heavy.sdf"), kekulize=True)


if __name__ == "__main__":
    main()
