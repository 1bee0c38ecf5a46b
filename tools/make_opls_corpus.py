#!/usr/bin/python3
"""Writes tests/data/params/opls_corpus.sdf, the common organic molecules over which the OPLS
parameter files are checked (tests/forcefield/opls_files_test.cpp): connection tables with
explicit hydrogens made by Open Babel (Debian's openbabel). Typing needs no geometry, so the
coordinates stay zero and the file is the same on every run.

Run from the project root: tools/make_opls_corpus.py"""

import subprocess
import sys

from make_coverage_corpus import MOLECULES as COVERAGE_MOLECULES

MOLECULES = COVERAGE_MOLECULES + [
    ("water", "O"), ("imidazole", "c1cnc[nH]1"), ("pyrimidine", "c1cncnc1"),
    ("piperidine", "C1CCNCC1"), ("dichloromethane", "ClCCl"), ("chlorobenzene", "Clc1ccccc1"),
    ("ethylene_glycol", "OCCO"), ("propanoic_acid", "CCC(=O)O"),
]


def main():
    records = []
    for name, smiles in MOLECULES:
        sdf = subprocess.run(["obabel", "-:" + smiles, "-h", "-osdf"],
                             capture_output=True, text=True, check=True).stdout
        lines = sdf.splitlines()
        lines[0] = name
        lines[1] = "  OPLS corpus"
        records.append("\n".join(lines) + "\n")
    with open("tests/data/params/opls_corpus.sdf", "w", encoding="ascii") as f:
        f.write("".join(records))
    return 0


if __name__ == "__main__":
    sys.exit(main())
