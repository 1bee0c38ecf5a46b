#!/usr/bin/python3
"""Writes the PDB and Tinker fixtures of tests/data/io with Open Babel:

  6c83.pdb             PDB entry 6C83 (Aurora A with a monobody: four chains
                       closed by TER records, no alternate locations) as
                       Debian's rdkit-data ships it, unchanged
  6c83_obabel.tsv      how Open Babel reads it: "atoms" and the atom count,
                       then per chain "chain", its identifier and the number
                       of its residues that have a C-alpha atom named CA
  obabel_mols.txyz     the molecules of obabel_mols.sdf as Open Babel writes
                       Tinker XYZ files, one structure after another in
                       the order of the SD file

Run from the project root: tools/make_pdb_tinker_fixtures.py
The output does not change between runs."""

import collections
import os
import shutil
import subprocess

DATA = os.path.join("tests", "data", "io")
ENTRY = "/usr/share/RDKit/Contrib/CalcLigRMSD/data/6c83.pdb"


def obabel(*args):
    return subprocess.run(["obabel", *args], check=True, capture_output=True, text=True).stdout


def main():
    pdb = os.path.join(DATA, "6c83.pdb")
    shutil.copyfile(ENTRY, pdb)
    written = obabel("-ipdb", pdb, "-opdb")
    atoms = [l for l in written.splitlines() if l.startswith(("ATOM", "HETATM"))]
    residues = collections.OrderedDict()
    for l in atoms:
        if l.startswith("ATOM") and l[12:16] == " CA ":
            residues.setdefault(l[21], set()).add(l[22:27])
    with open(os.path.join(DATA, "6c83_obabel.tsv"), "w") as out:
        out.write("atoms\t%d\n" % len(atoms))
        for chain, names in residues.items():
            out.write("chain\t%s\t%d\n" % (chain, len(names)))
    # Open Babel writes one molecule per Tinker file.
    sdf = os.path.join(DATA, "obabel_mols.sdf")
    with open(sdf) as f:
        count = sum(1 for l in f if l.startswith("$$$$"))
    with open(os.path.join(DATA, "obabel_mols.txyz"), "w") as out:
        for k in range(1, count + 1):
            out.write(obabel("-isdf", sdf, "-f", str(k), "-l", str(k), "-otxyz"))


if __name__ == "__main__":
    main()
