#!/usr/bin/python3
"""Compares the molecules that Quarvex read from a SMILES file, written by it
as an SD file with 3D coordinates, with RDKit's reading of the same lines:
record k of READ.sdf against line k of SOURCE.smi (by default
tests/data/io/smiles_read.smi). Both go through RDKit's standard InChI, the
SD record with its stereo taken from the 3D coordinates, so centres and
double bonds must come out with the handedness and geometry the line gives.
Debian's RDKit has no InChI, so Open Babel makes the InChI of both: of our
record, and of RDKit's own 3D embedding of the line (fixed seed), so that
both InChIs take their stereo from 3D coordinates in the same way.

Usage: tools/check_smiles_read.py READ.sdf [SOURCE.smi]
Prints one line per molecule that differs and a last line "N passed, N
failed"; exits 0 when all are the same, 1 otherwise, and 77 when RDKit or
Open Babel is not installed."""

import os
import shutil
import subprocess
import sys

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "io",
                      "smiles_read.smi")

try:
    from rdkit import Chem, RDLogger
    from rdkit.Chem import AllChem
except ImportError:
    Chem = None


def inchi(molblock):
    done = subprocess.run(["obabel", "-imol", "-oinchi"], input=molblock, capture_output=True, text=True)
    lines = done.stdout.split()
    return lines[0] if lines else "(no InChI)"


def rdkit_3d(smiles):
    """RDKit's 3D structure of the line: the first of a few seeds whose
    geometry RDKit itself reads back as the molecule of the line (its
    embedder can miss a ring-closure double bond's stereo)."""
    source = Chem.MolFromSmiles(smiles)
    canonical = Chem.MolToSmiles(source)
    block = None
    for seed in range(20261213, 20261223):
        mol = Chem.AddHs(source)
        if AllChem.EmbedMolecule(mol, randomSeed=seed) != 0:
            continue
        block = Chem.MolToMolBlock(mol)
        back = Chem.MolFromMolBlock(block, removeHs=False)
        Chem.AssignStereochemistryFrom3D(back)
        if Chem.MolToSmiles(Chem.RemoveHs(back)) == canonical:
            break
    return block or Chem.MolToMolBlock(source)


def main():
    if Chem is None or shutil.which("obabel") is None:
        print("RDKit or Open Babel is not installed")
        return 77
    RDLogger.DisableLog("rdApp.*")
    source = sys.argv[2] if len(sys.argv) > 2 else SOURCE
    with open(source) as f:
        lines = [line.split(" ", 1) for line in f.read().splitlines() if line.strip()]
    with open(sys.argv[1]) as f:
        records = [r + "$$$$\n" for r in f.read().split("$$$$\n") if r.strip()]
    passed = failed = 0
    for k, (smiles, name) in enumerate(lines):
        expected = inchi(rdkit_3d(smiles))
        got = inchi(records[k]) if k < len(records) else "(not read)"
        if got == expected:
            passed += 1
        else:
            failed += 1
            print("%s %s: read %s, expected %s" % (name, smiles, got, expected))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
