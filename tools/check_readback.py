#!/usr/bin/python3
"""Reads an SD or Mol2 file that Quarvex wrote of the varied read-back set
(record k holds molecule k of tests/data/io/readback_mols.tsv) with RDKit and
with Open Babel, and compares each molecule with the same program's reading
of the source file tests/data/io/readback_mols.sdf:

  RDKit       isomeric canonical SMILES, stereo from the 3D coordinates
  Open Babel  its SMILES, made canonical by RDKit without stereo; and
              again with the charges as Open Babel holds them (RDKit's
              clean-up, which charges a five-bonded nitro nitrogen, left out)

Both keys hold every atom's formal charge. Molecules of the class "metal"
are reported but not counted.

Usage: tools/check_readback.py WRITTEN.sdf|WRITTEN.mol2 [RDKIT_MIN [OPENBABEL_MIN [STRICT_MIN]]]
Prints one line per molecule that differs, one summary line per program and
a last line "N passed, N failed"; exits 0 when RDKit finds at least
RDKIT_MIN percent (default 100) of the molecules the same, Open Babel at
least OPENBABEL_MIN (default RDKIT_MIN) and, charges as it holds them, at
least STRICT_MIN (default OPENBABEL_MIN); 1 otherwise, and 77 when RDKit or
Open Babel is not installed."""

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


def rdkit_keys(path):
    RDLogger.DisableLog("rdApp.*")
    if path.endswith(".mol2"):
        # RDKit reads a Mol2 file of several molecules only block by block.
        with open(path) as f:
            blocks = f.read().split("@<TRIPOS>MOLECULE")[1:]
        mols = [Chem.MolFromMol2Block("@<TRIPOS>MOLECULE" + b, removeHs=False) for b in blocks]
    else:
        mols = list(Chem.SDMolSupplier(path, removeHs=False))
    keys = []
    for mol in mols:
        if mol is None:
            keys.append("(not read)")
            continue
        Chem.AssignStereochemistryFrom3D(mol)
        keys.append(Chem.MolToSmiles(Chem.RemoveHs(mol, sanitize=False)))
    return keys


def obabel_smiles(path):
    result = subprocess.run(["obabel", "-i" + os.path.splitext(path)[1][1:], path, "-osmi"],
                            capture_output=True, text=True)
    return [line.split("\t")[0].strip() for line in result.stdout.splitlines()]


def obabel_keys(path):
    keys = []
    for smiles in obabel_smiles(path):
        mol = Chem.MolFromSmiles(smiles)
        keys.append(Chem.MolToSmiles(mol, isomericSmiles=False) if mol else "(" + smiles + ")")
    return keys


def obabel_strict_keys(path):
    """As obabel_keys, without RDKit's clean-up, which gives a five-bonded
    nitro nitrogen (N(=O)=O, as Tripos writes the group) its charges."""
    keys = []
    for smiles in obabel_smiles(path):
        mol = Chem.MolFromSmiles(smiles, sanitize=False)
        try:
            Chem.SanitizeMol(mol, Chem.SanitizeFlags.SANITIZE_ALL ^ Chem.SanitizeFlags.SANITIZE_CLEANUP)
            keys.append(Chem.MolToSmiles(mol, isomericSmiles=False))
        except (ValueError, RuntimeError, AttributeError):
            keys.append("(" + smiles + ")")
    return keys


def main():
    if Chem is None or shutil.which("obabel") is None:
        print("RDKit or Open Babel is not installed")
        return 77
    written = sys.argv[1]
    minimum = {"RDKit": float(sys.argv[2]) if len(sys.argv) > 2 else 100.0}
    minimum["Open Babel"] = float(sys.argv[3]) if len(sys.argv) > 3 else minimum["RDKit"]
    minimum["Open Babel, charges as held"] = float(sys.argv[4]) if len(sys.argv) > 4 else minimum["Open Babel"]
    rows = rows_of("readback_mols.tsv", 1)
    programs = (("RDKit", rdkit_keys), ("Open Babel", obabel_keys), ("Open Babel, charges as held", obabel_strict_keys))
    return check(programs, os.path.join(SOURCE, "readback_mols.sdf"), written, rows, minimum,
                 lambda kind: kind != "metal")


if __name__ == "__main__":
    sys.exit(main())
