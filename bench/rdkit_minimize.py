#!/usr/bin/python3
"""Minimises a structure file with RDKit's MMFF94 (Debian's python3-rdkit)
for the minimisation benchmark, and prints one line: the seconds of the
set-up and minimisation (without Python's start), the final energy, the RMS
gradient over the atoms and whether RDKit reported convergence (0).

  rdkit_minimize.py FILE.sdf [--no-charges]

With --no-charges the electrostatic term is switched off, which matches a
program whose MMFF94 has no charges yet."""

import sys
import time

from rdkit import Chem
from rdkit.Chem import AllChem

mol = Chem.MolFromMolFile(sys.argv[1], removeHs=False)
start = time.perf_counter()
props = AllChem.MMFFGetMoleculeProperties(mol)
if "--no-charges" in sys.argv:
    props.SetMMFFEleTerm(False)
ff = AllChem.MMFFGetMoleculeForceField(mol, props)
status = ff.Minimize(maxIts=100000)
seconds = time.perf_counter() - start
grad = ff.CalcGrad()
rms = (sum(g * g for g in grad) / mol.GetNumAtoms()) ** 0.5
print(seconds, ff.CalcEnergy(), rms, status)
