#!/usr/bin/python3
"""Reads our SD file of the interoperability molecules
(tests/data/io/quarvex_written.sdf, which tests/io/interop_test.cpp keeps equal
to what the writer makes) with RDKit and compares each molecule's InChI with
the InChI of the source molecule (tests/data/io/interop_mols.tsv). Debian's
RDKit has no InChI, so Open Babel computes it from RDKit's molfile.

Run from the project root: tools/check_rdkit_readback.py
Prints one line per molecule and a last summary line; exits 1 on a mismatch."""

import subprocess
import sys

from rdkit import Chem

DATA = "tests/data/io/"


def inchi(mol):
    result = subprocess.run(["obabel", "-imol", "-oinchi"], input=Chem.MolToMolBlock(mol),
                            capture_output=True, text=True, check=True)
    return result.stdout.split()[0]


def main():
    expected = {}
    order = []
    with open(DATA + "interop_mols.tsv") as rows:
        for row in rows:
            fields = row.rstrip("\n").split("\t")
            expected[fields[0]] = fields[4]
            order.append(fields[0])
    supplier = Chem.SDMolSupplier(DATA + "quarvex_written.sdf", removeHs=False)
    same = 0
    for name, mol in zip(order, supplier):
        got = inchi(mol) if mol is not None else "(not read)"
        ok = got == expected[name]
        same += ok
        print("%-22s %s %s" % (name, "same" if ok else "DIFFERENT", got))
    print("%d of %d molecules read back by RDKit with the source InChI" % (same, len(order)))
    return 0 if same == len(order) else 1


if __name__ == "__main__":
    sys.exit(main())
