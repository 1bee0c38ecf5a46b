#!/usr/bin/env python3
"""Writes data/mmxconst.prm (MMX) and data/mm3.prm (MM3) from published MM2 and MM3 parameter sets.

The sources are the MM2 (1991) and MM3 (2000) parameter sets in the keyword format of
../shared/ref/tinker-params (mm2.prm, mm3.prm). MM3 keeps the published type numbers; MMX
numbers its types as MM2 does up to 37 and has types of its own above, which take the values
of their MM2 analogue. The program's element table (model/elements.cpp) gives the symbols and
masses of the metal centres. data/README.md says where every set of values comes from and
which values are the program's own.

    tools/mmx_mm3_prm.py            write both files
    tools/mmx_mm3_prm.py --check    exit 0 when both committed files are what this script
                                    writes, 1 when one differs, 77 when the sources are absent
    --source DIR                    the folder of mm2.prm and mm3.prm
"""

import argparse
import os
import re
import sys

from heat_of_formation_fit import split_file
from mmff94_prm import ELEMENTS_SOURCE, atom_line, read_elements, write_or_check

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_SOURCE = os.path.join(os.path.dirname(ROOT), "shared", "ref", "tinker-params")
SKIP = 77
HARTREE_EV = 27.21138583

SYMBOLS = {"S+": "S", "N+": "N", "C*": "C", "C+": "C", "D": "H", "CH": "C", "CP": "C"}

# Slater orbital exponents of the 2p/3p/4p/5p pi orbitals (Slater's rules).
SLATER = {6: 1.625, 7: 1.95, 8: 2.275, 9: 2.6, 14: 1.383, 15: 1.6, 16: 1.817, 17: 2.033,
          34: 2.017, 35: 2.183, 53: 2.2}

# Metal centres: every element whose MMX type in the element table is 300 or more.
D_OR_F_BLOCK = set(range(21, 31)) | set(range(39, 49)) | set(range(57, 81)) | set(range(89, 104))

# Well depth of a metal centre without a published row: that of the published iron, cobalt
# and nickel rows.
METAL_EPS = "0.0200"

# ---- MMX

# Hydrogen-bond weights of the MMX types (ours; the published set has no such column),
# fitted to the S66 dimers (tests/data/params/reference_dimers.tsv): the lone-pair value of
# an acceptor type weighs its lone pairs in hydrogen bonds (and sets the attraction of a
# coordination bond through them, 0.6 x the value); the donor value of a polar hydrogen,
# and for hydrogen 23 that of its parent's type, adds to it. Carbonyl-like oxygens accept
# more strongly than ether and hydroxyl oxygens (water to N-methylacetamide's carbonyl
# binds by 8.1 kcal/mol, water to water by 4.9); hydroxyl hydrogens give more, amide
# hydrogens less (N-methylacetamide to water 5.1). The carboxyl hydrogen and hydrogen 23 on
# an amide-like nitrogen are fitted to the S22 dimers (tests/data/compute/hbond/
# s22_dimers.sdf): with the hydroxyl's +30 and the secondary amide's -10 the formic acid
# dimer bound by 10.7 kcal/mol (18.8) and the formamide dimer by 13.7 (16.1).
MMX_LONE_PAIR_VALUE = 100
MMX_LONE_PAIR_VALUES = {7: 140, 66: 140}
MMX_LONE_PAIR_TYPES = {6, 7, 8, 10, 15, 25, 37, 42, 66, 77}
MMX_DONOR_VALUES = {21: 30, 24: 130, 28: -10}         # ihtyp of the hydrogen's own type
MMX_PARENT_DONOR_VALUES = {9: 10}                     # ihdon: hydrogen 23 on this type
# Polar hydrogens: their MM2 van der Waals pair rows with acceptor atoms were MM2's
# hydrogen bonds, which the hydrogen-bond term carries under MMX.
MMX_POLAR_HYDROGENS = {21, 23, 24, 28}

# The program's MMX types: type -> (symbol, description, ligands, valency, MM2 type whose
# values it takes (None: none), class). Ligands are the atoms the hydrogen adder completes
# the type to; valency the positions around it (lone pairs included).
MMX_TYPES = {
    1: ("C", "CSP3 ALKANE", 4, 4, 1, 1),
    2: ("C", "CSP2 ALKENE", 3, 3, 2, 2),
    3: ("C", "CSP2 CARBONYL", 3, 3, 3, 3),
    4: ("C", "CSP ALKYNE, C=C=O", 2, 2, 4, 4),
    5: ("H", "NONPOLAR HYDROGEN", 1, 1, 5, 5),
    6: ("O", "-O- ALCOHOL, ETHER", 2, 4, 6, 6),
    7: ("O", "=O CARBONYL", 1, 3, 7, 7),
    8: ("N", "NSP3", 3, 4, 8, 8),
    9: ("N", "NSP2 AMIDE", 3, 3, 9, 9),
    10: ("N", "NSP", 1, 2, 10, 10),
    11: ("F", "FLUORIDE", 1, 4, 11, 11),
    12: ("Cl", "CHLORIDE", 1, 4, 12, 12),
    13: ("Br", "BROMIDE", 1, 4, 13, 13),
    14: ("I", "IODIDE", 1, 4, 14, 14),
    15: ("S", "-S- SULFIDE", 2, 4, 15, 15),
    16: ("S", ">S+ SULFONIUM", 3, 4, 16, 16),
    17: ("S", ">S=O SULFOXIDE", 3, 4, 17, 17),
    18: ("S", ">SO2 SULFONE", 4, 4, 18, 18),
    19: ("Si", "SILANE", 4, 4, 19, 19),
    20: ("LP", "LONE PAIR", 1, 1, 20, 20),
    21: ("H", "-OH ALCOHOL", 1, 1, 21, 21),
    22: ("C", "CYCLOPROPANE", 4, 4, 22, 22),
    23: ("H", "NH AMINE", 1, 1, 23, 23),
    24: ("H", "COOH CARBOXYL", 1, 1, 24, 24),
    25: ("P", ">P- PHOSPHINE", 3, 4, 25, 25),
    26: ("B", ">B- TRIGONAL", 3, 3, 26, 26),
    27: ("B", ">B< TETRAHEDRAL", 4, 4, 27, 27),
    28: ("H", "-H AMIDE, ENOL", 1, 1, 28, 28),
    29: ("C", "CARBON RADICAL", 3, 3, 29, 29),
    30: ("C", "CARBONIUM ION", 3, 3, 30, 30),
    31: ("Ge", "GERMANIUM", 4, 4, 31, 31),
    32: ("Sn", "TIN", 4, 4, 32, 32),
    33: ("Pb", "LEAD (IV)", 4, 4, 33, 33),
    34: ("Se", "SELENIUM", 2, 4, 34, 34),
    35: ("Te", "TELLURIUM", 2, 4, 35, 35),
    36: ("H", "DEUTERIUM", 1, 1, 36, 36),
    37: ("N", "-N= AZO, PYRIDINE", 2, 3, 37, 37),
    38: ("S", "S=C THIOCARBONYL", 1, 3, None, 15),
    39: ("Se", "SE=C", 1, 3, None, 34),
    40: ("C", "CSP2 AROMATIC", 3, 3, 50, 2),
    41: ("N", "N+ AMMONIUM, NITRO", 4, 4, 39, 41),
    42: ("O", "O- ALKOXIDE, OXIDE", 1, 4, 47, 42),
    44: ("Al", "AL TRIGONAL", 3, 3, None, 44),
    46: ("O", "O+ OXONIUM", 3, 4, 70, 46),
    47: ("P", "P(V) PHOSPHORANE", 5, 5, 60, 47),
    48: ("C", "C- CARBANION", 3, 4, None, 1),
    49: ("C", "CARBON AS GIVEN", 4, 4, None, 1),
    50: ("C", "CARBON AS GIVEN", 4, 4, None, 1),
    51: ("C", "CARBON AS GIVEN", 4, 4, None, 1),
    52: ("C", "CARBON AS GIVEN", 4, 4, None, 1),
    53: ("O", "OXYGEN AS GIVEN", 2, 4, None, 6),
    54: ("I", "IODINE AS GIVEN", 1, 4, None, 14),
    56: ("C", "CSP3 CYCLOBUTANE", 4, 4, 1, 1),
    57: ("C", "CSP2 CYCLOBUTENE", 3, 3, 2, 2),
    58: ("Al", "AL TETRAHEDRAL", 4, 4, None, 58),
    60: ("H", "CAP HYDROGEN", 1, 1, None, 5),
    61: ("C", "=C= ON A METAL", 2, 2, None, 4),
    62: ("C", "C TRIPLE TO A METAL", 1, 2, None, 4),
    63: ("C", "C CARBONYL LIGAND", 1, 2, None, 4),
    65: ("N", "NSP ON A METAL", 1, 2, None, 10),
    66: ("O", "O CARBOXYLATE, NITRO", 1, 3, 47, 66),
    67: ("P", "P=C YLIDE", 4, 4, None, 25),
    68: ("N", "N+ ISONITRILE", 2, 2, None, 10),
    70: ("H", "H BRIDGING", 2, 2, None, 5),
    74: ("Cl", "CL+ TWO BONDS", 2, 4, None, 12),
    77: ("N", "N- AMIDE ANION", 2, 4, None, 8),
    79: ("O", "O+ THREE BONDS", 3, 4, 70, 46),
    81: ("F", "FLUORIDE ANION", 0, 0, None, 81),
    82: ("Cl", "CHLORIDE ANION", 0, 0, None, 82),
    83: ("Br", "BROMIDE ANION", 0, 0, None, 83),
    84: ("I", "IODIDE ANION", 0, 0, None, 84),
    85: ("C", "CSP NITRILE", 2, 2, 4, 4),
}

# MM2 types whose values serve MMX types of other numbers (the inverse of the sources above).
MMX_OF_MM2 = {}
for _mmx, _row in sorted(MMX_TYPES.items()):
    if _row[4] is not None:
        MMX_OF_MM2.setdefault(_row[4], []).append(_mmx)

# Rows of a published type that also serve an MMX type, after the rows of the type's own
# source: (MMX type, published type, only rows with a lone pair). The typer gives one MMX
# type where MM2 has several (hydrogen on amide and pyrrole nitrogen 23, on ammonium 24;
# hydrogen on sulfur 21; nitro nitrogen 41, pyrrole nitrogen 9, furan and epoxide oxygen 6,
# thiophene sulfur 15; aromatic carbon 40
# stands for 2 wherever the set-up looks it up as 40), and the hydrogen adder gives lone pairs to atoms that MM2 draws
# without them (carbonyl oxygen, sp and sp2 nitrogen, sulfur).
MMX_ALIASES = [(9, 40, False), (6, 41, False), (6, 49, False), (15, 42, False),
               (40, 2, False), (23, 28, False), (24, 48, False), (21, 44, False),
               (41, 46, False), (42, 6, False), (66, 7, False), (7, 6, True), (66, 6, True),
               (42, 6, True), (15, 6, True), (10, 8, True), (37, 8, True)]
# Pi-atom rows of a published type that also serve an MMX type in the pi calculation: the
# amide anion's nitrogen 77 gives its two electrons to the pi system as the amide nitrogen 9.
MMX_PI_ALIASES = [(77, 9, False)]
# Torsions about the bond from an sp2 carbon to a pi oxygen that take pi-system rows: those
# whose end on the oxygen is an alkyl carbon, the hydroxyl hydrogen or an ester's carbonyl
# carbon, their twofold barrier divided by the scale the pi calculation gives such a bond
# (0.25: phenol 0.23, anisole 0.27, phenyl acetate 0.22).
MMX_PI_OXYGEN_ENDS = {1, 56, 23, 28, 3}
MMX_PI_OXYGEN_V2 = 4.0
MMX_PI_NITROGEN_ENDS = {1, 56}
MMX_PI_NITROGEN_V2 = 3.0
LONE_PAIR = 20
HALOGENS = (11, 12, 13, 14)
# Types whose atoms are linear (sp carbon and nitrogen, allene and ketene centres).
MMX_LINEAR = (4, 10, 61, 62, 63, 65, 68, 85)
MM3_LINEAR = (4, 10, 68, 106)

MMX_SETTINGS = [
    ("bondunit", "71.94"), ("bond-cubic", "-2.0"), ("bond-quartic", "1.25"),
    ("angleunit", "0.02191418"), ("angle-cubic", "0.0"), ("angle-quartic", "0.0"),
    ("angle-pentic", "0.0"), ("angle-sextic", "0.00000007"), ("str-bndunit", "2.51118"),
    ("ang-angunit", "0.0"), ("str-torunit", "0.0"), ("torsionunit", "0.5"),
    ("vdwtype", "BUCKINGHAM"), ("radiustype", "R-MIN"), ("radiussize", "RADIUS"),
    ("radiusrule", "ARITHMETIC"), ("epsilonrule", "GEOMETRIC"), ("a-expterm", "290000.0"),
    ("b-expterm", "12.5"), ("c-expterm", "2.25"), ("vdw-14-scale", "1.0"),
    ("dielectric", "1.5"), ("chg-14-scale", "1.0"), ("chg-13-scale", "1.0"),
    ("pos-12-scale", "1.0"), ("pos-13-scale", "1.0"),
]

# MMX rows fitted to the gas-phase structures of tests/data/params/reference_geometry.tsv
# (data/README.md gives each one's reason): keyword and key -> the values that follow the
# key. A key without a row gets one after the last row of its keyword. Rows of one
# chemical bond or angle come in the key variants that the MMX types give it (aromatic
# carbon 40 and cyclobutene carbon 57 beside the sp2 carbon 2).
def _variants(keyword, ends, values):
    return {(keyword, key): values for key in ends}


SP2_CARBONS = (2, 40, 57)
# The published MM3 rows about an ester's C(=O)-O bond with an alkyl carbon on the oxygen,
# by the atom at the carbonyl carbon's end: an alkyl carbon, the formyl hydrogen, the
# carbonyl oxygen, a conjugated (sp2) carbon. Both fields take them where their own sets
# have none.
ESTER_ALKYL = ("1.05", "1", "7.5", "-2", "-0.2", "3")
ESTER_FORMYL = ("-0.3", "1", "7.5", "-2", "0.0", "3")
ESTER_CARBONYL = ("-2.66", "1", "7.5", "-2", "0.2", "3")
ESTER_CONJUGATED = ("3.53", "1", "2.3", "-2", "-3.53", "3")

MMX_FITTED = {
    # Ether and alcohol C-O, amine C-N, chloride C-Cl, aryl fluoride C-F: the MM2 lengths
    # came out 0.015-0.03 A short (long for C-Cl) of the structures.
    ("bond", (1, 6)): ("5.360", "1.4130"),
    ("bond", (1, 8)): ("5.100", "1.4500"),
    ("bond", (1, 12)): ("3.230", "1.7850"),
    **_variants("bond", [(2, 11), (11, 40)], ("5.400", "1.3530")),
    # Hydrazine N-N: MM2's length left hydrazine's at 1.376 A (1.447). The N-N bonds of
    # amide and aniline nitrogens, which MM2 lacks, with its constant: to an amine
    # nitrogen (hydrazides, aryl hydrazines) fitted to formohydrazide, between two
    # (diacylhydrazines, hydrazobenzene) to 1,2-diformylhydrazine; the estimate gave
    # 1.484 A against 1.401 and 1.489 A against 1.380.
    ("bond", (8, 8)): ("5.600", "1.4520"),
    ("bond", (8, 9)): ("5.600", "1.4000"),
    ("bond", (9, 9)): ("5.600", "1.3740"),
    # The N-N single bond of a hydrazone (amine-type nitrogen 9 on the imine nitrogen 37)
    # outside the pi calculation, where C=N-N is too short a chain: the published row is
    # that of pyrazole's ring bond, a bond of the pi system (its pi-bond row keeps it), and
    # put formaldehyde hydrazone's N-N at 1.229 A against 1.377. MM2's N-N constant, the
    # length fitted to that hydrazone.
    ("bond", (9, 37)): ("5.600", "1.3800"),
    # Nitroso N=O (pyridine-type nitrogen 37 to carbonyl oxygen 7), which MM2 lacks: the
    # carbonyl's constant (nitrosomethane's N=O stretch, 1564 cm-1, gives 10.8 too), the
    # length fitted to nitrosomethane (the estimate gave 1.269 A against 1.219).
    ("bond", (7, 37)): ("10.800", "1.2170"),
    # Amide C-N: MM2 has no pi-bond row for it, and its general row left formamide's
    # C-N at 1.383 A (1.352).
    ("bond", (3, 9)): ("6.400", "1.3550"),
    # Carbon dioxide and ketene C=O (sp carbon 4 to carbonyl oxygen 7): MM2 has no row;
    # the estimate gave 1.22 A (1.160).
    ("bond", (4, 7)): ("12.000", "1.1620"),
    ("pibond", (4, 7)): ("12.000", "1.1500", "0.0", "4.600", "0.1050"),
    # Conjugated C-C bonds: with the published slope of length on bond order every bond
    # between sp2 carbons of order below one came out about 0.02 A short (benzene 1.379 A
    # against 1.397, butadiene's single bond 1.436 against 1.454, the C3-C4 bonds of
    # furan, pyrrole and thiophene 0.03 short); a steeper slope leaves the double bond
    # of order one (ethylene) as it was.
    **_variants("pibond", [(2, 2), (2, 57), (57, 57), (2, 40), (40, 57)],
                ("9.600", "1.3370", "0.0", "4.600", "0.2200")),
    # Heteroatoms of aromatic rings: the pi-bond rows took the general lengths of the
    # ether, amine and sulfide bonds where the bond-order formula needs that of a full
    # double bond (furan C-O 1.474 A against 1.362, pyrrole C-N 1.454 against 1.370,
    # thiophene C-S 1.652 against 1.714, pyridine C-N 1.315 against 1.338).
    # Furan's and thiophene's oxygen and sulfur beside the ring's carbons come to pi
    # orders near 0.5, a phenol's or an aryl ether's oxygen and a thioanisole's sulfur to
    # 0.1-0.4, and to 0 when the group turns out of the ring's plane. Lengths running from
    # the full double bond at order 1 (published slopes 0.196 and 0.397) gave these bonds
    # at order 0 far more than their single bonds: phenyl acetate's O-C(aryl) 1.434 A
    # (MMFF94 1.399), a twisted thioanisole's S-C(aryl) 1.91 A (about 1.77). The lengths
    # run instead from the sp2 carbon's single bond at order 0 (C-O 1.409, C-S 1.770) to
    # the aromatic ring's at its order (furan 1.362, thiophene 1.714: the slopes 0.118 and
    # 0.124); and the sulfur's force constant from the single bond's 3.213 at order 0,
    # where the published slope left 1.61 mdyn/A.
    ("pibond", (2, 6)): ("10.000", "1.2910", "0.001", "5.440", "0.1180"),
    **_variants("pibond", [(6, 57), (6, 40)], ("10.000", "1.2910", "-0.001", "5.440", "0.1180")),
    # The C-N pi bonds of pyrrole and aniline nitrogens take that length too, and a
    # gentler slope of the force constant: the published one leaves 0.21 mdyn/A at
    # order 0, where the bond is single. An aniline whose NH2 starts twisted out of
    # conjugation gets a bond of almost no stiffness, stretches before the group turns
    # back, and the pi order stays near 0: 2-amino-3,5-diiodobenzoic acid came apart
    # with C-N 2.21 A. The slope 6.09 keeps the full double bond's 11.09 and leaves, at
    # order 0, the single bond's 5.00 of the general row. The length runs from pyrrole's
    # C-N at its order (0.62: 1.374 A, experiment 1.370) to 1.455 A at order 0 (slope
    # 0.130): the published slope, 0.196, gave 1.496 A at order 0 and put the nitrogens
    # that share their lone pair with a ring and with a methyl's or carbonyl's neighbours
    # too far from the ring (N,N-dimethylaniline, order 0.40, 1.427 A against 1.404 MP2;
    # 3-dimethylaminopyridine 1.434 against MM3 1.395 and MMFF94 1.400; antipyrine's
    # N-phenyl 1.468 against 1.416 and 1.420).
    ("pibond", (2, 9)): ("11.090", "1.3250", "1.3", "6.090", "0.1300"),
    **_variants("pibond", [(9, 57), (9, 40)], ("11.090", "1.3250", "-1.3", "6.090", "0.1300")),
    # The N-N bond of pyrazoles, triazoles and conjugated hydrazones (pyrrole-type nitrogen
    # 9 to imine nitrogen 37): the published row's full double bond, 1.230 A, with its
    # slope put pyrazole's N-N at 1.310 A (order 0.58; 1.349 by experiment, MM3 1.372,
    # MMFF94 1.344) and a tetrazole's at 1.29. The length at order 1 fitted to pyrazole,
    # with the slope of the C-N row above.
    ("pibond", (9, 37)): ("11.000", "1.2900", "-0.3", "10.880", "0.1300"),
    ("pibond", (2, 15)): ("6.471", "1.6460", "1.925", "3.258", "0.1240"),
    **_variants("pibond", [(15, 57), (15, 40)], ("6.471", "1.6460", "-1.925", "3.258", "0.1240")),
    **_variants("pibond", [(2, 37), (37, 57), (37, 40)], None),
    # Angles: ester C-O-C (methyl formate 117.9 against 114.8) and O=C-O (methyl acetate
    # 125.7 against 123.4), carboxylic C-O-H (formic acid 100 against 106.3; the angle
    # taken down by 4.5 degrees when the dipoles' bonded and 1-3 charge pairs came in, whose
    # H...C repulsion opened it to 110.8), nitro O-N-O (127.3 against 125.3), sulfone O=S=O
    # (117.1 against 121.0; methanesulfonamide's 120.0 against 122.0 MP2 with the dipoles'
    # pairs).
    # Sulfone S=O: 1.451 A against 1.431.
    **_variants("bond", [(7, 18), (18, 66)], ("8.412", "1.4350")),
    # Sulfide sulfur on an sp2 carbon (vinyl sulfides, isothioureas, thioimidates, and aryl
    # sulfides outside the pi calculation): MM2 has no row, and the thiophene sulfur's, a
    # bond of a pi system, put methyl vinyl sulfide's C-S at 1.46 A (1.745). The published
    # sulfide constant, with the length fitted to methyl vinyl sulfide.
    **_variants("bond", [(2, 15), (15, 57), (15, 40)], ("3.213", "1.7450")),
    # Sulfoxide sulfur on an sp2 carbon (aryl and vinyl sulfoxides): MM2 has no row, and
    # the estimate gave 1.691 A against methyl vinyl sulfoxide's 1.787. The constant of the
    # alkyl sulfoxide, with the length fitted to it.
    **_variants("bond", [(2, 17), (17, 57), (17, 40)], ("3.213", "1.7840")),
    # Sulfonamide S-N: MM2's 1.660 A left methanesulfonamide's at 1.648 (MP2 1.669) once
    # the charges of the S=O and N-H dipoles pull across the bond (the unit pairs of the
    # charge term).
    ("bond", (9, 18)): ("6.100", "1.6700"),
    # Phosphoryl P=O: MM2 has no row, and the estimate from element data put
    # trimethylphosphine oxide's at 1.61 A. The published MM3 phosphoryl row (7-153).
    ("bond", (7, 25)): ("8.900", "1.4870"),
    ("angle", (1, 6, 3)): ("0.800", "106.50"),
    ("angle", (6, 3, 7)): ("0.800", "119.50", "121.50"),
    ("angle", (3, 6, 24)): ("0.300", "110.00"),
    ("angle", (66, 41, 66)): ("0.600", "126.60"),
    ("angle", (7, 18, 7)): ("0.900", "121.00"),
    ("angle", (66, 18, 66)): ("0.900", "121.00"),
    # Sulfide sulfur between an alkyl and an sp2 carbon (thioanisoles, vinyl sulfides), which
    # MM2 lacks: the estimate gave thioanisole's C-S-C 119 degrees (MP2 methyl vinyl
    # sulfide 100.8). MM2's sulfide constant, the angle fitted to them.
    **_variants("angle", [(1, 15, 2), (1, 15, 57), (1, 15, 40), (2, 15, 56), (40, 15, 56),
                          (56, 15, 57)], ("0.720", "100.00")),
    # An ether or hydroxyl oxygen on an sp2 carbon keeps one lone pair (the other joins the
    # pi system) and is a trigonal centre: the out-of-plane rows it takes from MM2's sp2
    # oxygen 41 hold its lone pair in the plane, where the tetrahedral ether oxygen's rows
    # (C-O-LP 103.3, LP-O-H 101.1 degrees) opened phenol's and vinyl alcohol's C-O-H to 121.7
    # (108.8 by experiment). Every such row has an sp2 carbon or the enol hydrogen 28, so
    # only these oxygens take them: MM2's in-plane rows of its sp2 oxygen 41.
    **_variants("angle", [(2, 6, 20), (20, 6, 57), (20, 6, 40)], ("0.350", "122.20")),
    **_variants("angle", [(2, 6, 28), (28, 6, 57), (28, 6, 40)], ("0.360", "109.00")),
    ("angle", (20, 6, 28)): ("0.360", "128.80"),
    # Its C(alkyl)-O-C(sp2) beside these: MM2's in-plane row of 41 (113.6 degrees) meets the
    # alkyl carbon's C-O-LP row of the tetrahedral ether (105.2), so the three in-plane
    # angles at the oxygen sum to 341 and open, and the methyl's hydrogens beside the ring's
    # open it further: anisole's C-O-C came to 122.0 (MP2 116.2). As the ester's C-O-C
    # (106.5) with the same lone-pair rows, the natural angle is fitted to anisole.
    **_variants("angle", [(1, 6, 2), (1, 6, 57), (1, 6, 40), (2, 6, 56), (40, 6, 56),
                          (56, 6, 57)], ("0.770", "106.00")),
    # The C-C-O at an sp2 carbon: MM2's constant, 0.70, twice that of the ring's own
    # angles, left an aryl ether's ring angles nearly even and put the methyl's push into
    # C-O-C (anisole's C-C-O anti to the methyl 118.2 degrees, MP2 115.4). The constant of
    # the sp2 carbon's other in-plane rows, the published angle.
    **_variants("angle", [(2, 2, 6), (2, 57, 6), (6, 2, 57), (6, 57, 57), (2, 40, 6),
                          (6, 40, 57), (6, 2, 40), (6, 57, 40), (6, 40, 40)], ("0.450", "124.30")),
    # The hydrogen on the sp2 carbon beside such an oxygen or a furan's: the ether oxygen's
    # row (116.4 degrees) put furan's O-C-H at 121.5 (115.9 by experiment) and vinyl
    # alcohol's at 115.8 (MM3 110.1, MMFF94 111.5); MM2's in-plane row of 41.
    **_variants("angle", [(5, 2, 6), (5, 57, 6), (5, 40, 6)], ("0.450", "108.00")),
    # Five-membered aromatic rings with O, N or S: the general angles of sp2 centres
    # (113.9 degrees at the oxygen of a divinyl ether) squeezed furan's C-O-C to 102.6
    # (106.6). Rows of the 5-ring table for the angles at and beside the heteroatom.
    ("angle5", (2, 6, 2)): ("0.870", "106.60"),
    ("angle5", (2, 2, 6)): ("0.500", "110.70"),
    ("angle5", (2, 9, 2)): ("0.800", "106.50"),
    ("angle5", (2, 2, 9)): ("0.500", "111.00"),
    ("angle5", (2, 15, 2)): ("0.680", "92.20"),
    ("angle5", (2, 2, 15)): ("0.500", "111.50"),
    # Lone pairs of carbonyl oxygens: MM2 draws none, and the rows they take from the ether
    # oxygen's lone pairs left them free to turn about the C=O bond, with several minima
    # (a structure read back found another one). A twofold barrier keeps them in the
    # plane of the carbonyl group.
    **{("torsion", (x, 3, o, 20)): ("0.0", "1", "1.0", "-2", "0.0", "3")
       for x in (1, 2, 3, 5, 6, 7, 8, 9, 40, 56, 66) for o in (7, 66)},
    # Esters about their C-O bond: MM2's rows (O=C-O-C V1 -1.66, C-C(=O)-O-C V1 -2.5) give
    # the E ester, alkyl cis to the carbonyl oxygen, 0.8 kcal/mol less torsion energy than
    # the Z ester, and methyl acetate's E form came out 2.2 kcal/mol above the Z form (4.2
    # with the charges of the ether oxygen's lone-pair dipoles, which MM2 has and which
    # make none here; ab initio about 8.5, methyl formate 4.8 by experiment), so that
    # gamma-butyrolactone, an E ester held by its ring, lay 13.9 kcal/mol below its heat of
    # formation. The published MM3 rows of the ester C-O bond give methyl acetate's E form
    # 6.3 and methyl formate's 2.8 kcal/mol above the Z form (MM3 itself 8.7 and 4.2).
    **_variants("torsion", [(a, 3, 6, b) for a in (1, 56) for b in (1, 56)], ESTER_ALKYL),
    **_variants("torsion", [(5, 3, 6, 1), (5, 3, 6, 56)], ESTER_FORMYL),
    **_variants("torsion", [(a, 3, 6, b) for a in (7, 66) for b in (1, 56)], ESTER_CARBONYL),
    # MM2 has no rows about the C(=O)-O bond of an aryl or vinyl ester, nor has MM3, so
    # that phenyl and vinyl acetate turned their acyl group 90 degrees out of the plane of
    # C-O-C (MP2 holds them Z and planar): the alkyl ester's rows above and the conjugated
    # acyl carbon's; for a carbamate's nitrogen, which has no row with an alkyl carbon on
    # the oxygen either (there the unscaled O=C-O-C holds it), the alkyl carbon's: the pi
    # calculation scales these twofold barriers by the bond's order, about 0.36, and with
    # O=C-O-C alone phenyl carbamate's acyl group stood 39 degrees out of the plane.
    **_variants("torsion", [(a, 3, 6, b) for a in (1, 56, 9) for b in SP2_CARBONS], ESTER_ALKYL),
    **_variants("torsion", [(a, 3, 6, b) for a in SP2_CARBONS for b in SP2_CARBONS],
                ESTER_CONJUGATED),
    **_variants("torsion", [(5, 3, 6, b) for b in SP2_CARBONS], ESTER_FORMYL),
    **_variants("torsion", [(a, 3, 6, b) for a in (7, 66) for b in SP2_CARBONS], ESTER_CARBONYL),
    # Lactones of five-membered rings: MM2, and so MMX, has no torsion rows of its own for
    # five-membered rings, and its general rows gave gamma-butyrolactone's C(=O)-O-C-C
    # -2.4 kcal/mol (the open-chain V1 of -2.03, which prefers the gauche ester) where the
    # published MM3 five-ring row gives +1.1; its ring's ester torsions came to -1.2
    # kcal/mol, MM3's to +3.7. The published MM3 five-ring rows of the torsions about the
    # ring's C(=O)-O and O-C bonds and C-C(=O)-O.
    ("torsion5", (1, 1, 6, 3)): ("1.05", "1", "0.44", "-2", "0.0", "3"),
    ("torsion5", (1, 3, 6, 1)): ("1.55", "1", "6.0", "-2", "0.0", "3"),
    ("torsion5", (1, 1, 3, 6)): ("1.05", "1", "1.106", "-2", "0.0", "3"),
    # Hydrazines about their N-N bond: MM2's twofold barriers of H-N-N-H (-9.68), C-N-N-H
    # (-8.5) and C-N-N-C (-6.8) favour 90 degrees for every pair of ends, which a pyramidal
    # nitrogen meets only by opening (hydrazine H-N-H 113.5, N-N-H 107.9 and 108.7 degrees;
    # psi4 MP2/cc-pVDZ 105.2, 105.9 and 110.8). The gauche preference they carry goes to
    # the lone pairs' own torsion, one per bond, fitted to the MP2 barriers of hydrazine
    # (trans 1.2, cis 8.5 kcal/mol above gauche): 1.3 and 7.3, H-N-H 107.2 degrees. MM2's
    # N-N-H of 103.2 then left both N-N-H at 105-107 (MP2 105.9 and 110.8): 105.5 gives
    # 106.9 and 108.8, H-N-H 106.6.
    ("angle", (8, 8, 23)): ("0.430", "105.50"),
    ("torsion", (20, 8, 8, 20)): ("0.0", "1", "-4.0", "-2", "0.0", "3"),
    ("torsion", (23, 8, 8, 23)): ("1.8", "1", "0.0", "-2", "0.21", "3"),
    **_variants("torsion", [(1, 8, 8, 23), (23, 8, 8, 56)], ("2.0", "1", "0.0", "-2", "0.8", "3")),
    **_variants("torsion", [(1, 8, 8, 1), (1, 8, 8, 56), (56, 8, 8, 56)],
                ("0.9", "1", "0.0", "-2", "0.21", "3")),
    # Anhydrides: MM2 has no rows about the C-O bond between two acyl groups, so it turned
    # freely, and the charges of the two carbonyls twisted acetic anhydride until each
    # carbonyl oxygen lay 2.45 A from the other acyl carbon. The published MM3 rows of its
    # anhydride oxygen (148): C-C(=O)-O-C(=O) costs the ring-held E form 1.4 kcal/mol where
    # the ester rows of MM2 gave it -2.5, and O=C-O-C(=O) has no barrier of its own.
    ("torsion", (1, 3, 6, 3)): ("2.3", "1", "3.5", "-2", "-0.9", "3"),
    ("torsion", (5, 3, 6, 3)): ("-0.2", "1", "2.6", "-2", "0.3", "3"),
    ("torsion", (7, 3, 6, 3)): ("0.0", "1", "0.0", "-2", "0.0", "3"),
    # A carbonyl in a pi system: the pi calculation gives its atoms their pi charges,
    # about +-0.45 e, which are the C=O bond's moment (2.6 D) by themselves; the bond's
    # dipole on top of them doubled it (acrolein's and benzaldehyde's carbonyl atoms
    # +-0.9 e, acetone's +-0.45, acetic anhydride a charge energy of -86.6 kcal/mol), so
    # the pi-bond row carries no moment.
    **_variants("pibond", [(3, 7), (3, 66)], ("10.800", "1.2080", "0.0")),
    # The single bond between a C=C or an aromatic ring and a carbonyl carbon: its pi order
    # is 0.18-0.27 (benzamide, benzaldehyde), where the published row put it 0.03-0.04 A
    # short (benzaldehyde 1.453 A against 1.479, methyl benzoate 1.460 against 1.497,
    # crotonaldehyde 1.452, MM3 1.482). Every such bond is formally single (a carbonyl
    # carbon has its double bond to the oxygen); the length at order 1 fitted to them.
    **_variants("pibond", [(2, 3), (3, 57), (3, 40)], ("9.600", "1.3840")),
    # Angles at a carbonyl carbon on an sp2 carbon: MM2's in-plane C-C-N row has the
    # constant 99 (an amide on a ring or C=C held its C-C-N at 120.0 degrees, benzamide's
    # N-C=O 118.3 against 122.7), and its C-C-O row of an acid or ester 124.3 where the alkyl
    # ester's is 107.1 (methyl benzoate's O=C-O 118.2 against 123.5). The alkyl rows' constants,
    # the angles fitted to them.
    **_variants("angle", [(2, 3, 9), (9, 3, 57), (9, 3, 40)], ("0.660", "114.00")),
    **_variants("angle", [(2, 3, 6), (6, 3, 57), (6, 3, 40)], ("0.650", "110.00")),
    # An ester's or carbamate's oxygen on an sp2 carbon (aryl and vinyl esters), which MM2
    # lacks: the estimate gave phenyl acetate's C-O-C 112.9 degrees (117.0) and vinyl
    # carbamate's 111.7 (MM3 116.0). The alkyl ester's constant, the angle fitted to phenyl
    # acetate with its ester planar (117.9).
    **_variants("angle", [(2, 6, 3), (3, 6, 57), (3, 6, 40)], ("0.800", "112.00")),
    # In a four-membered ring (diketene) the alkyl ester's ring row.
    **_variants("angle4", [(2, 6, 3), (3, 6, 57), (3, 6, 40)], ("0.450", "109.90")),
    # Angles at an amide or aniline nitrogen: MM2's in-plane C-N-C of two methyls is 126.0
    # degrees (N,N-dimethylformamide 123.8, MM3 119.0, MMFF94 117.9; N,N-dimethylaniline's
    # methyls then pressed on the ring's hydrogens and turned the group across the ring,
    # C-N 1.504 A against 1.404), and its C-N-C of an sp2 and a carbonyl carbon 115.0
    # (acetanilide 121.8, MM3 126.8, MMFF94 127.5; uracil-like rings' N too narrow).
    # Fitted to them; five-membered rings keep the published 115.0 through a ring row.
    ("angle", (1, 9, 1)): ("0.760", "117.00"),
    # At the NH2 of an amidine or guanidine and the NH of an aryl or vinyl amide, MM2's
    # in-plane C(sp2)-N-H of 110.0 degrees (with H-N-H 123.0) opened the H-N-H to 130
    # (acetamidine, 2-aminothiazole; MMFF94 114-118), and its H-N-H put thioamides' at
    # 122.6 (MMFF94 117.7): the pyrrole nitrogen's C-N-H, 118.0, and an H-N-H of 120.0.
    **_variants("angle", [(2, 9, 23), (23, 9, 57), (23, 9, 40)], ("0.500", "118.00")),
    ("angle", (23, 9, 23)): ("0.320", "120.00"),
    **_variants("angle", [(2, 9, 3), (3, 9, 57), (3, 9, 40)], ("0.600", "124.00")),
    **_variants("angle5", [(2, 9, 3), (3, 9, 57), (3, 9, 40)], ("0.600", "115.00")),
    # An NH2 or NHR on a ring carbon beside a ring nitrogen (aminopyridines, -pyrimidines,
    # -triazines): MM2 has no N=C-N-H row for the amide nitrogen, so it took the pyrrole
    # ring's (37-2-40-23, V2 15.0) through the alias, which held the amino group flat
    # (2-aminopyrimidine C-N-H 119.5 and H-N-H 120.9 degrees; MP2/cc-pVDZ 113.7 and 114.9).
    # The ring carbon's own C=C-N-H row (2.0), as aniline takes: 111.9 and 113.6. A ring
    # NH keeps its plane by the ring's other rows and its out-of-plane bending.
    # At an sp2 carbon that carries an amine or amide nitrogen (enamines, N-vinyl amides,
    # 2-aminothiophenes, the ring of 1,4-dihydropyridines): MM2's in-plane C=C-N of 118.0
    # with H-C-N 109.0 asks 13 degrees less than the plane holds, which the C=C-H took
    # (vinylamine C=C-N 122.3, C=C-H 124.4, N-C-H 113.3 degrees; psi4 MP2/cc-pVDZ 126.2,
    # 119.9 and 113.7). The C=C-N also sets aniline's ipso C-C-C (118.0 degrees gave 120.7,
    # 119.4 by microwave): 124.0 gives vinylamine 126.2, 122.7 and 111.1, aniline 118.5.
    # The H-C-N stays, as a pyrrole's ring carbons need it.
    **_variants("angle", [(2, 2, 9), (9, 2, 57)], ("0.500", "124.00")),
    **_variants("torsion", [(37, 2, 9, 23), (23, 9, 57, 37), (23, 9, 40, 37)],
                ("0.0", "1", "2.0", "-2", "0.0", "3")),
    # Sulfone and sulfonamide sulfur on an sp2 carbon, which MM2 lacks: the estimates gave
    # methyl phenyl sulfone's C-S 1.705 A (MM3 1.784, MMFF94 1.776) and C-S-C 108.0 degrees
    # (102.9), benzenesulfonamide's C-S-N 112.0 (104.8). The alkyl sulfone's rows, the
    # length fitted to the aryl sulfones.
    **_variants("bond", [(2, 18), (18, 57), (18, 40)], ("3.213", "1.7650")),
    **_variants("angle", [(1, 18, 2), (1, 18, 57), (1, 18, 40), (2, 18, 56), (40, 18, 56),
                          (56, 18, 57), (2, 18, 2), (2, 18, 40), (40, 18, 40), (2, 18, 57),
                          (40, 18, 57), (57, 18, 57)], ("0.720", "102.00")),
    **_variants("angle", [(2, 18, 7), (7, 18, 57), (7, 18, 40), (2, 18, 66), (57, 18, 66),
                          (40, 18, 66)], ("0.597", "107.70")),
    **_variants("angle", [(2, 18, 9), (9, 18, 57), (9, 18, 40)], ("0.800", "103.00")),
    # The ring angles at the carbon that carries it: the sulfide sulfur's row (the estimate
    # gave hydrochlorothiazide's C-C-S 106-110 degrees, MM3 118-124, MMFF94 118-120).
    **_variants("angle", [(2, 2, 18), (18, 2, 57), (18, 2, 40)], ("0.380", "119.00")),
    # Thiol hydrogen on an aromatic or vinyl sulfur, and the thioester's C-S-C, which MM2
    # lacks: the estimates gave thiophenol's C-S-H 119.7 degrees (MM3 95.2, MMFF94 96.6) and
    # S-methyl thioacetate's C-S-C 118.0 (101.6, 99.3). The alkyl thiol's row, and MM2's
    # sulfide constant with the angle fitted to the thioesters.
    **_variants("angle", [(2, 15, 21), (21, 15, 57), (21, 15, 40)], ("0.650", "96.00")),
    **_variants("angle", [(1, 15, 3), (3, 15, 56), (2, 15, 3), (3, 15, 57), (3, 15, 40)],
                ("0.720", "99.00")),
    # The thioester's C(=O)-S and the angles at its carbonyl carbon, which MM2 lacks: the
    # estimates gave S-methyl thioacetate's C(=O)-S 1.697 A, S-C-C 118.7 and O=C-S 117.9
    # degrees (MM3 1.762, 114.5, 122.0; MMFF94 1.761, 113.7, 122.5). MM2's sulfide
    # constant and the ester's angle constants, the length and angles fitted to them.
    ("bond", (3, 15)): ("3.213", "1.7520"),
    **_variants("angle", [(1, 3, 15), (15, 3, 56), (2, 3, 15), (15, 3, 57), (15, 3, 40)],
                ("0.650", "113.50")),
    ("angle", (7, 3, 15)): ("0.800", "123.00"),
    # The thiocarbonyl sulfur 38 takes the sulfide's rows where it has none of its own:
    # rows of its own keep a thioamide's C=S and the angles at its carbon from the
    # thioester's (MM2 has none; the values of the estimate they had, thioacetamide's C=S
    # 1.687 A and C-C=S 120.9 degrees; MM3 1.694 and 120.4, MMFF94 1.664 and 122.7).
    ("bond", (3, 38)): ("5.000", "1.6850"),
    **_variants("angle", [(1, 3, 38), (38, 3, 56), (2, 3, 38), (38, 3, 57), (38, 3, 40)],
                ("0.650", "121.00")),
    # Acyl chlorides' angles at the carbonyl carbon, which MM2 lacks: the estimates gave
    # acetyl chloride's C-C-Cl 117.9 degrees (112.7 by experiment; MM3 111.9, MMFF94
    # 112.1) and 2-methylpropanoyl chloride's O=C-Cl 115.8 (MM3 120.9). The ester's
    # constants, the angles fitted to them; on an sp2 carbon, where MM3 and MMFF94 open
    # the C-C-Cl to 120 degrees (benzoyl chloride), fitted to those.
    **_variants("angle", [(1, 3, 12), (12, 3, 56)], ("0.650", "110.50")),
    **_variants("angle", [(2, 3, 12), (12, 3, 57), (12, 3, 40)], ("0.650", "119.00")),
    ("angle", (7, 3, 12)): ("0.800", "121.00"),
    # The N-O single bond of oximes and isoxazoles (imine nitrogen 37 to oxygen 6) and its
    # angles, which MM2 lacks: the estimates gave isoxazole's O-N 1.354 A (1.399), its ring
    # angles at O and N 106.2 and 110.1 degrees (109.2, 105.4), and an oxime's C=N-O 123.7
    # (MM3 and MMFF94 111.6, formaldoxime 110.2) and N-O-H 115.0 (102.4). The length and
    # angles fitted to them, MM2's constants of the ether C-O and the sp2 nitrogen's angles.
    ("bond", (6, 37)): ("5.360", "1.3950"),
    # An oxime's C=N-O and the torsions about its C=N: MM2 has no torsion rows there, and
    # acetone oxime turned its C=N to C-C=N-O 129 and 53 degrees (MP2 180 and 0). Held
    # planar, the cis alkyl's 1,4 repulsion of the oxygen (2.6 A apart) opened the fitted
    # C=N-O (0.500, 109.0 degrees) to 116.6 (MP2 110.3); the van der Waals terms of the lone
    # pairs take no part in it. The published MM3 oxime rows (2-108-41 and the torsions
    # about 2-108), whose stiffer angle bears that repulsion: planar, C=N-O 112.0.
    **_variants("angle", [(2, 37, 6), (6, 37, 57), (6, 37, 40)], ("1.500", "107.97")),
    ("torsion", (1, 2, 37, 6)): ("4.172", "1", "35.385", "-2", "0.165", "3"),
    ("torsion", (2, 2, 37, 6)): ("3.138", "1", "19.353", "-2", "1.542", "3"),
    ("torsion", (5, 2, 37, 6)): ("5.258", "1", "18.551", "-2", "0.579", "3"),
    ("angle", (6, 37, 20)): ("0.350", "120.00"),
    ("angle", (21, 6, 37)): ("0.350", "106.50"),
    **_variants("angle5", [(2, 6, 37), (37, 6, 57), (37, 6, 40)], ("0.870", "110.50")),
    **_variants("angle5", [(2, 37, 6), (6, 37, 57), (6, 37, 40)], ("0.600", "104.00")),
    # Angles at a pyramidal amide-typed nitrogen (an amine nitrogen on an aromatic ring, a
    # C=C bond or a sulfonyl group, typed 9 for its bonds and the pi calculation): true
    # angles, which the set-up keys by the centre 43 (no atom type). MM2 reads them as
    # in-plane angles, which held aniline flat (H-N-H 130.6 degrees against 113.1) and
    # opened a sulfonamide's S-N-H to 117 (109.1 MP2). MM2's amine constants, the angles
    # fitted to aniline, N,N-dimethylaniline and methanesulfonamide.
    ("angle", (2, 43, 23)): ("0.900", "111.00"),
    ("angle", (23, 43, 23)): ("0.900", "112.00"),
    ("angle", (1, 43, 2)): ("0.698", "113.00"),
    ("angle", (1, 43, 1)): ("0.630", "111.50"),
    ("angle", (1, 43, 23)): ("0.500", "111.00"),
    ("angle", (2, 43, 2)): ("0.698", "124.00"),
    ("angle", (18, 43, 23)): ("0.500", "108.00"),
    ("angle", (1, 43, 18)): ("0.500", "107.00"),
    ("angle", (2, 43, 18)): ("0.500", "114.00"),
    ("angle", (8, 43, 23)): ("0.430", "109.00"),
    ("angle", (2, 43, 8)): ("0.740", "114.00"),
    ("angle", (0, 43, 0)): ("0.500", "110.00"),
    # The C-O-X of an alkyl ester of an inorganic acid, whose centre has a double bond to
    # oxygen as a carboxylic ester's carbonyl carbon has: nitrate N+ 41, sulfonyl S 18 and
    # a phosphoryl P, which the set-up keys as P(V) 47 there (its type, 25, is a
    # phosphite's, whose published C-O-P of 116.0 degrees put trimethyl phosphate's at
    # 124-125). MM2 has no rows for the first two, and the estimate (105.0 degrees at 0.2)
    # opened methyl nitrate's C-O-N to 122.7 (112.7 by microwave spectroscopy) and dimethyl
    # sulfate's C-O-S to 126.4. The ester's C-O-C(=O) row above; at the phosphoryl P it
    # put trimethyl phosphate's at 112.3-118.9 by conformation (MMFF94 116.4-118.5, MM3
    # 121.2-122.7, about 120 by experiment), so there the ester's constant with the angle
    # fitted to it.
    **_variants("angle", [(1, 6, 41), (1, 6, 18)], ("0.800", "106.50")),
    ("angle", (1, 6, 47)): ("0.800", "113.00"),
    # The C=C of a cyclopropene: MM2's cyclopropene carbon (38, which MMX types as the
    # alkene carbon 2) keeps it 1.303 A; the alkene's row gave cyclopropene 1.365 (1.296 by
    # microwave).
    ("bond3", (2, 2)): ("9.600", "1.3030"),
    # Hydrogen on sulfur (thiols), which MM2 lacks: the MM3 rows of its thiol hydrogen 44.
    ("bond", (15, 21)): ("3.870", "1.3420"),
    ("angle", (1, 15, 21)): ("0.650", "96.00"),
    ("angle", (21, 15, 21)): ("0.730", "92.90"),
    ("torsion", (5, 1, 15, 21)): ("0.0", "1", "0.0", "-2", "0.4", "3"),
    ("torsion", (1, 1, 15, 21)): ("-0.5", "1", "0.0", "-2", "0.267", "3"),
}
# The pi-bond rows of aromatic heteroatoms: force constant and length of the full double
# bond (sslop and tslop stay as published).
MMX_PI_DOUBLE = {37: ("11.090", "1.2830")}
for (_kw, _key), _v in list(MMX_FITTED.items()):
    if _kw == "pibond" and _v is None:
        MMX_FITTED[(_kw, _key)] = MMX_PI_DOUBLE[[t for t in _key if t not in (2, 40, 57)][0]]


def apply_fitted(lines, fitted):
    """Replaces the values of the fitted rows; appends those without a row after the last
    row of their keyword. A fitted tuple shorter than the row's values replaces only its
    first values."""
    done = set()
    out = []
    for line in lines:
        fields = line.split()
        if fields and fields[0] in {kw for kw, _ in fitted}:
            n = len(next(key for kw, key in fitted if kw == fields[0]))
            key = tuple(int(t) for t in fields[1:1 + n])
            ordered = (fields[0], key)
            if ordered in fitted and ordered not in done:
                values = fitted[ordered]
                line = "%-10s %s %s" % (fields[0], " ".join("%4s" % key3(t) for t in key),
                                        " ".join("%9s" % v for v in values + tuple(
                                            fields[1 + n + len(values):])))
                done.add(ordered)
        out.append(line)
    for (keyword, key), values in fitted.items():
        if (keyword, key) in done:
            continue
        # A keyword that the file lacks goes after the rows of its family (angle5
        # after the angles).
        family = [i for i, line in enumerate(out) if line.split()[:1] == [keyword]] or \
            [i for i, line in enumerate(out) if line.split()[:1] and
             line.split()[0].startswith(keyword.rstrip("0123456789"))]
        last = max(family)
        out.insert(last + 1, "%-10s %s %s" % (keyword, " ".join("%4s" % key3(t) for t in key),
                                              " ".join("%9s" % v for v in values)))
    return out


# ---- MM3

MM3_SETTINGS = [
    ("bondunit", "71.94"), ("bond-cubic", "-2.55"), ("bond-quartic", "3.793125"),
    ("angleunit", "0.02191418"), ("angle-cubic", "-0.014"), ("angle-quartic", "0.000056"),
    ("angle-pentic", "-0.0000007"), ("angle-sextic", "0.000000022"),
    ("str-bndunit", "2.51118"), ("ang-angunit", "-0.02191418"), ("str-torunit", "-5.9975"),
    ("torsionunit", "0.5"), ("vdwtype", "MM3-HBOND"), ("radiustype", "R-MIN"),
    ("radiussize", "RADIUS"), ("radiusrule", "ARITHMETIC"), ("epsilonrule", "GEOMETRIC"),
    ("a-expterm", "184000.0"), ("b-expterm", "12.0"), ("c-expterm", "2.25"),
    ("vdw-14-scale", "1.0"), ("dielectric", "1.5"), ("chg-14-scale", "1.0"),
    ("chg-13-scale", "1.0"), ("pos-12-scale", "1.0"), ("pos-13-scale", "1.0"),
]

# Published MM3 types that the program numbers otherwise or not at all: the metals (the
# program's metal centres are 301 and up) and the unused numbers. Rows naming them are left out.
MM3_DROPPED = {20, 59, 61, 62, 63, 64, 65, 66, 112, 122, 123, 147, 152, 156, 157, 158, 163,
               164} | set(range(125, 143))

# The program's own MM3 types: type -> (symbol, description, ligands, valency, class).
MM3_OWN_TYPES = {
    163: ("O", "O+ OXONIUM", 3, 4, 70),
    200: ("H", "CAP HYDROGEN", 1, 1, 5),
}

# Rows of a published MM3 type that also serve a type the typer gives in its place: hydrogen
# 23 on the amide-like nitrogen 9 of hydrazones, thioamides and amidines (the rows of the
# amide hydrogen 28), single-bonded carboxyl oxygen 75 (ether oxygen 6), and
# the carbonyl oxygens of particular neighbours 76-103 and 115-121 (carbonyl oxygen 7).
MM3_ALIASES = [(23, 28, False), (75, 6, False)] + \
    [(t, 7, False) for t in list(range(76, 104)) + list(range(115, 122))]

# Valency (positions around the atom, lone pairs included) of the published MM3 types where
# it is not the number of attached atoms.
MM3_VALENCY = {
    6: 4, 7: 3, 8: 4, 10: 2, 15: 4, 16: 4, 17: 4, 25: 4, 34: 4, 35: 4, 37: 3, 39: 4, 41: 3,
    42: 3, 43: 3, 47: 3, 49: 4, 69: 4, 72: 3, 74: 3, 75: 4, 104: 4, 105: 4, 107: 3, 108: 3,
    109: 3, 110: 3, 111: 3, 143: 3, 144: 3, 145: 4, 146: 4, 148: 4, 149: 4, 150: 4, 155: 4,
    159: 4,
}
for _t in list(range(76, 104)) + list(range(115, 122)):
    MM3_VALENCY[_t] = 3
# Hydrogen-bond rows fitted to the S66 dimers (tests/data/params/reference_dimers.tsv):
# (smaller type, larger type) -> radius, well depth. The published amide hydrogen to ether or
# hydroxyl oxygen row (2.03, 5.14) bound N-methylacetamide to water by 7.8 kcal/mol
# (5.1) at 1.90 A from H to O (2.05), the hydroxyl hydrogen to carbonyl oxygen row
# (2.07, 2.55) water to N-methylacetamide's carbonyl by 4.9 (8.1). And to the S22 dimers
# (tests/data/compute/hbond/s22_dimers.sdf): the amide hydrogen to carbonyl oxygen row
# (2.07, 4.44) bound the formamide dimer by 12.0 kcal/mol (16.1) and the uracil dimer by
# 12.9 (20.6), the carboxyl hydrogen to acid carbonyl row (1.83, 4.95) the formic acid
# dimer by 11.5 (18.8). The amide hydrogen to ring nitrogen row (2.22, 1.50), which an
# amino hydrogen on a conjugated nitrogen takes too (energy/kvdw.cpp), bound
# 2-pyridone to 2-aminopyridine by 13.8 kcal/mol (16.9) and adenine to thymine by 14.0
# (16.7). The carboxyl hydrogen gives every carbonyl oxygen the acid's carbonyl row: the
# published 2.05 A, 3.00 bound the S66 acetic acid-uracil dimer (tests/data/compute/hbond/
# s66_dimers.sdf) by 13.6 kcal/mol (19.5), its O-H...O=C 1.96 A long (1.70).
MM3_FITTED_HBONDS = {(6, 28): ("2.2000", "2.5000"), (7, 21): ("2.0700", "6.0000"),
                     (7, 24): ("1.8300", "9.0000"), (7, 28): ("2.0000", "8.3000"),
                     (24, 77): ("1.8300", "9.0000"), (28, 37): ("1.9500", "4.5000")}

# Rows the published set lacks, fitted to the structures of
# tests/data/params/reference_geometry.tsv: carbon dioxide's C=O (carbonyl oxygen 7 on
# the sp carbon 68), for which the estimate gave 1.122 A (1.160); the sulfide sulfur on
# an sp2 carbon (the published sulfide constant, the length fitted to methyl vinyl
# sulfide), for which the estimate gave 1.694 A (1.745); the N-N bonds of hydrazines,
# hydrazides and diacylhydrazines (MM2's constant, the lengths fitted to hydrazine,
# formohydrazide and 1,2-diformylhydrazine, where the estimate gave 1.512, 1.492 and
# 1.483 A against 1.447, 1.401 and 1.380); the nitroso N=O (the carbonyl's constant, the
# length fitted to nitrosomethane; 1.266 A against 1.219); the sulfoxide sulfur on an sp2
# carbon (the alkyl sulfoxide's constant, the length fitted to methyl vinyl sulfoxide;
# 1.687 A against 1.787); the N-N single bond of hydrazones (MM2's constant, the length
# fitted to formaldehyde hydrazone; 1.412 A against 1.377); the P-C bond of a phosphine
# oxide's phosphorus to an sp2 carbon (the alkyl row's constant, the length fitted to
# dimethylvinylphosphine oxide; 1.744 A against 1.804, triphenylphosphine oxide 1.750); the
# bond of an ester's single-bonded oxygen to an sp2 carbon (the constant of the enol
# ether's row it took, the length fitted to phenyl acetate; 1.362 A against 1.399); the
# sulfonamide nitrogen on an sp2 carbon (the alkyl rows, the length 1.420 for the aryl
# carbon; the estimate gave N-phenylmethanesulfonamide a flat nitrogen, C-N 1.370 A and
# C-N-S 127 degrees); the thioester's C(=O)-S bond and the angles at its carbonyl carbon
# (the sulfide's constant and the ester's, the lengths and angles of RDKit's MMFF94 minimum
# of S-methyl thioacetate; the estimate gave C(=O)-S 1.69 A and O=C-S 117 degrees against
# 1.761 and 122.5); the H-C-N and C-C-N angles of a sulfonamide nitrogen's alkyl carbon
# and the H-C-S of its sulfur's (the amine's and the sulfone's rows; the estimate gave
# N,N-dimethylethanesulfonamide's H-C-N 116 degrees); the angles at a hydrazine's nitrogen
# (the amine's C-N-H and C-N-C rows; the estimate of 120 degrees flattened it).
MM3_FITTED = {("bond", (7, 68)): ("10.800", "1.1630"), ("bond", (2, 15)): ("3.000", "1.7400"),
              ("bond", (8, 8)): ("5.600", "1.4270"), ("bond", (8, 9)): ("5.600", "1.3920"),
              ("bond", (9, 9)): ("5.600", "1.3770"), ("bond", (7, 37)): ("10.800", "1.2190"),
              ("bond", (2, 17)): ("2.950", "1.7880"), ("bond", (9, 37)): ("5.600", "1.3680"),
              ("bond", (2, 153)): ("3.300", "1.7990"),
              ("bond", (2, 75)): ("6.000", "1.3900"),
              ("bond", (3, 15)): ("3.000", "1.7550"),
              ("angle", (1, 3, 15)): ("1.550", "114.00"),
              ("angle", (7, 3, 15)): ("1.700", "122.50"),
              ("bond", (2, 155)): ("4.4543", "1.4200"),
              ("angle", (2, 155, 154)): ("1.190", "109.551", "112.917"),
              ("angle", (2, 155, 23)): ("0.567", "109.505"),
              ("angle", (1, 155, 2)): ("1.296", "111.163"),
              ("angle", (5, 1, 155)): ("0.820", "109.30"),
              ("angle", (1, 1, 155)): ("0.780", "109.47", "108.00", "111.00"),
              ("angle", (5, 1, 154)): ("0.690", "106.00"),
              # The C(sp2)-C-O of a conjugated acid or ester: the published row (124.3,
              # that of the sp2 carbon's C-C-O6 row) left the three angles at the carbonyl
              # carbon 120 degrees each (methyl benzoate C-C=O 119.9, C-C-O 120.4, O=C-O
              # 119.7 against MP2 124.5, 112.0 and 123.5); the alkyl acid's row.
              ("angle", (2, 3, 75)): ("1.550", "110.30"),
              # The C-O-X of an alkyl nitrate or sulfonyl ester, which the published set
              # lacks (its phosphate has a row): the estimate (105.0 degrees at 0.2) put
              # methyl nitrate's C-O-N at 115.7 (112.7 by microwave spectroscopy) and
              # dimethyl sulfate's C-O-S at 121.2. The ester's C-O-C(=O) row.
              **_variants("angle", [(1, 6, 46), (1, 75, 46), (1, 6, 18), (1, 75, 18)],
                          ("1.250", "112.80")),
              # The O-C-F angle of an ether's or an aryl ether's oxygen (6, 41; the
              # published set has neither): the estimate left trifluoromethyl methyl
              # ether's gauche O-C-F 114.9 degrees and F-C-F 105.9 against 112.6 and
              # 108.4 (MP2/cc-pVTZ); the constant of the C-C-F rows, the angle fitted
              # to it.
              ("angle", (6, 1, 11)): ("0.760", "107.00"),
              ("angle", (11, 1, 41)): ("0.760", "107.00"),
              # The S-C-F and S-C-O of a fluorine or an sp2 oxygen on a thiophene's
              # carbon next to the sulfur (the published set has rows for an alkyl
              # carbon and a hydrogen there only): the estimate's weak 120 degrees
              # gave the angle all the ring's opening, 2-fluorothiophene's S-C-F 130.0
              # and C-C-F 118.4 against MMX's 125.8 and 123.5 and MMFF94's 123.7 and
              # 122.9; the alkyl carbon's row.
              ("angle", (11, 2, 42)): ("0.700", "120.00"),
              ("angle", (41, 2, 42)): ("0.700", "120.00"),
              ("angle", (8, 8, 23)): ("0.600", "108.10", "110.90"),
              # The N-N-H at the amine end of a hydrazide or semicarbazide (an amide
              # nitrogen on it), which the published set lacks: the hydrazine's row. Its
              # estimate, 107 degrees at the soft estimated constant, let semicarbazide's
              # close to 99.
              ("angle", (9, 8, 23)): ("0.600", "108.10", "110.90"),
              ("angle", (1, 8, 8)): ("0.720", "107.20", "108.20"),
              # An aryl or vinyl hydrazine's C-N-N opens as an aniline's C-N-H does:
              # fitted to phenylhydrazine's psi4 MP2/cc-pVDZ minimum (119.0 degrees; the
              # amine's row gave 111.8).
              ("angle", (2, 8, 8)): ("0.720", "115.20", "116.20"),
              # Fluorine and chlorine on a cyclobutane carbon, which the published set lacks
              # (octafluorocyclobutane's C-F came out 1.444 A by the estimate, without a
              # moment; 1.333 by electron diffraction): the rows of an alkyl carbon.
              ("bond", (11, 56)): ("5.900", "1.3900"), ("bond", (12, 56)): ("3.100", "1.7910"),
              ("dipole", (11, 56)): ("1.82",), ("dipole", (12, 56)): ("2.09",),
              # Thiophene's C-S, which the published length left 0.022 A long (1.736 A
              # minimised against 1.714 by microwave spectroscopy; 2-substituted thiophenes
              # 1.74-1.75 against MMX's and MMFF94's 1.70-1.72): the published constant, the
              # length fitted to thiophene, in the bond row and the pi calculation's.
              ("bond", (2, 42)): ("7.171", "1.5150"), ("pibond", (2, 42)): ("7.171", "1.5150"),
              # The C-N of an azoxy or six-membered ring N-oxide nitrogen (143): the published
              # row's natural length (0.827 A, slope 0.876 A per unit of pi order) shrank
              # pyridine N-oxide's ring C-N to 0.92 A. The pyridine C=N row's constant and
              # slopes, the length fitted to pyridine N-oxide (1.384 A by microwave).
              ("bond", (2, 143)): ("9.000", "1.3670"),
              ("pibond", (2, 143)): ("9.000", "1.3670", "2.8", "8.000", "0.1850"),
              # A sulfonamide's sulfur on an sp2 carbon, which the published set lacks: the
              # alkyl carbon's rows, as the published sulfone's sp2 row is its alkyl row (the
              # estimate gave benzenesulfonamide's C-S 1.703 A and C-S-N 108.8 degrees against
              # about 1.76-1.77 and 103-105 of MMX, MMFF94 and experiment).
              ("bond", (2, 154)): ("3.104", "1.7759"),
              ("angle", (2, 154, 7)): ("0.747", "108.728"),
              ("angle", (2, 154, 155)): ("0.580", "102.092"),
              # The alkyl carbon on a pyrrole-like ring nitrogen: the published length left
              # N-methylpyrrole's N-CH3 at 1.496 A and the N-alkyl bonds of imidazoles,
              # pyrazoles and triazoles at 1.49-1.50, against 1.453 in the psi4 MP2/cc-pVDZ
              # minimum and MMX's and MMFF94's 1.43-1.46; the published constant, the length
              # fitted to that minimum.
              ("bond", (1, 40)): ("4.230", "1.4470"), ("bond5", (1, 40)): ("4.230", "1.4470"),
              # C(sp2)-S-C(sp3) of aryl and vinyl sulfides, which the published set lacks:
              # the sulfide's constant, the angle fitted to thioanisole's planar form
              # (104.1 degrees; MP2/cc-pVTZ 102.2, electron diffraction 103.6) and methyl
              # vinyl sulfide's syn form (103.1 against 100.8) with the torsions below.
              ("angle", (1, 15, 2)): ("0.840", "98.00"),
              # The torsions about the bond from an sp2 carbon to a sulfide sulfur with an
              # alkyl carbon on it, which the published set lacks either: without them
              # thioanisole and methyl vinyl sulfide turned the methyl about 90 degrees out
              # of the plane, where experiment and MP2 have them planar. In the form of the
              # published vinyl ether's rows (2-2-6-1, 5-2-6-1), fitted to rigid turns of
              # the DF-MP2/cc-pVDZ minima (psi4, our runs): thioanisole's methyl to 90
              # degrees 1.1 kcal/mol (now 1.9: at 1.1 its planar form went over into a
              # shallow well 22 degrees out, 0.01 kcal/mol deeper), methyl vinyl sulfide's
              # 5.0 (now 5.4), and its anti form 2.0 kcal/mol above the syn one (both
              # minimised; now 2.0).
              ("torsion", (2, 2, 15, 1)): ("0.0", "1", "2.0", "-2", "0.0", "3"),
              ("torsion", (5, 2, 15, 1)): ("3.2", "1", "3.4", "-2", "0.0", "3"),
              # The angles at a thioamide's or thioketone's carbon, which the published set
              # lacks (its C=S sulfur 74 is named by bonds only): the amide's and ketone's
              # rows. The estimate left thioacetamide's N-C=S 121.4 degrees and
              # thiobenzamide's C-C-N 121 against psi4 MP2/cc-pVDZ's 123.0 and 114.4 for
              # thioacetamide.
              ("angle", (9, 3, 74)): ("1.070", "124.80"),
              ("angle", (1, 3, 74)): ("0.850", "123.50"),
              ("angle", (2, 3, 74)): ("1.300", "122.00"),
              # The H-C-O of a formate or formic acid: the published constant (0.55)
              # let it take most of what the three angles at the carbon lack of 360
              # degrees (methyl formate 112.1, phenyl formate 113.1, against 109.2 by
              # microwave); the constant of the C-C-O row beside it.
              ("angle", (5, 3, 75)): ("1.150", "107.00"),
              # The H-C-O at a vinyl ester's carbon: the published row (116.4, the enol
              # ether's) left vinyl formate's O-C-H 116.4 degrees, C=C-O 123.2 and C=C-H
              # 120.4 against 107.9, 130.0 and 122.1 in its psi4 MP2/cc-pVDZ minimum; the
              # angle fitted to it (108.6, 127.0, 124.4).
              ("angle", (5, 2, 75)): ("0.540", "105.00"),
              # The torsions about an aryl or vinyl ester's C(=O)-O bond, which the
              # published set lacks (it names only an alkyl carbon on the oxygen), so that
              # phenyl and vinyl acetate turned their acyl group 90 degrees out of the plane
              # of C-O-C (MP2 holds them Z and planar): the alkyl ester's rows.
              ("angle", (2, 75, 3)): ("1.250", "112.80"),
              ("torsion", (1, 3, 75, 2)): ESTER_ALKYL,
              ("torsion", (2, 3, 75, 2)): ESTER_CONJUGATED,
              ("torsion", (5, 3, 75, 2)): ESTER_FORMYL,
              **_variants("torsion", [(7, 3, 75, 2), (78, 3, 75, 2)], ESTER_CARBONYL)}

# Electronegativity rows the published set lacks, in its form (bond a-b, substituent c on
# b) after its rows: a CF3 group lengthens the bond to its carbonyl carbon (trifluoroacetic
# acid's C-C 1.538 A MP2, 1.546 by electron diffraction, acetic acid's 1.503), which the
# published rows leave at the acyl C-C's 1.509 (1.516 minimised; now 1.528).
# The published set lengthens an sp2 carbon's bond to the sp2 oxygen 41 for a hydrogen
# (73, +0.021 A), an sp2 carbon (+0.012) or an oxime nitrogen (108, +0.0326) on the oxygen,
# but has no row for an alkyl carbon or a ring nitrogen 37 there: anisole's C(aryl)-O came
# out 1.340 A (1.361 by electron diffraction, 1.368 MP2), isoxazole's O-C 1.320 (1.344 by
# microwave): the hydroxyl hydrogen's value, and one fitted to isoxazole. Nor has it a row
# for a fluorine on the carbon of a C-O bond, which shortens it as it does a C-C or C-F
# bond: trifluoromethyl methyl ether's CF3-O came out 1.413 A (1.340 MP2/cc-pVTZ); fitted
# to it.
MM3_FITTED_ELECTRO = [((3, 1, 11), ("0.0100",)), ((2, 41, 1), ("0.0210",)),
                      ((2, 41, 37), ("0.0230",)), ((6, 1, 11), ("-0.0360",)),
                      ((41, 1, 11), ("-0.0360",))] + [
    # An alkyl carbon's rows of a halogen beside carbons and halogens on a cyclobutane
    # carbon too.
    ((a, 56, c), (value,)) for a, c, value in
    [(11, 1, "0.0100"), (11, 56, "0.0100"), (11, 11, "-0.0305"), (11, 12, "-0.0200"),
     (12, 1, "0.0055"), (12, 56, "0.0055"), (12, 11, "-0.0300"), (12, 12, "-0.0200")]] + [
    # An ester oxygen between a carbonyl and a pi system shares its lone pair with the ring
    # or C=C and gives less to the carbonyl, so its C(=O)-O is longer than an alkyl ester's
    # (MP2/cc-pVTZ phenyl acetate 1.371 A, vinyl acetate 1.366, methyl acetate 1.351); the
    # pi calculation holds that bond at its general row, its order barely moving (0.36-0.39).
    # In the form of the published row for an acid's hydrogen there (3-75-24), fitted to
    # phenyl acetate (1.359 A, now 1.375).
    ((3, 75, 2), ("0.0120",))]

# MMX's electronegativity rows in MM3's form beside the halogens': the lengthening of an aryl
# or vinyl ester's C(=O)-O by the sp2 carbon on its oxygen (see MM3_FITTED_ELECTRO), fitted
# to phenyl acetate (1.344 A, now 1.376; MMX's aryl esters start 0.008 A shorter than its
# alkyl esters).
MMX_FITTED_ELECTRO = [((3, 6, 2), ("0.0270",))]

# Ligand counts that differ from the published connection count: charged nitrogens with
# three neighbours.
MM3_LIGANDS = {110: 3, 111: 3}


def fail(message):
    print("mmx_mm3_prm: " + message, file=sys.stderr)
    sys.exit(1)


def num(value, digits):
    """A number in fixed notation without trailing zeros beyond one decimal."""
    text = ("%." + str(digits) + "f") % value
    text = text.rstrip("0")
    return text + "0" if text.endswith(".") else text


def read_source(path):
    """Records of a published file: (keyword, fields) with the quoted description kept whole."""
    records = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            if fields[0] == "atom":
                first, last = line.index('"'), line.rindex('"')
                head = line[:first].split()[1:]
                tail = line[last + 1:].split()
                records.append(("atom", head + [line[first + 1:last]] + tail))
            else:
                records.append((fields[0], fields[1:]))
    return records


def key3(s):
    return "%03d" % s


def order_pair(a, b):
    return (a, b) if a <= b else (b, a)


def order_ends(a, b, c):
    return (a, b, c) if a <= c else (c, b, a)


def order_torsion(a, b, c, d):
    if b < c or (b == c and a <= d):
        return (a, b, c, d)
    return (d, c, b, a)


def central(types, centre, ends=None):
    """Whether torsion `types` turns about the pair `centre` (or one pair of the set
    `centre`, read either way), with its end on the pair's second type among `ends`."""
    a, b, c, d = types
    for pair in (centre if isinstance(centre, set) else {centre}):
        for (x, y), end in (((b, c), d), ((c, b), a)):
            if (x, y) == pair and (ends is None or end in ends):
                return True
    return False


def torsion_pairs(values):
    """Published (V, phase, n) triples as barrier-and-periodicity pairs: phase 180 gives -n."""
    pairs = []
    for i in range(0, len(values) - 2, 3):
        v, phase, n = float(values[i]), float(values[i + 1]), int(values[i + 2])
        pairs.append((v, -n if abs(phase - 180.0) < 1e-6 else n))
    by_fold = {abs(n): (v, n) for v, n in pairs}
    return [by_fold.get(fold, (0.0, fold)) for fold in (1, 2, 3)]


class Field:
    """One force field's file: its types and the published rows renumbered into them."""

    def __init__(self, records, renumber, aliases=(), linear=()):
        self.records = records
        self.renumber = renumber  # published type -> list of our types
        self.aliases = aliases
        self.linear = set(linear)
        self.lines = []
        self.published = {}  # (keyword, key) -> values of the published rows with the key
        self.written = {}    # (keyword, key) -> values of the row written

    def rows(self, keyword, ntypes):
        """The published rows of a keyword, then the alias rows."""
        yield from self.direct_rows(keyword, ntypes)
        yield from self.alias_rows(keyword, ntypes)

    def direct_rows(self, keyword, ntypes):
        """Published rows of a keyword with their types renumbered; a row whose type has no
        number of ours is left out, and one whose type serves several of ours is repeated."""
        for kw, fields in self.records:
            if kw != keyword:
                continue
            types = [int(t) for t in fields[:ntypes]]
            choices = [[0] if t == 0 else self.renumber.get(t, []) for t in types]
            combos = [[]]
            for options in choices:
                combos = [c + [o] for c in combos for o in options]
            for combo in combos:
                yield combo, fields[ntypes:]

    def alias_rows(self, keyword, ntypes, sources=False):
        """Rows of published types written again for the types that they also serve, each
        combination that takes at least one such type; with sources, each row's published
        types come third."""
        for kw, fields in self.records:
            if kw != keyword:
                continue
            types = [int(t) for t in fields[:ntypes]]
            served = [[target for target, source, lone_pair_only in self.aliases
                       if source == t and (LONE_PAIR in types or not lone_pair_only)]
                      for t in types]
            if not any(served):
                continue
            combos = [([], False)]
            for t, extra in zip(types, served):
                options = [(o, False) for o in ([0] if t == 0 else self.renumber.get(t, []))]
                options += [(o, True) for o in extra]
                combos = [(c + [o], aliased or a) for c, aliased in combos for o, a in options]
            for combo, aliased in combos:
                if aliased:
                    yield (combo, fields[ntypes:], types) if sources else (combo, fields[ntypes:])

    def emit(self, text):
        self.lines.append(text)

    def bonds(self, published, ours):
        seen = set()
        for (a, b), values in self.rows(published, 2):
            a, b = order_pair(a, b)
            if (a, b) in seen:
                continue
            seen.add((a, b))
            self.emit("%-10s %4s %4s %9s %9s" % (ours, key3(a), key3(b), values[0], values[1]))

    def angles(self, published, ours):
        """The rows of the published keywords: every published row before any alias row, so
        that an alias never stands in for a published row of another keyword."""
        seen = set()
        for source in (self.direct_rows, self.alias_rows):
            for keyword in published:
                for (a, b, c), values in source(keyword, 3):
                    a, b, c = order_ends(a, b, c)
                    if source == self.direct_rows:
                        self.published.setdefault((ours, (a, b, c)), set()).add(
                            tuple(values[:4]))
                    if (a, b, c) in seen:
                        continue
                    seen.add((a, b, c))
                    self.written[(ours, (a, b, c))] = tuple(values[:4])
                    angles = " ".join("%9s" % v for v in values[1:4])
                    self.emit("%-10s %4s %4s %4s %9s %s" % (ours, key3(a), key3(b), key3(c),
                                                             values[0], angles))

    def misplaced_rows(self):
        """Keys of angle rows written from an alias where a published row has the key."""
        return sorted("%s %s" % (ours, " ".join(map(str, key)))
                      for (ours, key), values in self.published.items()
                      if self.written.get((ours, key)) not in values)

    def strbnds(self, hydrogen):
        """Published rows give one constant for each of the two bonds. The set-up reads one
        constant by the number of hydrogen ends (c0 none, c1 one, c2 two) and leaves out the
        stretch of a bond to a hydrogen when c2 is not 0. A row with one hydrogen end writes
        its heavy-atom constant, and c2 = that constant only where the published constant of
        the bond to hydrogen is 0; other rows write the mean of the two constants."""
        seen = set()
        for (a, b, c), values in self.rows("strbnd", 3):
            k1, k2 = float(values[0]), float(values[1])
            if a > c:
                a, c, k1, k2 = c, a, k2, k1
            if (a, b, c) in seen:
                continue
            seen.add((a, b, c))
            ha, hc = a in hydrogen, c in hydrogen
            k = (k1 + k2) / 2.0
            c2 = k
            if ha != hc:
                k, k_h = (k2, k1) if ha else (k1, k2)
                c2 = k if k_h == 0.0 else 0.0
            self.emit("strbnd     %4s %4s %4s %9s %9s %9s" % (key3(a), key3(b), key3(c),
                                                            num(k, 4), num(k, 4), num(c2, 4)))

    def opbends(self):
        """Published rows name the bent atom first and the trigonal centre second; the
        set-up's key is 0, centre, bent atom, 0."""
        seen = set()
        for (a, b, _, _), values in self.rows("opbend", 4):
            if (a, b) in seen:
                continue
            seen.add((a, b))
            self.emit("opbend     %4s %4s %4s %4s %9s" % ("000", key3(b), key3(a), "000",
                                                          values[0]))

    def torsions(self, published, ours, centre=None, ends=None, v2_factor=1.0):
        """centre: write only the rows whose two central types are this pair, or one of
        these pairs (a set); ends: only those whose end on the second central type is one
        of these; v2_factor multiplies the twofold barrier."""
        seen = set()
        for types, values in self.rows(published, 4):
            types = order_torsion(*types)
            if types in seen or (centre and not central(types, centre, ends)):
                continue
            seen.add(types)
            pairs = "  ".join("%7s %2d" % (num(v * (v2_factor if abs(n) == 2 else 1.0), 3), n)
                              for v, n in torsion_pairs(values))
            self.emit("%-10s %s  %s" % (ours, " ".join("%4s" % key3(t) for t in types), pairs))

    def linear_torsions(self):
        """No barrier about a linear atom: one wild-card row per bonded pair with one."""
        pairs = set()
        for (a, b), _ in self.rows("bond", 2):
            if a in self.linear or b in self.linear:
                pairs.add(order_pair(a, b))
        for a, b in sorted(pairs):
            self.emit("torsion     000 %4s %4s  000      0.0  1      0.0  2      0.0  3"
                      % (key3(a), key3(b)))

    def vdw(self, hydrogen_bonds=False):
        seen = set()
        for (t,), values in self.rows("vdw", 1):
            if t in seen:
                continue
            seen.add(t)
            lpd = ihdon = ihtyp = 0
            if hydrogen_bonds:
                if t in MMX_LONE_PAIR_TYPES:
                    lpd = MMX_LONE_PAIR_VALUES.get(t, MMX_LONE_PAIR_VALUE)
                ihdon = MMX_PARENT_DONOR_VALUES.get(t, 0)
                ihtyp = MMX_DONOR_VALUES.get(t, 0)
            self.emit("vdw        %4d %9s %9s %d %d %d" % (t, values[0], values[1], lpd, ihdon,
                                                       ihtyp))

    def metal_vdw(self, elements):
        """Metal centres: the published row of the element's metal type where the set has
        one, else the element's van der Waals radius with the published metals' well depth."""
        numbers = {int(f[0]): int(f[3]) for kw, f in self.records if kw == "atom"}
        published = {}
        for kw, f in self.records:
            if kw == "vdw" and int(f[0]) in numbers:
                published.setdefault(numbers[int(f[0])], (f[1], f[2]))
        radii = element_vdw_radii()
        for number in sorted(elements):
            mmx = elements[number][2]
            if mmx >= 300:
                rad, eps = published.get(number, ("%.4f" % radii[number], METAL_EPS))
                self.emit("vdw        %4d %9s %9s 0 0 0" % (mmx, rad, eps))

    def vdw_pairs(self, published, leave_out=(), fitted=None):
        for (a, b), values in self.rows(published, 2):
            if a in leave_out or b in leave_out:
                continue
            values = (fitted or {}).get((a, b), values)
            self.emit("vdwpr      %4d %4d %9s %9s" % (a, b, values[0], values[1]))

    def hydrogen_bonds(self, published, fitted):
        """Hydrogen-bond rows, each written smaller type first so that it sets the pair's
        radius and well depth. A type that serves as another (a carbonyl oxygen of given
        neighbours as the carbonyl oxygen) takes that type's rows as fitted: hydrogen-bond
        rows go by the class of the donor and of the acceptor."""
        for (a, b), values in self.direct_rows(published, 2):
            values = fitted.get((a, b), values)
            self.emit("vdwpr      %4d %4d %9s %9s" % (*order_pair(a, b), values[0], values[1]))
        for (a, b), values, types in self.alias_rows(published, 2, sources=True):
            values = fitted.get(tuple(types), values)
            self.emit("vdwpr      %4d %4d %9s %9s" % (*order_pair(a, b), values[0], values[1]))

    def dipoles(self):
        seen = set()
        for (a, b), values in self.rows("dipole", 2):
            moment = float(values[0])
            if a > b:
                a, b, moment = b, a, -moment
            if (a, b) in seen:
                continue
            seen.add((a, b))
            self.emit("dipole     %4s %4s %9s" % (key3(a), key3(b), num(moment, 4)))

    def dipole_of(self, a, b):
        for (x, y), values in self.rows("dipole", 2):
            if (x, y) == (a, b):
                return float(values[0])
            if (y, x) == (a, b):
                return -float(values[0])
        return 0.0

    def bond_of(self, a, b, keyword="bond"):
        for (x, y), values in self.rows(keyword, 2):
            if order_pair(x, y) == (a, b):
                return values[0], values[1]
        return None

    def pi(self, numbers, pi_aliases=()):
        """Pi-atom rows: electrons, ionisation potential and one-centre repulsion (eV) as
        published; the orbital exponent by Slater's rules; core charge = electrons."""
        self.aliases = list(self.aliases) + list(pi_aliases)
        seen = set()
        for (t,), values in self.rows("piatom", 1):
            if t in seen:
                continue
            seen.add(t)
            q = float(values[0])
            zor = SLATER.get(numbers[t], 0.0)
            self.emit("piatom     %4d %5s %9s %9s %6s %5s 0.0 0.0 0.0 0"
                      % (t, num(q, 1), values[1], values[2], num(zor, 3), num(q, 1)))
        seen = set()
        for (a, b), values in self.rows("pibond", 2):
            a, b = order_pair(a, b)
            bond = self.bond_of(a, b)
            if (a, b) in seen or bond is None:
                continue
            seen.add((a, b))
            self.emit("pibond     %4s %4s %9s %9s %9s %9s %9s"
                      % (key3(a), key3(b), bond[0], bond[1], num(self.dipole_of(a, b), 4),
                         values[0], values[1]))
        # A pair bonded only in five-membered rings (the N-O of isoxazoles, the N-S of
        # isothiazoles) has its 5-ring rows alone; without slopes its length stayed the
        # full double bond's whatever its pi order (isoxazole's N-O 1.28 A against 1.40).
        for (a, b), values in self.rows("pibond5", 2):
            a, b = order_pair(a, b)
            bond = self.bond_of(a, b, "bond5")
            if (a, b) in seen or self.bond_of(a, b) is not None or bond is None:
                continue
            seen.add((a, b))
            self.emit("pibond     %4s %4s %9s %9s %9s %9s %9s"
                      % (key3(a), key3(b), bond[0], bond[1], num(self.dipole_of(a, b), 4),
                         values[0], values[1]))


def element_vdw_radii():
    """Van der Waals radius by atomic number, from the program's element table."""
    pattern = re.compile(r'\{"\w+", (\d+), [0-9.]+, [0-9.]+, ([0-9.]+),')
    with open(ELEMENTS_SOURCE, encoding="utf-8") as f:
        return {int(n): float(r) for n, r in pattern.findall(f.read())}


def metal_lines(elements):
    lines = []
    for number in sorted(elements):
        symbol, mass, mmx = elements[number]
        if mmx >= 300:
            valency = 6 if number in D_OR_F_BLOCK else 4
            lines.append(atom_line(mmx, symbol, "METAL CENTRE", number, mass, 0, valency,
                                   300, 300))
    return lines


def header(name, settings, title):
    lines = ["# %s parameters of Quarvex, written by tools/mmx_mm3_prm.py" % title,
             "# (see data/README.md for the sources of every value)", "",
             "forcefield %s" % name, ""]
    lines += ["%-14s %s" % (k, v) for k, v in settings]
    return lines + [""]


def write_mmx(source, elements):
    records = read_source(os.path.join(source, "mm2.prm"))
    published = {int(f[0]): f for kw, f in records if kw == "atom"}
    field = Field(records, MMX_OF_MM2, MMX_ALIASES, MMX_LINEAR)
    field.lines = header("MMX", MMX_SETTINGS, "MMX")
    numbers = {}
    for t, (symbol, description, ligands, valency, src, tclass) in sorted(MMX_TYPES.items()):
        if t == 20:
            number, mass = 104, "0.0001"
        else:
            number = int(published[src][3]) if src else element_number(elements, symbol)
            mass = elements[number][1]
        if t == 36:
            mass = published[36][4]
        numbers[t] = number
        field.emit(atom_line(t, symbol, description, number, mass, ligands, valency, tclass,
                             tclass))
    field.lines += metal_lines(elements)
    write_terms(field, numbers, elements, hydrogen={t for t, n in numbers.items() if n == 1},
                extra=False)
    mmx_electro(field, source)
    field.lines = apply_fitted(field.lines, MMX_FITTED)
    return "\n".join(field.lines) + "\n", field.misplaced_rows()


def element_number(elements, symbol):
    for number, (s, _, _) in elements.items():
        if s == symbol:
            return number
    fail("no element " + symbol)
    return 0


def write_mm3(source, elements):
    records = read_source(os.path.join(source, "mm3.prm"))
    atoms = {int(f[0]): f for kw, f in records if kw == "atom"}
    renumber = {t: [t] for t in atoms if t not in MM3_DROPPED}
    field = Field(records, renumber, MM3_ALIASES, MM3_LINEAR)
    field.lines = header("MM3-1996", MM3_SETTINGS, "MM3")
    numbers = {}
    types = sorted(set(renumber) | set(MM3_OWN_TYPES))
    for t in types:
        if t in MM3_OWN_TYPES:
            symbol, description, ligands, valency, tclass = MM3_OWN_TYPES[t]
            number = element_number(elements, symbol)
            mass = elements[number][1]
        else:
            _, symbol, description, number, mass, ligands = atoms[t][:6]
            symbol = SYMBOLS.get(symbol, symbol)
            number, ligands = int(number), MM3_LIGANDS.get(t, int(ligands))
            mass = mass if t == 36 else elements[number][1]
            valency, tclass = MM3_VALENCY.get(t, ligands), t
        numbers[t] = number
        field.emit(atom_line(t, symbol, description, number, mass, ligands, valency, tclass,
                             tclass))
    field.lines += metal_lines(elements)
    write_terms(field, numbers, elements, hydrogen={t for t, n in numbers.items() if n == 1},
                extra=True)
    field.lines = apply_fitted(field.lines, MM3_FITTED)
    return "\n".join(field.lines) + "\n", field.misplaced_rows()


def write_terms(field, numbers, elements, hydrogen, extra):
    field.emit("")
    field.bonds("bond", "bond")
    field.bonds("bond3", "bond3")
    field.bonds("bond4", "bond4")
    if extra:
        field.bonds("bond5", "bond5")
        electro(field, fitted=MM3_FITTED_ELECTRO)
    field.emit("")
    # In-plane angles at trigonal centres: the bending term here has no projected form,
    # so these rows serve as general angles where the file has no general row.
    field.angles(("angle", "anglep"), "angle")
    field.angles(("angle3",), "angle3")
    field.angles(("angle4",), "angle4")
    if extra:
        field.angles(("angle5",), "angle5")
    field.emit("")
    field.strbnds(hydrogen)
    field.opbends()
    if extra:
        for (t,), values in field.rows("angang", 1):
            field.emit("angang     %4d %9s %9s %9s" % (t, values[0], values[1], values[2]))
        strtors(field)
    field.emit("")
    field.torsions("torsion", "torsion")
    field.linear_torsions()
    field.torsions("torsion4", "torsion4")
    if extra:
        field.torsions("torsion5", "torsion5")
    else:
        # MMX gives a single bond between two conjugated type-2 carbons fixed barriers
        # (V2 1.0) unless the pi-system table holds the torsion, and the pi calculation then
        # scales that V2 by the bond's order: butadiene would turn about its central bond
        # without a barrier. The published set gives these torsions its general rows, which
        # the pi calculation scales; as pi-system rows they keep them.
        field.torsions("torsion", "pitorsion", centre=(2, 2))
        # The pi calculation scales the twofold barrier of every torsion about a pi bond by
        # the bond's order and resonance integral, about 0.25 for the bond from a ring to the
        # oxygen of a phenol or an aryl ether (0.6 for a ring bond), while the published
        # twofold barriers of the sp2 C-O torsions are the whole barriers (phenol's 3.4
        # kcal/mol comes from 1.7 on each of its two C-C-O-H torsions). Scaled, a phenol's
        # or anisole's O-H or O-CH3 turned with a barrier of 0.8-1.1 kcal/mol, and an
        # embedded start with the group across the ring stayed there, with the C-O bond at
        # pi order 0 (phenol's C-O 1.414 A, MM3 1.368). As pi-system rows they carry the
        # barrier divided by that order.
        field.torsions("torsion", "pitorsion", centre={(2, 6), (40, 6), (57, 6)},
                       ends=MMX_PI_OXYGEN_ENDS, v2_factor=MMX_PI_OXYGEN_V2)
        # Likewise the alkyl ends of the torsions about the bond from an sp2 carbon to an
        # amine nitrogen on it (order about 0.4): scaled, the NMe2 of N,N-dimethylaniline,
        # whose nitrogen is pyramidal, turned 50-80 degrees across the ring (C-N 1.46 A,
        # MP2 1.404, nearly in the ring's plane). The torsion term measures the turn about
        # such a bond from the bisector of the nitrogen's other bonds, so the barrier holds
        # the group in the plane without flattening the nitrogen; at three times the
        # published barrier the rigid turn of N,N-dimethylaniline's group to 90 degrees
        # costs 5.8 kcal/mol (DF-MP2/cc-pVDZ 6.6, MM3 4.7, MMFF94 3.2).
        field.torsions("torsion", "pitorsion", centre={(2, 9), (40, 9), (57, 9)},
                       ends=MMX_PI_NITROGEN_ENDS, v2_factor=MMX_PI_NITROGEN_V2)
    field.emit("")
    field.vdw(hydrogen_bonds=not extra)
    field.metal_vdw(elements)
    field.vdw_pairs("vdwpair", () if extra else MMX_POLAR_HYDROGENS)
    if extra:
        field.hydrogen_bonds("hbond", MM3_FITTED_HBONDS)
        # The ionic types' charges; the MMX set-up has charge rules of its own.
        field.emit("")
        for (t,), values in field.rows("charge", 1):
            field.emit("charge     %4d %9s" % (t, values[0]))
    field.emit("")
    field.dipoles()
    field.emit("")
    field.pi(numbers, () if extra else MMX_PI_ALIASES)


def mmx_electro(field, source):
    """MM2 has one C-F and one C-Cl row, fitted to the monohalides, and no electronegativity
    rows: a C-F of a CF3 group came out 1.39 A (1.32-1.34 in CF3 groups, 1.383 in
    fluoromethane). MMX takes the published MM3 rows of a halogen on an sp3 carbon that
    carries other halogens (MM3 numbers these types as MM2 does); the rows for a carbon or
    hydrogen beside the halogen stay out, so the monohalides keep their fitted lengths.
    Then the rows of MMX_FITTED_ELECTRO."""
    mm3 = Field(read_source(os.path.join(source, "mm3.prm")),
                {t: [t] for t in (1,) + HALOGENS})
    mm3.lines = field.lines
    electro(mm3, lambda a, b, c: b == 1 and a in HALOGENS and c in HALOGENS,
            fitted=MMX_FITTED_ELECTRO)


def electro(field, keep=lambda a, b, c: True, fitted=()):
    """A published row (a, b, c) corrects the bond a-b for a substituent c on b; `keep`
    chooses among the published rows, the fitted ones follow them. The set-up
    reads substituents on the lower-class atom from "electroi" rows and on the higher one
    from "electroj" rows, both keyed by lower x 1000 + higher. The set-up adds every row
    that matches, so a key is written once: an alias row stands in only where the published
    set has no row of its own (the carboxyl oxygen 75 has rows of its own beside those of
    the ether oxygen 6 it aliases, and both counted the ester's alkyl C-O twice)."""
    n = 0
    seen = set()
    published = [row for row in field.rows("electneg", 3) if keep(*row[0])]
    for (a, b, c), values in published + list(fitted):
        keyword = "electroj" if a < b else "electroi"
        low, high = order_pair(a, b)
        if (keyword, low, high, c) in seen:
            continue
        seen.add((keyword, low, high, c))
        n += 1
        field.emit("%-10s %4d %7d %4d %9s" % (keyword, n, low * 1000 + high, c, values[0]))


def strtors(field):
    """Published rows are keyed by four types with nine constants; MM3 uses the threefold
    constant of the central bond only, which the set-up keys by the central pair."""
    seen = set()
    for (_, b, c, _), values in field.rows("strtors", 4):
        b, c = order_pair(b, c)
        if (b, c) in seen:
            continue
        seen.add((b, c))
        field.emit("strtors    %4s %4s %9s" % (key3(b), key3(c), values[5]))


def fitted_increments(path):
    """The heat-of-formation increments that end the committed file: fitted to experiment
    by tools/heat_of_formation_fit.py, which checks them, and kept here as they are."""
    if not os.path.isfile(path):
        return ""
    with open(path, encoding="ascii") as f:
        _, tail = split_file(f.read())
    return "\n" + tail if tail else ""


OUTPUTS = [("mmxconst.prm", write_mmx), ("mm3.prm", write_mm3)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE,
                        help="folder of mm2.prm and mm3.prm")
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed files instead of writing")
    args = parser.parse_args()
    if not all(os.path.isfile(os.path.join(args.source, f)) for f in ("mm2.prm", "mm3.prm")):
        print("mmx_mm3_prm: no mm2.prm and mm3.prm in %s; nothing to do" % args.source)
        return SKIP
    elements = read_elements()
    status = 0
    for name, write in OUTPUTS:
        text, misplaced = write(args.source, elements)
        # Every published angle row must land in the file, never an alias row in its place.
        for key in misplaced:
            print("mmx_mm3_prm: %s: the published row of %s is not the one written" % (name, key))
            status = 1
        path = os.path.join(ROOT, "data", name)
        status |= write_or_check("mmx_mm3_prm", path, text + fitted_increments(path), args.check)
    return status


if __name__ == "__main__":
    sys.exit(main())
