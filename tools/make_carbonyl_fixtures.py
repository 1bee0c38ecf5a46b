#!/usr/bin/python3
"""Writes the start structures of the carbonyl-group tests (tests/compute/carbonyl_groups_test.cpp)
into tests/data/compute/:

  methyl_acetate_z.sdf, methyl_acetate_e.sdf    the Z ester (methyl cis to the carbonyl
  methyl_formate_z.sdf, methyl_formate_e.sdf    oxygen, O=C-O-C 0 degrees) and the E ester
                                                (180 degrees)
  acetic_anhydride.sdf                          acetic anhydride, and the same structure
  acetic_anhydride_renumbered.sdf               with its atoms in reverse order
  acrolein.sdf, acetone.sdf                     a conjugated and an isolated carbonyl
  gamma_butyrolactone.sdf                       a lactone, an E ester held by its ring

RDKit (Debian's python3-rdkit) embeds each with a fixed seed and optimises it under MMFF94,
the ester torsions held at their angle. Run from the project root.
"""

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/"
SEED = 7

# file, SMILES, the mapped SMARTS of a dihedral held during the optimisation and its angle
MOLECULES = [
    ("methyl_acetate_z", "CC(=O)OC", "O=C-O-[CH3]", 0.0),
    ("methyl_acetate_e", "CC(=O)OC", "O=C-O-[CH3]", 180.0),
    ("methyl_formate_z", "O=COC", "O=C-O-[CH3]", 0.0),
    ("methyl_formate_e", "O=COC", "O=C-O-[CH3]", 180.0),
    ("acetic_anhydride", "CC(=O)OC(C)=O", None, None),
    ("acrolein", "C=CC=O", "C=C-C=O", 180.0),
    ("acetone", "CC(C)=O", None, None),
    ("gamma_butyrolactone", "O=C1CCCO1", None, None),
]


def made(smiles, smarts, angle):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=SEED)
    props = AllChem.MMFFGetMoleculeProperties(mol)
    field = AllChem.MMFFGetMoleculeForceField(mol, props)
    if smarts:
        atoms = mol.GetSubstructMatch(Chem.MolFromSmarts(smarts))
        field.MMFFAddTorsionConstraint(*atoms, False, angle, angle, 1000.0)
    field.Minimize(maxIts=2000)
    return mol


def main():
    for name, smiles, smarts, angle in MOLECULES:
        mol = made(smiles, smarts, angle)
        mol.SetProp("_Name", name.replace("_", " "))
        Chem.MolToMolFile(mol, OUT + name + ".sdf")
        if name == "acetic_anhydride":
            order = list(reversed(range(mol.GetNumAtoms())))
            twin = Chem.RenumberAtoms(mol, order)
            twin.SetProp("_Name", "acetic anhydride renumbered")
            Chem.MolToMolFile(twin, OUT + name + "_renumbered.sdf")


if __name__ == "__main__":
    main()
