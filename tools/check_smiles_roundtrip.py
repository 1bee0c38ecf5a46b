#!/usr/bin/python3
"""Compares SMILES files that Quarvex wrote after reading a SMILES file with
that source file: line k of each WRITTEN.smi against line k of SOURCE.smi.
A line passes when RDKit (Debian's python3-rdkit) reads the written SMILES
as the source molecule with its stereo: the same isomeric canonical SMILES,
or, where the two differ only in how they are drawn, the same standard
InChI (made by Open Babel, since Debian's RDKit has none).

Usage: tools/check_smiles_roundtrip.py SOURCE.smi WRITTEN.smi...
Prints one line per line that differs and a last line "N passed, N
failed" over all files; exits 0 when at least 99.5% pass, 1 otherwise, and
77 when RDKit is not installed."""

import shutil
import subprocess
import sys

try:
    from rdkit import Chem, RDLogger
except ImportError:
    Chem = None

PASS_RATE = 0.995


def canonical(smiles):
    mol = Chem.MolFromSmiles(smiles) if smiles else None
    return Chem.MolToSmiles(mol) if mol is not None else None


def inchi(smiles):
    if shutil.which("obabel") is None:
        return None
    done = subprocess.run(["obabel", "-:" + smiles, "-oinchi"], capture_output=True, text=True)
    words = done.stdout.split()
    return words[0] if words else None


def first_words(path):
    with open(path) as f:
        return [(line.split() or [""])[0] for line in f.read().splitlines()]


def main():
    if Chem is None:
        print("RDKit is not installed")
        return 77
    RDLogger.DisableLog("rdApp.*")
    with open(sys.argv[1]) as f:
        source = [line.split() for line in f.read().splitlines() if line.strip()]
    passed = failed = 0
    for path in sys.argv[2:]:
        written = first_words(path)
        for k, (smiles, name) in enumerate(source):
            got = written[k] if k < len(written) else ""
            want = canonical(smiles)
            read = canonical(got)
            same = read == want or (read is not None and inchi(got) == inchi(smiles) is not None)
            if same:
                passed += 1
            else:
                failed += 1
                why = "not read by RDKit" if read is None else "read as " + read
                print("%s %s %s: wrote %s, %s" % (path.rsplit("/", 1)[-1], name, smiles, got or "(nothing)", why))
    print("%d passed, %d failed" % (passed, failed))
    total = passed + failed
    return 0 if total > 0 and passed >= PASS_RATE * total else 1


if __name__ == "__main__":
    sys.exit(main())
