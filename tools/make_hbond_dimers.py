#!/usr/bin/python3
"""Writes the hydrogen-bonded dimers of tests/data/compute/hbond/: water, methanol,
formamide, N-methylacetamide donating to water and water donating to N-methylacetamide,
each with the donor hydrogen 1.95 angstrom from the acceptor atom along the donor's X-H
bond, and the acceptor turned so that the side away from its neighbours faces the
hydrogen. Each monomer is embedded by RDKit (Debian's python3-rdkit) with a fixed seed
and MMFF94-optimised; the turn about the hydrogen bond is the one of a fixed grid that
keeps the other atoms farthest apart, so the files do not change between runs. The donor
molecule comes first; the title line names the donor hydrogen and the acceptor atom
(1-based serials). It also writes the single molecules whose lone pairs the MMX tests
place: tests/data/compute/dimethyl_sulfide.sdf and dimethyl_ether.sdf; and the older
tests/data/compute/methanol_dimer.sdf of the driver's tests (O...O 2.85 angstrom along the
first O-H bond, the second molecule turned about its oxygen by the rotation of a grid of
30-degree steps about x, y and z that keeps its other atoms farthest from the first).

Run from the project root:
  tools/make_hbond_dimers.py"""

import os

import numpy as np
from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/hbond"
DISTANCE = 1.95

# name: (donor SMILES, donor hydrogen's parent element, acceptor SMILES, acceptor element)
DIMERS = {
    "water_dimer": ("O", "O", "O", "O"),
    "methanol_dimer": ("CO", "O", "CO", "O"),
    "formamide_dimer": ("NC=O", "N", "NC=O", "O"),
    "nma_to_water": ("CNC(C)=O", "N", "O", "O"),
    "water_to_nma": ("O", "O", "CNC(C)=O", "O"),
}

MONOMERS = {"dimethyl_sulfide": "CSC", "dimethyl_ether": "COC"}


def monomer(smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=7)
    AllChem.MMFFOptimizeMolecule(mol)
    return mol


def rotation(axis, angle):
    """Rotation about a unit axis (Rodrigues)."""
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * k @ k


def align(a, b):
    """A rotation that turns the unit vector a onto the unit vector b."""
    v = np.cross(a, b)
    s, c = np.linalg.norm(v), np.dot(a, b)
    if s < 1e-9:
        if c > 0:
            return np.eye(3)
        other = np.array([1.0, 0, 0]) if abs(a[0]) < 0.9 else np.array([0, 1.0, 0])
        return rotation(np.cross(a, other) / np.linalg.norm(np.cross(a, other)), np.pi)
    return rotation(v / s, np.arctan2(s, c))


def farthest(dx, h, ax, a, target, turns):
    """The acceptor turned about its atom a, which goes to target, by the turn that keeps
    its atoms farthest from the donor's (the hydrogen h and a themselves aside)."""
    best, placed = -1.0, None
    for r in turns:
        trial = (ax - ax[a]) @ r.T + target
        gaps = [np.linalg.norm(p - q) for i, p in enumerate(dx) for j, q in enumerate(trial)
                if (i, j) != (h, a)]
        if min(gaps) > best:
            best, placed = min(gaps), trial
    return placed


def grid_rotations():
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


def methanol_dimer():
    mol = monomer("CO")
    xyz = mol.GetConformer().GetPositions()
    o = next(a.GetIdx() for a in mol.GetAtoms() if a.GetSymbol() == "O")
    h = next(n.GetIdx() for n in mol.GetAtomWithIdx(o).GetNeighbors() if n.GetSymbol() == "H")
    oh = (xyz[h] - xyz[o]) / np.linalg.norm(xyz[h] - xyz[o])
    second = farthest(xyz, h, xyz, o, xyz[o] + 2.85 * oh, grid_rotations())
    dimer = Chem.CombineMols(mol, mol)
    conf = dimer.GetConformer()
    n = mol.GetNumAtoms()
    for i in range(n):
        conf.SetAtomPosition(i, xyz[i].tolist())
        conf.SetAtomPosition(n + i, second[i].tolist())
    dimer.SetProp("_Name", "methanol dimer")
    return dimer


def dimer(donor_smiles, donor_element, acceptor_smiles, acceptor_element):
    donor, acceptor = monomer(donor_smiles), monomer(acceptor_smiles)
    dx = donor.GetConformer().GetPositions()
    ax = acceptor.GetConformer().GetPositions()
    parent = next(a for a in donor.GetAtoms() if a.GetSymbol() == donor_element
                  and any(n.GetSymbol() == "H" for n in a.GetNeighbors()))
    h = next(n.GetIdx() for n in parent.GetNeighbors() if n.GetSymbol() == "H")
    a = next(x.GetIdx() for x in acceptor.GetAtoms() if x.GetSymbol() == acceptor_element)
    bond = (dx[h] - dx[parent.GetIdx()]) / np.linalg.norm(dx[h] - dx[parent.GetIdx()])
    target = dx[h] + DISTANCE * bond
    # The acceptor's free side: away from the mean of its bonds.
    side = -sum((ax[n.GetIdx()] - ax[a]) / np.linalg.norm(ax[n.GetIdx()] - ax[a])
                for n in acceptor.GetAtomWithIdx(a).GetNeighbors())
    side /= np.linalg.norm(side)
    turn = align(side, -bond)
    turns = (rotation(bond, np.radians(5.0 * k)) @ turn for k in range(72))
    placed = farthest(dx, h, ax, a, target, turns)
    both = Chem.CombineMols(donor, acceptor)
    conf = both.GetConformer()
    n = donor.GetNumAtoms()
    for i in range(n):
        conf.SetAtomPosition(i, dx[i].tolist())
    for i in range(acceptor.GetNumAtoms()):
        conf.SetAtomPosition(n + i, placed[i].tolist())
    both.SetProp("_Name", "donor H %d acceptor %d" % (h + 1, n + a + 1))
    return both


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, spec in DIMERS.items():
        with open(os.path.join(OUT, name + ".sdf"), "w") as f:
            f.write(Chem.MolToMolBlock(dimer(*spec)) + "$$$$\n")
    with open(os.path.join(os.path.dirname(OUT), "methanol_dimer.sdf"), "w") as f:
        f.write(Chem.MolToMolBlock(methanol_dimer()) + "$$$$\n")
    for name, smiles in MONOMERS.items():
        mol = monomer(smiles)
        mol.SetProp("_Name", name.replace("_", " "))
        with open(os.path.join(os.path.dirname(OUT), name + ".sdf"), "w") as f:
            f.write(Chem.MolToMolBlock(mol) + "$$$$\n")


if __name__ == "__main__":
    main()
