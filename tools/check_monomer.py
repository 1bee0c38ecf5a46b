#!/usr/bin/python3
"""Checks our monomer files with RDKit and Open Babel.

Reads tests/data/builders/ethane.mono (the golden ethane unit) with both, then
has the polymer test write its polyethylene chains and checks that RDKit's
canonical SMILES of each is the n-alkane's.
Usage: check_monomer.py <test_builders program>. Exit 77 without RDKit.
"""
import os
import subprocess
import sys
import tempfile

try:
    from rdkit import Chem
except ImportError:
    sys.exit(77)

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "..", "tests", "data", "builders", "ethane.mono")


def rdkit_smiles(path):
    mol = Chem.MolFromMolFile(path, removeHs=True)
    return None if mol is None else Chem.MolToSmiles(mol)


def main():
    failures = []
    if rdkit_smiles(GOLDEN) != "CC":
        failures.append("RDKit does not read the golden ethane as CC")
    babel = subprocess.run(["obabel", "-imdl", GOLDEN, "-ocan"], capture_output=True, text=True)
    if babel.stdout.split()[:1] != ["CC"]:
        failures.append("Open Babel does not read the golden ethane as CC: " + babel.stdout + babel.stderr)
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, QUARVEX_POLYMER_OUT=out)
        subprocess.run([sys.argv[1], "--gtest_filter=Polymer.PolyethyleneHasTheAlkaneFormulaAndTheSetTorsions"],
                       env=env, check=True, capture_output=True)
        names = sorted(os.listdir(out))
        if len(names) != 20:
            failures.append("expected 20 chains, got %d" % len(names))
        for name in names:
            n = int(name.split("_")[2].split(".")[0])
            got = rdkit_smiles(os.path.join(out, name))
            if got != "C" * (2 * n):
                failures.append("%s: %s" % (name, got))
    for f in failures:
        print(f)
    print("monomer files: %d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
