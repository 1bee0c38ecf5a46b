#!/usr/bin/python3
"""Writes tests/data/params/opls_corpus.sdf, the common organic molecules over which the OPLS
parameter files are checked (tests/forcefield/opls_files_test.cpp): connection tables with
explicit hydrogens made by Open Babel (Debian's openbabel). Typing needs no geometry, so the
coordinates stay zero and the file is the same on every run.

Run from the project root: tools/make_opls_corpus.py"""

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
