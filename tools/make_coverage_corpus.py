#!/usr/bin/python3
"""Writes tests/data/params/coverage.sdf, the common organic molecules over which the
parameter coverage check (tests/checks/param_coverage.cpp) looks up every term's
parameters: 3D structures (2D where the 3D builder stalls) with explicit hydrogens, made by Open Babel (Debian's openbabel).

Run from the project root: tools/make_coverage_corpus.py"""

import subprocess
import sys

MOLECULES = [
    ("methane", "C"), ("ethane", "CC"), ("propane", "CCC"), ("butane", "CCCC"),
    ("isobutane", "CC(C)C"), ("neopentane", "CC(C)(C)C"), ("cyclopropane", "C1CC1"),
    ("cyclobutane", "C1CCC1"), ("cyclopentane", "C1CCCC1"), ("cyclohexane", "C1CCCCC1"),
    ("ethene", "C=C"), ("propene", "CC=C"), ("butadiene", "C=CC=C"),
    ("cyclohexene", "C1CCC=CC1"), ("ethyne", "C#C"), ("propyne", "CC#C"),
    ("benzene", "c1ccccc1"), ("toluene", "Cc1ccccc1"), ("naphthalene", "c1ccc2ccccc2c1"),
    ("methanol", "CO"), ("ethanol", "CCO"), ("dimethyl_ether", "COC"),
    ("tetrahydrofuran", "C1CCOC1"), ("phenol", "Oc1ccccc1"), ("formaldehyde", "C=O"),
    ("acetaldehyde", "CC=O"), ("acetone", "CC(C)=O"), ("cyclohexanone", "O=C1CCCCC1"),
    ("benzaldehyde", "O=Cc1ccccc1"), ("acetic_acid", "CC(=O)O"),
    ("methyl_acetate", "CC(=O)OC"), ("acetamide", "CC(N)=O"),
    ("n_methylacetamide", "CC(=O)NC"), ("methylamine", "CN"), ("dimethylamine", "CNC"),
    ("trimethylamine", "CN(C)C"), ("aniline", "Nc1ccccc1"), ("pyridine", "c1ccncc1"),
    ("pyrrole", "c1cc[nH]c1"), ("furan", "c1ccoc1"), ("thiophene", "c1ccsc1"),
    ("acetonitrile", "CC#N"), ("chloromethane", "CCl"), ("fluoromethane", "CF"),
    ("bromomethane", "CBr"), ("iodomethane", "CI"), ("methanethiol", "CS"),
    ("dimethyl_sulfide", "CSC"), ("ethylene_oxide", "C1CO1"),
]


def main():
    records = []
    for name, smiles in MOLECULES:
        try:
            sdf = subprocess.run(["obabel", "-:" + smiles, "-h", "--gen3d", "-osdf"],
                                 capture_output=True, text=True, check=True,
                                 timeout=30).stdout
        except subprocess.TimeoutExpired:
            # The 3D builder can stall on small rings; typing needs only the bonds.
            sdf = subprocess.run(["obabel", "-:" + smiles, "-h", "--gen2d", "-osdf"],
                                 capture_output=True, text=True, check=True).stdout
        lines = sdf.splitlines()
        lines[0] = name
        lines[1] = "  coverage corpus"
        records.append("\n".join(lines) + "\n")
    with open("tests/data/params/coverage.sdf", "w", encoding="ascii") as f:
        f.write("".join(records))
    return 0


if __name__ == "__main__":
    sys.exit(main())
