#!/usr/bin/python3
"""Reads two PDB files with gemmi (Debian's python3-gemmi), a source and the
file Quarvex wrote of it, and compares what gemmi finds in the first model
of each: the chains with their residues (name, number, insertion code and
whether gemmi takes them for a polymer or not) in order, and per atom its
name, alternate location, element, formal charge, occupancy and B-factor.
Of atoms in alternate locations both files keep the first location.
Quarvex centres a structure it reads, so the coordinates are compared to
0.001 angstrom after one shift of the whole structure.

Usage: tools/check_pdb_gemmi.py SOURCE.pdb WRITTEN.pdb
Prints each difference and a last line "same" or "N differences"; exits 0
when the files hold the same, 1 otherwise, and 77 when gemmi is not
installed."""

import sys

try:
    import gemmi
except ImportError:
    gemmi = None


def content(path):
    structure = gemmi.read_structure(path)
    # One location of each atom, the first, as the reader keeps it.
    structure.remove_alternative_conformations()
    structure.setup_entities()
    rows = []
    for chain in structure[0]:
        for residue in chain:
            rows.append(("residue", chain.name, residue.name, residue.seqid.num, residue.seqid.icode,
                         residue.het_flag))
            for atom in residue:
                rows.append(("atom", chain.name, residue.seqid.num, residue.seqid.icode, atom.name,
                             atom.altloc, atom.element.name, atom.charge, round(atom.occ, 2),
                             round(atom.b_iso, 2), tuple(round(c, 3) for c in atom.pos.tolist())))
    return structure, rows


def main():
    if gemmi is None:
        print("gemmi is not installed")
        return 77
    source, expected = content(sys.argv[1])
    written, got = content(sys.argv[2])
    differences = 0
    atoms = [(e[-1], g[-1]) for e, g in zip(expected, got) if e[0] == "atom" and g[0] == "atom"]
    shift = [b - a for a, b in zip(*atoms[0])] if atoms else [0, 0, 0]
    if len(got) != len(expected):
        print("%d residues and atoms read from %s, %d from %s" % (len(expected), sys.argv[1], len(got), sys.argv[2]))
        differences += 1
    for k, (e, g) in enumerate(zip(expected, got)):
        if e[:-1] != g[:-1] if e[0] == "atom" and g[0] == "atom" else e != g:
            print("row %d: %s  instead of  %s" % (k + 1, g, e))
            differences += 1
        elif e[0] == "atom" and max(abs(a + d - b) for a, b, d in zip(e[-1], g[-1], shift)) > 0.0015:
            print("row %d: at %s instead of %s" % (k + 1, g[-1], e[-1]))
            differences += 1
        if differences > 20:
            break
    residues = sum(1 for r in got if r[0] == "residue")
    print("%d residues, %d atoms" % (residues, len(got) - residues))
    print("same" if differences == 0 else "%d differences" % differences)
    return 0 if differences == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
