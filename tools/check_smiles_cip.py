#!/usr/bin/python3
"""Compares the SMILES lines Quarvex wrote with their sources, line k with
line k: RDKit (Debian's python3-rdkit) must read both as the same molecule
(the same isomeric canonical SMILES) with the same CIP labels of centres and
double bonds (RDKit's new labeler).

Usage: tools/check_smiles_cip.py SOURCE.smi WRITTEN.smi
Prints one line per line that differs and a last line "N passed, N
failed"; exits 0 when all pass, 1 otherwise, and 77 without RDKit."""

import sys

try:
    from rdkit import Chem, RDLogger
    from rdkit.Chem import rdCIPLabeler
except ImportError:
    Chem = None


def reading(smiles):
    """The canonical SMILES and the sorted CIP labels, or None."""
    mol = Chem.MolFromSmiles(smiles) if smiles else None
    if mol is None:
        return None
    rdCIPLabeler.AssignCIPLabels(mol)
    found = [a.GetProp("_CIPCode") for a in mol.GetAtoms() if a.HasProp("_CIPCode")]
    found += [b.GetProp("_CIPCode") for b in mol.GetBonds() if b.HasProp("_CIPCode")]
    return Chem.MolToSmiles(mol), "".join(sorted(found))


def first_words(path):
    with open(path) as f:
        return [line.split()[0] if line.split() else "" for line in f]


def main():
    if Chem is None:
        print("RDKit is not installed")
        return 77
    RDLogger.DisableLog("rdApp.*")
    sources, written = first_words(sys.argv[1]), first_words(sys.argv[2])
    passed = failed = 0
    for k, source in enumerate(sources):
        line = written[k] if k < len(written) else ""
        expected, got = reading(source), reading(line)
        if expected is not None and expected == got:
            passed += 1
        else:
            failed += 1
            print("line %d: %s %s written %s %s" % (k + 1, source, expected and expected[1], line, got and got[1]))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
