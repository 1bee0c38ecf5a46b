#!/usr/bin/python3
"""Writes the structures of the normal-mode benchmark and solver test to
tests/data/compute from RDKit (Debian's python3-rdkit): neutral peptides,
3D, hydrogens explicit, embedded and minimised with RDKit's MMFF94 so that
they lie near a minimum.

  peptide15.sdf    a 15-residue peptide of 228 atoms
  peptide65.mol2   a 65-residue peptide of 1,017 atoms: too many for a
                   V2000 connection table, so Open Babel (the obabel
                   command) turns RDKit's kekulized SD file into Mol2

Run from the project root: tools/make_mode_peptides.py
The output does not change between runs (fixed embedding seed)."""

import subprocess
import tempfile

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/"
# Uncharged side chains only, as in the minimisation peptide.
RESIDUES = "GAVLSTNQFYW"


def write(name, residues):
    sequence = (RESIDUES * 10)[:residues]
    mol = Chem.AddHs(Chem.MolFromSequence(sequence))
    params = AllChem.ETKDGv3()
    params.randomSeed = 11
    params.useRandomCoords = True
    if AllChem.EmbedMolecule(mol, params) != 0:
        raise SystemExit("embedding failed: " + name)
    AllChem.MMFFOptimizeMolecule(mol, maxIters=20000)
    mol.SetProp("_Name", "peptide " + sequence)
    if name.endswith(".sdf"):
        with Chem.SDWriter(OUT + name) as w:
            w.SetKekulize(False)
            w.write(mol)
    else:
        Chem.Kekulize(mol, clearAromaticFlags=True)
        with tempfile.NamedTemporaryFile(suffix=".sdf") as sdf:
            with Chem.SDWriter(sdf.name) as w:
                w.write(mol)
            subprocess.run(["obabel", sdf.name, "-O", OUT + name], check=True)
    print(name, mol.GetNumAtoms(), "atoms")


write("peptide15.sdf", 15)
write("peptide65.mol2", 65)
