#!/usr/bin/env python3
"""Writes data/oplsaa.prm and data/oplsua.prm, the OPLS-AA and OPLS united-atom parameter files.

The values come from the published OPLS-AA and OPLS-UA parameter sets in keyword form
(oplsaa.prm and oplsua.prm of ../shared/ref/tinker-params). The program's own atom types,
which its atom typer gives by chemical environment, are mapped onto published types in the
tables below; data/README.md gives the mapping and the source of every other value.

    tools/opls_prm.py              write data/oplsaa.prm and data/oplsua.prm
    tools/opls_prm.py --check      exit 0 when both files are what this script writes,
                                   1 when one differs, 77 when the published sets are absent
    --source DIR                   the folder of the published oplsaa.prm and oplsua.prm
"""

import argparse
import itertools
import os
import sys

from mmff94_prm import atom_line, read_elements, write_or_check
from opls_groups import charge_lines

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The reference folder beside the project, or where QUARVEX_REF_DIR points.
DEFAULT_SOURCE = os.path.join(os.environ.get("QUARVEX_REF_DIR")
                              or os.path.join(os.path.dirname(ROOT), "shared", "ref"),
                              "tinker-params")
SKIP = 77
# The last word of a row made by analogy where the published classes have none: the
# program names the parameters it takes from such a row, and reads the row as any other
# (older readers of these files ignore the word).
ESTIMATED = " estimated"
CLASS_BASE = 100
# Published OPLS-AA classes of aromatic ring atoms, and that of the benzene carbon (CA).
AROMATIC_CLASSES = (48, 56, 57, 59, 60, 61, 82, 83, 84, 86, 87)
BENZENE_CLASS = 48  # our class numbers: 100 + the index of the published class
METAL_CLASS = 300

# OPLS-AA: our type -> (symbol, description, published type, attached atoms, valency).
# The published type gives the class, the Lennard-Jones row and the element data.
AA_TYPES = {
    1: ("C", "ALKANE C, SP3", 81, 4, 4),
    4: ("C", "SP CARBON (QUICK TYPE)", 757, 2, 2),
    5: ("C", "CARBONYL C", 222, 3, 3),
    7: ("C", "AROMATIC C", 90, 3, 3),
    8: ("C", "AROMATIC C NEXT TO N", 463, 3, 3),
    9: ("C", "AMIDINE C", 245, 3, 3),
    10: ("C", "ALKENE C", 87, 3, 3),
    12: ("C", "ARO 5-RING CH NEXT NH", 502, 3, 3),
    13: ("C", "ARO 5-RING CH NEXT N", 501, 3, 3),
    14: ("C", "ARO 5-RING C ALPHA", 508, 3, 3),
    15: ("C", "ARO 5-RING C N-CH-NH", 499, 3, 3),
    18: ("C", "ARO 5-RING C N-CH-N", 499, 3, 3),
    19: ("C", "AROMATIC C N-C-N", 472, 3, 3),
    21: ("C", "ACETAL C", 131, 4, 4),
    22: ("C", "ARO 5-RING C BETA", 509, 3, 3),
    24: ("C", "ALKYNE C", 757, 2, 2),
    25: ("C", "CH2 NEXT TO ALKYNE", 81, 4, 4),
    26: ("C", "CH NEXT TO ALKYNE", 82, 4, 4),
    27: ("C", "C NEXT TO ALKYNE", 84, 4, 4),
    28: ("C", "CYCLOPROPANE C", 652, 4, 4),
    29: ("H", "H ON C", 85, 1, 1),
    30: ("H", "H ON ALKENE C", 89, 1, 1),
    31: ("H", "H ON C=N CARBON", 89, 1, 1),
    32: ("H", "H ON AROMATIC C=O C", 91, 1, 1),
    33: ("H", "H ON ALKYNE C", 756, 1, 1),
    34: ("H", "AROMATIC H", 91, 1, 1),
    36: ("H", "H ON O", 97, 1, 1),
    37: ("H", "H ON S, B OR HALOGEN", 146, 1, 1),
    38: ("H", "H ON N", 739, 1, 1),
    39: ("H", "H ON AMIDE N", 183, 1, 1),
    40: ("H", "H ON N+", 233, 1, 1),
    41: ("H", "WATER H", 64, 1, 1),
    42: ("H", "AROMATIC H NEXT TO X", 91, 1, 1),
    43: ("H", "AROMATIC H X-CH-X", 91, 1, 1),
    44: ("O", "ALCOHOL O", 96, 2, 4),
    46: ("O", "ACID OH", 211, 2, 4),
    47: ("O", "ETHER O", 122, 2, 4),
    48: ("O", "ACETAL O", 128, 2, 4),
    49: ("O", "CARBONYL O", 223, 1, 3),
    50: ("O", "OXO O (CARBOXYLATE)", 214, 1, 3),
    51: ("O", "WATER O", 63, 2, 4),
    52: ("O", "OXIDE O-", 362, 1, 4),
    53: ("N", "AMINE N", 730, 3, 4),
    54: ("N", "ENAMINE N", 730, 3, 4),
    55: ("N", "AMIDE N", 180, 3, 3),
    56: ("N", "AMMONIUM N+", 230, 4, 4),
    57: ("N", "IMINE N", 711, 2, 3),
    58: ("N", "ARO 5-RING NH", 498, 3, 3),
    59: ("N", "ARO 5-RING N=", 500, 2, 3),
    60: ("N", "PYRIDINE N", 461, 2, 3),
    61: ("N", "PYRIDINIUM N+", 498, 3, 3),
    62: ("F", "FLUORINE", 786, 1, 4),
    63: ("Cl", "CHLORINE", 800, 1, 4),
    64: ("Br", "BROMINE", 805, 1, 4),
    65: ("I", "IODINE", 838, 1, 4),
    66: ("P", "PHOSPHORUS", 336, 4, 4),
    67: ("P", "P=C, PENTAVALENT P", 722, 4, 4),
    68: ("S", "THIOL S", 142, 2, 4),
    69: ("S", "SULFIDE S", 144, 2, 4),
    70: ("N", "NITRO N", 701, 3, 4),
    71: ("O", "NITRO O", 702, 1, 2),
    72: ("N", "NITRILE N", 694, 1, 3),
    73: ("C", "CARBOCATION C+", 641, 3, 3),
    74: ("C", "CARBANION C-", 363, 3, 3),
    75: ("S", "SULFOXIDE S", 437, 3, 4),
    76: ("S", "SULFONYL S", 434, 4, 6),
    77: ("O", "SULFONYL O", 435, 1, 2),
    88: ("Si", "SILICON", 866, 4, 4),
    89: ("O", "OXONIUM O+", 96, 3, 4),
}

# OPLS united atom: our type -> (symbol, description, published type, attached, valency).
UA_TYPES = {
    1: ("C", "CH3", 7, 1, 4),
    2: ("C", "CH2", 9, 2, 4),
    3: ("C", "CH", 8, 3, 4),
    4: ("C", "C", 64, 4, 4),
    5: ("C", "=CH2", 11, 1, 3),
    6: ("C", "=CH-", 11, 2, 3),
    7: ("C", "=C<", 11, 3, 3),
    8: ("C", "C=O", 1, 3, 3),
    9: ("C", "AROMATIC C", 11, 3, 3),
    11: ("O", "O, SINGLE BONDS", 23, 2, 4),
    12: ("O", "O, THREE BONDS", 23, 3, 4),
    13: ("O", "O=C", 2, 1, 3),
    14: ("N", "N", 3, 3, 4),
    15: ("N", "AMIDE N", 3, 3, 3),
    16: ("N", "N=, AROMATIC N", 42, 2, 3),
    17: ("N", "N+", 20, 4, 4),
    18: ("S", "S", 35, 2, 4),
    19: ("S", "SH", 32, 2, 4),
    20: ("N", "AROMATIC NH", 40, 3, 3),
    21: ("H", "H ON O", 24, 1, 1),
    22: ("H", "H ON N", 4, 1, 1),
    23: ("H", "H ON S", 33, 1, 1),
    24: ("F", "F", 206, 1, 4),
    25: ("Cl", "CL", 172, 1, 4),
    26: ("Br", "BR", 208, 1, 4),
    27: ("I", "I", 208, 1, 4),
    28: ("O", "NITRO O", 2, 1, 2),
    29: ("N", "NITRO N", 3, 3, 4),
    30: ("C", "C, TRIPLE BOND", 158, 2, 4),
    31: ("N", "NITRILE N", 157, 1, 3),
}
# The united-atom set publishes bonded rows for protein residues only: it has no alkene
# double bond, no bond from a ring carbon to a substituent but a CH2, no pyridine, imine,
# azo, nitro or nitrile group (its nitrile atoms have Lennard-Jones rows only). A pair with
# one of these united-atom types takes the row of the all-atom types of the same chemistry
# (the double bond's and the conjugated single bond's where the all-atom file has both);
# the united-atom carbons of an alkene are all the all-atom alkene carbon, the nitrogen
# with a double bond pyridine's beside an aromatic carbon and the imine's elsewhere.
UA_AS_AA = {1: 1, 2: 1, 3: 1, 4: 1, 5: 10, 6: 10, 7: 10, 8: 5, 9: 7, 29: 70, 11: 44, 12: 89,
            13: 49, 14: 53, 15: 55, 16: 57, 17: 56, 18: 69, 19: 68, 20: 58, 21: 36, 22: 38,
            23: 37, 24: 62, 25: 63, 26: 64, 27: 65, 28: 71, 30: 4, 31: 72}
UA_FROM_AA = {5, 6, 7, 9, 16, 20, 28, 29, 30, 31}
# The nitrogen with a double bond is pyridine's beside an aromatic carbon, and beside its
# oxygen (a nitroso group, which the all-atom typer also gives pyridine's type), so that N=O
# takes the all-atom nitroso row (the nitro group's, 1.225 A) and not the imine N-O (1.450).
UA_AROMATIC_N_AS_AA = 60
# Beside an aromatic N-H (a pyrazole's, a triazole's, an indazole's N-N) it is the all-atom
# five-membered ring's N= (59), whose bond with the N-H (58) is published (1.349 A): as
# pyridine's nitrogen the pair had no row and took a saturated N-N (1.445 A).
UA_RING5_N_AS_AA = 59
UA_ANGLES_FROM_AA = {16, 20, 29, 30}
# The united-atom set's only neutral three-connected nitrogen is the peptide's, planar: an
# amine nitrogen given its rows and improper torsions came out flat (an N-alkyl
# piperidine's C-N-C 123 degrees, an aziridine's 153). The amine nitrogen takes the
# all-atom amine's angles and no improper torsion.
UA_AMINE_N = 14
# Centres whose end pairs the united-atom set publishes by residue: the saturated carbons
# and the ammonium nitrogen. A pair without a row of our classes takes the first published
# row at a class of the same kind (element, attached atoms, united hydrogens) whose ends
# are of the same kinds, as the bond rows do: a glycine zwitterion's N-CH2-C(=O) takes the
# N-terminal glycine's 111.2 degrees at 80 kcal/mol/rad^2 (the catch-all row's 63 let it
# fold to 91 degrees), a ribose CH's C-CH-OH threonine's CH-CH-OH row.
UA_SATURATED_CENTRES = (2, 3, 4, 17)
# The polar hydrogens of the united-atom set (on O, N and S) have no Lennard-Jones row of
# their own (sigma = epsilon = 0): nothing keeps them off an atom that attracts them, and a
# glycine zwitterion's ammonium hydrogen fell onto a carboxylate oxygen. They take the
# AMBER polar hydrogen's (type H of parm94, Cornell et al., J. Am. Chem. Soc. 117, 5179,
# 1995: R* 0.6 A, epsilon 0.0157 kcal/mol; sigma = 2 R* / 2^(1/6)).
UA_POLAR_H = {21, 22, 23}
UA_POLAR_H_VDW = ("1.0691", "0.0157")
# Halogens of the united-atom set with no published neutral row take the element data of
# the element and the Lennard-Jones row of their ion (fluoride, bromide; iodine as bromide).

# Published ions whose Lennard-Jones rows the metal centres take, by atomic number.
AA_ION_OF_ELEMENT = {3: 348, 11: 349, 19: 350, 37: 351, 55: 352, 12: 353, 20: 354,
                     38: 355, 56: 356, 30: 834, 57: 644, 60: 645, 63: 646, 64: 647,
                     70: 648, 89: 638, 90: 639, 95: 640}
UA_ION_OF_ELEMENT = {}
# OPLS-AA free ions (an atom bound to nothing that carries the published ion's charge): our
# type -> the published ion type, whose Lennard-Jones row and charge it takes.
AA_FREE_IONS = {90: 343, 91: 344, 92: 345, 93: 346, 94: 348, 95: 349, 96: 350, 97: 351,
                98: 352, 99: 353, 100: 354, 101: 355, 102: 356, 103: 834, 104: 644, 105: 645,
                106: 646, 107: 647, 108: 648, 109: 638, 110: 639, 111: 640}

# Improper torsions: centre class, outer class that must be present (None: any) and the
# published barrier per centre, from the improper rows of oplsaa.prm (whose wildcard keys
# the assignment never matches).
AA_SETTINGS = [
    ("bondunit", "1.0"), ("bond-cubic", "0.0"), ("bond-quartic", "0.0"),
    ("angleunit", "0.0003046174197867333"), ("angle-cubic", "0.0"),
    ("angle-quartic", "0.0"), ("angle-pentic", "0.0"), ("angle-sextic", "0.0"),
    ("str-bndunit", "0.0"), ("ang-angunit", "0.0"), ("str-torunit", "0.0"),
    ("torsionunit", "0.5"), ("vdwtype", "LENNARD-JONES"), ("radiustype", "SIGMA"),
    ("radiussize", "DIAMETER"), ("radiusrule", "GEOMETRIC"), ("epsilonrule", "GEOMETRIC"),
    ("a-expterm", "0.0"), ("b-expterm", "0.0"), ("c-expterm", "0.0"),
    ("vdw-14-scale", "2.0"), ("dielectric", "1.0"), ("chg-14-scale", "2.0"),
    ("chg-13-scale", "1.0"), ("pos-12-scale", "1.0"), ("pos-13-scale", "1.0"),
]
UA_SETTINGS = [(k, {"torsionunit": "1.0", "vdw-14-scale": "8.0"}.get(k, v))
               for k, v in AA_SETTINGS]


def fail(message):
    print("opls_prm: " + message, file=sys.stderr)
    sys.exit(1)


class Published:
    """One published parameter set, as read from its keyword file."""

    def __init__(self, path):
        self.atoms, self.vdw, self.charge = {}, {}, {}
        self.bonds, self.angles, self.torsions, self.imptors = [], [], [], []
        with open(path, encoding="latin-1") as f:
            for line in f:
                self.read(line)

    def read(self, line):
        fields = line.split()
        if not fields:
            return
        keyword, rest = fields[0], fields[1:]
        if keyword == "atom":
            quoted = line.split('"')
            head, tail = quoted[0].split()[1:], quoted[2].split()
            atype = int(head[0])
            tclass = int(head[1]) if len(head) == 3 else atype
            self.atoms[atype] = (tclass, quoted[1], int(tail[0]), int(tail[2]), float(tail[1]))
        elif keyword == "vdw":
            self.vdw[int(rest[0])] = (rest[1], rest[2])
        elif keyword == "charge":
            self.charge[int(rest[0])] = rest[1]
        elif keyword == "bond":
            self.bonds.append(([int(x) for x in rest[:2]], rest[2], rest[3]))
        elif keyword == "angle":
            self.angles.append(([int(x) for x in rest[:3]], rest[3], rest[4]))
        elif keyword in ("torsion", "imptors"):
            terms = [(rest[i], float(rest[i + 1]), int(rest[i + 2]))
                     for i in range(4, len(rest), 3)]
            target = self.torsions if keyword == "torsion" else self.imptors
            target.append(([int(x) for x in rest[:4]], terms))

    def tclass(self, atype):
        return self.atoms[atype][0]

    def united_hydrogens(self, atype):
        """The hydrogens a united atom holds, from its mass above the lightest atom of its
        element (a CH is no carbonyl carbon, though both have three attached atoms)."""
        _, _, number, _, mass = self.atoms[atype]
        lightest = min(m for _, _, n, _, m in self.atoms.values() if n == number)
        return round((mass - lightest) / 1.008)

    @property
    def kinds(self):
        """Element, number of attached atoms and united hydrogens of the atoms of each
        published class."""
        if not hasattr(self, "_kinds"):
            self._kinds = {}
            for atype, (tclass, _, number, attached, _) in self.atoms.items():
                self._kinds.setdefault(tclass, set()).add(
                    (number, attached, self.united_hydrogens(atype)))
        return self._kinds


def signed_terms(terms, divisor=1):
    """Barrier-and-periodicity pairs: a phase of 180 degrees is a negative periodicity."""
    pairs = {}
    for barrier, phase, fold in terms:
        if 1 <= fold <= 3:
            value = barrier if divisor == 1 else repr(round(float(barrier) / divisor, 6))
            pairs[fold] = (value, -fold if abs(phase - 180.0) < 1e-6 else fold)
    return " ".join("%8s %2d" % pairs.get(n, ("0.0", n)) for n in (1, 2, 3))


def key_words(types):
    return " ".join("%4d" % t for t in types)


class FieldWriter:
    """One of the two files: our types, their classes, and the published rows by class."""

    # Pairs of our types -> the published classes of their double bond's row and of their
    # conjugated single bond's row (None: the pair's own row).
    double_or_single = {}
    # Pairs without a published row whose bond is known -> the published classes whose row
    # they take.
    named_bonds = {}
    # Centre types whose wild angle row is the published row with these end classes.
    wild_angle_ends = {}

    def __init__(self, name, title, published, types, elements, settings, borrowed=None):
        self.name, self.title, self.p, self.types = name, title, published, types
        self.borrowed = borrowed
        self.elements, self.settings = elements, settings
        used = sorted({published.tclass(row[2]) for row in types.values()})
        self.our_class = {c: CLASS_BASE + i for i, c in enumerate(used)}
        self.lines = []

    def out(self, text=""):
        self.lines.append(text)

    def section(self, title):
        self.out()
        self.out("# " + title)

    def cls(self, atype):
        return self.our_class[self.p.tclass(self.types[atype][2])]

    def pclass(self, atype):
        """The published class of one of our types."""
        return self.p.tclass(self.types[atype][2])

    def analog(self, atype):
        """The type whose published rows stand in for a type's missing ones: the element's
        saturated type, or else the element's first type."""
        symbol = self.types[atype][0]
        return self.element_analogs.get(
            symbol, min(t for t, row in self.types.items() if row[0] == symbol))

    def kind(self, atype, hydrogens):
        k = (self.number_of(self.types[atype][0]), self.types[atype][3])
        return k + (self.p.united_hydrogens(self.types[atype][2]),) if hydrogens else k

    def same_kinds(self, published, x, y, a, b, hydrogens=False):
        """Whether the published classes x and y hold atoms of the kinds of a and b (with
        the same united hydrogens, if asked)."""
        kinds = published.kinds
        wanted = sorted((self.kind(a, hydrogens), self.kind(b, hydrogens)))
        return any(sorted(k[:len(wanted[0])] for k in pair) == wanted
                   for pair in itertools.product(kinds.get(x, ()), kinds.get(y, ())))

    def element_bond(self, a, b, published):
        """The first published bond between classes whose atoms have the elements and the
        numbers of attached atoms of a and b, those with the same united hydrogens first (a
        united-atom CH bonded to an amine nitrogen took the peptide C-N row, 1.335 A)."""
        for hydrogens in (True, False):
            for (x, y), k, r in published.bonds:
                if self.same_kinds(published, x, y, a, b, hydrogens):
                    return k, r
        return None

    def element_torsion(self, b, c):
        """The terms of the first published torsion about classes whose atoms have the
        elements and numbers of attached atoms of b and c, from this set or the borrowed."""
        for published in filter(None, (self.p, self.borrowed)):
            for classes, terms in published.torsions:
                if terms and self.same_kinds(published, classes[1], classes[2], b, c):
                    return terms
        return None

    def types_of_class(self, c):
        return [t for t in self.types if self.p.tclass(self.types[t][2]) == c]

    def number_of(self, symbol):
        return next(n for n, (s, _, _) in self.elements.items() if s == symbol)

    def write(self):
        self.out("# %s parameters for Quarvex, written by tools/opls_prm.py from the" % self.title)
        self.out("# published %s set; data/README.md gives the source of every value." % self.title)
        self.out()
        self.out("forcefield " + self.name)
        for key, value in self.settings:
            self.out("%-13s %s" % (key, value))
        self.write_atoms()
        self.write_bonds()
        self.write_angles()
        self.write_torsions()
        self.write_imptors()
        self.write_vdw()
        return "\n".join(self.lines) + "\n"

    def metals(self):
        return sorted((mmx, n) for n, (_, _, mmx) in self.elements.items() if mmx >= 300)

    def write_atoms(self):
        self.section("atom types: type, symbol, description, atomic number, mass, "
                     "attached atoms, valency, class, second class")
        for atype, (symbol, text, _, ligands, val) in sorted(self.types.items()):
            number = self.number_of(symbol)
            mass = self.elements[number][1]
            c = self.cls(atype)
            self.out(atom_line(atype, symbol, text, number, mass, ligands, val, c, c))
        if self.ions is not None:
            self.section("metal centres")
            for mmx, number in self.metals():
                symbol, mass, _ = self.elements[number]
                self.out(atom_line(mmx, symbol, symbol.upper() + " METAL CENTRE", number,
                                   mass, 0, 0, METAL_CLASS, METAL_CLASS))
        self.write_free_ions()

    def write_free_ions(self):
        pass

    def write_bonds(self):
        self.section("bonds: types, force constant (kcal/mol/A^2), length; every pair of "
                     "types whose published classes have a bond row")
        by_class = {}
        for (a, b), k, r in self.p.bonds:
            by_class.setdefault((min(a, b), max(a, b)), (k, r))
        pairs = list(itertools.combinations_with_replacement(sorted(self.types), 2))
        self.bond_rows, self.bonddel_rows, self.estimated_bonds = {}, {}, set()
        missing = []
        for a, b in pairs:
            if (a, b) in self.double_or_single or self.other_field_pair(a, b):
                continue
            row = self.own_bond(a, b, by_class)
            if row:
                self.bond_line("bond", a, b, row, False)
            else:
                missing.append((a, b))
        self.section("bonds whose classes have no published row: a named pair's row (the "
                     "nitroso N=O), else with a carbon of an aromatic ring as the benzene "
                     "carbon, else the row of the two "
                     "elements' saturated types, else the first published bond between atoms "
                     "of the same elements and numbers of attached atoms (for the united-atom "
                     "set, from the all-atom set when its own has none)")
        for a, b in missing:
            row = self.analog_bond(a, b, by_class)
            if row:
                self.bond_line("bond", a, b, row, False, estimated=True)
        self.write_other_field_bonds(pairs)
        if not self.double_or_single:
            return
        self.section("pairs of types bonded by a double bond in one molecule and by a single "
                     "bond between two conjugated atoms in another: the double bond's row "
                     "(bond) and the single bond's (bonddel), from the published classes "
                     "named, else as above")
        for (a, b), classes in sorted(self.double_or_single.items()):
            for keyword, pair in zip(("bond", "bonddel"), classes):
                own = by_class[tuple(sorted(pair))] if pair else self.own_bond(a, b, by_class)
                self.bond_line(keyword, a, b, own or self.analog_bond(a, b, by_class),
                               estimated=not own)

    def bond_line(self, keyword, a, b, row, padded=True, estimated=False):
        (self.bond_rows if keyword == "bond" else self.bonddel_rows)[(a, b)] = row
        if estimated:
            self.estimated_bonds.add((keyword, a, b))
        self.out("%s %s %10s %8s%s" % ("%-7s" % keyword if padded else keyword,
                                        key_words((a, b)), row[0], row[1],
                                        ESTIMATED if estimated else ""))

    def other_field_pair(self, a, b):
        """Whether the pair takes its rows from the other field's file (below)."""
        return False

    def write_other_field_bonds(self, pairs):
        pass

    def own_bond(self, a, b, by_class):
        return by_class.get(tuple(sorted((self.pclass(a), self.pclass(b)))))

    def analog_bond(self, a, b, by_class):
        """The row of a pair without one of its own: with a carbon of an aromatic ring as
        the benzene carbon (a vinyl group on a furan is bonded as on a benzene ring, not as
        an alkane), else as described in the section's heading."""
        if (a, b) in self.named_bonds:
            return by_class[self.named_bonds[(a, b)]]
        ring = tuple(sorted(self.aromatic_carbon_as_benzene(t) for t in (a, b)))
        analogs = sorted((self.pclass(self.analog(a)), self.pclass(self.analog(b))))
        return (by_class.get(ring) or by_class.get(tuple(analogs))
                or self.element_bond(a, b, self.p)
                or (self.borrowed and self.element_bond(a, b, self.borrowed)))

    def aromatic_carbon_as_benzene(self, atype):
        c = self.pclass(atype)
        return self.aromatic_as_benzene(c) if self.types[atype][0] == "C" else c

    def write_angles(self):
        self.section("angles: end classes, centre type, force constant (kcal/mol/rad^2), "
                     "natural angle; looked up by the class key")
        self.angle_rows, self.wild_angles = {}, {}
        for (a, b, c), k, theta in self.p.angles:
            if a not in self.our_class or c not in self.our_class:
                continue
            ends = sorted((self.our_class[a], self.our_class[c]))
            for centre in sorted(self.types_of_class(b)):
                if centre in self.pyramidal_n:
                    continue
                key = (ends[0], centre, ends[1])
                if key not in self.angle_rows:
                    self.angle_rows[key] = (k, theta)
                    self.out("angle %s %8s %8s" % (key_words(key), k, theta))
        self.write_other_field_angles()
        self.section("angles whose classes have no published row: wild ends and the first "
                     "published angle at the centre's class (these come last, since the "
                     "look-up takes the first row that matches the class key or a wild key)")
        for centre in sorted(self.types):
            ends = self.wild_angle_ends.get(centre)
            row = next((r for r in self.p.angles if r[0][1] == self.pclass(centre)
                        and (ends is None or sorted((r[0][0], r[0][2])) == sorted(ends))), None)
            if row:
                self.wild_angles[centre] = (row[1], row[2])
                self.out("angle %s %8s %8s" % (key_words((0, centre, 0)), row[1], row[2]))

    def write_other_field_angles(self):
        pass

    def angle_row(self, key, row, estimated=False):
        """Writes an angle row for a key (end class, centre type, end class) that has none."""
        if key not in self.angle_rows:
            self.angle_rows[key] = row
            self.out("angle %s %8s %8s%s" % (key_words(key), row[0], row[1],
                                             ESTIMATED if estimated else ""))

    def torsion_key(self, classes):
        a, b, c, d = classes
        return (a, b, c, d) if b < c or (b == c and a <= d) else (d, c, b, a)

    def write_torsions(self):
        self.section("torsions: classes, then V1, V2, V3 with signed periodicities "
                     "(negative: phase 180); one wild end expanded over the classes, rows "
                     "with both ends wild by the types of the central pair")
        used = sorted(self.our_class)
        rows, seen = [], set()
        for classes, terms in sorted(self.p.torsions, key=lambda r: r[0].count(0)):
            if any(c not in self.our_class for c in classes if c != 0):
                continue
            if classes[0] == 0 and classes[3] == 0:
                # Both ends wild: the central pair's types with wild ends ("000", as the
                # assignment's variant keys write them), either orientation.
                keys = [(0, b, c, 0) for b in sorted(self.types_of_class(classes[1]))
                        for c in sorted(self.types_of_class(classes[2]))]
            else:
                choices = [used if c == 0 else [c] for c in classes]
                keys = [self.torsion_key([self.our_class[c] for c in combo])
                        for combo in itertools.product(*choices)]
            for key in keys:
                if key not in seen:
                    seen.add(key)
                    rows.append((key, terms))
        for key, terms in rows:
            self.out("torsion %s %s" % (key_words(key), signed_terms(terms)))
        self.section("torsions whose classes have no published row: wild ends and the first "
                     "published torsion about the same central classes, else with aromatic "
                     "classes taken as the benzene carbon's, else with each class taken as "
                     "its element's saturated type's, else about atoms of the same elements "
                     "and numbers of attached atoms (for the united-atom set, from the "
                     "all-atom set when its own has none)")
        for b, c in itertools.combinations_with_replacement(sorted(self.types), 2):
            key = (0, b, c, 0)
            terms = (self.central_terms(self.pclass(b), self.pclass(c))
                     or self.element_torsion(b, c))
            if terms and key not in seen:
                seen.add(key)
                self.out("torsion %s %s%s" % (key_words(key), signed_terms(terms), ESTIMATED))

    def central_terms(self, b, c):
        """The terms of the first published torsion about the central classes b and c."""
        for pair in ((b, c), (self.aromatic_as_benzene(b), self.aromatic_as_benzene(c)),
                     (self.saturated(b), self.saturated(c))):
            for classes, terms in self.p.torsions:
                if (classes[1], classes[2]) in (pair, pair[::-1]) and terms:
                    return terms
        return None

    def saturated(self, c):
        """A published class as the class of its element's saturated type."""
        t = next(t for t in sorted(self.types) if self.pclass(t) == c)
        return self.pclass(self.analog(t))

    def aromatic_as_benzene(self, c):
        return BENZENE_CLASS if c in self.aromatic_classes else c

    def improper_rows(self):
        """(outer classes in published order, centre class, terms) of the published rows."""
        return [((a, b, d), c, terms) for (a, b, c, d), terms in self.p.imptors]

    def write_imptors(self):
        self.section("improper torsions: outer types, centre type (third), outer type; "
                     "a third of the published per-centre barrier, since every matching row "
                     "gives one term for each of the centre's three angles")
        neighbours = self.angle_neighbours()
        self.imptor_keys = seen = set()
        for outer, centre, terms in self.improper_rows():
            for t in sorted(set(self.types_of_class(centre)) - self.pyramidal_n):
                for triple in self.outer_triples(t, outer, neighbours):
                    key = (triple[0], triple[1], t, triple[2])
                    if key not in seen:
                        seen.add(key)
                        self.out("imptors %s %s" % (key_words(key), signed_terms(terms, 3)))

    def angle_neighbours(self):
        """Published angle classes (end, centre, end), both orders."""
        pairs = set()
        for (a, b, c), _, _ in self.p.angles:
            pairs.add((a, b, c))
            pairs.add((c, b, a))
        return pairs

    def outer_triples(self, centre, outer, angles):
        """Sorted triples of our types around a centre type that hold the classes the
        published row names. Where the published angles cover the field (OPLS-AA), every pair
        of them must also make a published angle at the centre (or both be of the centre's
        class, as in a diene)."""
        cc = self.p.tclass(self.types[centre][2])
        candidates = sorted(t for t in self.types
                            if not self.angle_checked_impropers
                            or any((self.p.tclass(self.types[t][2]), cc, x) in angles
                                   for x in self.our_class))
        wanted = sorted(c for c in outer if c != 0)
        triples = []
        for triple in itertools.combinations_with_replacement(candidates, 3):
            cl = [self.p.tclass(self.types[t][2]) for t in triple]
            if self.angle_checked_impropers and not self.planar_whatever_pairs(centre, triple) \
                    and any((cl[i], cc, cl[j]) not in angles and not cl[i] == cl[j] == cc
                            for i, j in ((0, 1), (0, 2), (1, 2))):
                continue
            if all(cl.count(c) >= wanted.count(c) for c in wanted):
                triples.append(triple)
        return triples

    # Types of a planar published class that are pyramidal nitrogens here: they take
    # neither the class's angles nor its improper torsions.
    pyramidal_n = set()

    def planar_whatever_pairs(self, centre, triple):
        """Whether a centre with these outer types is held planar whether or not its pairs
        make published angles."""
        return False

    def write_vdw(self):
        self.section("van der Waals: type, sigma, epsilon (Lennard-Jones; the published row "
                     "of the type's published analogue)")
        for atype, row in sorted(self.types.items()):
            sigma, eps = self.vdw_row(atype, row[2])
            self.out("vdw %4d %8s %8s 0 0 0" % (atype, sigma, eps))
        if self.ions is not None:
            for mmx, number in self.metals():
                sigma, eps = self.p.vdw[self.ions.get(number, self.generic_ion)]
                self.out("vdw %4d %8s %8s 0 0 0" % (mmx, sigma, eps))


    def vdw_row(self, atype, published):
        return self.p.vdw[published]


class AAWriter(FieldWriter):
    # Our alkene carbon (10, class CM) is bonded double to another or to an imine nitrogen
    # (57), and single to either where it is conjugated with them. The published set types a
    # conjugated alkene carbon apart (class C=, "Diene"): its single bond to another (C=-C=,
    # 1.46 A) and its double bond to the nitrogen (C=-NC, 1.29 A) are rows of that class.
    # Read as one row each, butadiene's central bond came out 1.35 A and an imine's C=N
    # 1.45 A.
    double_or_single = {(10, 10): (None, (50, 50)), (10, 57): ((50, 56), None)}
    # The typer gives a nitroso group's nitrogen the pyridine nitrogen's type (60) and its
    # oxygen the carbonyl oxygen's (49); the published set has no nitroso group, and the
    # saturated types' N-O row put N=O at 1.45 A. The published nitro N-O row (1.225 A).
    named_bonds = {(49, 60): (102, 103)}
    ions = AA_ION_OF_ELEMENT
    aromatic_classes = AROMATIC_CLASSES
    angle_checked_impropers = True
    element_analogs = {"C": 1, "H": 29, "N": 53, "O": 44, "S": 69}
    generic_ion = 353  # magnesium(2+), for metals without a published ion

    # The C=N carbon of an imine, an oxime, a hydrazone or an amidine is our alkene carbon
    # (10, class CM), which the published set never bonds to the imine nitrogen (NC): its
    # angles with that nitrogen are the published rows at an aromatic carbon (CA) with an
    # NC end, the other end's aromatic hydrogen (HA) read as the alkene's (HC). Without them
    # the wild row served, and an imine carbon came out pyramidal (angles summing to 341
    # degrees).
    IMINE_CARBON, IMINE_N_CLASS, CA_CLASS = 10, 56, 48
    HYDROGEN_AS = {49: 46}
    # The wild row of the alkene carbon: the published R-C=C row (CT-CM-CM, 124.0 degrees)
    # rather than the first published row at its class, a fluoroalkene's F-C-F (108.0).
    wild_angle_ends = {10: (13, 47)}

    # The imine nitrogen's type (57) is also the amino nitrogen of an amidine, a guanidine or
    # an amino-azine (N-C=N), whose published class is N2 (adenine's and benzamidine's NH2):
    # end pairs that only such a three-connected nitrogen has (H-N-H, C-N-H on an alkyl)
    # take the published N2 rows. Without them the wild row (120.5 degrees) served, and an
    # aminopyrimidine's H-N-H opened to 124 degrees.
    IMINE_N, AMINO_N2_CLASS, AMIDINE_CARBON = 57, 55, 9

    def imine_carbon_angles(self):
        """(end class, end class, k, theta) of the C=N carbon's angles with the imine
        nitrogen, as published classes."""
        for (a, b, c), k, theta in self.p.angles:
            if b != self.CA_CLASS or self.IMINE_N_CLASS not in (a, c):
                continue
            other = self.HYDROGEN_AS.get(c if a == self.IMINE_N_CLASS else a,
                                         c if a == self.IMINE_N_CLASS else a)
            if other in self.our_class:
                yield other, self.IMINE_N_CLASS, k, theta

    def write_other_field_angles(self):
        self.section("angles at the C=N carbon of imines, oximes, hydrazones and amidines "
                     "(our alkene carbon) with the imine nitrogen: the published rows at an "
                     "aromatic carbon with that nitrogen; at the amino nitrogen of an amidine "
                     "(our imine nitrogen with three neighbours), the published N2 rows")
        for a, c, k, theta in self.imine_carbon_angles():
            self.add_angle(a, self.IMINE_CARBON, c, k, theta)
        for (a, b, c), k, theta in self.p.angles:
            if b == self.AMINO_N2_CLASS and a in self.our_class and c in self.our_class:
                self.add_angle(a, self.IMINE_N, c, k, theta)

    def add_angle(self, a, centre, c, k, theta):
        ends = sorted((self.our_class[a], self.our_class[c]))
        self.angle_row((ends[0], centre, ends[1]), (k, theta))

    def angle_neighbours(self):
        """The published angles, and the C=N carbon's with the imine nitrogen."""
        pairs = super().angle_neighbours()
        cm = self.pclass(self.IMINE_CARBON)
        for a, c, _, _ in self.imine_carbon_angles():
            pairs.add((a, cm, c))
            pairs.add((c, cm, a))
        return pairs

    def planar_whatever_pairs(self, centre, triple):
        """A C=N carbon (our alkene or amidine carbon with the imine nitrogen) is held planar
        whatever its other two neighbours: the published set has no row for many of their
        pairs (an oxazoline's O-C=N and CH3-C-O, an isothiourea's S-C=N), and without the
        improper torsions such a carbon came out pyramidal (2-methyl-2-oxazoline's C2 angles
        summed to 350 degrees, a cyclic isothiourea's to 355)."""
        return centre in (self.IMINE_CARBON, self.AMIDINE_CARBON) and self.IMINE_N in triple

    def write(self):
        text = super().write()
        self.lines = []
        self.write_charges()
        return text + "\n".join(self.lines) + "\n"

    def write_charges(self):
        self.lines += charge_lines(self.p, self.types, [mmx for mmx, _ in self.metals()])
        self.section("charges of the free ions: the published ion's")
        for atype, published in sorted(AA_FREE_IONS.items()):
            self.out("charge %4d %8s" % (atype, self.p.charge[published]))

    def write_free_ions(self):
        """The free ions' atom records: the published ion's element and description, in the
        metal centres' class (they have no bonded rows)."""
        self.section("free ions")
        for atype, published in sorted(AA_FREE_IONS.items()):
            _, text, number, _, _ = self.p.atoms[published]
            symbol, mass, _ = self.elements[number]
            self.out(atom_line(atype, symbol, text.upper(), number, mass, 0, 0, METAL_CLASS,
                               METAL_CLASS))

    def write_vdw(self):
        super().write_vdw()
        for atype, published in sorted(AA_FREE_IONS.items()):
            self.out("vdw %4d %8s %8s 0 0 0" % ((atype,) + self.p.vdw[published]))


class UAWriter(FieldWriter):
    ions = None
    pyramidal_n = {UA_AMINE_N}
    aromatic_classes = ()
    angle_checked_impropers = False
    element_analogs = {"C": 2, "N": 14, "O": 11, "S": 18, "H": 21}

    def __init__(self, *args, all_atom_rows=None, **kwargs):
        super().__init__(*args, **kwargs)
        self.all_atom_rows = all_atom_rows

    def other_field_pair(self, a, b):
        return a in UA_FROM_AA or b in UA_FROM_AA

    def vdw_row(self, atype, published):
        return UA_POLAR_H_VDW if atype in UA_POLAR_H else self.p.vdw[published]

    def as_all_atom(self, a, b):
        """The all-atom types of a pair of united-atom types."""
        def one(t, other):
            if t == 16 and other == 20:
                return UA_RING5_N_AS_AA
            if t == 16 and other in (9, 13):
                return UA_AROMATIC_N_AS_AA
            return UA_AS_AA[t]
        return tuple(sorted((one(a, b), one(b, a))))

    def write_kind_angles(self):
        """Angles at the saturated carbons and the ammonium nitrogen without a row of their
        own: the first published row at a centre class of the same kind (element, attached
        atoms, united hydrogens) whose end classes hold atoms of the end classes' kinds."""
        self.section("angles at saturated carbons and the ammonium nitrogen whose classes "
                     "have no published row: the first published row at a class of the same "
                     "element, attached atoms and united hydrogens, with ends of the same kinds")
        kinds = self.p.kinds
        published_of = {c: p for p, c in self.our_class.items()}
        for centre in UA_SATURATED_CENTRES:
            own = self.kind(centre, True)
            for e1, e2 in itertools.combinations_with_replacement(sorted(published_of), 2):
                k1, k2 = kinds[published_of[e1]], kinds[published_of[e2]]
                row = next(((k, theta) for (a, b, c), k, theta in self.p.angles
                            if own in kinds.get(b, ())
                            and ((kinds.get(a, set()) & k1 and kinds.get(c, set()) & k2)
                                 or (kinds.get(a, set()) & k2 and kinds.get(c, set()) & k1))),
                           None)
                if row:
                    self.angle_row((e1, centre, e2), row)

    # Our types of a group -> the published classes of its row: a carboxylate's O-C-O took
    # the catch-all row of the carbonyl carbon (122.9 degrees) rather than the published
    # carboxylate's 126.0.
    NAMED_ANGLES = {(13, 8, 13): (18, 17, 18)}

    def write_other_field_angles(self):
        """Angles at the nitro, pyridine-like and aromatic N-H nitrogens without a row of
        their own: the all-atom rows at the same chemistry's centre (else its wild row),
        each end class read as its first united-atom type's all-atom class."""
        self.write_kind_angles()
        self.section("angles the united-atom set publishes for a group of its own: the "
                     "carboxylate's O-C-O (our C=O carbon between two of our O=C oxygens)")
        for (e1, centre, e2), published in self.NAMED_ANGLES.items():
            row = next((k, theta) for (a, b, c), k, theta in self.p.angles
                       if (a, b, c) == published)
            self.angle_row((self.cls(e1), centre, self.cls(e2)), row)
        self.section("angles at nitrogens the united-atom set has no rows for: the all-atom "
                     "rows of the same chemistry")
        aa = self.all_atom_rows
        ends = sorted(set(self.our_class.values()))
        first_type = {c: min(t for t in self.types if self.cls(t) == c) for c in ends}
        for centre in sorted(UA_ANGLES_FROM_AA | self.pyramidal_n):
            ac = UA_AS_AA[centre]
            for e1, e2 in itertools.combinations_with_replacement(ends, 2):
                key = (e1, centre, e2)
                if key in self.angle_rows:
                    continue
                a1, a2 = sorted((aa.cls(UA_AS_AA[first_type[e1]]),
                                 aa.cls(UA_AS_AA[first_type[e2]])))
                row = aa.angle_rows.get((a1, ac, a2))
                if row or ac in aa.wild_angles:
                    self.angle_row(key, row or aa.wild_angles[ac], estimated=not row)

    def write_other_field_bonds(self, pairs):
        self.section("bonds of alkene, aromatic, pyridine-like, imine, azo and nitro atoms, "
                     "which the united-atom set has no rows for: the rows of the all-atom types "
                     "of the same chemistry (bonddel: the single bond between two atoms that "
                     "each have a multiple bond)")
        aa = self.all_atom_rows
        for a, b in pairs:
            if not self.other_field_pair(a, b):
                continue
            pair = self.as_all_atom(a, b)
            keywords = ("bond", "bonddel") if pair in aa.double_or_single else ("bond",)
            for keyword in keywords:
                rows = aa.bond_rows if keyword == "bond" else aa.bonddel_rows
                if pair in rows:
                    self.bond_line(keyword, a, b, rows[pair],
                                   estimated=(keyword,) + pair in aa.estimated_bonds)

    # The united-atom set holds no trigonal carbon planar by an improper torsion but the
    # peptide's C=O carbon: a C=N carbon came out pyramidal (a bicyclic guanidine's carbon,
    # its angles summing to 354 degrees) and a substituent bent out of an aromatic ring (a
    # tetrazole's CH2, 354). An aromatic carbon takes the all-atom aromatic carbon's barrier
    # (CA, 5.0 per centre) with every triple of heavy outer types of which two can be ring
    # atoms, and =C< the all-atom alkene carbon's (CM, 30.0) with every triple that holds a
    # partner of its double bond; the published barriers are in the all-atom unit of 0.5.
    # Centre type, all-atom class, outer types of which the triple must hold so many.
    PLANAR_CARBONS = ((9, 48, {9, 11, 16, 18, 20}, 2), (7, 47, {5, 6, 7, 16}, 1))
    AA_UNIT_RATIO = 2
    # Every tetrahedral CH of the united-atom set keeps its three heavy neighbours apart by a
    # three-fold improper torsion (14.0 kcal/mol per centre), published by residue for the
    # CH's ends it names. Our CH takes it whatever its neighbours: without it a ribose CH
    # folded its C-CH-OH to 100.7 degrees (MMFF94 116.2) with its three heavy angles summing
    # to 306 degrees (tetrahedral 328).
    UNITED_CH = 3

    def write_imptors(self):
        super().write_imptors()
        heavy = sorted(t for t, row in self.types.items() if row[0] != "H")
        self.section("improper torsions at a CH with heavy neighbours the published rows do "
                     "not name: the published CH row, a third of it per row")
        terms = next(t for (a, b, c, d), t in self.p.imptors if c == self.pclass(self.UNITED_CH))
        for triple in itertools.combinations_with_replacement(heavy, 3):
            key = (triple[0], triple[1], self.UNITED_CH, triple[2])
            if key not in self.imptor_keys:
                self.out("imptors %s %s" % (key_words(key), signed_terms(terms, 3)))
        self.section("improper torsions at aromatic and =C< carbons: the all-atom aromatic and "
                     "alkene carbons' barriers, a third of each per row, in this file's unit")
        for centre, aa_class, named, count in self.PLANAR_CARBONS:
            terms = next(t for (a, b, c, d), t in self.all_atom_rows.p.imptors
                         if c == aa_class and a == b == d == 0)
            for triple in itertools.combinations_with_replacement(heavy, 3):
                if sum(t in named for t in triple) >= count:
                    self.out("imptors %s %s" % (
                        key_words((triple[0], triple[1], centre, triple[2])),
                        signed_terms(terms, 3 * self.AA_UNIT_RATIO)))

    def improper_rows(self):
        """The published rows of one centre class and one barrier, generalised to the outer
        classes that all of them name (the published set lists them by residue)."""
        groups = {}
        for (a, b, c, d), terms in self.p.imptors:
            key = (c, tuple(terms))
            common = groups.get(key, [a, b, d])
            groups[key] = [x for x in common if x in (a, b, d)]
        return [(tuple(outer), centre, list(terms)) for (centre, terms), outer in groups.items()]


def build(source):
    elements = read_elements()
    all_atom = Published(os.path.join(source, "oplsaa.prm"))
    aa_writer = AAWriter("OPLSAA", "OPLS-AA", all_atom, AA_TYPES, elements, AA_SETTINGS)
    aa = aa_writer.write()
    ua = UAWriter("OPLSUA", "OPLS united-atom", Published(os.path.join(source, "oplsua.prm")),
                  UA_TYPES, elements, UA_SETTINGS, borrowed=all_atom,
                  all_atom_rows=aa_writer).write()
    return {"oplsaa.prm": aa, "oplsua.prm": ua}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE,
                        help="folder of the published oplsaa.prm and oplsua.prm")
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in data/ instead of writing")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.source, "oplsaa.prm")):
        print("opls_prm: the published OPLS sets are not in %s; nothing to do" % args.source)
        return SKIP
    status = 0
    for name, text in build(args.source).items():
        status |= write_or_check("opls_prm", os.path.join(ROOT, "data", name), text, args.check)
    return status


if __name__ == "__main__":
    sys.exit(main())
