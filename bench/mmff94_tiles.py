#!/usr/bin/env python3
"""Tiles molecules of the MMFF94 validation suite into large structures, and times RDKit's MMFF94
energy and gradient on them, for the MMFF94 benchmarks (bench/bench_mmff94.cpp).

    mmff94_tiles.py tile SUITE_SDF ATOMS OUT_SDF
        writes OUT_SDF: suite molecules of the common organic elements, in file order and again
        from the start, each moved to its own cell of a cubic grid, until ATOMS atoms are reached
    mmff94_tiles.py rdkit OUT_SDF REPEATS
        reads every record of OUT_SDF into one RDKit molecule, sets up RDKit's MMFF94 with the
        non-bonded pairs between the molecules too and a non-bonded cut-off of CUTOFF angstrom,
        and prints "atoms energy seconds setup energy_seconds": the mean CPU time of one energy
        and one gradient evaluation, the CPU time of the set-up (typing, parameters, term
        lists) and the mean CPU time of one energy evaluation alone;
        exits 77 when RDKit is absent or cannot type the structure
"""

import math
import sys
import time

SKIPPED = 77
ORGANIC = {"H", "C", "N", "O", "F", "P", "S", "Cl", "Br", "I"}
CELL = 14.0  # angstrom between the centres of neighbouring molecules
CUTOFF = 10.0  # angstrom, for van der Waals and charge pairs alike (the benchmark uses the same)


def records(path):
    with open(path) as f:
        record = []
        for line in f:
            record.append(line.rstrip("\n"))
            if line.startswith("$$$$"):
                yield record
                record = []


def atom_count(record):
    return int(record[3][0:3])


def is_organic(record):
    n = atom_count(record)
    return all(line.split()[3] in ORGANIC for line in record[4:4 + n])


def moved(record, dx, dy, dz):
    """The record with its atoms moved so that their centre lies at (dx, dy, dz)."""
    n = atom_count(record)
    atoms = [record[4 + k] for k in range(n)]
    xyz = [(float(a[0:10]), float(a[10:20]), float(a[20:30])) for a in atoms]
    cx = sum(p[0] for p in xyz) / n
    cy = sum(p[1] for p in xyz) / n
    cz = sum(p[2] for p in xyz) / n
    out = record[:4]
    for a, (x, y, z) in zip(atoms, xyz):
        out.append("%10.4f%10.4f%10.4f%s" % (x - cx + dx, y - cy + dy, z - cz + dz, a[30:]))
    return out + record[4 + n:]


def tile(suite, target, out_path):
    molecules = [r for r in records(suite) if is_organic(r)]
    chosen = []
    total = 0
    while total < target:
        r = molecules[len(chosen) % len(molecules)]
        chosen.append(r)
        total += atom_count(r)
    side = max(1, math.ceil(len(chosen) ** (1.0 / 3.0)))
    with open(out_path, "w") as f:
        for k, r in enumerate(chosen):
            cell = (k % side, (k // side) % side, k // (side * side))
            f.write("\n".join(moved(r, *(CELL * c for c in cell))) + "\n")
    print("%d atoms in %d molecules" % (total, len(chosen)))
    return 0


def rdkit_time(path, repeats):
    try:
        from rdkit import Chem, RDLogger
        from rdkit.Chem import AllChem
    except ImportError:
        print("RDKit is not installed: skipped")
        return SKIPPED
    RDLogger.DisableLog("rdApp.*")
    mols = []
    for m in Chem.SDMolSupplier(path, removeHs=False):
        if m is None:
            print("RDKit cannot read a record of %s: skipped" % path)
            return SKIPPED
        mols.append(m)
    # Joined in pairs, round after round: one molecule after another would copy the growing
    # whole each time.
    while len(mols) > 1:
        mols = [Chem.CombineMols(mols[k], mols[k + 1]) if k + 1 < len(mols) else mols[k]
                for k in range(0, len(mols), 2)]
    mol = mols[0]
    start = time.process_time()
    props = AllChem.MMFFGetMoleculeProperties(mol)
    if props is None:
        print("RDKit cannot type %s: skipped" % path)
        return SKIPPED
    ff = AllChem.MMFFGetMoleculeForceField(mol, props, nonBondedThresh=CUTOFF,
                                           ignoreInterfragInteractions=False)
    setup = time.process_time() - start
    pos = ff.Positions()
    energy = ff.CalcEnergy(pos)
    ff.CalcGrad(pos)
    start = time.process_time()
    for _ in range(repeats):
        ff.CalcEnergy(pos)
        ff.CalcGrad(pos)
    seconds = (time.process_time() - start) / repeats
    start = time.process_time()
    for _ in range(repeats):
        ff.CalcEnergy(pos)
    energy_seconds = (time.process_time() - start) / repeats
    print("%d %.6f %.9f %.6f %.9f" % (mol.GetNumAtoms(), energy, seconds, setup, energy_seconds))
    return 0


def main(argv):
    if len(argv) == 5 and argv[1] == "tile":
        return tile(argv[2], int(argv[3]), argv[4])
    if len(argv) == 4 and argv[1] == "rdkit":
        return rdkit_time(argv[2], int(argv[3]))
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
