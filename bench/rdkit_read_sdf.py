#!/usr/bin/python3
"""Reads every record of an SD file with RDKit's SDMolSupplier (Debian's
python3-rdkit) for the SD reading benchmark, and prints one line: the CPU
seconds of the reading (without Python's start) and the number of records
read.

  rdkit_read_sdf.py FILE.sdf"""

import sys
import time

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
start = time.process_time()
count = sum(1 for mol in Chem.SDMolSupplier(sys.argv[1], removeHs=False) if mol is not None)
print(time.process_time() - start, count)
