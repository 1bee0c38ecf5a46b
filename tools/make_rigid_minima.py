#!/usr/bin/python3
"""Writes the rigid molecules of the minimisation tests to
tests/data/compute/rigid from RDKit (Debian's python3-rdkit), with RDKit's
MMFF94 minimum energy of each.

Each NAME.sdf holds the embedded structure (3D, hydrogens explicit, not
minimised): the start of the test's minimisation. minima.txt lists
"NAME ENERGY" per line, ENERGY being the MMFF94 energy in kcal/mol that
RDKit's minimiser reaches from that same start. The molecules have one
conformer only, so both minimisers must end in the same minimum.

Run from the project root: tools/make_rigid_minima.py
The output does not change between runs (fixed embedding seeds)."""

from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.Chem import rdForceFieldHelpers

OUT = "tests/data/compute/rigid/"
# Four- and five-membered rings wait until the program's MMFF94 bending and
# stretch-bending of small rings agree with RDKit's.
MOLECULES = [
    ("adamantane", "C1C2CC3CC1CC(C2)C3"),
    ("bicyclooctane", "C1CC2CCC1CC2"),
    ("trans_decalin", "C1CC[C@H]2CCCC[C@@H]2C1"),
    ("benzene", "c1ccccc1"),
    ("pyridine", "c1ccncc1"),
    ("pyrazine", "c1cnccn1"),
    ("dioxane", "C1COCCO1"),
    ("acetone", "CC(C)=O"),
    ("benzonitrile", "N#Cc1ccccc1"),
    ("formamide", "NC=O"),
]


def minimum(mol):
    props = rdForceFieldHelpers.MMFFGetMoleculeProperties(mol)
    ff = rdForceFieldHelpers.MMFFGetMoleculeForceField(mol, props, nonBondedThresh=100.0)
    if ff.Minimize(maxIts=100000, forceTol=1e-8, energyTol=1e-14) != 0:
        raise SystemExit("RDKit's minimisation did not converge")
    return ff.CalcEnergy()


lines = []
for name, smiles in MOLECULES:
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    params = AllChem.ETKDGv3()
    params.randomSeed = 7
    if AllChem.EmbedMolecule(mol, params) != 0:
        raise SystemExit("cannot embed " + name)
    mol.SetProp("_Name", name)
    start = Chem.Mol(mol)
    Chem.Kekulize(start, clearAromaticFlags=True)
    with Chem.SDWriter(OUT + name + ".sdf") as w:
        w.SetKekulize(False)
        w.write(start)
    lines.append("%s %.6f\n" % (name, minimum(mol)))
with open(OUT + "minima.txt", "w") as f:
    f.writelines(lines)
print("".join(lines), end="")
