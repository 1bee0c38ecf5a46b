#!/usr/bin/python3
"""Reads a SMILES file that Quarvex wrote of an SD file of RDKit's, by
default tests/data/io/smiles_corpus.sdf (line k of molecule k, the SMILES text then a blank and the title) and
compares, molecule by molecule, RDKit's isomeric canonical SMILES of the
written line with RDKit's of the source structure (stereo from its 3D
coordinates, hydrogens removed).

Usage: tools/check_smiles.py WRITTEN.smi [SOURCE.sdf]
Prints one line per molecule that differs and a last line "N passed, N
failed"; exits 0 when all are the same, 1 otherwise, and 77 when RDKit is
not installed."""

import os
import sys

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "io",
                      "smiles_corpus.sdf")

try:
    from rdkit import Chem, RDLogger
except ImportError:
    Chem = None


def main():
    if Chem is None:
        print("RDKit is not installed")
        return 77
    RDLogger.DisableLog("rdApp.*")
    expected = []
    source = sys.argv[2] if len(sys.argv) > 2 else SOURCE
    for mol in Chem.SDMolSupplier(source, removeHs=False):
        Chem.AssignStereochemistryFrom3D(mol)
        expected.append((mol.GetProp("_Name"), Chem.MolToSmiles(Chem.RemoveHs(mol, sanitize=False))))
    with open(sys.argv[1]) as f:
        lines = f.read().splitlines()
    passed = failed = 0
    for k, (name, smiles) in enumerate(expected):
        line = lines[k] if k < len(lines) else ""
        written, _, title = line.partition(" ")
        mol = Chem.MolFromSmiles(written) if written else None
        got = Chem.MolToSmiles(mol) if mol is not None else "(not read)"
        if got == smiles and title == name:
            passed += 1
        else:
            failed += 1
            print("%s: wrote %s (%s), RDKit reads %s, expected %s" % (name, written, title, got, smiles))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
