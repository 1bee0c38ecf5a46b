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

It also writes tests/data/compute/hbond/s22_dimers.sdf: the seven hydrogen-bonded dimers
of the S22 set (P. Jurecka, J. Sponer, J. Cerny, P. Hobza, Phys. Chem. Chem. Phys. 8, 1985
(2006)) at their reference geometries as psi4 ships them (databases/S22.py), each followed
by its two monomers as they sit in the dimer. Bonds are drawn where atoms lie within 1.25
times their covalent radii and take their orders from each monomer's SMILES. The title of
a dimer is its name, then the hydrogen bonds as "H...acceptor" pairs of 1-based serials:
every hydrogen of one monomer within 2.55 angstrom of a nitrogen or oxygen of the other.
The revised CCSD(T)/CBS binding energies (psi4's S22B) are printed for the test's table.
tests/data/compute/hbond/s66_dimers.sdf holds in the same way the S66 dimers of an acid
or an amide with uracil (J. Rezac, K. E. Riley, P. Hobza, J. Chem. Theory Comput. 7, 2427
(2011); databases/S66.py), where an amide N-H donates to an acid's or an amide's C=O, with
their CCSD(T)/CBS binding energies (psi4's S66 BIND).

Run from the project root:
  tools/make_hbond_dimers.py"""

import os
import re

import numpy as np
from rdkit import Chem
from rdkit.Chem import AllChem

from psi4_dimers import dimer_geometry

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


S22 = "/usr/share/psi4/databases/S22.py"
# S22 number: (name, SMILES of the first monomer, of the second)
S22_DIMERS = {
    1: ("ammonia dimer", "N", "N"),
    2: ("water dimer", "O", "O"),
    3: ("formic acid dimer", "OC=O", "OC=O"),
    4: ("formamide dimer", "NC=O", "NC=O"),
    5: ("uracil dimer", "O=c1cc[nH]c(=O)[nH]1", "O=c1cc[nH]c(=O)[nH]1"),
    6: ("2-pyridone and 2-aminopyridine", "O=c1cccc[nH]1", "Nc1ccccn1"),
    7: ("adenine and thymine", "Nc1ncnc2[nH]cnc12", "Cc1c[nH]c(=O)[nH]c1=O"),
}
S66 = "/usr/share/psi4/databases/S66.py"
# S66 number: (name, SMILES of the first monomer, of the second)
S66_DIMERS = {
    22: ("acetic acid and uracil", "CC(=O)O", "O=c1cc[nH]c(=O)[nH]1"),
    23: ("acetamide and uracil", "CC(N)=O", "O=c1cc[nH]c(=O)[nH]1"),
}
# The binding energy of dimer n in each module's text.
BINDING = {S22: r"BIND_S22B\['%%s-%%s' %% \(dbse, +%d\)\] = +(\S+)",
           S66: r"BIND\['%%s-%%s'\s*%% \(dbse, '%d'\s*\)\] =\s*(\S+)"}
RADII = {"H": 0.31, "C": 0.76, "N": 0.71, "O": 0.66}


def s22_monomer(atoms, smiles):
    """A monomer at its S22 coordinates, its bond orders from the SMILES."""
    mol = Chem.RWMol()
    conf = Chem.Conformer(len(atoms))
    for i, (element, x, y, z) in enumerate(atoms):
        mol.AddAtom(Chem.Atom(element))
        conf.SetAtomPosition(i, (x, y, z))
    xyz = np.array([a[1:] for a in atoms])
    for i in range(len(atoms)):
        for j in range(i + 1, len(atoms)):
            if np.linalg.norm(xyz[i] - xyz[j]) < 1.25 * (RADII[atoms[i][0]] + RADII[atoms[j][0]]):
                mol.AddBond(i, j, Chem.BondType.SINGLE)
    template = Chem.AddHs(Chem.MolFromSmiles(smiles))
    Chem.Kekulize(template, clearAromaticFlags=True)
    # Matched as bare graphs, hydrogens included: their places decide the tautomer.
    bare = Chem.RWMol(template)
    for bond in bare.GetBonds():
        bond.SetBondType(Chem.BondType.SINGLE)
    match = mol.GetMol().GetSubstructMatch(bare.GetMol())
    assert len(match) == len(atoms) == template.GetNumAtoms()
    for bond in template.GetBonds():
        mol.GetBondBetweenAtoms(match[bond.GetBeginAtomIdx()],
                                match[bond.GetEndAtomIdx()]).SetBondType(bond.GetBondType())
    for atom in mol.GetAtoms():
        atom.SetNoImplicit(True)
    mol = mol.GetMol()
    mol.AddConformer(conf)
    Chem.SanitizeMol(mol)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    assert Chem.CanonSmiles(Chem.MolToSmiles(Chem.RemoveHs(mol))) == Chem.CanonSmiles(smiles)
    return mol


def database_dimers(module, dimers):
    """Each dimer of a database module, then its monomers; and the lines of the test's
    table."""
    with open(module, encoding="utf-8") as f:
        text = f.read()
    records, rows = [], []
    for number, (name, smiles_a, smiles_b) in dimers.items():
        a_atoms, b_atoms = dimer_geometry(text, number)
        a, b = s22_monomer(a_atoms, smiles_a), s22_monomer(b_atoms, smiles_b)
        both = Chem.CombineMols(a, b)
        xyz = both.GetConformer().GetPositions()
        n = a.GetNumAtoms()
        side = lambda i: i < n
        pairs = []
        for h in both.GetAtoms():
            if h.GetSymbol() != "H":
                continue
            for x in both.GetAtoms():
                if x.GetSymbol() in "NO" and side(x.GetIdx()) != side(h.GetIdx()) and \
                        np.linalg.norm(xyz[h.GetIdx()] - xyz[x.GetIdx()]) < 2.55:
                    pairs.append((h.GetIdx() + 1, x.GetIdx() + 1))
        both.SetProp("_Name", "%s; %s" % (name, " ".join("%d...%d" % p for p in pairs)))
        a.SetProp("_Name", name + ", first monomer")
        b.SetProp("_Name", name + ", second monomer")
        records += [both, a, b]
        binding = float(re.search(BINDING[module] % number, text).group(1))
        rows.append('{"%s", %d, %.3f, {%s}},' % (name, n, binding, ", ".join(
            "{%d, %d}" % p for p in pairs)))
    return records, rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, spec in DIMERS.items():
        with open(os.path.join(OUT, name + ".sdf"), "w") as f:
            f.write(Chem.MolToMolBlock(dimer(*spec)) + "$$$$\n")
    with open(os.path.join(os.path.dirname(OUT), "methanol_dimer.sdf"), "w") as f:
        f.write(Chem.MolToMolBlock(methanol_dimer()) + "$$$$\n")
    for module, dimers, name in ((S22, S22_DIMERS, "s22_dimers.sdf"),
                                 (S66, S66_DIMERS, "s66_dimers.sdf")):
        if not os.path.isfile(module):
            continue
        records, rows = database_dimers(module, dimers)
        with open(os.path.join(OUT, name), "w") as f:
            for mol in records:
                f.write(Chem.MolToMolBlock(mol) + "$$$$\n")
        print("\n".join(rows))
    for name, smiles in MONOMERS.items():
        mol = monomer(smiles)
        mol.SetProp("_Name", name.replace("_", " "))
        with open(os.path.join(os.path.dirname(OUT), name + ".sdf"), "w") as f:
            f.write(Chem.MolToMolBlock(mol) + "$$$$\n")


if __name__ == "__main__":
    main()
