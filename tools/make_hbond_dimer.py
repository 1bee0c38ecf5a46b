#!/usr/bin/python3
"""Writes tests/data/compute/methanol_dimer.sdf: two methanol molecules, the
hydroxyl hydrogen of the first donating to the oxygen of the second
(O...O 2.85 angstrom along the first O-H bond), for the driver's tests of
the hydrogen-bond terms. Methanol is embedded by RDKit (Debian's
python3-rdkit) with a fixed seed; the second molecule is the first turned, about
its oxygen, by the rotation of a fixed grid that keeps its other atoms
farthest from the first molecule, so the file does not change between runs.

Run from the project root:
  tools/make_hbond_dimer.py"""

import numpy as np
from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/methanol_dimer.sdf"


def methanol():
    mol = Chem.AddHs(Chem.MolFromSmiles("CO"))
    AllChem.EmbedMolecule(mol, randomSeed=7)
    AllChem.MMFFOptimizeMolecule(mol)
    return mol


def rotations():
    """Rotations by multiples of 30 degrees about x, then y, then z."""
    def about(axis, angle):
        c, s = np.cos(angle), np.sin(angle)
        r = np.eye(3)
        i, j = [k for k in range(3) if k != axis]
        r[i, i], r[i, j], r[j, i], r[j, j] = c, -s, s, c
        return r
    steps = [np.radians(30.0 * k) for k in range(12)]
    for a in steps:
        for b in steps:
            for c in steps:
                yield about(2, c) @ about(1, b) @ about(0, a)


def main():
    mol = methanol()
    xyz = mol.GetConformer().GetPositions()
    o = next(a.GetIdx() for a in mol.GetAtoms() if a.GetSymbol() == "O")
    h = next(n.GetIdx() for n in mol.GetAtomWithIdx(o).GetNeighbors() if n.GetSymbol() == "H")
    oh = (xyz[h] - xyz[o]) / np.linalg.norm(xyz[h] - xyz[o])
    target = xyz[o] + 2.85 * oh
    best, second = -1.0, None
    for turn in rotations():
        placed = (xyz - xyz[o]) @ turn.T + target
        gaps = [np.linalg.norm(a - b) for i, a in enumerate(xyz) for j, b in enumerate(placed)
                if (i, j) != (h, o)]
        if min(gaps) > best:
            best, second = min(gaps), placed
    dimer = Chem.CombineMols(mol, mol)
    conf = dimer.GetConformer()
    n = mol.GetNumAtoms()
    for i in range(n):
        conf.SetAtomPosition(i, xyz[i].tolist())
        conf.SetAtomPosition(n + i, second[i].tolist())
    dimer.SetProp("_Name", "methanol dimer")
    with open(OUT, "w") as f:
        f.write(Chem.MolToMolBlock(dimer) + "$$$$\n")


if __name__ == "__main__":
    main()
