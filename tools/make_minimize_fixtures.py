#!/usr/bin/python3
"""Writes the structures of the minimisation tests and benchmark to
tests/data/compute from RDKit (Debian's python3-rdkit): 3D, hydrogens
explicit, embedded but not minimised, so that the minimiser has work to do.

  butane.sdf        n-butane
  cyclohexane.sdf   cyclohexane
  peptide.sdf       a neutral 20-residue peptide of about 300 atoms

Run from the project root: tools/make_minimize_fixtures.py
The output does not change between runs (fixed embedding seeds)."""

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/"
# Uncharged side chains only: the charged forms need the charge terms.
PEPTIDE = "GAVLSTNQFYWGAVLSTNQF"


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
    with Chem.SDWriter(OUT + name) as w:
        w.SetKekulize(False)
        w.write(mol)
    print(name, mol.GetNumAtoms(), "atoms")


write("butane.sdf", Chem.MolFromSmiles("CCCC"), "butane")
write("cyclohexane.sdf", Chem.MolFromSmiles("C1CCCCC1"), "cyclohexane")
write("peptide.sdf", Chem.MolFromSequence(PEPTIDE), "peptide " + PEPTIDE)
