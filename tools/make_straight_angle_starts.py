#!/usr/bin/python3
"""Starts with a nearly straight or straight angle where the natural angle is bent, and a
sound start beside each, for the minimisation test of tests/compute/straight_angles_test.cpp.

  tools/make_straight_angle_starts.py
      Writes tests/data/compute/straight_angles.sdf: for each molecule of MOLECULES the
      lowest of CONFORMERS RDKit ETKDG conformers (fixed seeds) minimised with RDKit's
      MMFF94 ("<name> sound": chairs, the all-anti chain and ether, the trans amide),
      then the same conformer with the named angle a-b-c set to each of ANGLES
      ("<name> <angle>"). In a chain the smaller side turns about b, in the angle's
      plane, bonds kept; in a ring the centre b, with the atoms bound to it alone, moves
      on the perpendicular from the middle of a-c toward where it was (its two bonds
      shorten to about 1.28 A), so that the rest of the ring keeps its shape and the
      angle bends back to its own side. The molecule is turned so that the angle's atoms
      lie on the x axis at 180 degrees: the arms are collinear exactly as written, not
      to rounding only. Caprolactam also starts
      from an ETKDG conformer whose ring angle came out at 174.7 degrees as embedded
      ("caprolactam embedded"). Every record names its angle's atoms (from 1) in the data
      item <angle>. Exits 77 without RDKit.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_mmff_corpus import import_rdkit  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "compute", "straight_angles.sdf")
SEED = 0x5EED
# name, SMILES, the angle's atoms a, b, c (SMILES order, from 0).
MOLECULES = [
    ("caprolactam", "O=C1CCCCCN1", (3, 4, 5)),
    ("cyclohexane", "C1CCCCC1", (0, 1, 2)),
    ("hexane", "CCCCCC", (1, 2, 3)),
    ("diethyl-ether", "CCOCC", (1, 2, 3)),
    ("n-methylacetamide", "CNC(C)=O", (0, 1, 2)),
]
ANGLES = [175.0, 179.9, 180.0]
CONFORMERS = 20
# The ETKDG seed that leaves caprolactam's C3-C4-C5 at 174.7 degrees.
CAPROLACTAM_SEED = 233


def positions(mol):
    conf = mol.GetConformer()
    return [list(conf.GetAtomPosition(i)) for i in range(mol.GetNumAtoms())]


def sub(p, q):
    return [p[k] - q[k] for k in range(3)]


def dot(p, q):
    return sum(p[k] * q[k] for k in range(3))


def norm(p):
    return math.sqrt(dot(p, p))


def scale(p, f):
    return [f * x for x in p]


def cross(p, q):
    return [p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]]


def turned(xyz, origin, along, helper_point):
    """The coordinates moved so that origin is at 0 and turned so that along - origin
    runs along x, helper_point in the xy plane."""
    moved = [sub(p, xyz[origin]) for p in xyz]
    ex = scale(moved[along], 1.0 / norm(moved[along]))
    ez = cross(ex, moved[helper_point])
    if norm(ez) < 1e-6:
        ez = cross(ex, [0.0, 0.0, 1.0] if abs(ex[2]) < 0.9 else [1.0, 0.0, 0.0])
    ez = scale(ez, 1.0 / norm(ez))
    ey = cross(ez, ex)
    return [[dot(p, ex), dot(p, ey), dot(p, ez)] for p in moved]


def side_of(mol, b, c):
    """The atoms reached from c without passing b; None when b-c lies in a ring."""
    seen = {c}
    todo = [c]
    while todo:
        x = todo.pop()
        for n in mol.GetAtomWithIdx(x).GetNeighbors():
            y = n.GetIdx()
            if x == c and y == b:
                continue
            if y == b:
                return None
            if y not in seen:
                seen.add(y)
                todo.append(y)
    return seen


def set_angle(mol, xyz, a, b, c, angle):
    """The coordinates with the angle a-b-c set as the module's text says."""
    sides = [s for s in (side_of(mol, b, c), side_of(mol, b, a)) if s is not None]
    if sides:
        turning = min(sides, key=len)
        end = c if c in turning else a
        other = a if end == c else c
        # b at the origin, the fixed arm along -x, the angle's plane the xy plane.
        xyz = turned(xyz, b, other, end)
        xyz = [[-p[0], -p[1], p[2]] for p in xyz]
        current = math.atan2(xyz[end][1], xyz[end][0])
        target = math.pi - math.radians(angle)
        target = math.copysign(target, current) if current != 0.0 else target
        turn = target - current
        cos, sin = math.cos(turn), math.sin(turn)
        for i in turning:
            x, y, z = xyz[i]
            xyz[i] = [cos * x - sin * y, sin * x + cos * y, z]
        xyz[other] = [xyz[other][0], 0.0, 0.0]
        if angle >= 180.0:
            xyz[end] = [xyz[end][0], 0.0, 0.0]
        return xyz
    xyz = turned(xyz, a, c, b)
    middle = scale([xyz[a][k] + xyz[c][k] for k in range(3)], 0.5)
    xyz = [sub(p, middle) for p in xyz]
    half = abs(xyz[c][0])
    side = [0.0, xyz[b][1], xyz[b][2]]
    side = scale(side, 1.0 / norm(side))
    distance = 0.0 if angle >= 180.0 else half / math.tan(math.radians(angle) / 2.0)
    shift = sub(scale(side, distance), xyz[b])
    moving = [b] + [n.GetIdx() for n in mol.GetAtomWithIdx(b).GetNeighbors()
                    if n.GetIdx() not in (a, c) and n.GetDegree() == 1]
    for i in moving:
        xyz[i] = [xyz[i][k] + shift[k] for k in range(3)]
    xyz[a] = [xyz[a][0], 0.0, 0.0]
    xyz[c] = [xyz[c][0], 0.0, 0.0]
    if angle >= 180.0:
        xyz[b] = [0.0, 0.0, 0.0]
    return xyz


def record(Chem, mol, xyz, title, atoms):
    copy = Chem.Mol(mol)
    conf = copy.GetConformer()
    for i, p in enumerate(xyz):
        conf.SetAtomPosition(i, p)
    copy.SetProp("_Name", title)
    copy.SetProp("angle", " ".join(str(i + 1) for i in atoms))
    return copy


def main():
    import_rdkit()
    from rdkit import Chem
    from rdkit.Chem import AllChem
    writer = Chem.SDWriter(OUT)
    writer.SetKekulize(True)
    for name, smiles, atoms in MOLECULES:
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        conformers = AllChem.EmbedMultipleConfs(mol, numConfs=CONFORMERS, randomSeed=SEED)
        energies = AllChem.MMFFOptimizeMoleculeConfs(mol, maxIters=10000)
        lowest = min(range(len(conformers)), key=lambda k: round(energies[k][1], 6))
        mol = Chem.Mol(mol, confId=conformers[lowest])
        sound = positions(mol)
        writer.write(record(Chem, mol, sound, name + " sound", atoms))
        for angle in ANGLES:
            xyz = set_angle(mol, sound, *atoms, angle)
            writer.write(record(Chem, mol, xyz, "%s %g" % (name, angle), atoms))
        if name == "caprolactam":
            embedded = Chem.Mol(mol)
            AllChem.EmbedMolecule(embedded, randomSeed=CAPROLACTAM_SEED)
            writer.write(record(Chem, embedded, positions(embedded), name + " embedded", atoms))
    writer.close()
    print("wrote %s" % OUT)


if __name__ == "__main__":
    main()
