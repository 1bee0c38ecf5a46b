"""Reads the dimers of psi4's interaction-energy database modules (databases/S22.py,
S66.py as Debian's psi4 ships them)."""

import re


def dimer_geometry(text, number):
    """The two monomers of dimer `number` of a module's text, as (symbol, x, y, z) lists."""
    block = re.search(r"GEOS\['%%s-%%s-dimer' %% \(dbse, '%d'\)\] = qcdb.Molecule\(\"\"\"(.*?)\"\"\"\)"
                      % number, text, re.S).group(1)
    monomers = []
    for part in block.split("--"):
        atoms = []
        for line in part.splitlines():
            fields = line.split()
            if len(fields) == 4:
                atoms.append((fields[0], float(fields[1]), float(fields[2]), float(fields[3])))
        monomers.append(atoms)
    return monomers
