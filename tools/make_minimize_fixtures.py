#!/usr/bin/python3
"""Writes the structures of the minimisation tests and benchmark to
tests/data/compute from RDKit (Debian's python3-rdkit): 3D, hydrogens
explicit, embedded but not minimised, so that the minimiser has work to do.

  butane.sdf        n-butane
  cyclohexane.sdf   cyclohexane
  peptide.sdf       a neutral 20-residue peptide of about 300 atoms
  cyclohexane_reversed.sdf  cyclohexane.sdf with its atoms in reverse order
  butadiene.sdf     buta-1,3-diene, and benzene.sdf: conjugated systems
                    for the pi calculation
  ethane.sdf, propane.sdf, cyclopropane.sdf, ethylene.sdf: the
                    heat-of-formation tests
  biphenyl.sdf      a conjugated system whose pi bond orders follow its
                    twist during the minimisation
  methanesulfonic_acid.sdf, methylphosphonic_acid.sdf: acids whose S-O and
                    P-O bonds and angles have no OPLS rows

Run from the project root: tools/make_minimize_fixtures.py
The output does not change between runs (fixed embedding seeds)."""

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/"
# Uncharged side chains only: the charged forms need the charge terms.
PEPTIDE = "GAVLSTNQFYWGAVLSTNQF"


def save(name, mol):
    with Chem.SDWriter(OUT + name) as w:
        w.SetKekulize(False)
        w.write(mol)
    print(name, mol.GetNumAtoms(), "atoms")


def write(name, mol, title):
    mol = Chem.AddHs(mol)
    mol.RemoveAllConformers()
    params = AllChem.ETKDGv3()
    params.randomSeed = 7
    # Random starting coordinates embed long chains reliably.
    params.useRandomCoords = True
    if AllChem.EmbedMolecule(mol, params) != 0:
        raise SystemExit("cannot embed " + title)
    mol.SetProp("_Name", title)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    save(name, mol)
    return mol


write("butane.sdf", Chem.MolFromSmiles("CCCC"), "butane")
ring = write("cyclohexane.sdf", Chem.MolFromSmiles("C1CCCCC1"), "cyclohexane")
reversed_ring = Chem.RenumberAtoms(ring, list(range(ring.GetNumAtoms()))[::-1])
reversed_ring.SetProp("_Name", "cyclohexane reversed")
save("cyclohexane_reversed.sdf", reversed_ring)
write("peptide.sdf", Chem.MolFromSequence(PEPTIDE), "peptide " + PEPTIDE)
write("butadiene.sdf", Chem.MolFromSmiles("C=CC=C"), "butadiene")
write("benzene.sdf", Chem.MolFromSmiles("c1ccccc1"), "benzene")
write("ethane.sdf", Chem.MolFromSmiles("CC"), "ethane")
write("propane.sdf", Chem.MolFromSmiles("CCC"), "propane")
write("cyclopropane.sdf", Chem.MolFromSmiles("C1CC1"), "cyclopropane")
write("ethylene.sdf", Chem.MolFromSmiles("C=C"), "ethylene")
write("biphenyl.sdf", Chem.MolFromSmiles("c1ccc(-c2ccccc2)cc1"), "biphenyl")
write("methanesulfonic_acid.sdf", Chem.MolFromSmiles("CS(=O)(=O)O"), "methanesulfonic acid")
write("methylphosphonic_acid.sdf", Chem.MolFromSmiles("CP(=O)(O)O"), "methylphosphonic acid")
