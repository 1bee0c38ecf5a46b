#!/usr/bin/python3
"""Writes the built-in template texts of the builders (builders/templates_rings.cpp,
builders/templates_amino.cpp, builders/templates_sugar.cpp) and two fixtures of their tests: the
MMFF94 types RDKit gives every text (tests/data/builders/template_mmff_types.tsv) and RDKit's CIP
labels of the sugars (tests/data/builders/sugar_cip_labels.tsv).

Each template is one molfile record with a name item, as constant lines of text. Benzene is
read from tests/data/builders/benzene_template.sdf, the text the program has always had; every
other ring is made here with RDKit (Debian's python3-rdkit) and numpy:
  - ETKDG embeddings with fixed seeds, each minimised with MMFF94; of those the lowest in
    energy that has the ring's shape (chair, twist-boat, twist-chair, chairs in the fused
    rings, no chair in twistane); the other rings at their lowest energy (cyclotridecane from
    embeddings without ETKDGv3's macrocycle torsions, which miss its lowest conformer, and
    checked to be at or below the best of RDKit's own 200-conformer searches);
  - corannulene with UFF, which keeps its bowl (MMFF94 flattens it);
  - C60 from the truncated icosahedron: an icosahedron of edge 4.30 A cut 1.45 A from every
    vertex, so the bonds of two hexagons are 1.40 A and double, those of a pentagon 1.45 A;
  - aromatic C-H set to 1.10 A and the indole N-H to 0.955 A along their bond directions;
  - heavy atoms first, hydrogens after their atoms, Kekule bond orders, bond lines sorted;
    turned onto the principal axes, planar systems exactly into z = 0, four decimals, and
    moved so that on every axis the extreme coordinates are exact negatives (the reader's
    re-centring then moves a ring inserted into an empty model by nothing).
The amino acids and caps (glycine and the amide cap typed in) come from their L SMILES, at the
lowest of 30 MMFF94 conformers, with the atom order and the property lines that the amino-acid
reader joins through; the stereocentres of every text are checked with RDKit's CIP labeller.
The sugars (D-glyceraldehyde: the program's old text, which was the L sugar, mirrored) are
written as SMILES from their Fischer projections: the aldohexoses as epimers of glucose, the
pentoses of ribose, the ketoses of fructose, alpha with the anomeric oxygen formally cis to
the oxygen of the configurational atom; RDKit's CIP labels of glucose, ribose, fructose, the
tetroses and tartaric acid anchor the construction. Lowest of 30 MMFF94 conformers (4C1
chairs for the aldohexopyranoses), atoms in the order of their family.
Every text is checked here (counts, formula, bond lengths, planarity, ring shapes, marks,
configurations) before anything is written.

    tools/make_templates.py            write the files
    tools/make_templates.py --check    exit 0 when the committed files are what this writes
                                       (coordinates within tools/fixture_compare.py's
                                       tolerance), 1 when one differs, 77 when RDKit is not
                                       installed
"""

import argparse
import itertools
import math
import os
import sys

import fixture_compare

SKIP = 77
try:
    import numpy as np
    from rdkit import Chem, RDLogger
    from rdkit.Chem import AllChem, rdCIPLabeler
    from rdkit.Chem.EnumerateStereoisomers import EnumerateStereoisomers
except ImportError:
    np = None

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RING_FILE = os.path.join(ROOT, "builders", "templates_rings.cpp")
AMINO_FILE = os.path.join(ROOT, "builders", "templates_amino.cpp")
SUGAR_FILE = os.path.join(ROOT, "builders", "templates_sugar.cpp")
CIP_FILE = os.path.join(ROOT, "tests", "data", "builders", "sugar_cip_labels.tsv")
TYPES_FILE = os.path.join(ROOT, "tests", "data", "builders", "template_mmff_types.tsv")

PROGRAM_LINE = " QUARVEX  v 9.30   1.00000     0.00000"
COUNTS_TAIL = "  0  0  0  0              1 V2000"
SEED = 0x5EED
UNITS = 10000  # coordinates are written with four decimals

# Benzene is the text the program has always had, kept as it is in one file that the
# ring test compares with the built-in text.
BENZENE_FILE = os.path.join(ROOT, "tests", "data", "builders", "benzene_template.sdf")

STEROID_SMILES = ("[CH2:1]1[CH2:2][CH2:3][CH2:4][CH:5]2[CH2:6][CH2:7][CH:8]3[CH:9]([CH2:11][CH2:12]"
                  "[C:13]4([CH3:18])[CH2:17][CH2:16][CH2:15][CH:14]34)[C:10]12[CH3:19]")


# --------------------------------------------------------------------------------------------
# Geometry
# --------------------------------------------------------------------------------------------

def dihedral(p0, p1, p2, p3):
    b0, b1, b2 = p0 - p1, p2 - p1, p3 - p2
    b1 = b1 / np.linalg.norm(b1)
    v = b0 - np.dot(b0, b1) * b1
    w = b2 - np.dot(b2, b1) * b1
    return math.degrees(math.atan2(np.dot(np.cross(b1, v), w), np.dot(v, w)))


def ring_torsions(xyz, ring):
    n = len(ring)
    return [dihedral(*(xyz[ring[(k + i) % n]] for i in range(4))) for k in range(n)]


def is_chair(tors):
    return len(tors) == 6 and all(35 < abs(t) < 75 for t in tors) and \
        all(tors[k] * tors[(k + 1) % 6] < 0 for k in range(6))


def is_twist_boat(tors):
    """Torsions -a, -a, +b (and twice so, with either sign), a about 30, b about 60 degrees."""
    if len(tors) != 6:
        return False
    for start in range(6):
        t = [tors[(start + k) % 6] for k in range(6)]
        for s in (1, -1):
            u = [s * v for v in t]
            if all(-45 < u[k] < -15 for k in (0, 1, 3, 4)) and all(50 < u[k] < 75 for k in (2, 5)):
                return True
    return False


def is_twist_chair(tors):
    """Cycloheptane's torsions 39, -88, 73, -55, 73, -88, 39 in some rotation and sense."""
    pattern = [39, -88, 73, -55, 73, -88, 39]
    for start in range(7):
        for s in (1, -1):
            for d in (1, -1):
                t = [s * tors[(start + d * k) % 7] for k in range(7)]
                if all(abs(a - b) < 12 for a, b in zip(t, pattern)):
                    return True
    return False


def six_rings(mol):
    return [list(r) for r in ordered_rings(mol) if len(r) == 6]


def ordered_rings(mol):
    """The smallest rings as atom paths in bond order."""
    out = []
    for bonds in mol.GetRingInfo().BondRings():
        edges = [(mol.GetBondWithIdx(b).GetBeginAtomIdx(), mol.GetBondWithIdx(b).GetEndAtomIdx())
                 for b in bonds]
        path = [edges[0][0], edges[0][1]]
        rest = edges[1:]
        while len(path) < len(bonds):
            for e in rest:
                if path[-1] in e and (e[0] if e[1] == path[-1] else e[1]) != path[-2]:
                    path.append(e[0] if e[1] == path[-1] else e[1])
                    rest.remove(e)
                    break
        out.append(path)
    return out


# --------------------------------------------------------------------------------------------
# Making molecules
# --------------------------------------------------------------------------------------------

def embed(mol, count, seed=SEED, macrocycle_torsions=True):
    params = AllChem.ETKDGv3()
    params.randomSeed = seed
    params.numThreads = 1
    params.useMacrocycleTorsions = macrocycle_torsions
    ids = list(AllChem.EmbedMultipleConfs(mol, count, params))
    assert ids, "no embedding"
    return ids


def mmff_conformers(smiles, count, skeleton_first=False, macrocycle_torsions=True, seed=SEED):
    """Every embedding minimised with MMFF94, as (energy, coordinates), lowest first."""
    mol = Chem.MolFromSmiles(smiles)
    if skeleton_first:
        # RDKit cannot embed some strained cages with their hydrogens: embed the carbons,
        # then give the hydrogens coordinates.
        ids = embed(mol, count)
        mols = []
        for cid in ids:
            one = Chem.Mol(mol)
            one.RemoveAllConformers()
            one.AddConformer(Chem.Conformer(mol.GetConformer(cid)), assignId=True)
            mols.append(Chem.AddHs(one, addCoords=True))
        result = []
        for one in mols:
            props = AllChem.MMFFGetMoleculeProperties(one)
            ff = AllChem.MMFFGetMoleculeForceField(one, props)
            ff.Minimize(maxIts=20000)
            result.append((ff.CalcEnergy(), one.GetConformer().GetPositions()))
        hmol = mols[0]
    else:
        hmol = Chem.AddHs(mol)
        ids = embed(hmol, count, seed, macrocycle_torsions)
        energies = AllChem.MMFFOptimizeMoleculeConfs(hmol, numThreads=1, maxIters=20000)
        result = [(e, hmol.GetConformer(cid).GetPositions()) for cid, (_, e) in zip(ids, energies)]
    result.sort(key=lambda r: r[0])
    return hmol, result


def pick(smiles, count, shape=None, skeleton_first=False, macrocycle_torsions=True):
    """The lowest MMFF94 conformer whose coordinates pass `shape` (every one without)."""
    mol, confs = mmff_conformers(smiles, count, skeleton_first, macrocycle_torsions)
    for _, xyz in confs:
        if shape is None or shape(mol, xyz):
            return mol, xyz
    raise AssertionError("no conformer of %s has the shape asked for" % smiles)


def set_hydrogen_lengths(mol, xyz, lengths):
    """Moves each hydrogen on an atom of a listed (element, aromatic) kind along its bond."""
    xyz = xyz.copy()
    for atom in mol.GetAtoms():
        if atom.GetAtomicNum() != 1:
            continue
        heavy = atom.GetNeighbors()[0]
        key = (heavy.GetSymbol(), heavy.GetIsAromatic())
        if key in lengths:
            d = xyz[atom.GetIdx()] - xyz[heavy.GetIdx()]
            xyz[atom.GetIdx()] = xyz[heavy.GetIdx()] + d / np.linalg.norm(d) * lengths[key]
    return xyz


AROMATIC_H = {("C", True): 1.10, ("N", True): 0.955}


def principal_axes(xyz, plane_atoms=None):
    """Turns the coordinates onto their principal axes (largest spread along x); with
    plane_atoms, the normal of those atoms' best plane becomes z."""
    c = xyz.mean(axis=0)
    p = xyz - c
    ref = p if plane_atoms is None else p[plane_atoms] - p[plane_atoms].mean(axis=0)
    _, _, vt = np.linalg.svd(ref)
    if plane_atoms is not None:
        normal = vt[2]
        _, _, vt2 = np.linalg.svd(p - np.outer(p @ normal, normal))
        vt = np.array([vt2[0], np.cross(normal, vt2[0]), normal])
    if np.linalg.det(vt) < 0:
        vt[2] = -vt[2]
    return p @ vt.T


def widest(xyz):
    """A small ring turned about z, when needed, so that its largest extent reaches 4.1 A."""
    if np.ptp(xyz, axis=0).max() >= 4.1:
        return xyz
    best = max(range(0, 180), key=lambda deg: np.ptp(turned(xyz, deg), axis=0).max())
    return turned(xyz, best)


def turned(xyz, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return xyz @ np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])


def to_units(xyz, planar):
    """Four-decimal integer coordinates whose extremes on each axis are exact negatives."""
    if planar:
        assert np.abs(xyz[:, 2]).max() < 0.01, "not planar"
        xyz = xyz.copy()
        xyz[:, 2] = 0.0
    units = np.rint(xyz * UNITS).astype(np.int64)
    for axis in range(3):
        col = units[:, axis]
        if (col.min() + col.max()) % 2:
            # An odd width cannot be halved in units: widen it by one unit at its top.
            col[col == col.max()] += 1
        col -= (col.min() + col.max()) // 2
    return units


# --------------------------------------------------------------------------------------------
# The ring catalogue
# --------------------------------------------------------------------------------------------

def kekule(mol):
    mol = Chem.Mol(mol)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    return mol


def ring_shape(test):
    def shape(mol, xyz):
        return all(test(ring_torsions(xyz, r)) for r in six_rings(mol))
    return shape


def cycloalkane(n, count, shape=None, macrocycle_torsions=True):
    """With macrocycle_torsions False the embeddings go without ETKDGv3's torsion preferences
    of large rings, which keep cyclotridecane out of its lowest conformer."""
    def make():
        mol, xyz = pick("C1" + "C" * (n - 1) + "1", count, shape, macrocycle_torsions=macrocycle_torsions)
        return mol, xyz, False
    return make


def cyclohexane_shape(test):
    return lambda mol, xyz: test(ring_torsions(xyz, list(range(6))))


def cycloheptane_shape(mol, xyz):
    return is_twist_chair(ring_torsions(xyz, list(range(7))))


def aromatic(smiles):
    def make():
        mol, xyz = pick(smiles, 10)
        return mol, set_hydrogen_lengths(mol, xyz, AROMATIC_H), True
    return make


def corannulene():
    mol = Chem.AddHs(Chem.MolFromSmiles("c1cc2ccc3ccc4ccc5ccc1c1c2c3c4c51"))
    ids = embed(mol, 10)
    energies = AllChem.UFFOptimizeMoleculeConfs(mol, numThreads=1, maxIters=20000)
    best = min(zip(ids, energies), key=lambda r: r[1][1])[0]
    xyz = set_hydrogen_lengths(mol, mol.GetConformer(best).GetPositions(), AROMATIC_H)
    hub = [r for r in ordered_rings(mol) if len(r) == 5][0]
    xyz = principal_axes(xyz, plane_atoms=hub)
    if xyz[:, 2].mean() < xyz[hub, 2].mean():
        xyz[:, 2] = -xyz[:, 2]
        xyz[:, 1] = -xyz[:, 1]
    return mol, xyz, False, True


def c60():
    """The truncated icosahedron: every icosahedron edge (4.30 A) gives two atoms 1.45 A from
    its ends; atoms near one vertex form a pentagon."""
    phi = (1 + 5 ** 0.5) / 2
    verts = []
    for a, b in itertools.product((1, -1), repeat=2):
        verts += [(0, a, b * phi), (a, b * phi, 0), (b * phi, 0, a)]
    verts = np.array(verts, dtype=float) * (4.30 / 2.0)
    edges = [(i, j) for i in range(12) for j in range(i + 1, 12)
             if abs(np.linalg.norm(verts[i] - verts[j]) - 4.30) < 1e-6]
    assert len(edges) == 30
    atoms, owner = [], []
    for i, j in edges:
        d = (verts[j] - verts[i]) / 4.30
        atoms += [verts[i] + 1.45 * d, verts[j] - 1.45 * d]
        owner += [i, j]
    xyz = np.array(atoms)
    order = sorted(range(60), key=lambda k: (-round(xyz[k][2], 6), math.atan2(xyz[k][1], xyz[k][0])))
    xyz = xyz[order]
    owner = [owner[k] for k in order]
    mol = Chem.RWMol()
    for _ in range(60):
        a = Chem.Atom(6)
        a.SetNoImplicit(True)
        mol.AddAtom(a)
    for i in range(60):
        for j in range(i + 1, 60):
            d = np.linalg.norm(xyz[i] - xyz[j])
            if d < 1.5:
                mol.AddBond(i, j, Chem.BondType.SINGLE if owner[i] == owner[j] else Chem.BondType.DOUBLE)
    mol = mol.GetMol()
    # Without aromaticity, so that the 6:6 bonds stay the double ones.
    Chem.SanitizeMol(mol, Chem.SanitizeFlags.SANITIZE_ALL ^ Chem.SanitizeFlags.SANITIZE_SETAROMATICITY)
    return mol, xyz, False, True


def bicyclic(smiles, skeleton_first=False, shape=None):
    def make():
        mol, xyz = pick(smiles, 30, shape, skeleton_first)
        return mol, xyz, False
    return make


def fused(smiles_list, shape):
    """The lowest conformer over several stereoisomers that passes `shape`."""
    def make():
        best = None
        for smi in smiles_list:
            mol, confs = mmff_conformers(smi, 30)
            for e, xyz in confs:
                if shape(mol, xyz):
                    if best is None or e < best[0]:
                        best = (e, mol, xyz)
                    break
        assert best, "no conformer has the shape asked for"
        return best[1], best[2], False
    return make


def fusion_torsion(mol, xyz, a, b):
    """The torsion between the exocyclic substituents of the fusion atoms a and b."""
    info = mol.GetRingInfo()

    def outside(atom, other):
        for n in mol.GetAtomWithIdx(atom).GetNeighbors():
            if n.GetIdx() != other and not info.NumAtomRings(n.GetIdx()):
                return n.GetIdx()
        raise AssertionError("no substituent")
    return dihedral(xyz[outside(a, b)], xyz[a], xyz[b], xyz[outside(b, a)])


def decalin_fusion(mol):
    ring_atoms = [a.GetIdx() for a in mol.GetAtoms() if mol.GetRingInfo().NumAtomRings(a.GetIdx()) == 2]
    return ring_atoms


def decalin_shape(cis):
    def shape(mol, xyz):
        a, b = decalin_fusion(mol)
        t = abs(fusion_torsion(mol, xyz, a, b))
        ok = 40 < t < 65 if cis else t > 160
        return ok and ring_shape(is_chair)(mol, xyz)
    return shape


def decalins():
    return [Chem.MolToSmiles(s) for s in EnumerateStereoisomers(Chem.MolFromSmiles("C1CCC2CCCCC2C1"))]


def steroid(labels):
    """5-alpha or 5-beta androstane with the steroid numbering as atom order."""
    base = Chem.MolFromSmiles(STEROID_SMILES)
    for iso in EnumerateStereoisomers(base):
        rdCIPLabeler.AssignCIPLabels(iso)
        found = ",".join("%d%s" % (a.GetAtomMapNum(), a.GetProp("_CIPCode"))
                         for a in sorted(iso.GetAtoms(), key=lambda a: a.GetAtomMapNum())
                         if a.HasProp("_CIPCode"))
        if found == labels:
            order = sorted(range(iso.GetNumAtoms()), key=lambda k: iso.GetAtomWithIdx(k).GetAtomMapNum())
            iso = Chem.RenumberAtoms(iso, order)
            for a in iso.GetAtoms():
                a.SetAtomMapNum(0)
            return Chem.MolToSmiles(iso, canonical=False)
    raise AssertionError("no stereoisomer " + labels)


# Fusion bonds of the steroid skeleton (steroid numbers) and the torsion of their substituents.
STEROID_FUSIONS = [(5, 10), (8, 9), (13, 14)]


def steroid_shape(cis_ab):
    def shape(mol, xyz):
        if not ring_shape(is_chair)(mol, xyz):
            return False
        for a, b in STEROID_FUSIONS:
            t = abs(fusion_torsion(mol, xyz, a - 1, b - 1))
            if (a, b) == (5, 10) and cis_ab:
                if not 40 < t < 65:
                    return False
            elif t < 160:
                return False
        return True
    return shape


def steroid_maker(labels, cis_ab):
    def make():
        smiles = steroid(labels)
        mol, xyz = pick(smiles, 30, steroid_shape(cis_ab))
        return mol, xyz, False
    return make


def twistane_shape(mol, xyz):
    return not any(is_chair(ring_torsions(xyz, r)) for r in six_rings(mol))


def adamantane_shape(mol, xyz):
    return all(all(50 < abs(t) < 70 for t in ring_torsions(xyz, r)) for r in six_rings(mol))


RINGS = [
    (1, "C5_dat", "Cyclopentane", cycloalkane(5, 30)),
    (2, "C6_dat", "Cyclohexane", cycloalkane(6, 30, cyclohexane_shape(is_chair))),
    (3, "C6b_dat", "Boat cyclohexane", cycloalkane(6, 30, cyclohexane_shape(is_twist_boat))),
    (4, "C7_dat", "Cycloheptane", cycloalkane(7, 30, cycloheptane_shape)),
    (5, "C8_dat", "cyclooctane", cycloalkane(8, 30)),
    (6, "C9_dat", "cyclononane", cycloalkane(9, 50)),
    (7, "C10_dat", "cyclodecane", cycloalkane(10, 50)),
    (8, "C11_dat", "cycloundecane", cycloalkane(11, 60)),
    (9, "C12_dat", "cyclododecane", cycloalkane(12, 60)),
    (10, "C13_dat", "cyclotridecane", cycloalkane(13, 200, macrocycle_torsions=False)),
    (11, "C14_dat", "cyclotetradecane", cycloalkane(14, 80)),
    (12, "C16_dat", "cyclohexadecane", cycloalkane(16, 100)),
    (13, "Ph_dat", "Benzene", None),
    (14, "Naph_dat", "naphthalene", aromatic("c1ccc2ccccc2c1")),
    (15, "Anthra_dat", "anthracene", aromatic("c1ccc2cc3ccccc3cc2c1")),
    (16, "Phen_dat", "phenanthracene", aromatic("c1ccc2c(c1)ccc1ccccc12")),
    (17, "Corr_dat", "corannulene", corannulene),
    (18, "C60_dat", "C60", c60),
    (19, "B210_dat", "bicyclo[2.1.0]pentane", bicyclic("C1CC2CC12")),
    (20, "B310_dat", "bicyclo[3.1.0]hexane", bicyclic("C1CC2CC2C1")),
    (21, "B220_dat", "bicyclo[2.2.0]hexane", bicyclic("C1CC2CCC12", skeleton_first=True)),
    (22, "B221_dat", "bicyclo[2.2.1]heptane", bicyclic("C1CC2CCC1C2")),
    (23, "B222_dat", "bicyclo[2.2.2]octane", bicyclic("C1CC2CCC1CC2")),
    (24, "B320_dat", "bicyclo[3.2.0]heptane", bicyclic("C1CC2CCC2C1")),
    (25, "B420_dat", "bicyclo[4.2.0]octane", bicyclic("C1CC2CCC2CC1")),
    (26, "cDec_dat", "cis-decalin", lambda: fused(decalins(), decalin_shape(True))()),
    (27, "tDec_dat", "trans-decalin", lambda: fused(decalins(), decalin_shape(False))()),
    (28, "Steroid_dat", "steroid", steroid_maker("5R,8S,9S,10S,13S,14S", False)),
    (29, "cSteroid_dat", "cis-fused A/B steroid", steroid_maker("5S,8S,9S,10S,13S,14S", True)),
    (30, "Indole_dat", "indole", aromatic("c1ccc2c(c1)[nH]cc2")),
    (31, "Adam_dat", "Adamantane", bicyclic("C1C2CC3CC1CC(C2)C3", shape=adamantane_shape)),
    (32, "Twist_dat", "Twistane", bicyclic("C12CC3CCC2CC3CC1", shape=twistane_shape)),
]

# The catalogue: atoms, bonds, formula, double bonds.
CATALOGUE = {
    1: (15, 15, "C5H10", 0), 2: (18, 18, "C6H12", 0), 3: (18, 18, "C6H12", 0),
    4: (21, 21, "C7H14", 0), 5: (24, 24, "C8H16", 0), 6: (27, 27, "C9H18", 0),
    7: (30, 30, "C10H20", 0), 8: (33, 33, "C11H22", 0), 9: (36, 36, "C12H24", 0),
    10: (39, 39, "C13H26", 0), 11: (42, 42, "C14H28", 0), 12: (48, 48, "C16H32", 0),
    13: (12, 12, "C6H6", 3), 14: (18, 19, "C10H8", 5), 15: (24, 26, "C14H10", 7),
    16: (24, 26, "C14H10", 7), 17: (30, 35, "C20H10", 10), 18: (60, 90, "C60", 30),
    19: (13, 14, "C5H8", 0), 20: (16, 17, "C6H10", 0), 21: (16, 17, "C6H10", 0),
    22: (19, 20, "C7H12", 0), 23: (22, 23, "C8H14", 0), 24: (19, 20, "C7H12", 0),
    25: (22, 23, "C8H14", 0), 26: (28, 29, "C10H18", 0), 27: (28, 29, "C10H18", 0),
    28: (51, 54, "C19H32", 0), 29: (51, 54, "C19H32", 0), 30: (16, 17, "C8H7N", 4),
    31: (26, 28, "C10H16", 0), 32: (26, 28, "C10H16", 0),
}


# --------------------------------------------------------------------------------------------
# Texts
# --------------------------------------------------------------------------------------------

def coordinate(units):
    sign = "-" if units < 0 else ""
    units = abs(int(units))
    return "%10s" % ("%s%d.%04d" % (sign, units // UNITS, units % UNITS))


def text_of(title, mol, units):
    mol = kekule(mol)
    bonds = []
    for b in mol.GetBonds():
        i, j = sorted((b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1))
        bonds.append((i, j, 2 if b.GetBondType() == Chem.BondType.DOUBLE else 1))
    bonds.sort()
    lines = [title, PROGRAM_LINE, "", "%3d%3d" % (mol.GetNumAtoms(), len(bonds)) + COUNTS_TAIL]
    for atom, u in zip(mol.GetAtoms(), units):
        lines.append("%s%s%s %-3s 0  0  0  0  0  0 " % (coordinate(u[0]), coordinate(u[1]),
                                                          coordinate(u[2]), atom.GetSymbol()))
    lines += ["%3d%3d%3d  0" % b for b in bonds]
    lines += ["M  END", ">  <NAME>", title, "", "$$$$"]
    return lines


def mol_of(lines, sanitize=True):
    """RDKit's reading of a text; unsanitised it keeps the text's bond orders."""
    mol = Chem.MolFromMolBlock("\n".join(lines[:lines.index("M  END") + 1]), removeHs=False,
                               sanitize=sanitize)
    assert mol is not None
    mol.UpdatePropertyCache(strict=False)
    return mol


def heavy_first(mol):
    seen_h = False
    for a in mol.GetAtoms():
        if a.GetAtomicNum() == 1:
            seen_h = True
        else:
            assert not seen_h, "heavy atom after a hydrogen"


# --------------------------------------------------------------------------------------------
# Checks of a finished text
# --------------------------------------------------------------------------------------------

AROMATIC_TEMPLATES = (13, 14, 15, 16, 17, 18, 30)


def bond_range(number, bond, small_rings):
    a, b = bond.GetBeginAtom(), bond.GetEndAtom()
    pair = "".join(sorted((a.GetSymbol(), b.GetSymbol())))
    aromatic = number in AROMATIC_TEMPLATES
    if pair == "CC" and aromatic:
        return (1.36, 1.46) if number == 17 else (1.37, 1.46)
    if pair == "CC":
        # Three- and four-membered rings have short and long bonds; twistane's cage
        # stretches its bonds by a little more than the other rings.
        return (1.46, 1.60) if small_rings else (1.51, 1.59 if number == 32 else 1.58)
    if pair == "CH":
        # Benzene, typed in, has 1.103; MMFF94 gives C-H down to 1.08 in cyclopropanes
        # and in the crowded medium rings.
        return (1.095, 1.105) if aromatic else (1.08, 1.12)
    if pair == "CN":
        return 1.36, 1.41
    if pair == "HN":
        return 0.9549, 0.9551
    raise AssertionError("unexpected bond " + pair)


def check_text(number, title, lines):
    atoms, nbond, formula, double = CATALOGUE[number]
    assert len(lines) == 9 + atoms + nbond, title
    assert lines[0] == title and lines[-3] == title
    mol = mol_of(lines)
    heavy_first(mol)
    assert mol.GetNumAtoms() == atoms and mol.GetNumBonds() == nbond, title
    assert AllChem.CalcMolFormula(mol) == formula, title
    assert sum(b.GetBondType() == Chem.BondType.DOUBLE for b in mol_of(lines, False).GetBonds()) == double, title
    xyz = mol.GetConformer().GetPositions()
    extent = xyz.max(axis=0) - xyz.min(axis=0)
    assert extent.max() >= 4.1, "%s: extent %s" % (title, extent)
    assert np.all(xyz.max(axis=0) == -xyz.min(axis=0)), title
    small = any(len(r) <= 4 for r in mol.GetRingInfo().AtomRings())
    for b in mol.GetBonds():
        d = np.linalg.norm(xyz[b.GetBeginAtomIdx()] - xyz[b.GetEndAtomIdx()])
        lo, hi = bond_range(number, b, small)
        assert lo <= d <= hi, "%s: bond %d-%d is %.4f" % (title, b.GetBeginAtomIdx(), b.GetEndAtomIdx(), d)
    return mol, xyz


def ring_texts():
    RDLogger.DisableLog("rdApp.*")
    texts, types = [], []
    for number, name, title, make in RINGS:
        if make is None:
            with open(BENZENE_FILE) as f:
                lines = f.read().splitlines()
        else:
            made = make()
            mol, xyz, planar = made[:3]
            heavy_first(mol)
            if len(made) == 3:
                xyz = widest(principal_axes(xyz))
            lines = text_of(title, mol, to_units(xyz, planar))
        mol, xyz = check_text(number, title, lines)
        check_shape(number, title, lines, mol, xyz)
        texts.append((name, lines))
        types.append((number, mmff_types(lines)))
    return texts, types


def mmff_types(lines):
    """RDKit's MMFF94 types of a text read with its own Kekule orders: RDKit's aromaticity
    model would leave part of C60 non-aromatic, MMFF94's own rings make all of it aromatic."""
    mol = mol_of(lines, False)
    Chem.SanitizeMol(mol, Chem.SanitizeFlags.SANITIZE_ALL ^ Chem.SanitizeFlags.SANITIZE_SETAROMATICITY)
    props = AllChem.MMFFGetMoleculeProperties(mol)
    return [props.GetMMFFAtomType(i) for i in range(mol.GetNumAtoms())]


# Rings whose text must be at or below the best of an RDKit search of its own (another seed,
# ETKDGv3 as RDKit sets it and without its macrocycle torsions), each minimised with MMFF94:
# number -> conformers per search.
LOWEST_CHECKED = {10: 200}
CHECK_SEED = 42
# The four decimals of the text may raise the energy of the minimum a little.
ROUNDING_KCAL = 0.01


def mmff_energy(mol, xyz):
    one = Chem.Mol(mol)
    conf = one.GetConformer()
    for i, p in enumerate(xyz):
        conf.SetAtomPosition(i, p.tolist())
    ff = AllChem.MMFFGetMoleculeForceField(one, AllChem.MMFFGetMoleculeProperties(one))
    return ff.CalcEnergy()


def check_lowest(number, title, mol, xyz):
    if number not in LOWEST_CHECKED:
        return
    smiles = Chem.MolToSmiles(Chem.RemoveHs(mol))
    best = min(mmff_conformers(smiles, LOWEST_CHECKED[number], macrocycle_torsions=torsions,
                               seed=CHECK_SEED)[1][0][0] for torsions in (True, False))
    energy = mmff_energy(mol, xyz)
    assert energy <= best + ROUNDING_KCAL, "%s: %.4f kcal/mol, RDKit's best %.4f" % (title, energy, best)


def check_shape(number, title, lines, mol, xyz):
    check_lowest(number, title, mol, xyz)
    rings = ordered_rings(mol)
    if number in (13, 14, 15, 16, 30):
        assert np.abs(xyz[:, 2]).max() <= 0.01, title
    if number in (2, 26, 27, 28, 29):
        assert all(is_chair(ring_torsions(xyz, r)) for r in rings if len(r) == 6), title
    if number == 3:
        assert is_twist_boat(ring_torsions(xyz, rings[0])), title
    if number == 4:
        assert is_twist_chair(ring_torsions(xyz, rings[0])), title
    if number == 17:
        carbons = [a.GetIdx() for a in mol.GetAtoms() if a.GetAtomicNum() == 6]
        depth = np.ptp(xyz[carbons, 2])
        assert 0.9 < depth < 1.05, title
        hub = [r for r in rings if len(r) == 5 and all(mol.GetAtomWithIdx(a).GetDegree() == 3 for a in r)
               and all(n.GetAtomicNum() == 6 for a in r for n in mol.GetAtomWithIdx(a).GetNeighbors())]
        assert np.ptp(xyz[hub[0], 2]) < 0.01, title
    if number == 18:
        kek = mol_of(lines, False)
        for a in kek.GetAtoms():
            assert sum(b.GetBondType() == Chem.BondType.DOUBLE for b in a.GetBonds()) == 1, title
        for r in mol.GetRingInfo().BondRings():
            if len(r) == 5:
                assert all(kek.GetBondWithIdx(b).GetBondType() == Chem.BondType.SINGLE for b in r), title
    if number in (26, 27):
        a, b = decalin_fusion(mol)
        t = abs(fusion_torsion(mol, xyz, a, b))
        assert (40 < t < 65) if number == 26 else t > 160, title
    if number in (28, 29):
        assert steroid_shape(number == 29)(mol, xyz), title
    if number == 30:
        n = mol.GetAtomWithIdx(6)
        assert n.GetSymbol() == "N" and sorted(x.GetSymbol() for x in n.GetNeighbors()) == ["C", "C", "H"]
    if number == 31:
        assert adamantane_shape(mol, xyz), title
    if number == 32:
        assert twistane_shape(mol, xyz) and all(len(r) == 6 for r in rings), title

# --------------------------------------------------------------------------------------------
# Amino acids and caps
# --------------------------------------------------------------------------------------------

GLYCINE = [
    "GLY GLYCINE",
    PROGRAM_LINE,
    "",
    " 10  9" + COUNTS_TAIL,
    "   -0.2284    0.6597    1.9213 H   0  0  0  0  0  0 ",
    "   -1.0570    0.5400    1.3344 N   0  0  0  0  0  0 ",
    "   -0.7499   -0.4839    0.3150 C   0  0  0  0  0  0 ",
    "    0.4897   -0.1083   -0.4882 C   0  0  0  0  0  0 ",
    "    1.1744    0.8935   -0.3484 O   0  0  0  0  0  0 ",
    "   -1.1533    1.4401    0.8588 H   0  0  0  0  0  0 ",
    "    0.7956   -1.0245   -1.4274 O   0  0  0  0  0  0 ",
    "    1.5977   -0.6646   -1.8613 H   0  0  0  0  0  0 ",
    "   -1.6001   -0.5740   -0.3671 H   0  0  0  0  0  0 ",
    "   -0.5725   -1.4411    0.8134 H   0  0  0  0  0  0 ",
    "  1  2  1  0",
    "  2  3  1  0",
    "  2  6  1  0",
    "  3  4  1  0",
    "  3  9  1  0",
    "  3 10  1  0",
    "  4  5  2  0",
    "  4  7  1  0",
    "  7  8  1  0",
    "M  END",
    ">  <NAME>",
    "GLY GLYCINE",
    "",
    "NT 0",
    "CT 6",
    "NA 1",
    "CA 2",
    "CC 3",
    "OC 4",
    "$$$$",
]

AMIDE_CAP = [
    "amide",
    PROGRAM_LINE,
    "",
    "  4  3" + COUNTS_TAIL,
    "   -0.3519    0.2706   -0.0000 N   0  0  0  0  0  0 ",
    "    0.6654    0.2113   -0.0000 H   0  0  0  0  0  0 ",
    "   -0.6639   -0.2573    0.8138 H   0  0  0  0  0  0 ",
    "   -0.6639   -0.2573   -0.8138 H   0  0  0  0  0  0 ",
    "  1  2  1  0",
    "  1  3  1  0",
    "  1  4  1  0",
    "M  END",
    ">  <NAME>",
    "amide",
    "",
    "FG 3",
    "$$$$",
]

BACKBONE = "[NX3]-[CX4]-[CX3](=O)-[OX2H1]"

# number, array, title, SMILES (L), CIP labels by SMILES atom index, "CT" index, kind
AMINO = [
    (1, "Ala_dat", "ALA ALANINE", "N[C@@H](C)C(=O)O", {1: "S"}, 7, "alpha"),
    (2, "Arg_dat", "ARG ARGININE", "N[C@@H](CCC[NH+]=C(N)N)C(=O)O", {1: "S"}, 17, "alpha"),
    (3, "Asn_dat", "ASN ASPARAGINE", "N[C@@H](CC(N)=O)C(=O)O", {1: "S"}, 12, "alpha"),
    (4, "Asp_dat", "ASP ASPARTIC ACID", "N[C@@H](CC(=O)O)C(=O)O", {1: "S"}, 9, "alpha"),
    (5, "Cysh_dat", "CYSH CYSTEINE", "N[C@@H](CS)C(=O)O", {1: "R"}, 8, "alpha"),
    (6, "Cys_dat", "CYSSCY CYSTINE", "N[C@@H](CSSC[C@H](N)C(=O)O)C(=O)O", {1: "R", 6: "R"}, 16, "cystine"),
    (7, "Gln_dat", "GLN GLUTAMINE", "N[C@@H](CCC(N)=O)C(=O)O", {1: "S"}, 13, "alpha"),
    (8, "Glu_dat", "GLU GLUTAMIC ACID", "N[C@@H](CCC(=O)O)C(=O)O", {1: "S"}, 10, "alpha"),
    (9, "Gly_dat", "GLY GLYCINE", None, {}, 6, "alpha"),
    (10, "His_dat", "HIS HISTIDINE", "N[C@@H](Cc1cnc[nH]1)C(=O)O", {1: "S"}, 13, "alpha"),
    (11, "Ile_dat", "ILE ISOLEUCINE", "N[C@@H]([C@@H](C)CC)C(=O)O", {1: "S", 2: "S"}, 10, "alpha"),
    (12, "Leu_dat", "LEU LEUCINE", "N[C@@H](CC(C)C)C(=O)O", {1: "S"}, 10, "alpha"),
    (13, "Lys_dat", "LYS LYSINE", "N[C@@H](CCCCN)C(=O)O", {1: "S"}, 11, "alpha"),
    (14, "Met_dat", "MET METHIONINE", "N[C@@H](CCSC)C(=O)O", {1: "S"}, 10, "alpha"),
    (15, "Phe_dat", "PHE PHENYLALANINE", "N[C@@H](Cc1ccccc1)C(=O)O", {1: "S"}, 13, "alpha"),
    (16, "Pro_dat", "PRO PROLINE", "OC(=O)[C@@H]1CCCN1", {3: "S"}, 8, "proline"),
    (17, "Ser_dat", "SER SERINE", "N[C@@H](CO)C(=O)O", {1: "S"}, 9, "alpha"),
    (18, "Thr_dat", "THR THREONINE", "N[C@@H]([C@@H](C)O)C(=O)O", {1: "S", 2: "R"}, 10, "alpha"),
    (19, "Trp_dat", "TRP TRYPTOPHAN", "N[C@@H](Cc1c[nH]c2ccccc12)C(=O)O", {1: "S"}, 17, "alpha"),
    (20, "Tyr_dat", "TYR TYROSINE", "N[C@@H](Cc1ccc(O)cc1)C(=O)O", {1: "S"}, 15, "alpha"),
    (21, "Val_dat", "VAL VALINE", "N[C@@H](C(C)C)C(=O)O", {1: "S"}, 9, "alpha"),
    (22, "bAla_dat", "B-ALA BETA-ALANINE", "NCCC(=O)O", {}, 7, "omega"),
    (23, "Gaba_dat", "GABA GAMMA-AMINOBUTYRIC ACID", "NCCCC(=O)O", {}, 8, "omega"),
    (24, "Hpro_dat", "S-HYPRO S-HYDROXYPROLINE", "OC(=O)[C@@H]1C[C@H](O)CN1", {3: "S", 5: "S"}, 8,
     "hydroxyproline"),
    (25, "Acet_dat", "Acetyl", "CC=O", {}, 6, "cap"),
    (26, "Form_dat", "Formyl", "C=O", {}, 2, "cap"),
    (27, "Nme_dat", "NME", "NC", {}, 2, "cap"),
    (28, "Nh2_dat", "amide", None, {}, 3, "cap"),
]

# atoms, bonds, formula (charge left out)
AMINO_CATALOGUE = {
    1: (13, 12, "C3H7NO2"), 2: (27, 26, "C6H15N4O2"), 3: (17, 16, "C4H8N2O3"),
    4: (16, 15, "C4H7NO4"), 5: (14, 13, "C3H7NO2S"), 6: (26, 25, "C6H12N2O4S2"),
    7: (20, 19, "C5H10N2O3"), 8: (19, 18, "C5H9NO4"), 9: (10, 9, "C2H5NO2"),
    10: (20, 20, "C6H9N3O2"), 11: (22, 21, "C6H13NO2"), 12: (22, 21, "C6H13NO2"),
    13: (24, 23, "C6H14N2O2"), 14: (20, 19, "C5H11NO2S"), 15: (23, 23, "C9H11NO2"),
    16: (17, 17, "C5H9NO2"), 17: (14, 13, "C3H7NO3"), 18: (17, 16, "C4H9NO3"),
    19: (27, 28, "C11H12N2O2"), 20: (24, 24, "C9H11NO3"), 21: (19, 18, "C5H11NO2"),
    22: (13, 12, "C3H7NO2"), 23: (16, 15, "C4H9NO2"), 24: (18, 18, "C5H9NO3"),
    25: (7, 6, "C2H4O"), 26: (4, 3, "CH2O"), 27: (7, 6, "CH5N"), 28: (4, 3, "H3N"),
}


def hydrogens_of(mol, i):
    return sorted(n.GetIdx() for n in mol.GetAtomWithIdx(i).GetNeighbors() if n.GetAtomicNum() == 1)


def backbone_of(mol, which=0):
    """N, C-alpha, carboxyl C, its =O and its OH oxygen of one backbone (lowest atoms first)."""
    matches = sorted(mol.GetSubstructMatches(Chem.MolFromSmarts(BACKBONE)))
    n, ca, c, o, oh = matches[which]
    return n, ca, c, o, oh


def amino_order(mol, kind, ct):
    """The template's atom order (new position -> RDKit atom) and its property lines."""
    heavy = [a.GetIdx() for a in mol.GetAtoms() if a.GetAtomicNum() > 1]
    if kind == "omega":
        n = [a for a in heavy if mol.GetAtomWithIdx(a).GetAtomicNum() == 7][0]
        c, o, oh = mol.GetSubstructMatch(Chem.MolFromSmarts("[CX3](=O)-[OX2H1]"))
        chain = [a for a in heavy if a not in (n, c, o, oh)]
        front = [hydrogens_of(mol, n)[0], n] + chain + [c, o]
        second_h = [hydrogens_of(mol, n)[1]]
        marks = []
    elif kind in ("proline", "hydroxyproline"):
        n, ca, c, o, oh = backbone_of(mol)
        ring = [a for a in heavy if a not in (n, ca, c, o, oh)]
        cd = [x.GetIdx() for x in mol.GetAtomWithIdx(n).GetNeighbors() if x.GetIdx() in ring][0]
        cb = [x.GetIdx() for x in mol.GetAtomWithIdx(ca).GetNeighbors() if x.GetIdx() in ring][0]
        cg = [x.GetIdx() for x in mol.GetAtomWithIdx(cb).GetNeighbors() if x.GetIdx() in ring][0]
        hydroxyl = [a for a in ring if a not in (cd, cb, cg)]
        order = [cd, n, ca, c, o, cb, cg] + hydrogens_of(mol, n) + [oh, hydrogens_of(mol, oh)[0]] + hydroxyl
        assert order.index(oh) == ct
        order += [h for h in range(mol.GetNumAtoms()) if h not in order]
        backbone = ["NA 1", "CA 2", "CC 3", "OC 4"] if kind == "proline" else []
        return order, ["NT 7", "CT %d" % ct] + backbone
    elif kind == "cystine":
        first = backbone_of(mol, 0)
        second = backbone_of(mol, 1)
        front = []
        for n, ca, c, o, oh in (first, second):
            cb = [x.GetIdx() for x in mol.GetAtomWithIdx(ca).GetNeighbors()
                  if x.GetAtomicNum() == 6 and x.GetIdx() != c][0]
            sulfur = [x.GetIdx() for x in mol.GetAtomWithIdx(cb).GetNeighbors() if x.GetAtomicNum() == 16][0]
            front += [hydrogens_of(mol, n)[0], n, ca, c, o, cb, sulfur]
        n, ca, c, o, oh = first
        front += [second[4]]
        second_h = [hydrogens_of(mol, n)[1]]
        marks = ["NA 1", "CA 2", "CC 3", "OC 4"]
    else:
        n, ca, c, o, oh = backbone_of(mol)
        front = [hydrogens_of(mol, n)[0], n, ca, c, o] + [a for a in heavy if a not in (n, ca, c, o, oh)]
        second_h = [hydrogens_of(mol, n)[1]]
        marks = ["NA 1", "CA 2", "CC 3", "OC 4"]
    order = front + second_h
    rest = [h for h in range(mol.GetNumAtoms()) if h not in order and h not in (oh, hydrogens_of(mol, oh)[0])]
    # The remaining hydrogens in the order of their atoms.
    rest.sort(key=lambda h: (order.index(mol.GetAtomWithIdx(h).GetNeighbors()[0].GetIdx())
                             if mol.GetAtomWithIdx(h).GetNeighbors()[0].GetIdx() in order else 999, h))
    order += rest
    order[ct:ct] = [oh, hydrogens_of(mol, oh)[0]]
    return order, ["NT 0", "CT %d" % ct] + marks


def cap_order(mol):
    """Acetaldehyde: CH3 C O, methyl H, aldehyde H; formaldehyde: C O H H; methylamine: N C,
    the nitrogen's hydrogens, the methyl's."""
    order = [a.GetIdx() for a in mol.GetAtoms() if a.GetAtomicNum() > 1]
    order += [h for a in list(order) for h in hydrogens_of(mol, a)]
    return order


def cip_labels(mol):
    rdCIPLabeler.AssignCIPLabels(mol)
    return {a.GetIdx(): a.GetProp("_CIPCode") for a in mol.GetAtoms() if a.HasProp("_CIPCode")}


def amino_text(number, title, smiles, labels, ct, kind):
    mol = Chem.MolFromSmiles(smiles)
    assert cip_labels(mol) == labels, "%s: %s" % (title, cip_labels(mol))
    hmol, confs = mmff_conformers(smiles, 30)
    xyz = principal_axes(confs[0][1])
    if kind == "cap":
        order = cap_order(hmol)
        props = ["FG %d" % ct]
    else:
        order, props = amino_order(hmol, kind, ct)
    assert sorted(order) == list(range(hmol.GetNumAtoms()))
    ordered = Chem.RenumberAtoms(hmol, order)
    lines = text_of(title, ordered, to_units(xyz[order], False))
    lines = lines[:-1] + props + ["$$$$"]
    # The coordinates keep every stereocentre of the SMILES.
    read = amino_mol(lines)
    Chem.AssignStereochemistryFrom3D(read)
    assert cip_labels(read) == {order.index(k): v for k, v in labels.items()}, title
    return lines


def amino_mol(lines):
    """RDKit's reading of an amino-acid text; arginine's four-bonded nitrogen is the cation."""
    mol = mol_of(lines, False)
    for a in mol.GetAtoms():
        if a.GetAtomicNum() == 7 and a.GetExplicitValence() == 4:
            a.SetFormalCharge(1)
    Chem.SanitizeMol(mol, Chem.SanitizeFlags.SANITIZE_ALL ^ Chem.SanitizeFlags.SANITIZE_SETAROMATICITY)
    return mol


def check_amino(number, title, lines, ct, kind):
    atoms, nbond, formula = AMINO_CATALOGUE[number]
    props = lines[lines.index("M  END") + 4:-1]
    assert len(lines) == 9 + atoms + nbond + len(props), title
    mol = amino_mol(lines)
    assert mol.GetNumAtoms() == atoms and mol.GetNumBonds() == nbond, title
    assert AllChem.CalcMolFormula(mol).rstrip("+") == formula, (title, AllChem.CalcMolFormula(mol))
    marks = {p.split()[0]: int(p.split()[1]) for p in props}
    sym = lambda i: mol.GetAtomWithIdx(i).GetSymbol()
    if "NT" in marks:
        nt = mol.GetAtomWithIdx(marks["NT"])
        assert sym(marks["NT"]) == "H" and nt.GetNeighbors()[0].GetSymbol() == "N", title
        o = mol.GetAtomWithIdx(marks["CT"])
        assert sym(marks["CT"]) == "O" and sorted(n.GetSymbol() for n in o.GetNeighbors()) == ["C", "H"]
        assert marks["NT"] < marks["CT"] and marks["CT"] == ct, title
        assert sym(marks["CT"] + 1) == "H" and mol.GetBondBetweenAtoms(marks["CT"], marks["CT"] + 1)
    if "NA" in marks:
        assert [sym(marks[k]) for k in ("NA", "CA", "CC", "OC")] == ["N", "C", "C", "O"], title
        assert marks["NA"] == 1 and marks["OC"] == 4
    if kind == "cap":
        fg = mol.GetAtomWithIdx(marks["FG"])
        assert fg.GetSymbol() == "H" and fg.GetDegree() == 1, title
    return mol


def amino_texts():
    texts, types = [], []
    for number, name, title, smiles, labels, ct, kind in AMINO:
        if number == 9:
            lines = GLYCINE
        elif number == 28:
            lines = AMIDE_CAP
        else:
            lines = amino_text(number, title, smiles, labels, ct, kind)
        mol = check_amino(number, title, lines, ct, kind)
        texts.append((name, lines))
        props = AllChem.MMFFGetMoleculeProperties(mol)
        types.append((number, [props.GetMMFFAtomType(i) for i in range(mol.GetNumAtoms())]))
    return texts, types


# --------------------------------------------------------------------------------------------
# Sugars
# --------------------------------------------------------------------------------------------

GLYCERALDEHYDE_L = [
    "    1.6272    0.4884   -0.3718 C",
    "    0.3717   -0.3572   -0.3169 C",
    "   -0.8113    0.4518    0.2097 C",
    "    1.6378    1.7166   -0.3336 O",
    "    0.5958   -1.4785    0.5402 O",
    "   -1.9246   -0.4326    0.3805 O",
    "   -0.3007   -1.7628    0.8156 H",
    "   -2.6694    0.1163    0.6871 H",
    "    2.5644   -0.0756   -0.5186 H",
    "    0.1647   -0.7506   -1.3169 H",
    "   -1.0911    1.2507   -0.4843 H",
    "   -0.5863    0.8880    1.1889 H",
]
GLYCERALDEHYDE_BONDS = [(1, 4, 2), (1, 2, 1), (1, 9, 1), (2, 3, 1), (2, 5, 1), (2, 10, 1), (3, 6, 1),
                        (3, 11, 1), (3, 12, 1), (5, 7, 1), (6, 8, 1)]

# Fischer projections of the D sugars: for each stereocentre of the open chain, from C2 down,
# "R" when its oxygen stands on the right, "L" on the left.
GLUCOSE = {2: "R", 3: "L", 4: "R", 5: "R"}
RIBOSE = {2: "R", 3: "R", 4: "R"}
FRUCTOSE = {3: "L", 4: "R", 5: "R"}


def epimer(config, *carbons):
    flip = {"R": "L", "L": "R"}
    return {c: flip[v] if c in carbons else v for c, v in config.items()}


ALDOHEXOSES = {  # epimers of glucose
    "Alo": epimer(GLUCOSE, 3), "Alt": epimer(GLUCOSE, 2, 3), "Glu": GLUCOSE,
    "Man": epimer(GLUCOSE, 2), "Gul": epimer(GLUCOSE, 3, 4), "Ido": epimer(GLUCOSE, 2, 3, 4),
    "Gal": epimer(GLUCOSE, 4), "Tal": epimer(GLUCOSE, 2, 4),
}
PENTOSES = {"Ara": epimer(RIBOSE, 2), "Lyx": epimer(RIBOSE, 2, 3), "Rib": RIBOSE, "Xyl": epimer(RIBOSE, 3)}
KETOSES = {"Fru": FRUCTOSE, "Psi": epimer(FRUCTOSE, 3), "Sor": epimer(FRUCTOSE, 3, 4),
           "Tag": epimer(FRUCTOSE, 4)}

# The SMILES tag of a centre written "[C?H](O)" after the atom above it and before the atom
# below it, with its oxygen on the right; found from D-glyceraldehyde being (R).
RIGHT = None


def right_tag():
    global RIGHT
    if RIGHT is None:
        for tag in ("@", "@@"):
            if cip_labels(Chem.MolFromSmiles("O=C[C%sH](O)CO" % tag)) == {2: "R"}:
                RIGHT = tag
    return RIGHT


def tag(side):
    return right_tag() if side == "R" else ("@@" if right_tag() == "@" else "@")


def centre(n, side, rest):
    """Carbon n with its hydrogen and its oxygen (or what `rest` puts there) on `side`."""
    return "[C%sH:%d]%s" % (tag(side), n, rest)


def anomer_side(anomer):
    # Alpha: the anomeric oxygen formally cis, in the Fischer projection, to the oxygen of the
    # configurational atom, which is on the right in a D sugar.
    return "R" if anomer == "a" else "L"


def aldose_smiles(config, ring_carbon, anomer, last):
    parts = ["[O:%d]1" % (10 + ring_carbon), centre(1, anomer_side(anomer), "([OH:11])")]
    for n in range(2, last + 1):
        if n == ring_carbon:
            parts.append("[C%sH:%d]1" % (tag(config[n]), n))
        elif n == last:
            parts.append("[CH2:%d][OH:%d]" % (n, 10 + n))
        else:
            parts.append(centre(n, config[n], "([OH:%d])" % (10 + n)))
    return "".join(parts)


def ketose_smiles(config, ring_carbon, anomer):
    """C2 is written after C1, then the ring bond, its OH, C3. In the Fischer projection of the
    ring form the ring bond stands above C2 and C1 beside it, opposite the OH: the order C1,
    ring, OH, C3 is (left, up, right, down), one swap from that of centre()."""
    flipped = {"R": "L", "L": "R"}
    c2 = "[C%s:2]1([OH:12])" % (tag(flipped[anomer_side(anomer)]))
    parts = ["[OH:11][CH2:1]", c2]
    for n in range(3, 7):
        if n == ring_carbon and n == 6:
            parts.append("[CH2:6][O:16]1")
        elif n == ring_carbon:
            parts.append(centre(n, config[n], "([O:%d]1)" % (10 + n)))
        elif n == 6:
            parts.append("[CH2:6][OH:16]")
        else:
            parts.append(centre(n, config[n], "([OH:%d])" % (10 + n)))
    return "".join(parts)


def open_smiles(config, last, acid=False):
    """The open chain from the aldehyde (or acid) carbon C1 down."""
    parts = ["[O:21]=[C:1]([OH:11])" if acid else "[O:11]=[CH:1]"]
    for n in range(2, last):
        parts.append(centre(n, config[n], "([OH:%d])" % (10 + n)))
    parts.append("[C:%d](=[O:%d])[OH:%d]" % (last, 20 + last, 10 + last) if acid
                 else "[CH2:%d][OH:%d]" % (last, 10 + last))
    return "".join(parts)


# Atom orders of the families, by role: Cn carbon n, On the oxygen on it (O1= and O4= the
# doubly bonded ones of tartaric acid), HOn its hydrogen, Hn a hydrogen on Cn.
ORDERS = {
    "aldopyranose": "C1 C2 C3 C4 C5 O5 O2 O3 O4 C6 O6 HO2 HO3 HO6 HO4 O1 HO1 H1 H2 H3 H4 H5 H6 H6",
    "ketopyranose": "C2 C3 C4 C5 C6 O6 O3 O4 O5 C1 O1 HO1 HO3 HO4 HO5 O2 HO2 H3 H4 H5 H6 H6 H1 H1",
    "ketofuranose": "C2 C3 C4 C5 O5 O3 O4 C6 O6 C1 O1 HO1 HO3 HO4 HO6 O2 HO2 H3 H4 H5 H6 H6 H1 H1",
    "glucofuranose": "C1 C2 C3 C4 O4 O2 O3 C5 O5 C6 O6 HO2 HO3 HO5 HO6 O1 HO1 H1 H2 H3 H4 H5 H6 H6",
    "pentofuranose": "C1 C2 C3 C4 O4 O2 O3 C5 O5 HO2 HO3 HO5 O1 HO1 H1 H2 H3 H4 H5 H5",
    "tetrose": "C1 C2 C3 C4 O1 O2 O3 O4 HO2 HO3 HO4 H1 H2 H3 H4 H4",
    "tartaric": "C1 C2 C3 C4 O1= O2 O3 O4 HO2 HO3 HO4 O1 O4= HO1 H2 H3",
}
SUGAR_PROPERTIES = ["OT 14", "CT 15", "OTWO 11", "OTHR 12", "OSIX 13"]


def sugar_roles(mol):
    """Role name -> atoms (hydrogens of one carbon in index order) from the atom map numbers."""
    roles = {}
    for atom in mol.GetAtoms():
        n = atom.GetAtomMapNum()
        if not n:
            continue
        if atom.GetAtomicNum() == 6:
            name, hname = "C%d" % n, "H%d" % n
        else:
            name = "O%d=" % (n - 20) if n > 20 else "O%d" % (n - 10)
            hname = "HO%d" % (n - 10)
        roles[name] = [atom.GetIdx()]
        for h in hydrogens_of(mol, atom.GetIdx()):
            roles.setdefault(hname, []).append(h)
    return roles


def sugar_order(mol, family):
    roles = sugar_roles(mol)
    order, used = [], {}
    for name in ORDERS[family].split():
        k = used.get(name, 0)
        order.append(roles[name][k])
        used[name] = k + 1
    assert sorted(order) == list(range(mol.GetNumAtoms())), family
    return order


def sugar_bonds_first_double(lines, atoms):
    """Bond lines with each C=O line first among the lines of its carbon."""
    head, bonds = lines[:4 + atoms], lines[4 + atoms:lines.index("M  END")]
    key = lambda l: (int(l[0:3]), int(l[6:9]) != 2, int(l[3:6]))
    return head + sorted(bonds, key=key) + lines[lines.index("M  END"):]


def pyranose_4c1(mol, xyz):
    """A chair with C6 equatorial, anti to C1 across C5-O5: the 4C1 chair of a D sugar."""
    roles = sugar_roles(mol)
    ring = [roles[r][0] for r in ("C1", "C2", "C3", "C4", "C5", "O5")]
    c6, c5, o5, c1 = (roles[r][0] for r in ("C6", "C5", "O5", "C1"))
    return is_chair(ring_torsions(xyz, ring)) and abs(dihedral(xyz[c6], xyz[c5], xyz[o5], xyz[c1])) > 150


# number, array, title, family, SMILES, property lines
def sugar_table():
    table = [
        (1, "sGly_dat", "D-Glyceraldehyde", "glyceraldehyde", None),
        (2, "sEry_dat", "D-Erythrose", "tetrose", open_smiles({2: "R", 3: "R"}, 4)),
        (3, "sThr_dat", "D-Threose", "tetrose", open_smiles({2: "L", 3: "R"}, 4)),
        (4, "sTar_dat", "D-Tartaric Acid", "tartaric", open_smiles({2: "L", 3: "R"}, 4, acid=True)),
    ]
    for number, (name, anomer) in zip(range(5, 9), (("Ara", "b"), ("Lyx", "b"), ("Rib", "b"), ("Xyl", "a"))):
        table.append((number, "s%s_dat" % name, "%s-D-%sofuranose" % (anomer, LONG[name]), "pentofuranose",
                      aldose_smiles(PENTOSES[name], 4, anomer, 5)))
    for number, name in zip(range(9, 17), ALDOHEXOSES):
        for anomer in ("a", "b"):
            table.append((number, "%sd%s_dat" % (anomer, name), "%s-D-%sopyranose" % (anomer, LONG[name]),
                          "aldopyranose", aldose_smiles(ALDOHEXOSES[name], 5, anomer, 6)))
    for number, name in zip(range(17, 21), KETOSES):
        table.append((number, "ad%s_dat" % name, "a-D-%sopyranose" % LONG[name], "ketopyranose",
                      ketose_smiles(KETOSES[name], 6, "a")))
    for number, name in zip(range(21, 25), KETOSES):
        table.append((number, "ad%sF_dat" % name, "a-D-%sofuranose" % LONG[name], "ketofuranose",
                      ketose_smiles(KETOSES[name], 5, "a")))
    table.append((25, "bdGlcF_dat", "b-D-Glucofuranose", "glucofuranose", aldose_smiles(GLUCOSE, 4, "b", 6)))
    return table


LONG = {"Ara": "Arabin", "Lyx": "Lyx", "Rib": "Rib", "Xyl": "Xyl", "Alo": "All", "Alt": "Altr",
        "Glu": "Gluc", "Man": "Mann", "Gul": "Gul", "Ido": "Id", "Gal": "Galact", "Tal": "Tal",
        "Fru": "Fruct", "Psi": "Psic", "Sor": "Sorb", "Tag": "Tagat"}

# The anchors of the Fischer construction: CIP labels by sugar carbon.
SUGAR_ANCHORS = {
    "a-D-Glucopyranose": {1: "S", 2: "R", 3: "S", 4: "S", 5: "R"},
    "b-D-Glucopyranose": {1: "R", 2: "R", 3: "S", 4: "S", 5: "R"},
    "b-D-Ribofuranose": {1: "R", 2: "R", 3: "S", 4: "R"},
    "a-D-Fructopyranose": {2: "S", 3: "S", 4: "R", 5: "R"},
    "a-D-Fructofuranose": {2: "S", 3: "S", 4: "S", 5: "R"},
    "D-Erythrose": {2: "R", 3: "R"},
    "D-Threose": {2: "S", 3: "R"},
    "D-Tartaric Acid": {2: "S", 3: "S"},
}


def carbon_labels(mol):
    labels = cip_labels(mol)
    return {a.GetAtomMapNum(): labels[a.GetIdx()] for a in mol.GetAtoms()
            if a.GetIdx() in labels and a.GetAtomicNum() == 6}


def glyceraldehyde_text():
    """The L text the program had, mirrored (z negated) into D-glyceraldehyde."""
    lines = ["D-Glyceraldehyde", PROGRAM_LINE, "", " 12 11" + COUNTS_TAIL]
    for atom in GLYCERALDEHYDE_L:
        x, y, z, symbol = atom.split()
        units = [int(round(float(v) * UNITS)) for v in (x, y, z)]
        units[2] = -units[2]
        lines.append("%s%s%s %-3s 0  0  0  0  0  0 " % (coordinate(units[0]), coordinate(units[1]),
                                                          coordinate(units[2]), symbol))
    lines += ["%3d%3d%3d  0" % b for b in GLYCERALDEHYDE_BONDS]
    return lines + ["M  END", ">  <NAME>", "D-Glyceraldehyde", "", "$$$$"]


def sugar_text(title, family, smiles, marked):
    mol = Chem.MolFromSmiles(smiles)
    want = carbon_labels(mol)
    if title in SUGAR_ANCHORS:
        assert want == SUGAR_ANCHORS[title], "%s: %s" % (title, want)
    shape = pyranose_4c1 if family == "aldopyranose" else None
    hmol, xyz = pick(smiles, 30, shape)
    order = sugar_order(hmol, family)
    ordered = Chem.RenumberAtoms(hmol, order)
    for a in ordered.GetAtoms():
        a.SetAtomMapNum(0)
    lines = text_of(title, ordered, to_units(principal_axes(xyz)[order], False))
    if family in ("tetrose", "tartaric"):
        lines = sugar_bonds_first_double(lines, ordered.GetNumAtoms())
    if marked:
        lines = lines[:-1] + SUGAR_PROPERTIES + ["$$$$"]
    # The coordinates keep the configuration of every centre.
    read = mol_of(lines)
    Chem.AssignStereochemistryFrom3D(read)
    got = {order.index(k): v for k, v in cip_labels(hmol).items()}
    assert cip_labels(read) == got, title
    return lines


SUGAR_CATALOGUE = {1: (12, 11, "C3H6O3"), 2: (16, 15, "C4H8O4"), 3: (16, 15, "C4H8O4"), 4: (16, 15, "C4H6O6")}


def sugar_texts():
    texts, types, labels = [], [], []
    for index, (number, name, title, family, smiles) in enumerate(sugar_table(), start=1):
        marked = 9 <= number <= 17
        lines = glyceraldehyde_text() if smiles is None else sugar_text(title, family, smiles, marked)
        atoms, nbond, formula = SUGAR_CATALOGUE.get(number, (20, 20, "C5H10O5") if number <= 8
                                                    else (24, 24, "C6H12O6"))
        mol = mol_of(lines)
        assert mol.GetNumAtoms() == atoms and mol.GetNumBonds() == nbond, title
        assert AllChem.CalcMolFormula(mol) == formula, title
        assert len(lines) == 9 + atoms + nbond + (5 if marked else 0), title
        Chem.AssignStereochemistryFrom3D(mol)
        found = cip_labels(mol)
        if number == 1:
            assert found == {1: "R"}, "D-glyceraldehyde is %s" % found
        texts.append((name, lines))
        types.append((index, mmff_types(lines)))
        labels += [(index, atom, label) for atom, label in sorted(found.items())]
    return texts, types, labels


# --------------------------------------------------------------------------------------------
# Files
# --------------------------------------------------------------------------------------------

def cpp_string(line):
    return '"' + line.replace("\\", "\\\\").replace('"', '\\"') + '"'


def template_source(texts, what, header, table):
    out = ["// Written by tools/make_templates.py from RDKit's conformers; run it to change them.",
           "// The %d %s, in the order of their palette." % (len(texts), what),
           "",
           '#include "builders/%s"' % header,
           "",
           "namespace {",
           ""]
    for name, lines in texts:
        out.append("const char* const %s[] = {" % name)
        out += ["    %s," % cpp_string(l) for l in lines]
        out += ["};", ""]
    out += ["}  // namespace", "",
            "const std::array<TemplateText, %d> %s = {{" % (len(texts), table)]
    out += ["    {%s, sizeof %s / sizeof *%s}," % (n, n, n) for n, _ in texts]
    out += ["}};", ""]
    return "\n".join(out)


def types_table(kinds):
    out = ["# MMFF94 atom types that RDKit gives each template, atoms in text order",
           "# kind\tnumber\ttypes"]
    for kind, types in kinds:
        out += ["%s\t%d\t%s" % (kind, n, " ".join(str(t) for t in ts)) for n, ts in types]
    return "\n".join(out) + "\n"


def cip_table(labels):
    out = ["# RDKit's CIP labels of the sugar templates (text 1 to 33 in palette order, the beta",
           "# text after the alpha one of numbers 9 to 16), atoms from 0",
           "# text\tatom\tlabel"]
    out += ["%d\t%d\t%s" % row for row in labels]
    return "\n".join(out) + "\n"


def write_or_check(path, text, check):
    if not check:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write(text)
        return 0
    return fixture_compare.check(path, text, fixture_compare.ANGSTROM, ROOT)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="compare the committed files with what would be written")
    args = parser.parse_args()
    if np is None:
        print("make_templates: RDKit or numpy is not installed")
        return SKIP
    rings, ring_types = ring_texts()
    aminos, amino_types = amino_texts()
    status = write_or_check(RING_FILE, template_source(rings, "ring templates", "ring_templates.h",
                                                       "ring_texts"), args.check)
    status |= write_or_check(AMINO_FILE, template_source(aminos, "amino-acid and cap templates",
                                                         "amino_templates.h", "amino_texts"), args.check)
    sugars, sugar_types, sugar_labels = sugar_texts()
    status |= write_or_check(SUGAR_FILE, template_source(sugars, "sugar templates", "sugar_templates.h",
                                                         "sugar_texts"), args.check)
    kinds = [("ring", ring_types), ("amino", amino_types), ("sugar", sugar_types)]
    status |= write_or_check(CIP_FILE, cip_table(sugar_labels), args.check)
    return status | write_or_check(TYPES_FILE, types_table(kinds), args.check)


if __name__ == "__main__":
    sys.exit(main())
