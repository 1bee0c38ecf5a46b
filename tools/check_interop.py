#!/usr/bin/python3
"""Reads an SD or Mol2 file of the interoperability molecules that Quarvex
wrote (record k holds molecule k of tests/data/io/interop_mols.tsv) with RDKit
(SD files only) and with Open Babel, and compares each molecule with the same program's reading
of the source molecules (tests/data/io/rdkit_mols.sdf):

  RDKit       isomeric canonical SMILES (charges, radicals, stereo from 3D)
  Open Babel  canonical SMILES and InChI; InChI alone for Mol2, whose
              reader keeps Kekule bonds where the SD reader finds aromatic
              ones (an unpaired electron then shows as a missing hydrogen)

Usage: tools/check_interop.py WRITTEN.sdf|WRITTEN.mol2 [MIN_PERCENT]
Prints one line per molecule that differs, one summary line per program and
a last line "N passed, N failed"; exits 0 when both programs find at least
MIN_PERCENT (default 100) of the molecules the same, 1 otherwise, and 77 when
RDKit or Open Babel is not installed."""

import os
import shutil
import subprocess
import sys

from readback_tally import check, rows_of

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "io")

try:
    from rdkit import Chem, RDLogger
except ImportError:
    Chem = None


def rdkit_keys(path, _):
    RDLogger.DisableLog("rdApp.*")
    keys = []
    for mol in Chem.SDMolSupplier(path, removeHs=False):
        if mol is None:
            keys.append("(not read)")
            continue
        Chem.AssignStereochemistryFrom3D(mol)
        keys.append(Chem.MolToSmiles(Chem.RemoveHs(mol, sanitize=False)))
    return keys


def obabel_keys(path, inchi_only):
    result = subprocess.run(["obabel", "-i" + os.path.splitext(path)[1][1:], path, "-ocan", "--append", "InChI"],
                            capture_output=True, text=True)
    keys = []
    for line in result.stdout.splitlines():
        smiles, _, rest = line.partition("\t")
        words = [w for w in rest.split() if w.startswith("InChI=")]
        inchi = words[-1] if words else "(no InChI)"
        keys.append(inchi if inchi_only else smiles + " " + inchi)
    return keys


def main():
    if Chem is None or shutil.which("obabel") is None:
        print("RDKit or Open Babel is not installed")
        return 77
    written = sys.argv[1]
    minimum = float(sys.argv[2]) if len(sys.argv) > 2 else 100.0
    rows = rows_of("interop_mols.tsv", 5)
    mol2 = written.endswith(".mol2")
    programs = [("Open Babel", lambda path: obabel_keys(path, mol2))]
    if not mol2:
        programs.insert(0, ("RDKit", lambda path: rdkit_keys(path, mol2)))
    return check(programs, os.path.join(SOURCE, "rdkit_mols.sdf"), written, rows,
                 {"RDKit": minimum, "Open Babel": minimum})


if __name__ == "__main__":
    sys.exit(main())
