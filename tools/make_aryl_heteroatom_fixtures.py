#!/usr/bin/python3
"""Writes the molecules of tests/data/compute/aryl_heteroatoms/: phenol (also with its
atoms in the reverse order, and as embedded with its O-H turned across the ring's plane,
not optimised), paracetamol, vinyl alcohol, furan, thioanisole, methyl
vinyl sulfide (also as embedded in its syn form, not optimised), and methyl
acrylate and isoxazole, whose conjugated C-O and N-O bonds have no pi-bond rows under MMX,
and the aryl and vinyl esters phenyl acetate (also with its atoms in the reverse order),
vinyl acetate and phenyl carbamate.
Each is embedded by RDKit (Debian's python3-rdkit) with a fixed seed and MMFF94-optimised,
heavy atoms in the order of the SMILES, then the hydrogens.

Run from the project root:
  tools/make_aryl_heteroatom_fixtures.py"""

import os

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms

OUT = "tests/data/compute/aryl_heteroatoms"
MOLECULES = {
    "phenol": "Oc1ccccc1",
    "phenol_reversed": "c1ccccc1O",
    "paracetamol": "CC(=O)Nc1ccc(O)cc1",
    "vinyl_alcohol": "C=CO",
    "furan": "c1ccoc1",
    "thioanisole": "CSc1ccccc1",
    "methyl_vinyl_sulfide": "C=CSC",
    "methyl_acrylate": "C=CC(=O)OC",
    "isoxazole": "c1cnoc1",
    "phenyl_acetate": "CC(=O)Oc1ccccc1",
    "phenyl_acetate_reversed": "c1ccccc1OC(C)=O",
    "vinyl_acetate": "C=COC(C)=O",
    "phenyl_carbamate": "NC(=O)Oc1ccccc1",
}
# Embedded only, with the torsion of these atoms (0-based) set to this angle.
TURNED = {"phenol_turned": ("Oc1ccccc1", (2, 1, 0, 7), 90.0),
          "methyl_vinyl_sulfide_syn": ("C=CSC", (0, 1, 2, 3), 0.0)}


def write_fixtures(out, molecules):
    """Each SMILES embedded with a fixed seed, MMFF94-optimised, written as out/NAME.sdf."""
    os.makedirs(out, exist_ok=True)
    for name, smiles in molecules.items():
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        AllChem.EmbedMolecule(mol, randomSeed=20261217)
        AllChem.MMFFOptimizeMolecule(mol, maxIters=2000)
        mol.SetProp("_Name", name)
        Chem.MolToMolFile(mol, os.path.join(out, name + ".sdf"))


def main():
    write_fixtures(OUT, MOLECULES)
    for name, (smiles, atoms, angle) in TURNED.items():
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        AllChem.EmbedMolecule(mol, randomSeed=20261217)
        rdMolTransforms.SetDihedralDeg(mol.GetConformer(), *atoms, angle)
        mol.SetProp("_Name", name)
        Chem.MolToMolFile(mol, os.path.join(OUT, name + ".sdf"))


if __name__ == "__main__":
    main()
