#!/usr/bin/env python3
"""Writes data/mmff94.prm, the MMFF94 parameter file, from the published MMFF94 tables.

The source is the set of MMFF94 tables (mmff*.par) that Debian's libopenbabel7 package installs
in /usr/share/openbabel/<version>/. The program's element table (model/elements.cpp) gives
element symbols and masses. data/README.md says where every set of values comes from and
which values are the program's own.

    tools/mmff94_prm.py              write data/mmff94.prm
    tools/mmff94_prm.py --check      exit 0 when data/mmff94.prm is what this script writes,
                                     1 when it differs, 77 when the tables are not installed
    tools/mmff94_prm.py --count      check every record of data/mmff94.prm against its format
                                     and list the rows per keyword beside the published rows
    --source DIR                     the folder of the mmff*.par tables
    --output FILE                    write there instead of data/mmff94.prm
"""

import argparse
import glob
import os
import re
import sys
from decimal import Decimal

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_FILE = os.path.join(ROOT, "data", "mmff94.prm")
ELEMENTS_SOURCE = os.path.join(ROOT, "model", "elements.cpp")
SKIP = 77

# Formal charges of the charged MMFF94 types, from the MMFF94 type definitions; the .par
# tables do not hold them. Types 32 and 72 only need a non-zero value: the charge
# assignment shares their charge over the group of like atoms on one centre.
FORMAL_CHARGES = {
    32: "-0.5", 34: "1.0", 35: "-1.0", 49: "1.0", 51: "1.0", 54: "1.0",
    55: "0.5", 56: "0.3333333333333333", 58: "1.0", 62: "-1.0", 72: "-0.5",
    76: "-0.25", 81: "0.5",
    87: "2.0", 88: "3.0", 89: "-1.0", 90: "-1.0", 91: "-1.0", 92: "1.0", 93: "1.0",
    94: "1.0", 95: "2.0", 96: "2.0", 97: "1.0", 98: "2.0", 99: "2.0",
}

# The program's own MMFF94 types, which its atom typer gives where MMFF94 has no type.
# Each borrows the van der Waals row, the partial bond charge increment and the type
# classes of a published analogue.
#   type: (symbol, description, attached atoms, valency, analogue, formal charge)
EXTENSION_TYPES = {
    102: ("O", "O TRIPLY BONDED", 1, 2, 7, "0.0"),
    103: ("I", "IODIDE ANION", 0, 0, None, "-1.0"),
    104: ("Sn", "TIN", 4, 4, 19, "0.0"),
    105: ("B", "BORON, TRIGONAL", 3, 3, 2, "0.0"),
    106: ("B", "BORON, TETRACOORD", 4, 4, 1, "0.0"),
    107: ("H", "DEUTERIUM", 1, 1, 5, "0.0"),
    108: ("C", "CARBON RADICAL", 3, 3, 2, "0.0"),
    109: ("C", "CARBOCATION", 3, 3, 2, "1.0"),
    110: ("C", "CARBANION", 3, 4, 1, "-1.0"),
    112: ("Al", "ALUMINIUM, TRIGONAL", 3, 3, 19, "0.0"),
    113: ("Al", "ALUMINIUM, TETRACOORD", 4, 4, 19, "0.0"),
    114: ("Se", "SELENIDE, SELENOL", 2, 4, 15, "0.0"),
    115: ("Se", "SE DOUBLY BONDED TO C", 1, 3, 16, "0.0"),
    116: ("Se", "SELENOXIDE SE", 3, 4, 17, "0.0"),
    117: ("Se", "SELENONE SE", 4, 4, 18, "0.0"),
}
DEUTERIUM_MASS = "2.0141"
# Iodide: the neutral iodine row with its polarisability raised as the published
# bromide row raises bromine's (6.0 / 3.4).
IODIDE_VDW = ("9.7", "6.950", "3.080", "1.404", "A")
# Metal centres take the van der Waals row of the MMFF94 ion of their element, or else
# that of the iron(II) ion.
ION_OF_ELEMENT = {3: 92, 11: 93, 19: 94, 30: 95, 20: 96, 29: 98, 12: 99, 26: 87}
GENERIC_METAL_ION = 87
METAL_CLASS = 300

ANGLE_KEYWORDS = {0: "angle", 1: "angledel1", 2: "angledel2", 3: "angle3", 4: "angle4",
                  5: "angle3del1", 6: "angle3del2", 7: "angle4del1", 8: "angle4del2"}
TORSION_KEYWORDS = {0: "torsion", 1: "torsiondel", 2: "torsiondel", 4: "torsion4",
                    5: "torsion5"}

SETTINGS = [
    ("bondunit", "71.96625"),            # 143.9325 / 2
    ("bond-cubic", "-2.0"),
    ("bond-quartic", "2.3333333333333335"),  # 7/12 of the cubic coefficient squared
    # 143.9325 (pi/180)^2 / 2: the published 0.043844 is this constant rounded, and
    # strained angles (a raw 3D embedding's) show the rounding in the third decimal.
    ("angleunit", "0.021922173386725217"),
    ("angle-cubic", "-0.006981317007977318"),  # -0.4 rad^-1 in deg^-1
    ("angle-quartic", "0.0"),
    ("angle-pentic", "0.0"),
    ("angle-sextic", "0.0"),
    ("str-bndunit", "2.5120960256267386"),  # 143.9325 pi/180, published as 2.51210
    ("ang-angunit", "0.0003046174197867333"),
    ("str-torunit", "1.0"),
    ("torsionunit", "0.5"),
    ("vdwtype", "BUFFERED-14-7"),
    ("radiustype", "R-MIN"),
    ("radiussize", "RADIUS"),
    ("radiusrule", "MMFF94"),
    ("epsilonrule", "MMFF94"),
    ("a-expterm", "0.0"),
    ("b-expterm", "0.0"),
    ("c-expterm", "0.0"),
    ("vdw-14-scale", "1.0"),
    ("dielectric", "1.0"),
    ("chg-14-scale", "0.75"),
    ("chg-13-scale", "1.0"),
    ("pos-12-scale", "1.0"),
    ("pos-13-scale", "1.0"),
]


def fail(message):
    print("mmff94_prm: " + message, file=sys.stderr)
    sys.exit(1)


def find_source():
    dirs = sorted(glob.glob("/usr/share/openbabel/*/"))
    for d in reversed(dirs):
        if os.path.isfile(os.path.join(d, "mmffdef.par")):
            return d
    return None


def real(token):
    """A published number as our reader reads it: digits after every decimal point."""
    Decimal(token)  # rejects anything that is not a number
    return token + "0" if token.endswith(".") else token


def table_rows(source, name, ncols):
    """The data rows of one table: lines that are neither comments (*) nor the end mark ($)."""
    path = os.path.join(source, name)
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f:
            if not line.strip() or line.startswith("*") or line.startswith("$"):
                continue
            fields = line.split()
            if len(fields) < ncols:
                fail("%s: short row: %s" % (name, line.rstrip()))
            rows.append(fields)
    return rows


def read_elements():
    pattern = re.compile(r'\{"(\w+)", (\d+), ([0-9.]+), [^}]*, (\d+)\}')
    elements = {}
    with open(ELEMENTS_SOURCE, encoding="utf-8") as f:
        for match in pattern.finditer(f.read()):
            symbol, number, mass, mmx_type = match.groups()
            elements[int(number)] = (symbol, mass, int(mmx_type))
    if len(elements) != 104:
        fail("expected 104 rows in %s, found %d" % (ELEMENTS_SOURCE, len(elements)))
    return elements


class Tables:
    """The published MMFF94 tables, as read from their .par files."""

    def __init__(self, source):
        self.definitions = {}
        for f in table_rows(source, "mmffdef.par", 6):
            self.definitions[int(f[1])] = ([int(x) for x in f[1:6]], " ".join(f[6:]))
        self.props = {}
        for f in table_rows(source, "mmffprop.par", 9):
            self.props[int(f[0])] = [int(x) for x in f[1:9]]
        self.pbci = {int(f[1]): (real(f[2]), real(f[3]))
                     for f in table_rows(source, "mmffpbci.par", 4)}
        self.vdw = {int(f[0]): f for f in table_rows(source, "mmffvdw.par", 6)}
        self.bonds = table_rows(source, "mmffbond.par", 5)
        self.bndk = table_rows(source, "mmffbndk.par", 4)
        self.angles = table_rows(source, "mmffang.par", 6)
        self.strbnds = table_rows(source, "mmffstbn.par", 6)
        self.oops = table_rows(source, "mmffoop.par", 5)
        self.torsions = table_rows(source, "mmfftor.par", 8)
        self.charges = table_rows(source, "mmffchg.par", 4)
        self.types = sorted(self.props)
        if sorted(self.definitions) != self.types or sorted(self.vdw) != self.types:
            fail("mmffdef.par, mmffprop.par and mmffvdw.par list different types")


def valency(props):
    """Positions around an atom of the type: 2 linear, 3 trigonal, 4 tetrahedral."""
    element, crd, _, _, mltb, arom, lin, _ = props
    if crd == 0:
        return 0
    if lin or mltb == 3:
        return 2
    if mltb or arom:
        hypervalent = element in (15, 16) and crd >= 3
        return 4 if hypervalent else 3
    return 1 if crd == 1 else 4


def atom_line(atype, symbol, description, number, mass, ligands, val, tclass, tclass1):
    head = ("atom %5d  %s" % (atype, symbol)).ljust(21)
    return "%s%-23.23s %3d %9s %2d %2d %3d %3d" % (head, description, number, mass,
                                                  ligands, val, tclass, tclass1)


def words(fields):
    return " ".join("%4s" % f for f in fields)


class Writer:
    def __init__(self, tables, elements):
        self.t = tables
        self.elements = elements
        self.lines = []
        self.metals = sorted((mmx, number) for number, (_, _, mmx) in elements.items()
                             if mmx >= 300)

    def out(self, text=""):
        self.lines.append(text)

    def section(self, title):
        self.out()
        self.out("# " + title)

    def write(self):
        self.out("# MMFF94 parameters for Quarvex, written by tools/mmff94_prm.py from the")
        self.out("# published MMFF94 tables; data/README.md gives the source of every value.")
        self.out()
        self.out("forcefield MMFF94")
        for key, value in SETTINGS:
            self.out("%-13s %s" % (key, value))
        self.write_atoms()
        self.write_props()
        self.write_bonds()
        self.write_bond_rule()
        self.write_angles()
        self.write_strbnds()
        self.write_oops()
        self.write_torsions()
        self.write_vdw()
        self.write_charges()
        return "\n".join(self.lines) + "\n"

    # atom types -------------------------------------------------------------------

    def write_atoms(self):
        self.section("atom types: type, symbol, description, atomic number, mass, "
                     "attached atoms, valency, class, second class")
        self.write_metal_centres()
        self.section("published types")
        for atype in self.t.types:
            levels, text = self.t.definitions[atype]
            props = self.t.props[atype]
            symbol, mass, _ = self.elements[props[0]]
            self.out(atom_line(atype, symbol, text, props[0], mass, props[1],
                               valency(props), levels[2], levels[3]))
        self.section("the program's own types")
        for atype, (symbol, text, ligands, val, analogue, _) in EXTENSION_TYPES.items():
            number = self.number_of(symbol)
            mass = DEUTERIUM_MASS if atype == 107 else self.elements[number][1]
            if analogue is None:
                tclass, tclass1 = atype, atype
            else:
                levels = self.t.definitions[analogue][0]
                tclass, tclass1 = levels[2], levels[3]
            self.out(atom_line(atype, symbol, text, number, mass, ligands, val,
                               tclass, tclass1))

    def write_metal_centres(self):
        # An element's default type is its first row: the metal centres come
        # before the published ions (87-99), which have no bonded parameters.
        self.section("metal centres, first so that each is its element's default type")
        for mmx, number in self.metals:
            symbol, mass, _ = self.elements[number]
            self.out(atom_line(mmx, symbol, symbol.upper() + " METAL CENTRE", number, mass,
                               0, 0, METAL_CLASS, METAL_CLASS))

    def write_props(self):
        self.section("type properties of the empirical torsion rule (mmffprop.par): type, "
                     "attached atoms, valence, pi lone pair, multiple bond, aromatic, linear, "
                     "single bond between multiple bonds")
        for atype in self.t.types:
            self.out("%-10s %4d %s" % ("mmffprop", atype,
                                       " ".join("%2d" % v for v in self.t.props[atype][1:8])))

    def number_of(self, symbol):
        for number, (s, _, _) in self.elements.items():
            if s == symbol:
                return number
        fail("no element " + symbol)

    # bonded terms -------------------------------------------------------------------

    def write_bonds(self):
        self.section("bonds (mmffbond.par): types, kb, r0; bonddel for bond type 1")
        for bt, keyword in ((0, "bond"), (1, "bonddel")):
            for f in self.t.bonds:
                if int(f[0]) == bt:
                    self.out("%-10s %s %8s %8s" % (keyword, words(f[1:3]), real(f[3]),
                                                   real(f[4])))

    def write_bond_rule(self):
        self.section("reference bonds of the empirical bond rule (mmffbndk.par): atomic "
                     "numbers, r0 and kb of the reference bond")
        for f in self.t.bndk:
            self.out("%-10s %4s %4s %8s %8s" % ("bndk", f[0], f[1], real(f[2]), real(f[3])))

    def write_angles(self):
        self.section("angles (mmffang.par): types, ka, theta0; the keyword names the angle "
                     "type; rows with wildcard ends last")
        for at, keyword in ANGLE_KEYWORDS.items():
            rows = [f for f in self.t.angles if int(f[0]) == at]
            for f in wildcards_last(rows, lambda f: f[1] == "0" and f[3] == "0"):
                self.out("%-10s %s %8s %9s" % (keyword, words(f[1:4]), real(f[4]),
                                               real(f[5])))

    def write_strbnds(self):
        self.section("stretch-bends (mmffstbn.par): types, kbaIJK, kbaKJI, 0, "
                     "stretch-bend type")
        for f in self.t.strbnds:
            self.out("%-10s %s %8s %8s %8s %3s" % ("strbnd", words(f[1:4]), real(f[4]),
                                                    real(f[5]), "0.0", f[0]))

    def write_oops(self):
        self.section("out-of-plane (mmffoop.par): outer, centre, outer, outer, koop; "
                     "wildcard rows last")
        for f in wildcards_last(self.t.oops, lambda f: f[0] == "0"):
            self.out("%-10s %s %8s" % ("opbend", words(f[0:4]), real(f[4])))

    def write_torsions(self):
        self.section("torsions (mmfftor.par): types, then V1 1, V2 -2, V3 3; the keyword "
                     "names the torsion type, torsiondel with its type first")
        for tt in (0, 1, 2, 4, 5):
            keyword = TORSION_KEYWORDS[tt]
            for f in self.t.torsions:
                if int(f[0]) != tt:
                    continue
                index = "%d " % tt if keyword == "torsiondel" else ""
                self.out("%-10s %s%s %8s  1 %8s -2 %8s  3" % (
                    keyword, index, words(f[1:5]), real(f[5]), real(f[6]), real(f[7])))

    # non-bonded terms ---------------------------------------------------------------------

    def write_vdw(self):
        self.section("van der Waals (mmffvdw.par): type, alpha, N, A, G, donor or acceptor")
        for atype in self.t.types:
            self.out(vdw_line(atype, self.t.vdw[atype][1:6]))
        for atype, (_, _, _, _, analogue, _) in EXTENSION_TYPES.items():
            row = IODIDE_VDW if analogue is None else self.t.vdw[analogue][1:6]
            self.out(vdw_line(atype, row))
        for mmx, number in self.metals:
            ion = ION_OF_ELEMENT.get(number, GENERIC_METAL_ION)
            self.out(vdw_line(mmx, self.t.vdw[ion][1:6]))

    def pbci(self, atype):
        """Partial bond charge increment and formal-charge sharing factor of any type."""
        if atype in self.t.pbci:
            return self.t.pbci[atype]
        if atype in EXTENSION_TYPES and EXTENSION_TYPES[atype][4] is not None:
            return self.t.pbci[EXTENSION_TYPES[atype][4]]
        return ("0.000", "0.000")

    def all_types(self):
        return self.t.types + list(EXTENSION_TYPES) + [mmx for mmx, _ in self.metals]

    def is_ion(self, atype):
        if atype in EXTENSION_TYPES:
            return EXTENSION_TYPES[atype][4] is None
        return atype in self.t.props and self.t.props[atype][1] == 0

    def write_charges(self):
        self.section("charges: type, partial bond charge increment (mmffpbci.par), "
                     "formal-charge sharing factor (mmffpbci.par), formal charge")
        for atype in self.all_types():
            if atype in EXTENSION_TYPES:
                formal = EXTENSION_TYPES[atype][5]
            else:
                formal = FORMAL_CHARGES.get(atype, "0.0")
            pbci, factor = self.pbci(atype)
            self.out("%-10s %4d %8s %8s %8s" % ("mmffchrg", atype, pbci, factor, formal))
        published = {}
        for f in self.t.charges:
            published[(int(f[0]), int(f[1]), int(f[2]))] = real(f[3])
        self.section("bond charge increments: smaller type, larger type, the charge that "
                     "the atom of the smaller type gives to the other (mmffchg.par, or "
                     "pbci(larger) - pbci(smaller))")
        types = self.all_types()
        for n, a in enumerate(types):
            for b in types[n:]:
                self.out(bci_line("bndchrg", a, b, self.increment(published, 0, a, b)))
        self.section("bond charge increments of delocalised single bonds (bond type 1)")
        for a, b in self.delocalised_pairs(published):
            self.out(bci_line("bndchrgdel", a, b, self.increment(published, 1, a, b)))

    def increment(self, published, bt, a, b):
        if (bt, a, b) in published:
            return published[(bt, a, b)]
        if self.is_ion(a) or self.is_ion(b):
            return "0.0000"
        value = Decimal(self.pbci(b)[0]) - Decimal(self.pbci(a)[0])
        return str(value.quantize(Decimal("0.0001")))

    def delocalised_pairs(self, published):
        """Pairs of published types that can be joined by a delocalised single bond."""
        conjugated = [t for t in self.t.types if self.t.props[t][7] or self.t.props[t][5]]
        pairs = set()
        for n, a in enumerate(conjugated):
            for b in conjugated[n:]:
                pairs.add((a, b))
        listed = {(a, b) for (bt, a, b) in published if bt == 1}
        listed |= {(int(f[1]), int(f[2])) for f in self.t.bonds if int(f[0]) == 1}
        return sorted(pairs | listed)


def wildcards_last(rows, is_wildcard):
    return [f for f in rows if not is_wildcard(f)] + [f for f in rows if is_wildcard(f)]


def vdw_line(atype, row):
    alpha, n, a, g, da = row
    return "%-10s %4d %8s %8s %8s %8s %s" % ("vdwmmff", atype, real(alpha), real(n),
                                              real(a), real(g), da)


def bci_line(keyword, a, b, value):
    return "%-10s %4d %4d %9s" % (keyword, a, b, value)


# ---------------------------------------------------------------------------------------
# Record check and row counts of a written file

INT = re.compile(r"^[+-]?\d+$")
REAL = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$")
WORD = re.compile(r"^\S+$")
SETTING_WORDS = {"vdwtype", "radiustype", "radiussize", "radiusrule", "epsilonrule"}
RECORDS = {
    # keyword: required field kinds, optional field kinds
    "bond": ("wwrr", ""), "bonddel": ("wwrr", ""), "bndk": ("iirr", ""),
    "mmffprop": ("iiiiiiii", ""),
    "angle": ("wwwrr", "rr"), "angledel1": ("wwwrr", "rr"), "angledel2": ("wwwrr", "rr"),
    "angle3": ("wwwrr", "rr"), "angle4": ("wwwrr", "rr"), "angle3del1": ("wwwrr", "rr"),
    "angle3del2": ("wwwrr", "rr"), "angle4del1": ("wwwrr", "rr"),
    "angle4del2": ("wwwrr", "rr"),
    "strbnd": ("wwwrrr", "i"), "opbend": ("wwwwr", ""),
    "torsion": ("wwww", "ririri"), "torsiondel": ("iwwwwririri", ""),
    "torsion4": ("wwwwririri", ""), "torsion5": ("wwwwririri", ""),
    "vdwmmff": ("irrrr", "w"), "mmffchrg": ("irrr", ""),
    "bndchrg": ("iir", ""), "bndchrgdel": ("iir", ""),
}
PUBLISHED_KINDS = [
    ("mmffbond.par type 0", "bond"), ("mmffbond.par type 1", "bonddel"),
    ("mmffang.par type 0", "angle"), ("mmffang.par type 1", "angledel1"),
    ("mmffang.par type 2", "angledel2"), ("mmffang.par type 3", "angle3"),
    ("mmffang.par type 4", "angle4"), ("mmffang.par type 5", "angle3del1"),
    ("mmffang.par type 6", "angle3del2"), ("mmffang.par type 7", "angle4del1"),
    ("mmffang.par type 8", "angle4del2"), ("mmffstbn.par", "strbnd"),
    ("mmffoop.par", "opbend"), ("mmfftor.par type 0", "torsion"),
    ("mmfftor.par types 1 and 2", "torsiondel"), ("mmfftor.par type 4", "torsion4"),
    ("mmfftor.par type 5", "torsion5"), ("mmffvdw.par", "vdwmmff"),
    ("mmffpbci.par", "mmffchrg"), ("mmffchg.par type 0", "bndchrg"),
    ("mmffbndk.par", "bndk"), ("mmffprop.par properties", "mmffprop"),
    ("mmffchg.par type 1", "bndchrgdel"), ("mmffprop.par", "atom"),
]


def kind_matches(kind, token):
    if kind == "i":
        return bool(INT.match(token))
    if kind == "r":
        return bool(REAL.match(token))
    return bool(WORD.match(token))


def check_record(keyword, line):
    """None when the line is a well-formed record of its keyword, else the reason."""
    fields = line.split()[1:]
    if keyword == "forcefield":
        return None if fields == ["MMFF94"] else "forcefield is not MMFF94"
    if keyword in SETTING_WORDS:
        return None if len(fields) == 1 else "one word expected"
    if keyword == "atom":
        head = line[:20].split()
        numbers = line[44:].split()
        if len(head) != 3 or not INT.match(head[1]):
            return "type and symbol expected in columns 1-20"
        if line[20] != " ":
            return "column 21 is not blank"
        if len(numbers) not in (5, 6):
            return "five or six numbers expected from column 45"
        kinds = "iriiii"[:len(numbers)]
        if not all(kind_matches(k, t) for k, t in zip(kinds, numbers)):
            return "malformed number from column 45"
        return None
    if keyword not in RECORDS:
        return None if len(fields) == 1 and REAL.match(fields[0]) else "unknown keyword"
    required, optional = RECORDS[keyword]
    if len(fields) < len(required) or len(fields) > len(required) + len(optional):
        return "%d fields, expected %d to %d" % (len(fields), len(required),
                                                 len(required) + len(optional))
    kinds = required + optional
    for k, token in zip(kinds, fields):
        if not kind_matches(k, token):
            return "field %r is not of kind %s" % (token, k)
    return None


def count_rows(path):
    counts = {}
    settings = {key for key, _ in SETTINGS}
    bad = 0
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            keyword = fields[0]
            if keyword not in settings and keyword not in RECORDS and \
                    keyword not in ("forcefield", "atom"):
                print("%s:%d: unknown keyword %s" % (path, number, keyword))
                bad += 1
                continue
            reason = check_record(keyword, line)
            if reason:
                print("%s:%d: %s: %s" % (path, number, reason, line))
                bad += 1
            counts[keyword] = counts.get(keyword, 0) + 1
    return counts, bad


def published_counts(tables):
    def of_type(rows, *types):
        return sum(1 for f in rows if int(f[0]) in types)
    counts = {"mmffang.par type %d" % at: of_type(tables.angles, at) for at in range(9)}
    counts.update({
        "mmffbond.par type 0": of_type(tables.bonds, 0),
        "mmffbond.par type 1": of_type(tables.bonds, 1),
        "mmffstbn.par": len(tables.strbnds),
        "mmffoop.par": len(tables.oops),
        "mmfftor.par type 0": of_type(tables.torsions, 0),
        "mmfftor.par types 1 and 2": of_type(tables.torsions, 1, 2),
        "mmfftor.par type 4": of_type(tables.torsions, 4),
        "mmfftor.par type 5": of_type(tables.torsions, 5),
        "mmffvdw.par": len(tables.vdw),
        "mmffpbci.par": len(tables.pbci),
        "mmffchg.par type 0": of_type(tables.charges, 0),
        "mmffchg.par type 1": of_type(tables.charges, 1),
        "mmffprop.par": len(tables.props),
        "mmffprop.par properties": len(tables.props),
        "mmffbndk.par": len(tables.bndk),
    })
    return counts


def report_counts(path, source):
    counts, bad = count_rows(path)
    published = published_counts(Tables(source)) if source else {}
    print("%-28s %-11s %9s %9s" % ("published table", "keyword", "published", "in file"))
    for table, keyword in PUBLISHED_KINDS:
        print("%-28s %-11s %9s %9d" % (table, keyword, published.get(table, "-"),
                                       counts.get(keyword, 0)))
    others = sorted(k for k in counts if k not in dict(PUBLISHED_KINDS).values())
    print("settings and header lines: %d (%s)" % (sum(counts[k] for k in others),
                                                  " ".join(others)))
    print("%d malformed records" % bad)
    return 1 if bad else 0


def write_or_check(tool, path, text, check):
    """Writes text to path, or with check compares it with the committed file and names the first
    line that differs. Returns 0 when written or reproduced, 1 when the file differs."""
    name = os.path.relpath(path, ROOT) if os.path.isabs(path) else path
    if not check:
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(text)
        return 0
    with open(path, encoding="ascii") as f:
        committed = f.read()
    if committed == text:
        print("%s: %s is reproduced exactly" % (tool, name))
        return 0
    for n, (a, b) in enumerate(zip(committed.splitlines(), text.splitlines()), 1):
        if a != b:
            print("%s: %s line %d differs:\n  committed: %s\n  written:   %s"
                  % (tool, name, n, a, b))
            break
    else:
        print("%s: %s differs in length" % (tool, name))
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", help="folder of the mmff*.par tables")
    parser.add_argument("--output", default=DATA_FILE, help="file to write")
    parser.add_argument("--check", action="store_true",
                        help="compare with data/mmff94.prm instead of writing")
    parser.add_argument("--count", action="store_true",
                        help="check the records of data/mmff94.prm and count them")
    args = parser.parse_args()
    source = args.source or find_source()
    if args.count:
        return report_counts(DATA_FILE, source)
    if not source or not os.path.isfile(os.path.join(source, "mmffdef.par")):
        print("mmff94_prm: the MMFF94 tables are not installed "
              "(apt-get install libopenbabel7); nothing to do")
        return SKIP
    text = Writer(Tables(source), read_elements()).write()
    return write_or_check("mmff94_prm", DATA_FILE if args.check else args.output, text, args.check)

if __name__ == "__main__":
    sys.exit(main())
