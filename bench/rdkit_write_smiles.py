#!/usr/bin/python3
"""Writes canonical SMILES with RDKit (Debian's python3-rdkit) for the SMILES
writing benchmark: reads every record of an SD file (stereo from the 3D
coordinates, hydrogens made implicit as RDKit reads them), then writes
Chem.MolToSmiles of every molecule REPEATS times over and prints one line:
the CPU seconds of the writing alone and the number of lines written.

  rdkit_write_smiles.py FILE.sdf REPEATS"""

import sys
import time

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
mols = [mol for mol in Chem.SDMolSupplier(sys.argv[1]) if mol is not None]
repeats = int(sys.argv[2])
start = time.process_time()
for _ in range(repeats):
    for mol in mols:
        Chem.MolToSmiles(mol)
print(time.process_time() - start, repeats * len(mols))
