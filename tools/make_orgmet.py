#!/usr/bin/python3
"""Writes builders/templates_orgmet.cpp, the texts f1_dat ... f16_dat of the
organometallic palette.

Metal polyhedra are placed at set distances (Ni-Cl 2.30, Ni-N 2.05,
Fe-C 1.80, Co-C 1.83, C-O 1.15, K-O 2.80, Fe-O 2.00, Fe-Cp centroid 1.66 A);
the ring of 18-crown-6 is built to the geometry of a crystal structure of
its K+ complex; the organic ligands of 9-BBN and EDTA are embedded by RDKit
(ETKDG, fixed seed) with their donor atoms held at the metal's places and
relaxed with UFF (MMFF94 has no boron and no metal-bound donors). MMX lone
pairs sit 0.6 A from their oxygen. Template 1 is kept as first written.

    tools/make_orgmet.py          # writes the file
    tools/make_orgmet.py --check  # compares it with what it would write, coordinates
                                  # within tools/fixture_compare.py's tolerance
"""
import math
import os
import sys

import fixture_compare

try:
    import numpy as np
    from rdkit import Chem
    from rdkit.Chem import AllChem
    from rdkit.Geometry import Point3D
    from scipy.optimize import least_squares
except ImportError:
    sys.exit(77)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "builders", "templates_orgmet.cpp")

LP = 0.6
HYDROGENS = (5, 24)
LONE_PAIR = 20
CHARGE = {1: -0.06, 2: -0.02, 3: 0.55, 4: 0.05, 5: 0.06, 6: -0.45, 7: -0.5, 22: -0.05,
          24: 0.216495, 40: -0.05, 41: -0.4, 46: -0.05, 20: 0.0}

F1 = ["QVX NiCl4_tet", "NA 5", "FL EINT4 UV1 PIPL1", "ATOMTYPES 1",
      "AT 1 12   -0.121   -1.638    0.190 B 2 1 S 0",
      "AT 2 Ni    0.419    0.589   -0.063 B 1 1 3 1 4 1 5 1 S 0 R 1.26",
      "AT 3 12   -1.494    1.801   -0.493 B 2 1 S 0",
      "AT 4 12    1.892    0.828   -1.821 B 2 1 S 0",
      "AT 5 12    1.402    1.366    1.873 B 2 1 S 0"]


def unit(v):
    v = np.asarray(v, float)
    return v / np.linalg.norm(v)


def perp_basis(u):
    a = np.array([1.0, 0, 0]) if abs(u[0]) < 0.9 else np.array([0, 1.0, 0])
    e1 = unit(np.cross(u, a))
    return e1, np.cross(u, e1)


class Frag:
    def __init__(self, title):
        self.title = title
        self.atoms = []  # [type or symbol, xyz, records]
        self.bonds = []  # (i, j, order)

    def add(self, t, xyz, rec=""):
        self.atoms.append([t, np.asarray(xyz, float), rec])
        return len(self.atoms) - 1

    def bond(self, i, j, order=1):
        self.bonds.append((i, j, order))

    def xyz(self, i):
        return self.atoms[i][1]

    def partners(self, i):
        return [j if k == i else k for k, j, _ in self.bonds if i in (k, j)]

    def hydrogens(self, c, n, t=5, length=1.09):
        """n hydrogens on atom c, tetrahedral around its present bonds."""
        nb = [unit(self.xyz(p) - self.xyz(c)) for p in self.partners(c)]
        if len(nb) == 1:
            u = nb[0]
            e1, e2 = perp_basis(u)
            dirs = [u * math.cos(math.radians(109.47)) + math.sin(math.radians(109.47)) *
                    (math.cos(f) * e1 + math.sin(f) * e2) for f in (0, 2 * math.pi / 3, 4 * math.pi / 3)]
        elif len(nb) == 2:
            b = -unit(nb[0] + nb[1])
            n_ = unit(np.cross(nb[0], nb[1]))
            a = math.radians(54.75)
            dirs = [b * math.cos(a) + n_ * math.sin(a), b * math.cos(a) - n_ * math.sin(a)]
        else:
            dirs = [-unit(sum(nb))]
        for d in dirs[:n]:
            self.bond(c, self.add(t, self.xyz(c) + length * d))

    def lone_pairs_sp3(self, o, n):
        """n lone pairs on an sp3 oxygen: one opposite its bonds, or two beside."""
        nb = [unit(self.xyz(p) - self.xyz(o)) for p in self.partners(o)]
        b = -unit(sum(nb))
        if n == 1:
            dirs = [b]
        else:
            n_ = unit(np.cross(nb[0], nb[1]))
            a = math.radians(54.75)
            dirs = [b * math.cos(a) + n_ * math.sin(a), b * math.cos(a) - n_ * math.sin(a)]
        for d in dirs:
            self.bond(o, self.add(LONE_PAIR, self.xyz(o) + LP * d))

    def lone_pairs_carbonyl(self, o, c, ref):
        """Two lone pairs of a C=O oxygen, 120 degrees from the C=O axis in the plane of C and ref."""
        u = unit(self.xyz(o) - self.xyz(c))
        w = self.xyz(ref) - self.xyz(c)
        p = unit(w - np.dot(w, u) * u)
        for s in (1, -1):
            d = u * math.cos(math.radians(60)) + s * p * math.sin(math.radians(60))
            self.bond(o, self.add(LONE_PAIR, self.xyz(o) + LP * d))

    def carbonyl(self, m, direction, mc, ctype=4, rec=""):
        """Terminal M-C-O: carbon (type 4) at mc, oxygen (type 46) and its lone pair along the axis."""
        d = unit(direction)
        c = self.add(ctype, self.xyz(m) + mc * d, rec)
        self.bond(m, c, 1)
        o = self.add(46, self.xyz(c) + 1.15 * d, rec)
        self.bond(c, o, 3)
        self.bond(o, self.add(LONE_PAIR, self.xyz(o) + LP * d))
        return c

    def lines(self, blank=True):
        out = ["QVX " + self.title, "NA %d" % len(self.atoms),
               "FL EINT4 UV1 PIPL1" + (" " if blank else ""), "ATOMTYPES 1"]
        for i, (t, p, rec) in enumerate(self.atoms):
            label = t if isinstance(t, int) else t.ljust(2)
            s = "AT %d %s%9.3f%9.3f%9.3f B" % (i + 1, label, p[0], p[1], p[2])
            for k, j, b in self.bonds:
                if i in (k, j):
                    s += " %d %d" % ((j if k == i else k) + 1, b)
            s += " S 0"
            if rec:
                s += " " + rec
            if "C" in rec.split() and isinstance(t, int) and rec.endswith("C"):
                s += " %g" % CHARGE[t]
            out.append(s)
        return out

    def check(self):
        """Heavy atoms that are not bonded stand 2.0 A apart or more, and any two
        atoms three or more bonds apart (lone pairs too) 1.7 A or more."""
        heavy = {i for i, a in enumerate(self.atoms) if a[0] not in HYDROGENS and a[0] != LONE_PAIR}
        bonded = {frozenset((i, j)) for i, j, _ in self.bonds}
        for i in range(len(self.atoms)):
            near = set(self.partners(i))
            near |= {q for p in near for q in self.partners(p)}
            for j in range(i + 1, len(self.atoms)):
                d = np.linalg.norm(self.xyz(i) - self.xyz(j))
                crowded = i in heavy and j in heavy and frozenset((i, j)) not in bonded and d < 2.0
                if crowded or (j not in near and d < 1.7):
                    sys.exit("%s: atoms %d and %d %.2f A apart" % (self.title, i + 1, j + 1, d))


def polyhedron(name):
    s = 1 / math.sqrt(2)
    return {
        "sq": [(1, 0, 0), (0, 1, 0), (-1, 0, 0), (0, -1, 0)],
        "tbp": [(0, 0, 1), (0, 0, -1), (1, 0, 0), (-0.5, math.sqrt(3) / 2, 0), (-0.5, -math.sqrt(3) / 2, 0)],
        "oct": [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)],
        "tet": [(1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)],
        "sqz": [(s, s, 0), (-s, s, 0), (-s, -s, 0), (s, -s, 0)],
    }[name]


def nickel_chloride(title, shape, ni_first, rec):
    f = Frag(title)
    dirs = [unit(d) for d in polyhedron(shape)]
    if ni_first:
        ni = f.add("Ni", (0, 0, 0), rec)
        cls = [f.add(12, 2.30 * d) for d in dirs]
    else:  # chlorine 1, then Ni as atom 2
        cls = [f.add(12, 2.30 * dirs[0])]
        ni = f.add("Ni", (0, 0, 0.001), rec)
        cls += [f.add(12, 2.30 * d) for d in dirs[1:]]
    for c in cls:
        f.bond(ni, c) if ni < c else f.bond(c, ni)
    f.bonds.sort(key=lambda b: min(b[0], b[1]))
    return f


def nickel_ammine(title, shape, rec):
    f = Frag(title)
    ni = f.add("Ni", (0, 0, 0), rec)
    for d in polyhedron(shape):
        n = f.add(41, 2.05 * unit(d), "C")
        f.bond(ni, n)
    for n in range(1, len(f.atoms)):
        f.hydrogens(n, 3, t=24, length=1.01)
    for a in f.atoms:
        if a[0] == 24:
            a[2] = "H  C"
    return f


def fe_co5():
    f = Frag("Fe(CO)5")
    fe = f.add("Fe", (0, 0, 0), "R 1.26")
    for d in polyhedron("tbp"):
        f.carbonyl(fe, d, 1.80)
    return f


def pentagon(center, normal, radius=1.208, phase=0.0):
    e1, e2 = perp_basis(unit(normal))
    return [center + radius * (math.cos(phase + 2 * math.pi * k / 5) * e1 +
                               math.sin(phase + 2 * math.pi * k / 5) * e2) for k in range(5)]


def cp_ring(f, fe, axis, double, phase=0.0):
    """A cyclopentadienyl ring 1.66 A from fe along axis, each carbon bound to fe by order 9."""
    centre = f.xyz(fe) + 1.66 * unit(axis)
    cs = [f.add(40, p, "C") for p in pentagon(centre, axis, phase=phase)]
    for k in range(5):
        order = 2 if double and k in (0, 2) else 1
        f.bond(cs[k], cs[(k + 1) % 5], order)
    for c in cs:
        f.bond(fe, c, 9)
    return cs, centre


def cp_hydrogens(f, cs, centre):
    for c in cs:
        f.bond(c, f.add(5, f.xyz(c) + 1.08 * unit(f.xyz(c) - centre), "C"))


def butadiene_fe():
    f = Frag("butdieneFe(CO)3")
    fe = f.add("Fe", (0, 0, 0), "R 1.26")
    for phi in (90, 210, 330):
        a, p = math.radians(55), math.radians(phi)
        f.carbonyl(fe, (math.sin(a) * math.cos(p), math.sin(a) * math.sin(p), -math.cos(a)), 1.80)
    # s-cis butadiene 1.65 A above the metal, its centre over it
    y0 = -0.606
    c2 = f.add(2, (-0.725, y0, 1.65), "P  C")
    c1 = f.add(2, (-0.725 - 0.70, y0 + 1.212, 1.65), "P  C")
    c3 = f.add(2, (0.725, y0, 1.65), "P  C")
    c4 = f.add(2, (0.725 + 0.70, y0 + 1.212, 1.65), "P  C")
    f.bond(c1, c2, 2)
    f.bond(c2, c3, 1)
    f.bond(c3, c4, 2)
    for c in (c1, c2, c3, c4):
        f.bond(fe, c, 9)
    for c, dirs in ((c1, [(-1, 0), (0.5, 0.866)]), (c2, [(-0.5, -0.866)]), (c3, [(0.5, -0.866)]),
                    (c4, [(1, 0), (-0.5, 0.866)])):
        for dx, dy in dirs:
            f.bond(c, f.add(5, f.xyz(c) + 1.08 * np.array([dx, dy, 0.0]), "C"))
    return f


def ferrocene():
    f = Frag("ferrocene")
    fe = f.add("Fe", (0, 0, 0), "R 1.26")
    a, ca = cp_ring(f, fe, (0, 0, 1), True)
    b, cb = cp_ring(f, fe, (0, 0, -1), False)
    cp_hydrogens(f, a, ca)
    cp_hydrogens(f, b, cb)
    return f


def cpfe_dimer():
    f = Frag("(CpFe(co)2)2")
    fe1 = f.add("Fe", (-1.27, 0, 0), "R 1.26")
    fe2 = f.add("Fe", (1.27, 0, 0), "R 1.26")
    rings = []
    for fe, s in ((fe1, 1), (fe2, -1)):
        rings.append(cp_ring(f, fe, (-0.8 * s, 0, s), False))
    for fe, s in ((fe1, 1), (fe2, -1)):
        f.carbonyl(fe, (-0.8 * s, 0, -s), 1.80, rec="C")
    for s in (1, -1):  # bridging carbonyls in the Fe-C-Fe plane
        c = f.add(3, (0, 1.40 * s, 0), "C")
        f.bond(fe1, c)
        f.bond(fe2, c)
        o = f.add(7, (0, (1.40 + 1.20) * s, 0), "C")
        f.bond(c, o, 2)
        f.lone_pairs_carbonyl(o, c, fe1)
    for cs, centre in rings:
        cp_hydrogens(f, cs, centre)
    return f


def spread(fixed, start, steps=2000):
    """Directions from start pushed apart from each other and from the fixed ones."""
    free = [unit(d) for d in start]
    for _ in range(steps):
        moved = []
        for i, d in enumerate(free):
            push = np.zeros(3)
            for e in fixed + free[:i] + free[i + 1:]:
                push += (d - e) / np.linalg.norm(d - e) ** 3
            moved.append(unit(d + 0.01 * push))
        free = moved
    return free


def cobalt_alkyne():
    f = Frag("Co2(CO)8MeCCMe")
    co1 = f.add("Co", (1.25, 0, 0), "R 1.26")
    co2 = f.add("Co", (-1.25, 0, 0), "R 1.26")
    ca = f.add(22, (0, 0.67, 1.30), "C")
    cb = f.add(22, (0, -0.67, 1.30), "C")
    f.bond(ca, cb, 3)
    for c in (ca, cb):
        f.bond(co1, c)
        f.bond(co2, c)
    for c, s in ((ca, 1), (cb, -1)):
        me = f.add(1, f.xyz(c) + 1.50 * unit((0, s, 0.9)), "C")
        f.bond(c, me)
    for s in (1, -1):
        c = f.add(3, (0, 1.30 * s, -0.95), "C")
        f.bond(co1, c)
        f.bond(co2, c)
        o = f.add(7, f.xyz(c) + 1.20 * unit((0, s, -0.8)), "C")
        f.bond(c, o, 2)
        f.lone_pairs_carbonyl(o, c, co1)
    for co, s in ((co1, 1), (co2, -1)):
        fixed = [unit(f.xyz(p) - f.xyz(co)) for p in f.partners(co)]
        for d in spread(fixed, [(s, 0, 0.3), (s * 0.5, 1, -0.4), (s * 0.5, -1, -0.4)]):
            f.carbonyl(co, d, 1.83, rec="C")
    for me in (4, 5):
        f.hydrogens(me, 3)
    return f


def kabsch(p, q):
    """Rotation and shift taking points p onto q."""
    pc, qc = p.mean(0), q.mean(0)
    u, _, vt = np.linalg.svd((p - pc).T @ (q - qc))
    d = np.sign(np.linalg.det(vt.T @ u.T))
    r = vt.T @ np.diag([1, 1, d]) @ u.T
    return lambda x: (r @ (x - pc).T).T + qc


def fitted(smiles, donors, seed=42):
    """RDKit molecule with hydrogens, embedded with the donor atoms held at their places
    and relaxed by UFF with them fixed; returns (molecule, coordinates)."""
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    cmap = {i: Point3D(*p) for i, p in donors.items()}
    if AllChem.EmbedMolecule(mol, coordMap=cmap, randomSeed=seed, useRandomCoords=True) != 0:
        sys.exit("embedding failed: " + smiles)
    idx = list(donors)
    x = mol.GetConformer().GetPositions()
    move = kabsch(x[idx], np.array([donors[i] for i in idx]))
    conf = mol.GetConformer()
    for i, p in enumerate(move(x)):
        conf.SetAtomPosition(i, Point3D(*p))
    for i in idx:
        conf.SetAtomPosition(i, Point3D(*donors[i]))
    ff = AllChem.UFFGetMoleculeForceField(mol)
    for i in idx:
        ff.AddFixedPoint(i)
    ff.Minimize(maxIts=5000)
    return mol, mol.GetConformer().GetPositions()


def add_rdkit(f, mol, x, types, rec=""):
    """Copies the molecule's atoms (in its order) and bonds into f; returns their indices."""
    first = len(f.atoms)
    for a in mol.GetAtoms():
        f.add(types(a), x[a.GetIdx()], rec)
    for b in mol.GetBonds():
        order = 2 if b.GetBondType() == Chem.BondType.DOUBLE else 1
        f.bond(first + b.GetBeginAtomIdx(), first + b.GetEndAtomIdx(), order)
    return first


# The ring of 18-crown-6 about K+ as the crystal structure of its potassium
# thiocyanate complex gives it (see data/README.md): D3d symmetry, K at the
# centre, K-O 2.80, C-O 1.42, C-C 1.50 A, C-O-C 112.0 and O-C-C 109.0
# degrees, every O-C-C-O gauche at 65 degrees (the C-O-C-C torsions then come
# out anti, the oxygens alternately above and below the mean plane).
CROWN = {"KO": 2.80, "CO": 1.42, "CC": 1.50, "COC": 112.0, "OCC": 109.0, "OCCO": 65.0}


def angle(a, b, c):
    u, v = a - b, c - b
    return math.degrees(math.acos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))


def torsion(a, b, c, d):
    m = unit(c - b)
    v = (a - b) - np.dot(a - b, m) * m
    w = (d - c) - np.dot(d - c, m) * m
    return math.degrees(math.atan2(np.dot(np.cross(m, v), w), np.dot(v, w)))


def crown_ring(p):
    """The 18 ring atoms O, C, C, O, ... of the D3d ring of parameters p: the
    oxygens' radius and height, the carbons' radius, their turn from the
    oxygen they follow (radians) and their height."""
    r_o, h_o, r_c, turn, h_c = p
    ring = []
    for k in range(6):
        s = 1 if k % 2 else -1
        a = math.radians(60 * k)
        b = math.radians(60 * (k + 1))
        ring += [(r_o * math.cos(a), r_o * math.sin(a), s * h_o),
                 (r_c * math.cos(a + turn), r_c * math.sin(a + turn), s * h_c),
                 (r_c * math.cos(b - turn), r_c * math.sin(b - turn), -s * h_c)]
    return np.array(ring)


def crown_misfit(p):
    x = crown_ring(p)
    o, c1, c2, o3, c0 = x[0], x[1], x[2], x[3], x[17]
    return [10 * (np.linalg.norm(o) - CROWN["KO"]), 10 * (np.linalg.norm(c1 - o) - CROWN["CO"]),
            10 * (np.linalg.norm(c2 - c1) - CROWN["CC"]), (angle(c0, o, c1) - CROWN["COC"]) / 2,
            (angle(o, c1, c2) - CROWN["OCC"]) / 2, (torsion(o, c1, c2, o3) - CROWN["OCCO"]) / 20]


def crown():
    f = Frag("18-crown-6")
    fit = least_squares(crown_misfit, (2.79, 0.2, 3.6, 0.33, -0.3), xtol=1e-14, ftol=1e-14, gtol=1e-14)
    if max(abs(r) for r in fit.fun) > 0.01:
        sys.exit("18-crown-6: the ring does not fit its geometry")
    for i, p in enumerate(crown_ring(fit.x)):
        f.add(6 if i % 3 == 0 else 1, p, "C")
    k = f.add("K", (0, 0, 0), "R 2.31 C -0.14")
    for i in range(18):
        f.bond(i, (i + 1) % 18)
    for o in range(0, 18, 3):
        f.bond(o, k, 9)
    f.bonds.sort(key=lambda b: (min(b[:2]), max(b[:2])))
    for o in range(0, 18, 3):
        nb = [f.xyz(p) for p in f.partners(o) if p != k]
        u = [unit(p - f.xyz(o)) for p in nb]
        b = -unit(u[0] + u[1])
        n_ = unit(np.cross(u[0], u[1]))
        a = math.radians(54.75)
        for s in (1, -1):
            f.bond(o, f.add(LONE_PAIR, f.xyz(o) + LP * (b * math.cos(a) + s * n_ * math.sin(a))))
    for c in range(18):
        if c % 3:
            f.hydrogens(c, 2)
    for h in range(len(f.atoms) - 24, len(f.atoms)):
        f.atoms[h][2] = "C"
    return f


def edta():
    f = Frag("Fe-EDTA")
    smiles = "[O-]C(=O)CN(CC(=O)[O-])CCN(CC(=O)[O-])CC(=O)[O-]"
    # donors: N4 at +x, N11 at +y; O0 +z and O8 -y (on N4), O15 -z and O19 -x (on N11)
    donors = {4: (2.05, 0, 0), 11: (0, 2.05, 0), 0: (0, 0, 2.0), 8: (0, -2.0, 0),
              15: (0, 0, -2.0), 19: (-2.0, 0, 0)}
    mol, x = fitted(smiles, donors, seed=7)
    fe = f.add("Fe", (0, 0, 0), "R 1.26")

    def mmx(a):
        if a.GetAtomicNum() == 1:
            return 5
        if a.GetAtomicNum() == 7:
            return 41
        if a.GetAtomicNum() == 8:
            return 6 if a.GetIdx() in donors else 7
        return 3 if any(n.GetAtomicNum() == 8 for n in a.GetNeighbors()) else 1

    first = add_rdkit(f, mol, x, mmx, "C")
    for i in donors:
        f.bond(fe, first + i)
    for a in mol.GetAtoms():
        if a.GetAtomicNum() == 8:
            o = first + a.GetIdx()
            c = first + a.GetNeighbors()[0].GetIdx()
            if a.GetIdx() in donors:
                f.lone_pairs_sp3(o, 1)
            else:
                f.lone_pairs_carbonyl(o, c, [p for p in f.partners(c) if p != o and f.atoms[p][0] == 1][0])
    return f


def bbn():
    f = Frag("9-BBN")
    mol = Chem.AddHs(Chem.MolFromSmiles("B1C2CCCC1CCC2"))
    AllChem.EmbedMolecule(mol, randomSeed=42)
    AllChem.UFFOptimizeMolecule(mol, maxIters=5000)
    x = mol.GetConformer().GetPositions()
    add_rdkit(f, mol, x, lambda a: {5: 26, 6: 1, 1: 5}[a.GetAtomicNum()])
    return f


def templates():
    frags = [
        nickel_chloride("NiCl4_sq-plane", "sq", False, "M 1 1 R 1.26"),
        nickel_chloride("NiCl5", "tbp", True, "R 1.26"),
        nickel_chloride("NiCl6", "oct", True, "R 1.26"),
        fe_co5(), butadiene_fe(), ferrocene(), cpfe_dimer(), cobalt_alkyne(), crown(),
        nickel_ammine("Ni(NH3)4_sq-plane", "sqz", "M 1 1 R 1.26"),
        nickel_ammine("Ni(NH3)4_tet", "tet", "R 1.26"),
        nickel_ammine("Ni(NH3)5", "tbp", "R 1.26"),
        nickel_ammine("Ni(NH3)6", "oct", "R 1.26"),
        edta(), bbn()]
    texts = [F1]
    for n, f in enumerate(frags, start=2):
        f.check()
        texts.append(f.lines(blank=(n != 13)))
    return texts


def cpp(texts):
    out = ["// Written by tools/make_orgmet.py: do not edit.", "",
           '#include "builders/orgmet_templates.h"', "", "#include <iterator>", ""]
    for n, lines in enumerate(texts, start=1):
        out.append("static const char* const f%d_dat[] = {" % n)
        out += ['    "%s",' % s for s in lines]
        out += ["};", ""]
    out.append("const std::array<TemplateText, 16> orgmet_texts = {{")
    out += ["    {f%d_dat, std::size(f%d_dat)}," % (n, n) for n in range(1, 17)]
    out.append("}};")
    return "\n".join(out) + "\n"


def main():
    text = cpp(templates())
    if "--check" in sys.argv:
        sys.exit(fixture_compare.check(OUT, text, fixture_compare.ANGSTROM, ROOT))
    with open(OUT, "w") as fh:
        fh.write(text)


if __name__ == "__main__":
    main()
