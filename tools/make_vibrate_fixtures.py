#!/usr/bin/python3
"""Writes the small symmetric molecules of the vibrational-analysis tests to
tests/data/compute as SD files. The geometries are built exactly symmetric
(experimental bond lengths and angles), so that the point group survives a
minimisation:

  water.sdf         C2v, in the xy plane (r 0.9572 A, angle 104.52 deg)
  water_xz.sdf      the same water turned into the xz plane
  formaldehyde.sdf  C2v, in the xy plane
  co2.sdf           D*h, along x
  hcn.sdf, acetylene.sdf, nitrous_oxide.sdf  the other linear molecules, along x
  ammonia.sdf       C3v, threefold axis along z
  methane.sdf       Td
  water_renumbered.sdf  water.sdf with its hydrogens first
  ethane_eclipsed.sdf, ethane_staggered.sdf  D3h and D3d ethane, C-C along z
  biphenyl_planar.sdf  D2h biphenyl, both rings in the xy plane

Run from the project root: tools/make_vibrate_fixtures.py"""

import math

OUT = "tests/data/compute/"


def sdf(title, atoms, bonds, charges=()):
    lines = [title, "  Quarvex fixture 3D", ""]
    lines.append("%3d%3d  0  0  0  0  0  0  0  0999 V2000" % (len(atoms), len(bonds)))
    for symbol, (x, y, z) in atoms:
        lines.append("%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0"
                     % (x, y, z, symbol))
    for i, j, order in bonds:
        lines.append("%3d%3d%3d  0  0  0  0" % (i, j, order))
    if charges:
        lines.append("M  CHG%3d" % len(charges) + "".join("%4d%4d" % c for c in charges))
    lines += ["M  END", "$$$$", ""]
    return "\n".join(lines)


def write(name, title, atoms, bonds, charges=()):
    with open(OUT + name, "w") as f:
        f.write(sdf(title, atoms, bonds, charges))
    print(name, len(atoms), "atoms")


def water_atoms(plane):
    r, half = 0.9572, math.radians(104.52 / 2)
    a, b = r * math.sin(half), -r * math.cos(half)
    if plane == "xz":
        return [("O", (0, 0, 0)), ("H", (a, 0, b)), ("H", (-a, 0, b))]
    return [("O", (0, 0, 0)), ("H", (a, b, 0)), ("H", (-a, b, 0))]


write("water.sdf", "water", water_atoms("xy"), [(1, 2, 1), (1, 3, 1)])
write("water_xz.sdf", "water", water_atoms("xz"), [(1, 2, 1), (1, 3, 1)])
o, h1, h2 = water_atoms("xy")
write("water_renumbered.sdf", "water", [h1, h2, o], [(1, 3, 1), (2, 3, 1)])

half = math.radians(116.5 / 2)
write("formaldehyde.sdf", "formaldehyde",
      [("C", (0, 0, 0)), ("O", (0, 1.208, 0)),
       ("H", (1.111 * math.sin(half), -1.111 * math.cos(half), 0)),
       ("H", (-1.111 * math.sin(half), -1.111 * math.cos(half), 0))],
      [(1, 2, 2), (1, 3, 1), (1, 4, 1)])

write("co2.sdf", "carbon dioxide",
      [("C", (0, 0, 0)), ("O", (1.16, 0, 0)), ("O", (-1.16, 0, 0))],
      [(1, 2, 2), (1, 3, 2)])

# The other linear molecules at their experimental bond lengths; nitrous
# oxide as N#N(+)-O(-).
write("hcn.sdf", "hydrogen cyanide",
      [("H", (-1.065, 0, 0)), ("C", (0, 0, 0)), ("N", (1.153, 0, 0))], [(1, 2, 1), (2, 3, 3)])
write("acetylene.sdf", "acetylene",
      [("C", (-0.6015, 0, 0)), ("C", (0.6015, 0, 0)), ("H", (-1.6645, 0, 0)), ("H", (1.6645, 0, 0))],
      [(1, 2, 3), (1, 3, 1), (2, 4, 1)])
write("nitrous_oxide.sdf", "nitrous oxide",
      [("N", (-1.128, 0, 0)), ("N", (0, 0, 0)), ("O", (1.184, 0, 0))], [(1, 2, 3), (2, 3, 1)],
      [(2, 1), (3, -1)])

r, angle = 1.012, math.radians(106.7)
# Height h and radius s of the hydrogens about the threefold axis: the
# H-N-H angle between two hydrogens 120 degrees apart is the given one.
s = r * math.sqrt((1 - math.cos(angle)) / 1.5)
h = -math.sqrt(r * r - s * s)
write("ammonia.sdf", "ammonia",
      [("N", (0, 0, 0))] + [("H", (s * math.cos(math.radians(120 * k)),
                                    s * math.sin(math.radians(120 * k)), h)) for k in range(3)],
      [(1, 2, 1), (1, 3, 1), (1, 4, 1)])

d = 1.087 / math.sqrt(3)
write("methane.sdf", "methane",
      [("C", (0, 0, 0)), ("H", (d, d, d)), ("H", (-d, -d, d)), ("H", (-d, d, -d)),
       ("H", (d, -d, -d))],
      [(1, 2, 1), (1, 3, 1), (1, 4, 1), (1, 5, 1)])

# Chair cyclohexane (D3d): carbons alternately above and below the plane,
# C-C 1.53 A and C-C-C 111 degrees; each carbon's axial hydrogen along the
# threefold axis and its equatorial one in the carbon's mirror plane.
cc, ccc, ch = 1.53, math.radians(111.0), 1.09
R = math.sqrt(2 * cc * cc * (1 - math.cos(ccc)) / 3)
h = math.sqrt(cc * cc - R * R) / 2
carbons, hydrogens, bonds = [], [], []
for k in range(6):
    a, side = math.radians(60 * k), 1 if k % 2 == 0 else -1
    c = (R * math.cos(a), R * math.sin(a), side * h)
    carbons.append(("C", c))
    out = math.sin(math.radians(109.5)), math.cos(math.radians(109.5))
    hydrogens.append(("H", (c[0], c[1], c[2] + side * ch)))
    hydrogens.append(("H", (c[0] + ch * out[0] * math.cos(a), c[1] + ch * out[0] * math.sin(a),
                            c[2] + side * ch * out[1])))
    bonds += [(k + 1, k % 6 + 1 + (1 if k < 5 else -5), 1), (k + 1, 7 + 2 * k, 1), (k + 1, 8 + 2 * k, 1)]
write("cyclohexane_chair.sdf", "chair cyclohexane", carbons + hydrogens, bonds)

# Allene (D2d) along z; the hydrogens of one end in the xz plane, of the
# other in the yz plane.
s, c = 1.087 * math.sin(math.radians(59)), 1.087 * math.cos(math.radians(59))
write("allene.sdf", "allene",
      [("C", (0, 0, 0)), ("C", (0, 0, 1.31)), ("C", (0, 0, -1.31)),
       ("H", (s, 0, 1.31 + c)), ("H", (-s, 0, 1.31 + c)), ("H", (0, s, -1.31 - c)), ("H", (0, -s, -1.31 - c))],
      [(1, 2, 2), (1, 3, 2), (2, 4, 1), (2, 5, 1), (3, 6, 1), (3, 7, 1)])

# trans-1,2-Dichloroethylene (C2h) in the xy plane.
cl = (0.67 + 1.73 * math.cos(math.radians(57)), 1.73 * math.sin(math.radians(57)), 0)
hh = (0.67 + 1.08 * math.cos(math.radians(-60)), 1.08 * math.sin(math.radians(-60)), 0)
write("dichloroethylene_trans.sdf", "trans-1,2-dichloroethylene",
      [("C", (0.67, 0, 0)), ("C", (-0.67, 0, 0)), ("Cl", cl), ("Cl", tuple(-v for v in cl)),
       ("H", hh), ("H", tuple(-v for v in hh))],
      [(1, 2, 2), (1, 3, 1), (2, 4, 1), (1, 5, 1), (2, 6, 1)])

# Boron trifluoride and borane (D3h), in the xy plane.
for name, title, symbol, r in (("bf3.sdf", "boron trifluoride", "F", 1.31), ("bh3.sdf", "borane", "H", 1.19)):
    write(name, title,
          [("B", (0, 0, 0))] + [(symbol, (r * math.cos(math.radians(120 * k)), r * math.sin(math.radians(120 * k)), 0))
                                for k in range(3)],
          [(1, 2, 1), (1, 3, 1), (1, 4, 1)])

# Ethane with C-C along z, eclipsed (D3h, the saddle of the methyl turn)
# and staggered (D3d, the minimum).
cc, ch, hcc = 1.53, 1.094, math.radians(110.9)
for name, turn in (("ethane_eclipsed.sdf", 0), ("ethane_staggered.sdf", 60)):
    atoms = [("C", (0, 0, cc / 2)), ("C", (0, 0, -cc / 2))]
    for end, side, offset in ((1, 1, 0), (2, -1, turn)):
        for k in range(3):
            a = math.radians(120 * k + offset)
            atoms.append(("H", (ch * math.sin(hcc) * math.cos(a), ch * math.sin(hcc) * math.sin(a),
                                side * (cc / 2 - ch * math.cos(hcc)))))
    write(name, name[:-4].replace("_", " "), atoms,
          [(1, 2, 1)] + [(1, 3 + k, 1) for k in range(3)] + [(2, 6 + k, 1) for k in range(3)])

# Planar biphenyl (D2h, the saddle of the turn between its rings): regular
# rings of 1.397 A in the xy plane joined along x by 1.49 A, C-H 1.084 A.
rc, link, ch = 1.397, 1.49, 1.084
atoms, bonds = [], []
for ring, side in ((0, 1), (1, -1)):
    centre = side * (link / 2 + rc)
    first = len(atoms)
    for k in range(6):
        a = math.radians(180 + 60 * k) if side > 0 else math.radians(60 * k)
        atoms.append(("C", (centre + rc * math.cos(a), rc * math.sin(a), 0)))
        bonds.append((first + k + 1, first + (k + 1) % 6 + 1, 2 if k % 2 == 0 else 1))
    for k in range(1, 6):
        a = math.radians(180 + 60 * k) if side > 0 else math.radians(60 * k)
        atoms.append(("H", (centre + (rc + ch) * math.cos(a), (rc + ch) * math.sin(a), 0)))
        bonds.append((first + k + 1, len(atoms), 1))
bonds.append((1, 12, 1))
write("biphenyl_planar.sdf", "planar biphenyl", atoms, bonds)
