#!/usr/bin/env python3
"""Writes tests/data/io/long_chain.pdb: one polyglycine chain of 320
residues (backbone N, CA, C, O and the terminal OXT) in standard peptide
geometry, folded into a compact ball of helices, strands and turns, so that
its ribbon has to follow many turns. Each segment takes, of a few shapes,
the one that keeps the chain closest to its centre without an atom coming
within 3 A of one two residues or more away. Run from the project root; the
file it writes is reproduced exactly."""

import math

RESIDUES = 320
# Segment shapes: (phi, psi) repeated over the given number of residues.
HELIX = (-57.0, -47.0, 12)
STRAND = (-120.0, 130.0, 6)
TURNS = [[(-60.0, 130.0), (80.0, 10.0)], [(-70.0, -30.0), (-90.0, 0.0), (60.0, 40.0)],
         [(-80.0, 150.0), (-60.0, -30.0)], [(60.0, 30.0), (-90.0, 160.0)]]
CLASH = 3.0
N_CA, CA_C, C_N, C_O = 1.458, 1.525, 1.329, 1.231
ANGLE_N_CA_C, ANGLE_CA_C_N, ANGLE_C_N_CA, ANGLE_CA_C_O = 111.2, 116.2, 121.7, 120.5


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(sum(x * x for x in a))
    return [x / n for x in a]


def place(a, b, c, bond, angle, torsion):
    """The atom d bonded to c with |cd| = bond, angle bcd and torsion abcd."""
    bc = unit(sub(c, b))
    n = unit(cross(sub(b, a), bc))
    m = cross(n, bc)
    th, ph = math.radians(angle), math.radians(torsion)
    d2 = [-bond * math.cos(th), bond * math.sin(th) * math.cos(ph), bond * math.sin(th) * math.sin(ph)]
    return [c[i] + d2[0] * bc[i] + d2[1] * m[i] + d2[2] * n[i] for i in range(3)]


def build(angles):
    """Backbone atoms (name, position, residue) of the residues with these
    (phi, psi), and the C-alpha positions."""
    n = [0.0, 0.0, 0.0]
    ca = [N_CA, 0.0, 0.0]
    c = place([0.0, 1.0, 0.0], n, ca, CA_C, ANGLE_N_CA_C, -60.0)
    atoms, calphas = [], []
    for k, (phi, psi) in enumerate(angles):
        nxt = place(n, ca, c, C_N, ANGLE_CA_C_N, psi)
        o = place(nxt, ca, c, C_O, ANGLE_CA_C_O, 180.0)
        atoms += [("N", n, k), ("CA", ca, k), ("C", c, k), ("O", o, k)]
        calphas.append(ca)
        if k == len(angles) - 1:
            atoms.append(("OXT", nxt, k))
            break
        ca_next = place(ca, c, nxt, N_CA, ANGLE_C_N_CA, 180.0)
        c_next = place(c, nxt, ca_next, CA_C, ANGLE_N_CA_C, angles[k + 1][0])
        n, ca, c = nxt, ca_next, c_next
    return atoms, calphas


def distance(a, b):
    return math.sqrt(sum((a[i] - b[i]) ** 2 for i in range(3)))


def score(atoms, calphas, start):
    """None when an atom of a new residue (from start on) comes within CLASH
    of an atom two or more residues away; else the spread of the chain's
    C-alpha atoms about their centre."""
    limit = CLASH * CLASH
    old = [(p, k) for _, p, k in atoms if k < start]
    for _, p, k in atoms:
        if k < start:
            continue
        for q, j in old + [(q, j) for _, q, j in atoms if start <= j < k - 1]:
            if j < k - 1 and sum((p[i] - q[i]) ** 2 for i in range(3)) < limit:
                return None
    centre = [sum(p[i] for p in calphas) / len(calphas) for i in range(3)]
    return sum(distance(p, centre) ** 2 for p in calphas)


def torsions():
    """Helix, turn, strand, turn, ... each turn and the length of each
    element chosen to keep the chain compact."""
    angles = []
    element = 0
    while len(angles) < RESIDUES:
        phi, psi, length = HELIX if element % 2 == 0 else STRAND
        best = None
        for turn in TURNS:
            for extra in (0, 2, 4):
                trial = angles + [(phi, psi)] * (length + extra) + turn
                atoms, calphas = build(trial)
                value = score(atoms, calphas, len(angles))
                if value is not None and (best is None or value < best[0]):
                    best = (value, trial)
        if best is None:
            best = (0.0, angles + [(phi, psi)] * length + TURNS[0])
        angles = best[1]
        element += 1
    return angles[:RESIDUES]


def main():
    atoms, _ = build(torsions())
    with open("tests/data/io/long_chain.pdb", "w") as out:
        out.write("REMARK   Polyglycine of %d residues made by tools/make_long_chain.py\n" % RESIDUES)
        for serial, (name, p, k) in enumerate(atoms, 1):
            element = name[0]
            out.write("ATOM  %5d  %-3s GLY A%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n"
                      % (serial, name, k + 1, p[0], p[1], p[2], element))
        out.write("TER   %5d      GLY A%4d\nEND\n" % (len(atoms) + 1, RESIDUES))


if __name__ == "__main__":
    main()
