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
    rows = []
    with open(os.path.join(SOURCE, "interop_mols.tsv")) as table:
        for line in table:
            fields = line.rstrip("\n").split("\t")
            rows.append((fields[0], fields[5]))
    passed = failed = 0
    mol2 = written.endswith(".mol2")
    programs = [("Open Babel", obabel_keys)]
    if not mol2:
        programs.insert(0, ("RDKit", rdkit_keys))
    for program, keys in programs:
        expected = keys(os.path.join(SOURCE, "rdkit_mols.sdf"), mol2)
        got = keys(written, mol2)
        if len(got) != len(expected):
            print("%s read %d records of %s, expected %d" % (program, len(got), written, len(expected)))
        same = 0
        for k, (name, kind) in enumerate(rows):
            g = got[k] if k < len(got) else "(missing)"
            if g == expected[k]:
                same += 1
            else:
                print("%-11s %-9s %-28s %s  instead of  %s" % (program, kind, name, g, expected[k]))
        percent = 100.0 * same / len(rows)
        print("%s: %d of %d molecules the same (%.1f%%)" % (program, same, len(rows), percent))
        if percent >= minimum:
            passed += 1
        else:
            failed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
