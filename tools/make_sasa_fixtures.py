#!/usr/bin/python3
"""Writes tests/data/orbitals/sasa_reference.txt: small molecules and a
20-residue peptide with the area of their van der Waals surface (probe 0)
and of their solvent-accessible surface (probe 1.4 A), as FreeSASA computes
them: Lee-Richards with 200 slices, every atom (hydrogens and hetero atoms
too) with the van der Waals radius of the program's element table.

Geometries come from RDKit (ETKDG with a fixed seed, then MMFF94), except
a benzene built exactly with D6h symmetry, in which the spheres and the
rolling probe meet six atoms at one point.

Usage: tools/make_sasa_fixtures.py          write the file
       tools/make_sasa_fixtures.py --check  recompute the areas of the
                                            committed geometries and compare
Exits 77 when FreeSASA's Python module (or, for writing, RDKit) is missing."""

import math
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "orbitals", "sasa_reference.txt")
ELEMENTS = os.path.join(ROOT, "model", "elements.cpp")
PROBES = (0.0, 1.4)

try:
    import freesasa
except ImportError:
    freesasa = None


def radii_table():
    table = {}
    with open(ELEMENTS) as f:
        for m in re.finditer(r'\{"(\w+)", \d+, [-\d.]+, [-\d.]+, ([-\d.]+),', f.read()):
            table[m.group(1)] = float(m.group(2))
    return table


def areas(atoms, radii):
    coords = [c for _, x, y, z in atoms for c in (x, y, z)]
    r = [radii[e] for e, _, _, _ in atoms]
    result = []
    for probe in PROBES:
        params = freesasa.Parameters({"algorithm": freesasa.LeeRichards, "n-slices": 200,
                                      "probe-radius": probe})
        result.append(freesasa.calcCoord(coords, r, params).totalArea())
    return result


def rdkit_molecules():
    from rdkit import Chem, RDLogger
    from rdkit.Chem import AllChem
    RDLogger.DisableLog("rdApp.*")
    sources = [("water", Chem.MolFromSmiles("O")), ("ethanol", Chem.MolFromSmiles("CCO")),
               ("benzene", Chem.MolFromSmiles("c1ccccc1")),
               ("cyclohexane", Chem.MolFromSmiles("C1CCCCC1")),
               ("peptide ACDEFGHIKLMNPQRSTVWY", Chem.MolFromSequence("ACDEFGHIKLMNPQRSTVWY"))]
    out = []
    for name, mol in sources:
        mol = Chem.AddHs(mol)
        params = AllChem.ETKDGv3()
        params.randomSeed = 20261213
        params.useRandomCoords = True
        AllChem.EmbedMolecule(mol, params)
        AllChem.MMFFOptimizeMolecule(mol, maxIters=2000)
        pos = mol.GetConformer().GetPositions()
        out.append((name, [(a.GetSymbol(), *map(float, pos[a.GetIdx()])) for a in mol.GetAtoms()]))
    return out


def exact_benzene():
    atoms = []
    for symbol, r in (("C", 1.39), ("H", 2.48)):
        for k in range(6):
            t = 2.0 * math.pi * k / 6.0
            atoms.append((symbol, r * math.cos(t), r * math.sin(t), 0.0))
    return "benzene, exact D6h", atoms


def read_fixture():
    molecules = []
    with open(OUT) as f:
        lines = [l for l in f.read().splitlines() if l and not l.startswith("#")]
    k = 0
    while k < len(lines):
        head = lines[k].split()
        n, a0, a14 = int(head[1]), float(head[2]), float(head[3])
        name = lines[k + 1]
        atoms = []
        for line in lines[k + 2:k + 2 + n]:
            e, x, y, z = line.split()
            atoms.append((e, float(x), float(y), float(z)))
        molecules.append((name, atoms, (a0, a14)))
        k += 2 + n
    return molecules


def main():
    if freesasa is None:
        print("FreeSASA's Python module is not installed")
        return 77
    freesasa.setVerbosity(freesasa.silent)
    radii = radii_table()
    if "--check" in sys.argv[1:]:
        passed = failed = 0
        for name, atoms, expected in read_fixture():
            got = areas(atoms, radii)
            if all(abs(g - e) <= 1e-6 * e for g, e in zip(got, expected)):
                passed += 1
            else:
                failed += 1
                print("%s: FreeSASA gives %.6f %.6f, the file %.6f %.6f" % (name, *got, *expected))
        print("%d passed, %d failed" % (passed, failed))
        return 0 if failed == 0 else 1
    try:
        molecules = rdkit_molecules()
    except ImportError:
        print("RDKit is not installed")
        return 77
    molecules.append(exact_benzene())
    with open(OUT, "w") as f:
        f.write("# Written by tools/make_sasa_fixtures.py: per molecule a line\n"
                "# \"molecule ATOMS AREA_PROBE_0 AREA_PROBE_1.4\" (sq A, FreeSASA Lee-Richards,\n"
                "# 200 slices), its name, then one line \"ELEMENT X Y Z\" per atom.\n")
        for name, atoms in molecules:
            a = areas(atoms, radii)
            f.write("molecule %d %.6f %.6f\n%s\n" % (len(atoms), a[0], a[1], name))
            for e, x, y, z in atoms:
                f.write("%s %.10f %.10f %.10f\n" % (e, x, y, z))
    return 0


if __name__ == "__main__":
    sys.exit(main())
