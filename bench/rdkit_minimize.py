#!/usr/bin/python3
"""Minimises a structure file with RDKit's MMFF94 (Debian's python3-rdkit)
for the minimisation benchmark, and prints one line: the seconds of the
set-up and minimisation (without Python's start), the final energy, the RMS
gradient over the atoms and whether RDKit reported convergence (0).

  rdkit_minimize.py FILE.sdf [--no-charges] [--between] [--score]
                   [--thresh ANGSTROM] [--max-its N]

With --no-charges the electrostatic term is switched off, which matches a
program whose MMFF94 has no charges yet. With --between the pairs between
the molecules of the file count too (ignoreInterfragInteractions=False) and
the minimisation runs until the RMS gradient is at most 0.0001. With
--score nothing is minimised: the line gives 0 seconds, the energy and RMS
gradient of the file as it is, and status 0. --thresh sets RDKit's
non-bonded distance threshold (100 when not given) and --max-its caps the
iterations of the minimisation (100000 when not given); status 1 then says
RDKit stopped at the cap."""

import sys
import time

from rdkit import Chem
from rdkit.Chem import AllChem

mol = Chem.MolFromMolFile(sys.argv[1], removeHs=False)
start = time.perf_counter()
props = AllChem.MMFFGetMoleculeProperties(mol)
if "--no-charges" in sys.argv:
    props.SetMMFFEleTerm(False)
between = "--between" in sys.argv


def option(name, default):
    return float(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default


ff = AllChem.MMFFGetMoleculeForceField(mol, props, nonBondedThresh=option("--thresh", 100.0),
                                       ignoreInterfragInteractions=not between)
steps = int(option("--max-its", 100000))
if "--score" in sys.argv:
    status = 0
    start = time.perf_counter()
elif between:
    status = ff.Minimize(maxIts=steps, forceTol=1e-6, energyTol=1e-12)
else:
    status = ff.Minimize(maxIts=steps)
seconds = time.perf_counter() - start
grad = ff.CalcGrad()
rms = (sum(g * g for g in grad) / mol.GetNumAtoms()) ** 0.5
print(seconds, ff.CalcEnergy(), rms, status)
