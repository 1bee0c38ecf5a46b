#!/usr/bin/python3
"""RDKit's conformer search of a ring for the ring-search benchmark: N
ETKDGv3 embeddings and their MMFF94 minimisations, all on one thread, and
one line: the CPU seconds of the embedding and minimisation (without
Python's start), the lowest energy and how many conformers reached it
(within 0.01 kcal/mol).

  rdkit_ring_search.py SMILES [N=500]"""

import sys
import time

from rdkit import Chem
from rdkit.Chem import AllChem

mol = Chem.AddHs(Chem.MolFromSmiles(sys.argv[1]))
count = int(sys.argv[2]) if len(sys.argv) > 2 else 500
start = time.process_time()
params = AllChem.ETKDGv3()
params.randomSeed = 0xF00D
params.numThreads = 1
AllChem.EmbedMultipleConfs(mol, count, params)
results = AllChem.MMFFOptimizeMoleculeConfs(mol, numThreads=1, maxIters=10000)
seconds = time.process_time() - start
energies = [e for status, e in results]
lowest = min(energies)
print(seconds, lowest, sum(1 for e in energies if e < lowest + 0.01))
