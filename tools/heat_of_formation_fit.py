#!/usr/bin/env python3
"""Fits the MMX and MM3 heat-of-formation increments to experimental heats of formation.

The heat of formation of a structure is its steric energy (SE) plus the pi electronic energy
(EE), a constant 2.4 (PFC) and the increments of its bond types and structural features.
For each of MMX and MM3 this script fits the increments by weighted least squares to
experiment - SE - EE - PFC of the reference molecules at their lowest minimum, and writes
the BDHF, BDPI, EVHF and EVPI rows at the end of data/mmxconst.prm and data/mm3.prm.

    tools/heat_of_formation_fit.py --run     make the molecules, minimise them with
                                             quarvex_job, write the table of their terms,
                                             fit, write the rows and check them through the
                                             program (needs RDKit and a built quarvex_job)
    tools/heat_of_formation_fit.py           fit from the committed table and write the rows
    tools/heat_of_formation_fit.py --check   exit 0 when the committed rows are what the fit
                                             of the committed table writes, 1 when not,
                                             77 when numpy or the reference table is absent
    --report                                 print the error tables of data/README.md
    --field MMX                              with --run or --verify: that field only; the
                                             other keeps its lines of the table of terms
    --verify --keep DIR                      run the minima of an earlier --run --keep DIR
                                             through the program with the rows written and
                                             compare its increments and its word on
                                             completeness with the fit

    --fixtures --keep DIR                    write the table test's start conformers from
                                             the folder of an earlier --run --keep DIR (of
                                             TABLE_TEST and MARKED_TEST)
    --extra-fixtures                         write the table test's start conformers of the
                                             molecules of the extra table
                                             (tests/data/tools/heat_of_formation_extra.tsv)
                                             and of MARKS_TEST
    --check-extra                            compare the extra table's checked values with
                                             the G2/97 values of Debian's python3-ase

Molecules: ../shared/ref/heats-of-formation/heats_of_formation.tsv (experimental gas-phase
heats of formation at 298 K). Conformers: RDKit ETKDG embeddings (fixed seed; more for
molecules with rotatable bonds or flexible rings) pre-optimised with RDKit's MMFF94; the
five lowest distinct ones are minimised by quarvex_job under the field, and the minimum of
lowest SE + EE is kept. The table of terms (tests/data/tools/heat_of_formation_terms.tsv)
holds per molecule and field SE, EE and the minimum's atom types, pi atoms and bonds; the
fit counts the bond types and features from them as the program counts them.

The fit is judged by ten-fold cross-validation, each molecule predicted by the fit of the
other folds, over the values the program shows unmarked and over those it marks
"(uncertain)" for a feature the fit saw rarely or never (uncertain_features, the rules of
compute/heat_uncertainty.h).
"""

import argparse
import concurrent.futures
import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The fit's small solves run fastest on one thread; on a busy machine the library's own
# threads wait on each other far longer than they work.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REFERENCE_DIR = os.environ.get("QUARVEX_REF_DIR",
                               os.path.join(os.path.dirname(ROOT), "shared", "ref"))
REFERENCE_FILE = os.path.join("heats-of-formation", "heats_of_formation.tsv")
REFERENCE = os.path.join(REFERENCE_DIR, REFERENCE_FILE)
TERMS = os.path.join(ROOT, "tests", "data", "tools", "heat_of_formation_terms.tsv")
FIELDS = {"MMX": "mmxconst.prm", "MM3": "mm3.prm"}
MARK = "# Heat-of-formation increments, written by tools/heat_of_formation_fit.py"
SKIP = 77
PFC = 2.4
SEED = 20261213
# Conformers minimised per molecule and field.
STARTS = 5
LONE_PAIR = 20
COORDINATION = 9
# A row whose sources disagree by more than 0.5 kcal/mol counts a quarter.
DOUBTFUL_WEIGHT = 0.25
# What a value the program marks uncertain counts in the fit, per field: the peculiar
# energies of the marked classes (conjugated triple bonds beside a conjugated =CH2, say)
# otherwise leak into the corrections the unmarked values share (MM3 counting them whole
# missed alpha-terpinene by 10.0 kcal/mol held out and tetrafluoromethane by 9.4, at a
# quarter by 6.1 and 5.7); a tenth holds the unmarked values closer still, in both fields.
MARKED_WEIGHT = {"MMX": 0.1, "MM3": 0.1}
# Every increment is fitted to at least this many molecules.
MIN_USES = 3
# The internal-rotor increment: a structural row of centre -1 whose key the program does
# not compare.
ROTOR = "EVHF -1 000000000000"
RIDGE = 1e-3
# The pull of the corrections towards 0, per field: chosen by the cross-validated errors of
# the unmarked values (MMX at 0.3 missed 1,3-butadiene by 12 kcal/mol held out, at 1.5 by
# 8.2, at 1.75 by 7.8, and N,N-dimethylacetamide by 8.2 and 7.8; at 2.0 difluoromethane,
# which it fits, goes 4 off; MM3 gains little beyond 0.4 and fits its own molecules worse).
CORRECTION_PULL = {"MMX": 1.75, "MM3": 0.4}
# A fifth of the covered molecules is kept out of the fit, as a test of transfer.
KEEP_OUT_EVERY = 5
KEEP_OUT_SHARE = 0.2
# Folds of the cross-validation.
FOLDS = 10
# Structural features fitted: branched sp3 carbons (three or four heavy neighbours), and
# three-, four- and five-membered rings. Bond increments take the rest.
# The molecules of the table test (tests/compute/eheat_table_test.cpp): their start
# conformers are written to tests/data/compute/heat/.
TABLE_TEST = ["3,4-Dimethylhexane", "methylcyclohexane", "trans-2-butene", "toluene", "ethanol",
              "acetonitrile", "3-Methyl-2-butanone", "acetic acid", "trimethylamine",
              "chloroethane", "phenol", "propanamide", "ethyl acetate", "2-nitropropane",
              "1-propanethiol", "pyridine", "3-Methylthiophene", "propylene oxide",
              "n-butylamine", "Tetrahydrofurfuryl alcohol", "Acetic anhydride",
              "Succinic anhydride", "norbornane", "bromobenzene", "n-methylaniline",
              "1,1-Dichloroethene", "Hexanedinitrile", "anisole", "N-methylacetamide",
              "o-Dichlorobenzene", "2-vinylfuran", "isobutene", "2,3-Dimethyl-2-butene",
              "Quinoline", "p-Benzoquinone", "Succinonitrile", "α-Pinene", "chloroacetylene",
              "2,3-dihydrothiophene", "1,3-Dioxane", "phenylacetylene"]
# Molecules of the table whose values the program marks, one or two for each rule: the
# table test checks the features it names.
MARKED_TEST = ["diphenylacetylene", "3-cyanopyridine", "2-Oxetanone", "acetoacetaldehyde",
               "cyclooctatetraene", "ammonia", "pyrrole", "Cyanogen", "thiirane",
               "cyclopropene", "triethylenediamine", "1-Methylpyrrole", "1,3,5-Trioxane",
               "2-aminobiphenyl", "trans-2-Butenedinitrile"]
FIXTURES = os.path.join(ROOT, "tests", "data", "compute", "heat")
# Molecules outside the table, of classes the fit saw rarely or never, with experimental
# values: the table test checks them, the fit does not see them.
EXTRA = os.path.join(ROOT, "tests", "data", "tools", "heat_of_formation_extra.tsv")
KJ_PER_KCAL = 4.184


# ---------------------------------------------------------------- reference molecules

def read_reference():
    rows = []
    with open(REFERENCE, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            cells = dict(zip(header, line.rstrip("\n").split("\t")))
            rows.append({"name": cells["name"], "smiles": cells["smiles"],
                         "dhf": float(cells["dhf_gas_kcal"]),
                         "weight": DOUBTFUL_WEIGHT if "DISAGREES" in cells["source"] else 1.0})
    return rows


# ---------------------------------------------------------------- features of a structure

def heat_class(t):
    return {22: 1, 56: 1, 38: 2, 50: 2, 57: 2, 58: 3, 67: 3}.get(t, t)


def tie_ring_bonds(field, mols):
    """Bond types of small-ring carbons take the increment of the bond type of their classes
    (bond_class), and the ring rows carry what a ring adds. Each such bond type has few
    molecules, and fitted apart they shared three collinear rows (C(22)-C(22), H(5)-C(22) and
    3-RING, say) over the same few molecules, which a held-out molecule's value followed
    badly; many of them, on a rarer partner (cyclobutanone, cyclopropylamine), had no three
    molecules at all. Rewrites the molecules' features and returns the tied names, each
    with the name whose row it takes."""
    symbols = atom_names(os.path.join(ROOT, "data", FIELDS[field]))

    def tie(k):
        kind, rest = k.split(" ", 1)
        if kind not in ("BDHF", "BDPI"):
            return k
        a, b = (bond_class(t, symbols) for t in divmod(int(rest), 1000))
        return "%s %d" % (kind, min(a, b) * 1000 + max(a, b))

    tied = {k: tie(k) for m in mols for k in m["feats"] if tie(k) != k}
    for m in mols:
        feats = {}
        for k, n in m["feats"].items():
            feats[tied.get(k, k)] = feats.get(tied.get(k, k), 0) + n
        m["feats"] = feats
        m["required"] = {tied.get(k, k) for k in m["required"]}
    return tied


# The carbons of small rings and their classes in the type-class table of four-coordinate
# centres: cyclopropane and cyclobutane 1, cyclobutene 2, cyclobutanone and cyclopropanone 3.
# A cyclopropene carbon (MM3 38) keeps its own type: the strain of its ring is not that of
# the cyclopropanes, which the 3-RING row holds.
RING_CARBONS = {22: 1, 56: 1, 57: 2, 58: 3, 67: 3}


def bond_class(t, symbols):
    """The type whose bond increments the bond types of atom type t take."""
    return RING_CARBONS.get(t, t) if symbols.get(t) == "C" else t


def bond_aliases(column, symbols):
    """The bond-type keys of ring carbons whose bonds take the row of a bond column."""
    a, b = divmod(column, 1000)
    members = {c: [c] + [t for t in sorted(RING_CARBONS) if bond_class(t, symbols) == c != t]
               for c in (a, b)}
    return sorted({min(x, y) * 1000 + max(x, y) for x in members[a] for y in members[b]} - {column})


# Keys the table holds too few molecules of take the row of an analogue that it holds many of.
# A pi heteroatom's own row corrects the pi energy its pi partners give it; a hydrogen or an
# sp3 carbon on it is a sigma bond, which its bond row counts. Its key therefore counts every
# such partner as an sp3 carbon (1): anisole's oxygen takes the phenols' row, N-methylaniline's
# nitrogen aniline's, methyl acrylate's ester oxygen an aryl acid's.
SIGMA_CLASS = 1


def sigma_partner(t, symbols):
    return symbols.get(t) == "H" or (symbols.get(t) == "C" and bond_class(t, symbols) == SIGMA_CLASS)


def pooled_pi_atom(key, symbols):
    """The key of a pi heteroatom's row with its sigma partners counted as sp3 carbons, or the
    key itself."""
    kind, rest = key.split(" ", 1)
    if kind != "EVPI":
        return key
    center, k = rest.split()
    if symbols.get(int(center)) in ("C", None):
        return key
    around = [int(k[i:i + 3]) for i in range(0, 12, 3)]
    around = sorted(SIGMA_CLASS if t and sigma_partner(t, symbols) else t for t in around)
    return "EVPI %s %s" % (center, type_key(around))


# Sibling types whose bonds shift alike: a bromine's or iodine's bond to an sp2 or sp carbon
# differs from its bond to an sp3 carbon as chlorine's does (chloro- and bromoethane differ by
# 12.0 kcal/mol, chloro- and bromobenzene by 12.7), a halogen's bond to an sp carbon differs
# from its bond to an alkene carbon as a hydrogen's does (the haloacetylenes), so does a
# sulfide's bond to an alkene carbon left out of the pi system from its bond to an sp3 carbon
# (2,3-dihydrothiophene; a vinyl ether's oxygen, whose lone pair conjugates, does not), and a carbonyl oxygen's bond gains in a pi
# system what a ketone's gains (the acids' and esters' own pi rows rest on two molecules).
REFERENCE_HALOGEN = "Cl"
SHIFTED_HALOGENS = ("Br", "I")
# An sp3 carbon on a heteroatom of a pi system (its type, its hydrogen's) shifts its value
# from a hydrogen on it as on the heteroatom's saturated analogue (its type, its hydrogen's):
# a methyl on an aryl ether's oxygen, an amide's or a pyrrole's nitrogen as on an alcohol's or
# an amine's.
METHYLATED = {"MMX": {}, "MM3": {41: (73, 6, 21), 9: (28, 8, 23), 40: (23, 8, 23)}}
ALKENE_CARBON = 2
ALKYNE_CARBON = 4
SULFIDE_SULFUR = 15
CARBONYL_CARBON = 3
# A ketone's carbonyl oxygen out of and in a pi system.
KETONE_OXYGEN = {"MMX": (7, 7), "MM3": (7, 81)}
CARBONYL_OXYGENS = {"MMX": (), "MM3": (76, 77, 78, 79, 80)}


def bond_key(kind, a, b):
    return "%s %d" % (kind, min(a, b) * 1000 + max(a, b))


def analogue(key, field, symbols, fitted=()):
    """The rows (with their factors) whose sum a rarely held key takes, or None."""
    kind, rest = key.split(" ", 1)
    if kind not in ("BDHF", "BDPI"):
        return None
    a, b = divmod(int(rest), 1000)
    by_symbol = {s: t for t, s in sorted(symbols.items(), reverse=True)}
    for c, x in ((a, b), (b, a)):
        if symbols.get(c) != "C":
            continue
        if kind == "BDHF" and symbols.get(x) in SHIFTED_HALOGENS and bond_class(c, symbols) != SIGMA_CLASS:
            cl, sp3 = by_symbol[REFERENCE_HALOGEN], SIGMA_CLASS
            return {bond_key(kind, c, cl): 1, bond_key(kind, sp3, x): 1, bond_key(kind, sp3, cl): -1}
        if kind == "BDHF" and c == ALKENE_CARBON and x == SULFIDE_SULFUR:
            h = by_symbol["H"]
            return {bond_key(kind, SIGMA_CLASS, x): 1, bond_key(kind, c, h): 1,
                    bond_key(kind, SIGMA_CLASS, h): -1}
        if kind == "BDHF" and symbols.get(x) in HALOGENS and c == ALKYNE_CARBON:
            # The hydrogen type the fit holds on an sp carbon (MM3 gives it a type of its own).
            h = min((t for t in symbols if symbols[t] == "H" and bond_key(kind, c, t) in fitted),
                    default=by_symbol["H"])
            return {bond_key(kind, ALKENE_CARBON, x): 1, bond_key(kind, c, h): 1,
                    bond_key(kind, ALKENE_CARBON, by_symbol["H"]): -1}
        if kind == "BDPI" and c == 3 and x in CARBONYL_OXYGENS[field]:
            plain, conjugated = KETONE_OXYGEN[field]
            return {bond_key("BDPI", c, conjugated): 1, bond_key("BDHF", c, x): 1,
                    bond_key("BDHF", c, plain): -1}
        if kind == "BDPI" and c == x == CARBONYL_CARBON:
            # Two carbonyl carbons: the shift from an alkene carbon counted on either end.
            alkene, shifted = bond_key(kind, ALKENE_CARBON, ALKENE_CARBON), bond_key(kind, ALKENE_CARBON, c)
            return {shifted: 2, alkene: -1}
        if kind == "BDHF" and bond_class(c, symbols) == SIGMA_CLASS and x in METHYLATED[field]:
            h, y, hy = METHYLATED[field][x]
            return {bond_key(kind, h, x): 1, bond_key(kind, c, y): 1, bond_key(kind, hy, y): -1}
    return None


def expand(rows, fitted, field, symbols):
    """The rows of an analogue with each row the fit lacks replaced by its own analogue's."""
    out = {}
    for k, f in rows.items():
        parts = None if k in fitted else analogue(k, field, symbols, fitted)
        for col, g in (expand(parts, fitted, field, symbols) if parts else {k: 1}).items():
            out[col] = out.get(col, 0) + f * g
    return {k: f for k, f in out.items() if f}


def tie_analogues(field, mols):
    """Rewrites the molecules' features so that each pi heteroatom's row is its pooled key's,
    and each bond type the fit cannot fit (fewer than MIN_USES fittable molecules carry it)
    takes its analogue's rows; returns the keys so taken with the rows each takes, and the
    sigma partner types of the table's pi heteroatoms."""
    symbols = atom_names(os.path.join(ROOT, "data", FIELDS[field]))
    sigma = {t for m in mols for k in m["feats"] if pooled_pi_atom(k, symbols) != k
             for t in (int(k.split()[2][i:i + 3]) for i in range(0, 12, 3))
             if t and sigma_partner(t, symbols)} | {SIGMA_CLASS}
    for m in mols:
        feats = {}
        for k, n in m["feats"].items():
            feats[pooled_pi_atom(k, symbols)] = feats.get(pooled_pi_atom(k, symbols), 0) + n
        m["feats"] = feats
        m["required"] = {pooled_pi_atom(k, symbols) for k in m["required"]}
    fitted = usable(mols, fittable(mols, {m["name"] for m in mols} - set(excluded(field))))
    derived = {k: analogue(k, field, symbols, fitted) for m in mols for k in m["required"] - fitted}
    derived = {k: expand(v, fitted, field, symbols) for k, v in derived.items() if v}
    for m in mols:
        feats = {}
        for k, n in m["feats"].items():
            for col, f in derived.get(k, {k: 1}).items():
                feats[col] = feats.get(col, 0) + f * n
        m["feats"] = {k: n for k, n in feats.items() if n}
        m["required"] = {col for k in m["required"] for col in derived.get(k, {k: 1})}
    return derived, sigma


def type_key(types):
    return "".join("%03d" % t for t in types)


def read_qvx(path):
    """Types, pi flags, bonded partners and bond orders (coordination bonds left out) of a
    .qvx file; the orders keyed by the pair of atoms, lower first."""
    types, pi, partners, orders = [], [], [], {}
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w or w[0] != "AT":
                continue
            a = len(types)
            types.append(int(w[2]))
            pi.append("P" in w[6:])
            p = []
            if len(w) > 6 and w[6] == "B":
                k = 7
                while k + 1 < len(w) and re.fullmatch(r"\d+", w[k]) and re.fullmatch(r"\d+", w[k + 1]):
                    b, order = int(w[k]) - 1, int(w[k + 1])
                    if order != COORDINATION:
                        p.append(b)
                        orders[(min(a, b), max(a, b))] = order
                    k += 2
            partners.append(p)
    return types, pi, partners, orders


def small_rings(partners):
    """Numbers of three-, four- and five-membered rings: simple cycles of that size."""
    counts = {3: 0, 4: 0, 5: 0}
    seen = set()

    def walk(path):
        last = path[-1]
        for n in partners[last]:
            if n == path[0] and len(path) >= 3:
                cycle = frozenset(path)
                if len(path) in counts and cycle not in seen:
                    seen.add(cycle)
                    counts[len(path)] += 1
            elif n not in path and n > path[0] and len(path) < 5:
                walk(path + [n])

    for a in range(len(partners)):
        walk([a])
    return counts


def in_ring(partners, a, b):
    """Whether the bond a-b closes a ring: b is reached from a without it."""
    seen, todo = {a}, [a]
    while todo:
        x = todo.pop()
        for y in partners[x]:
            if (x, y) in ((a, b), (b, a)) or y in seen:
                continue
            if y == b:
                return True
            seen.add(y)
            todo.append(y)
    return False


def internal_rotors(symbols, types, partners, orders):
    """The bonds the program counts as internal rotors (compute/internal_rotors.h): single
    bonds in no ring between two atoms that each have another heavy neighbour, neither
    of them linear (a triple bond or two double bonds)."""
    def heavy(i):
        return symbols.get(types[i]) not in ("H", "LP")

    def linear(i):
        mine = [orders[(min(i, j), max(i, j))] for j in partners[i]]
        return 3 in mine or mine.count(2) >= 2

    out = []
    for (a, b), order in sorted(orders.items()):
        if order != 1 or linear(a) or linear(b):
            continue
        if not any(heavy(n) for n in partners[a] if n != b):
            continue
        if not any(heavy(n) for n in partners[b] if n != a):
            continue
        if not in_ring(partners, a, b):
            out.append((a, b))
    return out


def features(field, symbols, types, pi, partners, orders):
    """The bond types and structural features that the heat-of-formation calculation
    counts, as a dict from feature name to count (only the features this fit may use), and
    the set of those without which the program calls a value incomplete
    (compute/compute_eheat.cpp): bond types, small rings, internal rotors, sp3 carbons
    branched on three or four sp3 carbons with hydrogens for the rest, and pi heteroatoms
    with three neighbours. The others are corrections that add nothing where a row is
    missing. symbols: the element symbol of each atom type of the field."""
    out = {}
    needed = set()

    def hetero(t):
        return symbols.get(t) not in ("C", "H", "LP")

    def heavy(t):
        return symbols.get(t) not in ("H", "LP")

    def add(name, must=False):
        out[name] = out.get(name, 0) + 1
        if must:
            needed.add(name)

    for a, ps in enumerate(partners):
        for b in ps:
            if b < a:
                continue
            ta, tb = types[a], types[b]
            key = min(ta, tb) * 1000 + max(ta, tb)
            if pi[a] and pi[b]:
                add("BDPI %d" % key, True)
            elif field == "MM3" or LONE_PAIR not in (ta, tb):
                add("BDHF %d" % key, True)
    for a, ps in enumerate(partners):
        if len(ps) == 4 and heat_class(types[a]) == 1:
            # sp3 carbons by the classes of their neighbours: those on carbons and
            # hydrogens only (methyl, methylene, iso and neo carbons), and those with three
            # or four heavy neighbours. A key holds the classes, so what decides may look
            # at the key only.
            around = sorted(heat_class(types[n]) for n in ps)
            saturated = around.count(1)
            hydrocarbon = all(symbols.get(t) in ("C", "H") for t in around)
            branched = saturated >= 3 and all(t == 1 or symbols.get(t) == "H" for t in around)
            if hydrocarbon or sum(heavy(t) for t in around) >= 3:
                add("EVHF 1 %s" % type_key(around), branched)
        elif len(ps) == 3 and pi[a]:
            # Pi atoms with three neighbours: branch points of pi systems, and pi
            # heteroatoms, whose share of the electronic energy is an atom's, not a bond's.
            key = type_key(sorted([0] + [types[n] for n in ps]))
            add("EVPI %d %s" % (types[a], key), symbols.get(types[a]) != "C")
        elif len(ps) == 3 and types[a] == 2 and sorted(types[n] for n in ps) == [1, 1, 2]:
            # An alkene carbon with two alkyl groups: such alkenes are more stable than the
            # bonds and the steric energy say (isobutene 2.0 and 2,3-dimethyl-2-butene 9.5
            # kcal/mol too high under MMX without it), and no other row follows the
            # branching of a double bond.
            add("EVHF 2 %s" % type_key([0, 1, 1, 2]))
    # Angles of three heavy atoms with a heteroatom among them: branching next to
    # heteroatoms and geminal heteroatoms. The key is the sorted types, so the condition
    # may look at the types only.
    for b, ps in enumerate(partners):
        for i, a in enumerate(ps):
            for c in ps[i + 1:]:
                t = (types[a], types[b], types[c])
                if all(heavy(x) for x in t) and any(hetero(x) for x in t):
                    add("EVHF 0 %s" % type_key(sorted((0,) + t)))
    # Torsions of four sp3 alkane carbons: what the rotor row leaves of the chains'
    # conformational mixture. Torsions of two heavy substituents on the two ends of a bond
    # between sp2 carbons (2), neither of them such a carbon: ortho substituents on a benzene
    # ring and cis and trans substituents on a double bond, whose interaction the steric
    # energy of a field may see otherwise than experiment (MMX puts an OH beside a methyl
    # on a ring 1.7 kcal/mol lower, where experiment finds what a methyl on benzene gives).
    for b, ps in enumerate(partners):
        for c in ps:
            if c <= b:
                continue
            for a in ps:
                for d in partners[c]:
                    if a == c or d == b or a == d:
                        continue
                    t = [types[a], types[b], types[c], types[d]]
                    if t[1] > t[2] or (t[1] == t[2] and t[0] > t[3]):
                        t.reverse()
                    if t == [1, 1, 1, 1] or (t[1] == t[2] == 2 and 2 not in (t[0], t[3])
                                             and heavy(t[0]) and heavy(t[3])):
                        add("EVHF 0 %s" % type_key(t))
    for _ in internal_rotors(symbols, types, partners, orders):
        add(ROTOR, True)
    for size, n in small_rings(partners).items():
        for _ in range(n):
            add("EVHF %d %s" % (-size, type_key([0, 0, 0, 0])), True)
    return out, needed


# Features that the fit saw too rarely to vouch for a value that has them: the program marks
# such a value "(uncertain)" and names them (compute/heat_uncertainty.h holds the same rules).
HALOGENS = ("F", "Cl", "Br", "I")


def ring_bonds(partners, orders):
    return {(a, b) for (a, b) in orders if in_ring(partners, a, b)}


def small_ring_atoms(partners, most):
    """The atoms in a cycle of three to most atoms."""
    out = set()

    def walk(path):
        for n in partners[path[-1]]:
            if n == path[0] and len(path) >= 3:
                out.update(path)
            elif n not in path and len(path) < most:
                walk(path + [n])

    for a in range(len(partners)):
        if a not in out:
            walk([a])
    return out


def four_rings(partners):
    """The cycles of four atoms, each as a set of atoms."""
    out = []
    for a in range(len(partners)):
        for b in partners[a]:
            for c in partners[b]:
                for d in partners[c]:
                    if len({a, b, c, d}) == 4 and a in partners[d] and {a, b, c, d} not in out:
                        out.append({a, b, c, d})
    return out


def pi_rings(partners, pi, least=5, most=6):
    """The cycles of least to most atoms (five or six), all of them pi atoms, each as a set
    of atoms."""
    out = []

    def walk(path):
        for n in partners[path[-1]]:
            if n == path[0] and len(path) >= least:
                if set(path) not in out:
                    out.append(set(path))
            elif pi[n] and n not in path and n > path[0] and len(path) < most:
                walk(path + [n])

    for a in range(len(partners)):
        if pi[a]:
            walk([a])
    return out


def uncertain_features(symbols, types, pi, partners, orders):
    """The names of the rarely fitted features of a structure, in a fixed order."""
    element = [symbols.get(t, "?") for t in types]
    rings = ring_bonds(partners, orders)
    ring_partners = [[b for b in partners[a] if (min(a, b), max(a, b)) in rings]
                     for a in range(len(types))]
    out = []

    def two_bonded_nitrogen(a):
        return element[a] == "N" and sum(element[b] not in ("H", "LP") for b in partners[a]) == 2

    # A heteroaromatic ring fused to another pi ring: a system of pi ring bonds with two or
    # more rings that holds a heteroatom giving the pi system a lone pair (indole, carbazole,
    # benzofurans, benzothiophenes); quinoline's ring nitrogen, two-bonded, is fitted.
    def pi_group(start, links):
        """The pi atoms reached from start over links through pi atoms."""
        group, todo = {start}, [start]
        while todo:
            for y in links[todo.pop()]:
                if pi[y] and y not in group:
                    group.add(y)
                    todo.append(y)
        return group

    seen = set()
    for start in range(len(types)):
        if start in seen or not pi[start]:
            continue
        group = pi_group(start, ring_partners)
        seen |= group
        edges = sum(1 for a in group for b in ring_partners[a] if b in group and a < b)
        if edges - len(group) + 1 >= 2 and any(element[a] != "C" and not two_bonded_nitrogen(a)
                                               for a in group):
            out.append("fused heteroaromatic rings")
            break

    def count_on(a, test):
        return sum(1 for b in partners[a] if test(b))

    def nitro(b):
        return element[b] == "N" and count_on(b, lambda o: element[o] == "O") == 2

    def cyano(b):
        return element[b] == "C" and any(element[n] == "N" and orders[(min(b, n), max(b, n))] == 3
                                         for n in partners[b])

    def heavy(b):
        return element[b] not in ("H", "LP")

    def hetero_atom(b):
        return element[b] not in ("C", "H", "LP")

    def halogenated(a):
        return any(element[b] in HALOGENS for b in partners[a])

    def plain_sp3_carbon(b):
        return element[b] == "C" and len(partners[b]) == 4 and not halogenated(b)

    # Two or more halogens on a carbon beside a pi system, a heteroatom or another
    # halogenated carbon (the halomethanes and their alkyl homologues are well fitted, and so
    # are the =CX2 groups of the 1,1-dihaloethenes, whose other carbon holds no halogen; a
    # COX2 is not).
    if any(element[a] == "C" and count_on(a, lambda b: element[b] in HALOGENS) >= 2 and
           any(heavy(b) and element[b] not in HALOGENS and
               (not plain_sp3_carbon(b) if len(partners[a]) == 4
                else element[b] != "C" or halogenated(b))
               for b in partners[a])
           for a in range(len(types))):
        out.append("geminal halogens beside a polar or pi group")
    # Two or more fluorines on a carbon beside an sp3 carbon without halogens: the table's
    # CF2 and CF3 groups all stand beside a pi system, a heteroatom or another CF3.
    if any(element[a] == "C" and count_on(a, lambda b: element[b] == "F") >= 2 and
           any(plain_sp3_carbon(b) for b in partners[a])
           for a in range(len(types))):
        out.append("geminal fluorines on an alkyl carbon")
    # Fluorines on two neighbouring pi carbons (MMX puts o-difluorobenzene 6.7 kcal/mol above
    # the meta isomer, pentafluorobenzene misses by 14 to 65), or halogens on three in a row;
    # o-dichlorobenzene alone is fitted.
    def pi_halogenated(a, symbols=HALOGENS):
        return pi[a] and element[a] == "C" and any(element[x] in symbols for x in partners[a])

    if any(pi_halogenated(a, ("F",)) and pi_halogenated(b, ("F",))
           for a in range(len(types)) for b in partners[a]) or \
       any(pi_halogenated(b) and sum(pi_halogenated(x) for x in partners[b]) >= 2
           for b in range(len(types))):
        out.append("fluorines or three halogens on neighbouring pi carbons")
    if any(count_on(a, nitro) >= 2 for a in range(len(types))):
        out.append("geminal nitro groups")
    # Cyano groups on one carbon or bonded to each other (malononitrile, cyanogen): MMX's
    # charge energy between them runs to -9 kcal/mol; succinonitrile's, on neighbouring
    # carbons, and hexanedinitrile's, four bonds apart, are fitted.
    cyanos = [a for a in range(len(types)) if cyano(a)]
    near = {a: {a} | set(partners[a]) for a in cyanos}
    if any(a < b and near[a] & near[b] for a in cyanos for b in cyanos):
        out.append("cyano groups on one carbon or on each other")
    # Strained polycycles: an atom outside pi systems where rings meet (three or more ring
    # bonds) that is spiro (four), part of a three-membered ring or of two four-membered
    # rings (bicyclobutanes, cubanes). Bridged rings of five and more atoms (norbornane,
    # bicyclo[2.2.2]octane, adamantane, camphor) and one four-membered ring on a larger one
    # (pinenes) are fitted.
    junction = [len(ring_partners[a]) >= 3 for a in range(len(types))]
    three = small_ring_atoms(partners, 3)
    fours = four_rings(partners)
    if any(junction[a] and not pi[a] and (len(ring_partners[a]) >= 4 or a in three or
                                          sum(a in r for r in fours) >= 2)
           for a in range(len(types))):
        out.append("strained polycycle")
    # A heteroatom at or on a bridgehead (a ring junction not bonded to exactly one other
    # junction, as ortho-fused rings have it): cage amines and acetals, of which the table
    # holds triethylenediamine alone.
    if any(junction[a] and not pi[a] and sum(junction[b] for b in ring_partners[a]) != 1 and
           (hetero_atom(a) or any(hetero_atom(b) for b in partners[a]))
           for a in range(len(types))):
        out.append("heteroatom at or on a bridgehead")

    def ether_oxygen(b):
        return element[b] == "O" and count_on(b, heavy) == 2 and not pi[b]

    # Orthoesters, and acetal carbons that share an oxygen (1,3,5-trioxane, 7 kcal/mol off
    # held out under MMX): the table holds one. A lone acetal carbon is fitted (1,3-dioxane;
    # dimethoxymethane and 1,3-dioxolane, outside the table, come within 3).
    def acetal_carbon(a):
        return element[a] == "C" and len(partners[a]) == 4 and count_on(a, ether_oxygen) >= 2

    if any(acetal_carbon(a) and (count_on(a, ether_oxygen) >= 3 or
                                 any(ether_oxygen(b) and any(acetal_carbon(c) for c in partners[b]
                                                             if c != a)
                                     for b in partners[a]))
           for a in range(len(types))):
        out.append("orthoester or acetal carbons sharing an oxygen")
    def carbonyl(b):
        return any(element[o] == "O" and orders[(min(b, o), max(b, o))] == 2 for o in partners[b])

    # Anhydrides, with two carbonyls about the oxygen, are well fitted.
    if any(element[a] == "O" and count_on(a, heavy) == 2
           and all(pi[b] for b in partners[a] if heavy(b))
           and not all(carbonyl(b) for b in partners[a] if heavy(b))
           and not any((min(a, b), max(a, b)) in rings for b in partners[a])
           for a in range(len(types))):
        out.append("open-chain oxygen between two pi systems")
    if any(o == 2 and (a in three or b in three) for (a, b), o in orders.items()):
        out.append("double bond on a three-membered ring")
    aromatic = pi_rings(partners, pi)
    if any(sum(element[a] != "C" for a in r) >= 2 for r in aromatic):
        out.append("two heteroatoms in one aromatic ring")
    # A heteroatom, a carbonyl or a cyano group on a carbon beside the ring's heteroatom
    # (2-nitrofuran, furfural); alkyl, vinyl and fused carbons are fitted (2-vinylfuran,
    # furfuryl alcohol).
    def polar(b):
        return element[b] != "C" or any(element[n] not in ("C", "H", "LP") and
                                         orders[(min(b, n), max(b, n))] >= 2 for n in partners[b])

    # A quinone's or a maleic anhydride's carbonyls are part of its ring, which is no
    # aromatic ring to these two rules: those are fitted with the enones and anhydrides.
    no_carbonyl = [r for r in aromatic if not any(carbonyl(x) for x in r)]
    if any(len(r) == 5 and element[x] != "C" and element[c] == "C" and
           any(heavy(b) and b not in r and polar(b) for b in partners[c])
           for r in no_carbonyl for x in r for c in partners[x] if c in r):
        out.append("polar substituent beside the heteroatom of a five-membered aromatic ring")
    ring_carbons = {a for r in no_carbonyl for a in r if element[a] == "C"}
    if any(element[a] == "C" and carbonyl(a) and any(b in ring_carbons for b in partners[a])
           for a in range(len(types))):
        out.append("carbonyl on an aromatic ring")
    # A triple bond conjugated at one end is fitted (phenylacetylene, 1-buten-3-yne,
    # acrylonitrile, benzonitrile); one with pi atoms beyond both ends or beside another
    # triple bond (diphenylacetylene, butadiyne) missed by 11 to 22 kcal/mol held out.
    def triple(x):
        return any(orders[(min(x, y), max(x, y))] == 3 for y in partners[x])

    def beyond(x, other):
        return [y for y in partners[x] if y != other and pi[y]]

    if any(o == 3 and pi[a] and pi[b] and
           ((beyond(a, b) and beyond(b, a)) or any(triple(y) for y in beyond(a, b) + beyond(b, a)))
           for (a, b), o in orders.items()):
        out.append("triple bond conjugated at both ends or with another triple bond")
    # A conjugated cyano group whose pi system holds another heteroatom (3-cyanopyridine,
    # fumaronitrile): MMX's charge energy between the two runs 7 kcal/mol beyond the sum of
    # its parts in 3-cyanopyridine.
    if any(element[n] == "N" and o == 3 and pi[n] and pi[c] and
           any(hetero_atom(x) and x != n for x in pi_group(n, partners))
           for (a, b), o in orders.items() for n, c in ((a, b), (b, a))):
        out.append("conjugated cyano group with another heteroatom in its pi system")
    small = small_ring_atoms(partners, 4)
    # The small heterorings of the table are oxiranes and oxetanes (thiirane is left out).
    if any(a in small and element[a] not in ("C", "O", "H", "LP") for a in range(len(types))):
        out.append("heteroatom other than oxygen in a three- or four-membered ring")
    # A carbonyl in a ring of four with a heteroatom or another sp2 atom (2-oxetanone,
    # diketene, cyclobutanediones) rests on rows no other ring shares; cyclobutanone's ring
    # is cyclobutane's. A carbonyl on a ring of three is a double bond on it (above).
    def sp3_carbon(x):
        return element[x] == "C" and len(partners[x]) == 4

    if any(element[a] == "C" and carbonyl(a) and
           any(a in r and any(x != a and not sp3_carbon(x) for x in r) for r in fours)
           for a in range(len(types))):
        out.append("carbonyl in a four-membered ring with a heteroatom or another sp2 atom")

    def carbonyl_carbon(b):
        return element[b] == "C" and carbonyl(b)

    if any(element[a] == "C" and len(partners[a]) == 4 and count_on(a, carbonyl_carbon) >= 2
           for a in range(len(types))):
        out.append("two carbonyl groups on one carbon")
    if any(len(r) in (4, 8) for r in pi_rings(partners, pi, 4, 8)):
        out.append("conjugated ring of four or eight atoms")
    # Methane, ammonia, water: no bond between heavy atoms, whose increments all the
    # others share.
    if sum(1 for a in range(len(types)) if heavy(a)) == 1:
        out.append("single heavy atom")
    # The rows of the pyrrole nitrogen rest on pyrrole, 2,5-dimethylpyrrole, indole and
    # carbazole, whose errors run from -8 to +6 kcal/mol; an N-methyl takes the same rows.
    if any(element[a] == "N" and pi[a] and sum(element[b] != "LP" for b in partners[a]) == 3
           and any(a in r for r in aromatic if len(r) == 5) for a in range(len(types))):
        out.append("three-bonded nitrogen in a five-membered aromatic ring")
    # A heavy substituent on a ring atom beside a bond between two aromatic rings (ortho
    # substituted biaryls, which it twists): the table holds one, 2-aminobiphenyl, 9 kcal/mol
    # off under MMX held out.
    ring_atoms = {a for r in aromatic for a in r}

    def ring_bond(a, b):
        return (min(a, b), max(a, b)) in rings

    if any(a in ring_atoms and b in ring_atoms and not ring_bond(a, b) and
           any(c in ring_atoms and ring_bond(a, c) and
               any(heavy(x) and not ring_bond(c, x) for x in partners[c])
               for c in partners[a])
           for a in range(len(types)) for b in partners[a]):
        out.append("substituent beside a bond between two aromatic rings")
    # A nitrogen or a hydroxyl on an sp3 carbon beside a carbonyl carbon (amino acids,
    # hydroxy ketones): the table holds none, and such groups bond to the carbonyl's oxygen.
    def donor(b):
        return (element[b] == "N" and not nitro(b)) or \
            (element[b] == "O" and any(element[h] == "H" for h in partners[b]))

    if any(element[a] == "C" and len(partners[a]) == 4 and any(carbonyl_carbon(c) for c in partners[a])
           and any(donor(b) for b in partners[a]) for a in range(len(types))):
        out.append("nitrogen or hydroxyl beside a carbonyl carbon")

    # Two or more oxygens or nitrogens, single-bonded only, on one six-membered pi ring
    # (dimethoxybenzenes, catechol, aminophenols): the table holds anisole alone.
    def ring_donor(b):
        return element[b] in ("O", "N") and not nitro(b) and \
            all(orders[(min(b, c), max(b, c))] == 1 for c in partners[b] if heavy(c))

    if any(sum(1 for a in r for b in partners[a] if b not in r and ring_donor(b)) >= 2
           for r in pi_rings(partners, pi, 6, 6)):
        out.append("two oxygen or nitrogen donors on one six-membered aromatic ring")
    return out


# ---------------------------------------------------------------- minimisation runs

def conformer_count(mol):
    from rdkit.Chem import rdMolDescriptors
    rot = rdMolDescriptors.CalcNumRotatableBonds(mol)
    flexible_ring = any(len(r) >= 6 and not all(mol.GetAtomWithIdx(i).GetIsAromatic() for i in r)
                        for r in mol.GetRingInfo().AtomRings())
    return min(30, 4 + 6 * rot + (20 if flexible_ring else 0))


def chain_bonds(mol):
    """Each single bond outside rings between two atoms with further heavy neighbours, as
    the four heavy atoms of one torsion about it."""
    out = []
    for bond in mol.GetBonds():
        if bond.IsInRing() or bond.GetBondTypeAsDouble() != 1.0:
            continue
        b, c = bond.GetBeginAtom(), bond.GetEndAtom()
        outer_b = [n.GetIdx() for n in b.GetNeighbors() if n.GetAtomicNum() > 1 and n.GetIdx() != c.GetIdx()]
        outer_c = [n.GetIdx() for n in c.GetNeighbors() if n.GetAtomicNum() > 1 and n.GetIdx() != b.GetIdx()]
        if outer_b and outer_c:
            out.append((min(outer_b), b.GetIdx(), c.GetIdx(), min(outer_c)))
    return out


def extended(mol, start):
    """A copy of conformer start with every chain torsion set to anti, pre-optimised with
    MMFF94; its id, or None for a molecule without chain torsions. Random embeddings of
    chains of seven and more carbons rarely come out all-anti (n-octane's thirty did not)."""
    from rdkit import Chem
    from rdkit.Chem import AllChem, rdMolTransforms
    torsions = chain_bonds(mol)
    if not torsions:
        return None
    new = mol.AddConformer(Chem.Conformer(mol.GetConformer(start)), assignId=True)
    conf = mol.GetConformer(new)
    for a, b, c, d in torsions:
        rdMolTransforms.SetDihedralDeg(conf, a, b, c, d, 180.0)
    return new


def embed(smiles, folder):
    """The distinct conformers (up to STARTS) of lowest RDKit MMFF94 energy among the ETKDG
    embeddings, and the all-anti conformer of a molecule with chain torsions: bare
    embeddings of fused rings are often boats that a local minimiser keeps."""
    from rdkit import Chem
    from rdkit.Chem import AllChem
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    params = AllChem.ETKDGv3()
    params.randomSeed = SEED
    ids = list(AllChem.EmbedMultipleConfs(mol, conformer_count(mol), params))
    energies = {i: 0.0 for i in ids}
    mmff = AllChem.MMFFHasAllMoleculeParams(mol)
    if mmff:
        for i, (_, e) in zip(ids, AllChem.MMFFOptimizeMoleculeConfs(mol, maxIters=2000)):
            energies[i] = e
    chosen, seen = [], set()
    for i in sorted(ids, key=lambda k: (energies[k], k)):
        level = round(energies[i], 2)
        if level not in seen or not mmff:
            seen.add(level)
            chosen.append(i)
    chosen = chosen[:STARTS]
    anti = extended(mol, chosen[0]) if chosen else None
    if anti is not None:
        if mmff:
            props = AllChem.MMFFGetMoleculeProperties(mol)
            field = AllChem.MMFFGetMoleculeForceField(mol, props, confId=anti)
            field.Minimize(maxIts=2000)
            level = round(field.CalcEnergy(), 2)
        if not mmff or level not in seen:
            chosen.append(anti)
    paths = []
    for i in chosen:
        path = os.path.join(folder, "conf%02d.sdf" % i)
        Chem.MolToMolFile(mol, path, confId=i)
        paths.append(path)
    return paths


def private_program(binary, folder):
    """A copy of quarvex_job beside a copy of the project's data directory, so that runs
    read the data files of this worktree as they are now."""
    os.makedirs(folder, exist_ok=True)
    job = os.path.join(folder, "quarvex_job")
    shutil.copy2(binary, job)
    doc = os.path.join(folder, "doc")
    shutil.rmtree(doc, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, "data"), doc)
    return job


def minimise(job, field, sdf, out):
    """SE, EE and heat of formation of the minimum reached from sdf, whether the minimiser
    met its criterion, whether the value is complete and the rarely fitted features it names;
    None when the job fails. A minimisation that stops short of
    its tight criterion (methyl rotors of aromatics stop near an RMS gradient of 0.01) is
    still at its minimum to a few thousandths of a kcal/mol."""
    run = subprocess.run([job, sdf, "--field", field, "--job", "minimize", "--write", out],
                         capture_output=True, text=True)
    if run.returncode not in (0, 2) or not os.path.exists(out):
        return None
    text = run.stdout
    se = re.findall(r"^Steric Energy (\S+)", text, re.M)
    ee = re.findall(r"^Electronic Energy = (\S+)", text, re.M)
    hf = re.findall(r"^Heat of Formation \(SE \+ BE \+ EE \+ PFC\) = +(\S+)( \((?:incomplete|uncertain)\))?$",
                    text, re.M)
    if not se or not ee or not hf:
        return None
    marks = re.findall(r"^Uncertain for: (.*)$", text, re.M)
    return (float(se[-1]), float(ee[-1]), float(hf[-1][0]), run.returncode == 0,
            hf[-1][1] != " (incomplete)", marks[-1].split(", ") if marks else [])


def lowest(job, field, confs, folder):
    best = None
    for i, sdf in enumerate(confs):
        out = os.path.join(folder, "%s_%02d.qvx" % (field, i))
        r = minimise(job, field, sdf, out)
        if r and (best is None or r[0] + r[1] < best[0] + best[1] - 1e-6):
            best = (r[0], r[1], out)
    return best


def run_all(binary, workers, keep, fields):
    from rdkit import Chem  # noqa: F401  (fails early without RDKit)
    refs = read_reference()
    top = tempfile.mkdtemp(prefix="hof_fit_") if not keep else keep
    job = private_program(binary, os.path.join(top, "program"))

    def one(index):
        r = refs[index]
        folder = os.path.join(top, "m%03d" % index)
        os.makedirs(folder, exist_ok=True)
        confs = embed(r["smiles"], folder)
        rows = []
        for field in fields:
            best = lowest(job, field, confs, folder)
            if best is None:
                print("  %s: no minimum under %s" % (r["name"], field), file=sys.stderr)
                continue
            rows.append((r["name"], field, best[0], best[1], read_qvx(best[2]), best[2]))
        return rows

    table = []
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for rows in pool.map(one, range(len(refs))):
            table.extend(rows)
    return table, top


# Bond orders in the table of terms: a-b single, a=b double, a#b triple.
BOND_SIGNS = {1: "-", 2: "=", 3: "#"}


def write_terms(table, fields):
    """One line per molecule and field: SE, EE and the minimum's atom types, pi atoms and
    bonds with their orders (atoms counted from 0), from which the fit counts the bond
    types and features. The lines of a field not in fields stay as committed."""
    lines = ["# Steric energy (SE) and pi electronic energy (EE) of each molecule at the lowest",
             "# minimum found under each field, with the minimum's atom types, pi atoms and",
             "# bonds (a-b single, a=b double, a#b triple); written by",
             "# tools/heat_of_formation_fit.py --run.",
             "name\tfield\tse\tee\ttypes\tpi\tbonds"]
    made = {}
    for name, field, se, ee, (types, pi, partners, orders), _ in table:
        bonds = ["%d%s%d" % (a, BOND_SIGNS.get(orders[(a, b)], "-"), b)
                 for a, ps in enumerate(partners) for b in ps if a < b]
        made[(name, field)] = "%s\t%s\t%.3f\t%.3f\t%s\t%s\t%s" % (
            name, field, se, ee, ",".join(map(str, types)),
            ",".join(str(a) for a, p in enumerate(pi) if p), ",".join(bonds))
    if set(fields) != set(FIELDS):
        with open(TERMS) as f:
            for line in f:
                cells = line.rstrip("\n").split("\t")
                if not line.startswith("#") and cells[0] != "name" and cells[1] not in fields:
                    made[(cells[0], cells[1])] = line.rstrip("\n")
    lines += [made[(r["name"], field)] for r in read_reference() for field in FIELDS
              if (r["name"], field) in made]
    os.makedirs(os.path.dirname(TERMS), exist_ok=True)
    with open(TERMS, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def read_terms():
    symbols = {field: atom_names(os.path.join(ROOT, "data", name)) for field, name in FIELDS.items()}
    table = {f: [] for f in FIELDS}
    with open(TERMS) as f:
        for line in f:
            if line.startswith("#") or line.startswith("name\t"):
                continue
            name, field, se, ee, types, pi, bonds = line.rstrip("\n").split("\t")
            types = [int(t) for t in types.split(",")]
            marked = {int(a) for a in pi.split(",") if a}
            partners = [[] for _ in types]
            orders = {}
            for bond in filter(None, bonds.split(",")):
                a, sign, b = re.fullmatch(r"(\d+)([-=#])(\d+)", bond).groups()
                a, b = int(a), int(b)
                partners[a].append(b)
                partners[b].append(a)
                orders[(min(a, b), max(a, b))] = {"-": 1, "=": 2, "#": 3}[sign]
            pi = [a in marked for a in range(len(types))]
            feats, needed = features(field, symbols[field], types, pi, partners, orders)
            table[field].append({"name": name, "se": float(se), "ee": float(ee), "feats": feats,
                                 "required": needed,
                                 "uncertain": uncertain_features(symbols[field], types, pi,
                                                                 partners, orders)})
    return table


# ---------------------------------------------------------------- the fit

ACRYLATES = ("one source each (CRC); methyl and butyl acrylate differ by -10.1 kcal/mol for three "
             "CH2, where ethyl acetate and butyl pentanoate differ by -27.9 for five (-5.6 each) "
             "and the n-alkanes by -4.95 each, and both fields miss the two by 6 to 8 with "
             "opposite signs")

# Molecules left out of the fit, with the reason; their errors are reported on their own.
# Keyed by field ("*" for both).
EXCLUDED = {
    "*": {
        "ethyl formate": "one source only; methyl, ethyl and propyl formate step by "
                         "-3.1 and -22.0 kcal/mol for one CH2 (-85.52, -88.62, -110.59)",
        "Propyl formate": "one source only; methyl, ethyl and propyl formate step by "
                          "-3.1 and -22.0 kcal/mol for one CH2 (-85.52, -88.62, -110.59)",
        "thiirane": "steric energy 50 kcal/mol under both fields (cyclopropane 6.5 and 4.2, "
                    "oxirane and aziridine alike), against a ring strain of about 20 by "
                    "experiment: its ring angles at carbon bend against the rows of open-chain "
                    "C-C-S angles; fitted, it shares the three rows of the three-membered "
                    "carbon rings with nine molecules and pulled cyclopropane 5 kcal/mol high",
        "pentafluorobenzene": "four pairs of fluorines on neighbouring ring carbons, which no "
                              "other molecule of the table has (fluorobenzene, m- and "
                              "p-difluorobenzene only), so nothing in the fit measures what such "
                              "a pair costs; the steric energy puts o-difluorobenzene 0.25 "
                              "(MM3) and 6.7 (MMX) kcal/mol above m-difluorobenzene",
    },
    "MMX": {
        "Tetranitromethane": "MMX steric energy +101.4 kcal/mol (charge energy +90.3): the "
                             "charges of four nitro groups on one carbon",
        "Diphenyl ether": "the oxygen between two pi bonds in an open chain has the keys of "
                          "a furan ring's (PI O(2,2,20) and its angles), while the electronic "
                          "energies of the two differ by tens of kcal/mol: the furans and these "
                          "ethers cannot share the rows",
        "phenyl vinyl ether": "as diphenyl ether",
        "Divinyl ether": "as diphenyl ether",
        "Hexafluoroethane": "MMX steric energy 7.3 kcal/mol, 15.5 of it the charge energy "
                            "of the fluorines of the two CF3 groups; CF4 has 0.8",
        "Trifluoroacetic acid": "MMX charge energy +5.7 kcal/mol, most of it between the CF3 "
                                "group and the carboxyl next to it (MM3 +3.9), as in "
                                "hexafluoroethane",
        "cyclopropene": "MMX steric energy 5.3 kcal/mol: the natural angles of its ring "
                        "are those of its bonds, so that only the 3-RING row, fitted to "
                        "cyclopropane's strain, carries its strain, about twice cyclopropane's "
                        "by experiment",
    },
    "MM3": {
        "Tetranitromethane": "MM3 steric energy 131.7 kcal/mol: the bond dipoles of four "
                             "nitro groups on one carbon",
        "Diphenyl ether": "MM3 types the oxygen of phenols, aryl ethers, vinyl ethers and "
                          "furans alike (41); between two pi bonds in an open chain its "
                          "electronic energy lies 70-90 kcal/mol from a furan ring's, and no "
                          "key parts the two",
        "phenyl vinyl ether": "as diphenyl ether (2-vinylfuran, with the same keys, needs "
                              "87.7 kcal/mol less)",
        "Divinyl ether": "as diphenyl ether (furan, with the same keys, needs 65.6 kcal/mol "
                         "less)",
        "cyclooctatetraene": "MM3 gives the tub 48.7 kcal/mol more steric and electronic "
                             "energy than MMX, whose value comes within 5 kcal/mol",
        "Hexafluoroethane": "MM3 dipole energy 19.4 kcal/mol between the two CF3 groups "
                            "(nine C-F bond-dipole pairs); CF4 has none",
    },
}

GEMINAL_FLUORINES = ("geminal fluorines: one F-C-F angle row cannot follow the stabilisation "
                     "that grows from difluoromethane to trifluoro- and tetrafluoromethane, and "
                     "the table has no fluoromethane to fix the C-F bond apart from it")

# Molecules fitted or kept out that are off by more than 6 kcal/mol, with the reason.
NOTES = {
    "*": {
        "piperazine": "one source (NIST WebBook); its six C-C-N angles take the correction "
                      "fitted to the chain amines and to triethylenediamine (twelve), the one other "
                      "ring diamine of the table, which lies on the other side",
        "2-chloronaphthalene": "two compilations (CRC, NIST WebBook) within 0.1; from naphthalene (36.0) and chlorobenzene less "
                               "benzene (-7.4) additivity gives 28.6, 4.2 below the table, while the "
                               "chlorobenzenes come within 1.8 and the methylnaphthalenes within 2.7",
        "Methyl acrylate": ACRYLATES,
        "Butyl acrylate": ACRYLATES,
        "1-nitronaphthalene": "one source (CRC); from naphthalene (36.0) and nitrobenzene less "
                              "benzene (16.4 - 19.8) additivity gives 32.6, 6.0 above the table, "
                              "while 1-methylnaphthalene comes within 0.3 of the same sum and the "
                              "nitrobenzenes within 1",
        "1,3-Butanediol": "its lowest minimum holds a hydrogen bond between its hydroxyl groups "
                          "(MMX -3.3 kcal/mol), and the alcohols with such bonds come out low "
                          "(triethanolamine, two bonds, -6 in both fields)",
        "Octanal": "one source (CRC); from heptanal (-63.05) one CH2 at the n-alkanes' -4.95 "
                   "gives -68.0, 1.8 above the table's -69.77, and both fields come out high",
    },
    "MMX": {
        "vinyl acetate": "the only vinyl ester: its oxygen, in one pi system with the double "
                         "bond and the carbonyl, shares PI C(2)-O(6) and the C=C-O angle with "
                         "the phenols, whose oxygen holds no carbonyl, and no other molecule "
                         "parts the two",
        "cyclobutanone": "MMX has no cyclobutanone carbonyl carbon (MM3 58): the open-chain "
                         "carbonyl's angle rows give the ring 17.9 kcal/mol of bending energy, "
                         "MM3's 23.3, and MM3 comes within 0.2",
        "1,3-dithiane": "MMX charge energy -5.1 kcal/mol between the bonds of the two sulfurs "
                        "on one carbon (MM3 -1.0, within 0.6)",
        "acetoacetaldehyde": "MMX charge energy -12.8 kcal/mol between the two carbonyls on "
                             "one carbon (MM3 +2.2)",
        "Succinonitrile": "MMX charge energy -9.2 kcal/mol between the two cyano groups (MM3 "
                          "+6.1, within 0.2; hexanedinitrile, three carbons apart, -2.0)",
        "Triethanolamine": "its lowest minimum holds two hydrogen bonds between its hydroxyl "
                           "groups (MMX -7.6 kcal/mol), and the alcohols with such bonds come "
                           "out low in both fields (1,3-butanediol, one bond of -3.3, MMX -5.6 "
                           "and MM3 -3.0; triethanolamine MM3 -4.9)",
        "benzonitrile": "benzonitrile, acrylonitrile (+5.8) and 3-cyanopyridine (-4.2) share "
                        "every row of the conjugated cyano group, and MMX gives 3-cyanopyridine "
                        "a charge energy of -12.0 kcal/mol, 7.2 more than pyridine (-4.4) and "
                        "benzonitrile (-0.4) together, between the ring nitrogen and the cyano "
                        "group (MM3 within 1.5 for all three)",
        "Succinic acid": "MMX charge energy -15.7 kcal/mol, 2.5 times butanoic acid's -6.3, "
                         "between the two carboxyls (MM3 -4.9 and -3.0, within 0.2)",
        "3-Nitroaniline": "MMX charge energy between the amino and nitro groups: -6.2 kcal/mol "
                          "meta, -10.5 para (MM3 -1.3 and -1.1); the nitroanilines share every "
                          "row, so the meta isomer comes out high (MM3 within 1)",
        "Carbazole": "pyrrole, 2,5-dimethylpyrrole, indole and carbazole share every row of the "
                     "ring nitrogen, and the two fused benzene rings of carbazole add what no "
                     "row follows (MM3 +6.3 as well)",
        "2-aminobiphenyl": "the table's one biphenyl with a group beside the bond between the "
                           "rings: its MMX steric energy, -11.7 kcal/mol, lies 3.2 below "
                           "biphenyl's although the amino group crowds the other ring, where "
                           "MM3's lies 5.9 above (MM3 within 5 held out)",
    },
    "MM3": {
        "pyrrole": "pyrrole, 2,5-dimethylpyrrole, indole and carbazole share every row of the "
                   "ring nitrogen, and their errors run from about -7 to +6 kcal/mol as MM3's "
                   "steric energy falls from 26.5 to 19.5 and 12.5 with each fused benzene ring",
        "Carbazole": "as pyrrole",
        "difluoromethane": GEMINAL_FLUORINES,
        "tetrafluoromethane": GEMINAL_FLUORINES,
        "phenanthrene": "the row of a pi carbon between three pi carbons serves ring fusions "
                        "(naphthalenes, phenanthrene) and biaryl carbons (biphenyl +0.1, fluorene, "
                        "carbazole) alike, and the table holds neither naphthalene nor anthracene",
        "norbornadiene": "sources disagree (ATcT 50.79, NIST 57.36), so it counts a quarter; "
                         "steric energy 48.0 kcal/mol",
    },
}


def excluded(field):
    return dict(EXCLUDED["*"], **EXCLUDED[field])


def noted(field):
    return dict(NOTES["*"], **NOTES[field])



def usable(mols, fitted):
    """Features used by at least MIN_USES of the fitted molecules."""
    uses = {}
    for m in mols:
        if m["name"] in fitted:
            for k in m["feats"]:
                uses[k] = uses.get(k, 0) + 1
    return {k for k, n in uses.items() if n >= MIN_USES}


def ring(key):
    return key.startswith("EVHF -") and key != ROTOR


def expressible(m, columns):
    """A molecule is covered when every feature it has that the program requires (bond
    types, branched sp3 carbons, branch points of pi systems, small rings, the internal
    rotor: compute/compute_eheat.cpp) has an increment; other features without one add
    nothing, as in the program."""
    return m["required"] <= columns


def fittable(mols, fitted):
    """The names of `fitted` left once molecules with bond types too rare to fit are dropped,
    until every bond type left is fitted by MIN_USES molecules."""
    fitted = set(fitted)
    while True:
        cols = usable(mols, fitted)
        gone = {m["name"] for m in mols if m["name"] in fitted and not expressible(m, cols)}
        if not gone:
            return fitted
        fitted -= gone


def choose(mols, left_out=()):
    """The molecules fitted and kept out, and the fitted features."""
    fitted = fittable(mols, {m["name"] for m in mols} - set(left_out))
    covered = [m for m in mols if m["name"] in fitted]
    kept = set()
    # Every fifth molecule of the table first, then the other residues modulo 5, until a
    # fifth of the covered molecules is kept out. Counted over the whole table, so that
    # which molecules are kept out does not follow what else is covered.
    for offset in range(KEEP_OUT_EVERY - 1, -1, -1):
        for i, m in enumerate(mols):
            if len(kept) >= round(KEEP_OUT_SHARE * len(covered)):
                break
            # Values whose sources disagree are no test of transfer.
            if m["name"] not in fitted or i % KEEP_OUT_EVERY != offset or m["weight"] < 1.0:
                continue
            # Kept out only when every feature it has is fitted without it, and no
            # increment loses its last fitted uses.
            trial = fitted - {m["name"]}
            after = usable(mols, trial)
            if after == usable(mols, fitted) and all(k in after for k in m["feats"]):
                fitted = trial
                kept.add(m["name"])
    return fitted, kept, sorted(usable(mols, fitted))


def solve(rows, columns, target, field):
    import numpy as np
    index = {k: i for i, k in enumerate(columns)}
    a = np.zeros((len(rows), len(columns)))
    y = np.zeros(len(rows))
    w = np.zeros(len(rows))
    for r, m in enumerate(rows):
        for k, n in m["feats"].items():
            if k in index:
                a[r, index[k]] = n
        y[r] = target(m)
        w[r] = m["weight"]
    # Bond types that always meet in fixed numbers (the three bonds of a carbonyl carbon,
    # say) leave directions that no molecule decides; a slight pull of every increment
    # towards 0 settles them, and moves the decided ones by far less than their rounding.
    # Features the program can do without are corrections: they are pulled harder
    # towards 0, so that what the molecules share goes to the rows it requires.
    needed = set().union(*(m["required"] for m in rows)) if rows else set()
    pull = np.diag([RIDGE if k in needed else CORRECTION_PULL[field] for k in columns])
    sw = np.sqrt(w)
    x = np.linalg.lstsq(np.vstack([a * sw[:, None], pull]),
                        np.concatenate([y * sw, np.zeros(len(columns))]), rcond=None)[0]
    return dict(zip(columns, x))


def predict(m, values):
    return m["se"] + m["ee"] + PFC + sum(values.get(k, 0.0) * n for k, n in m["feats"].items())


def fit_field(field, mols, refs):
    for m in mols:
        m["dhf"] = refs[m["name"]]["dhf"]
        m["weight"] = refs[m["name"]]["weight"] * (MARKED_WEIGHT[field] if m["uncertain"] else 1.0)
        if m["name"] in EXPERIMENT_IN_DOUBT:
            m["weight"] = min(m["weight"], DOUBTFUL_WEIGHT)
    fitted, kept, columns = choose(mols, excluded(field))
    rows = [m for m in mols if m["name"] in fitted]
    values = solve(rows, columns, lambda m: m["dhf"] - m["se"] - m["ee"] - PFC, field)
    values = {k: round(v, 3) for k, v in values.items()}
    # Strainless increments: the same fit over the molecules without small rings, with the
    # steric energy left out; ring rows hold 0, and an increment that only ring molecules
    # use keeps its enthalpy value.
    plain = [m for m in rows if not any(ring(k) for k in m["feats"])]
    plain_cols = [k for k in columns if k in usable(plain, {m["name"] for m in plain})
                  and not ring(k)]
    strainless = solve(plain, plain_cols, lambda m: m["dhf"] - m["ee"] - PFC -
                       sum(values[k] * n for k, n in m["feats"].items()
                           if k in columns and k not in plain_cols), field)
    strainless = {k: round(strainless.get(k, 0.0 if ring(k) else values[k]), 3)
                  for k in columns}
    return values, strainless, fitted, kept, cross_validate(field, mols)


def cross_validate(field, mols):
    """Ten-fold cross-validation: the molecules fall into FOLDS folds by their place in the
    reference table, and each is predicted by the fit of the molecules of the other folds
    (no fifth kept out), where that fit has every increment the program requires of it.
    Returns each predicted molecule's error (calculated - experiment)."""
    out = {}
    place = {r["name"]: i for i, r in enumerate(read_reference())}
    for fold in range(FOLDS):
        held = {m["name"] for m in mols if place[m["name"]] % FOLDS == fold}
        fitted = fittable(mols, {m["name"] for m in mols} - set(excluded(field)) - held)
        columns = sorted(usable(mols, fitted))
        values = solve([m for m in mols if m["name"] in fitted], columns,
                       lambda m: m["dhf"] - m["se"] - m["ee"] - PFC, field)
        for m in mols:
            if m["name"] in held and expressible(m, set(columns)):
                out[m["name"]] = predict(m, values) - m["dhf"]
    return out


# ---------------------------------------------------------------- rows of the data files

def atom_names(path):
    names = {}
    with open(path) as f:
        for line in f:
            if line.startswith("atom "):
                w = line.split()
                names.setdefault(int(w[1]), w[2])
    return names


def row_name(key, names):
    kind, rest = key.split(" ", 1)
    if kind in ("BDHF", "BDPI"):
        n = int(rest)
        a, b = n // 1000, n % 1000
        pair = "%s(%d)-%s(%d)" % (names.get(a, "?"), a, names.get(b, "?"), b)
        return "PI " + pair if kind == "BDPI" else pair
    center, k = rest.split()
    if key == ROTOR:
        return "ROTOR"
    if int(center) < 0:
        return "%d-RING" % -int(center)
    around = [int(k[i:i + 3]) for i in range(0, 12, 3)]
    if int(center) == 0 and around[0] == 0:
        return "ANGLE " + ",".join("%s(%d)" % (names.get(t, "?"), t) for t in around[1:])
    if int(center) == 0:
        return "TORSION %s-%s-%s-%s" % tuple(names.get(t, "?") for t in around)
    if kind == "EVPI":
        return "PI %s(%s)" % (names.get(int(center), "?"), ",".join(str(t) for t in around[1:]))
    if around[0] == 0:
        return "SP2 %s(%s)" % (names.get(int(center), "?"), ",".join(str(t) for t in around[1:]))
    # The names the program gives a missing branch: NEO and ISO for sp3 carbons on four
    # or three sp3 carbons.
    saturated = around.count(1)
    branch = saturated >= 3 and all(t == 1 or names.get(t) == "H" for t in around)
    prefix = ("NEO " if saturated == 4 else "ISO ") if branch else "SP3 "
    return prefix + "%s(%s)" % (names.get(int(center), "?"), ",".join(str(t) for t in around))


def row_label(key, field):
    return row_name(key, atom_names(os.path.join(ROOT, "data", FIELDS[field])))


def analogue_rows(field, values, names, analogues):
    """The rows the program needs beyond the fitted keys, each with the fitted rows (and
    their factors) it sums: bond types of ring carbons take their class's row (the program
    matches bond types exactly), a pi heteroatom with sigma partners of other types than the
    fitted key's takes that key's row, and a rarely held bond type its analogue's rows."""
    derived, sigma = analogues if analogues else ({}, ())
    rows = {k: {k: 1} for k in values}
    for key in values:
        kind, rest = key.split(" ", 1)
        if kind in ("BDHF", "BDPI"):
            for alias in bond_aliases(int(rest), names):
                rows.setdefault("%s %d" % (kind, alias), {key: 1})
        elif kind == "EVPI" and pooled_pi_atom(key, names) == key:
            center, k = rest.split()
            around = [int(k[i:i + 3]) for i in range(0, 12, 3)]
            slots = [i for i, t in enumerate(around) if t == SIGMA_CLASS]
            for choice in itertools.product(sorted(sigma), repeat=len(slots)):
                other = list(around)
                for i, t in zip(slots, choice):
                    other[i] = t
                rows.setdefault("EVPI %s %s" % (center, type_key(sorted(other))), {key: 1})
    wanted = set(derived)
    for key in values:
        kind, rest = key.split(" ", 1)
        a, b = divmod(int(rest), 1000) if kind in ("BDHF", "BDPI") else (0, 0)
        if kind == "BDHF" and names.get(b) == REFERENCE_HALOGEN and names.get(a) == "C":
            wanted |= {bond_key(kind, a, x) for x, s in names.items() if s in SHIFTED_HALOGENS}
        if kind == "BDHF" and a == 3 and b in CARBONYL_OXYGENS[field]:
            wanted.add(bond_key("BDPI", a, b))
    for key in sorted(wanted):
        parts = derived.get(key) or analogue(key, field, names)
        if parts and key not in rows and all(p in values for p in parts):
            rows[key] = parts
    return rows


def block(field, values, strainless, names, analogues=None):
    lines = [MARK, "# (data/README.md gives the fit, its molecules and its errors)"]
    order = ["BDHF", "BDPI", "EVHF", "EVPI"]
    rows = analogue_rows(field, values, names, analogues)
    for row in sorted(rows, key=lambda k: (order.index(k.split()[0]),
                                          [int(w) for w in k.split()[1:]])):
        kind, rest = row.split(" ", 1)
        name = row_name(row, names)
        # A value that rounds to zero is written 0.000, whatever its sign.
        value = round(sum(values[k] * f for k, f in rows[row].items()), 3) + 0.0
        plain = round(sum(strainless[k] * f for k, f in rows[row].items()), 3) + 0.0
        if kind in ("BDHF", "BDPI"):
            n = int(rest)
            head = "%-4s %5d %5d" % (kind, n // 1000, n % 1000)
            lines.append("%-26s%-22s %9.3f %9.3f" % (head, name[:22], value, plain))
        else:
            center, k = rest.split()
            words = " ".join(k[i:i + 3] for i in range(0, 12, 3))
            lines.append("%-4s %4s %s%-25s %9.3f %9.3f" % (kind, center, words, " " + name[:24],
                                                          value, plain))
    return "\n".join(lines) + "\n"


README = os.path.join(ROOT, "data", "README.md")
TABLES_BEGIN = ("<!-- The tables from here to the next such line are written by "
                "tools/heat_of_formation_fit.py: never edit them by hand. -->")
TABLES_END = "<!-- End of the tables written by tools/heat_of_formation_fit.py. -->"


def readme_with(tables):
    """data/README.md with the tables between its two marker lines replaced."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    head, rest = text.split(TABLES_BEGIN + "\n", 1)
    _, tail = rest.split(TABLES_END + "\n", 1)
    return head + TABLES_BEGIN + "\n\n" + tables.strip("\n") + "\n\n" + TABLES_END + "\n" + tail


def split_file(text):
    at = text.find(MARK)
    return (text, "") if at < 0 else (text[:at], text[at:])


# Per field: the rarely held keys with the rows each takes, and the sigma partner types of
# the table's pi heteroatoms (tie_analogues).
ANALOGUES = {}


def fit_all():
    refs = {r["name"]: r for r in read_reference()}
    table = read_terms()
    results = {}
    for field, mols in table.items():
        tie_ring_bonds(field, mols)
        ANALOGUES[field] = tie_analogues(field, mols)
        results[field] = (mols,) + fit_field(field, mols, refs)
    return results


def blocks(results):
    out = {}
    for field, (mols, values, strainless, *_rest) in results.items():
        path = os.path.join(ROOT, "data", FIELDS[field])
        out[field] = block(field, values, strainless, atom_names(path), ANALOGUES.get(field))
    return out


def write_blocks(texts):
    for field, text in texts.items():
        path = os.path.join(ROOT, "data", FIELDS[field])
        with open(path) as f:
            head, _ = split_file(f.read())
        with open(path, "w", newline="\n") as f:
            f.write(head.rstrip("\n") + "\n\n" + text)


def check_blocks(texts):
    status = 0
    for field, text in texts.items():
        path = os.path.join(ROOT, "data", FIELDS[field])
        with open(path) as f:
            _, tail = split_file(f.read())
        if tail != text:
            print("heat_of_formation_fit: the increments of %s differ from the fit" % path)
            status = 1
    return status


# ---------------------------------------------------------------- report

# Classes of the report, each a SMARTS pattern, tried in this order after "hydrocarbons"
# (carbon and hydrogen only); a molecule that matches none is an amine, an alcohol or an
# ether by its heteroatoms.
CLASSES = [
    ("small rings", "[r3,r4]"),
    ("heteroaromatics", "[a;!#6]"),
    ("nitro", "[N+](=O)[O-]"),
    ("halides", "[F,Cl,Br,I]"),
    ("sulfur", "[#16]"),
    ("amides", "C(=O)[#7]"),
    ("acids", "C(=O)[OX2H1]"),
    ("esters", "C(=O)O[#6]"),
    ("nitriles", "C#N"),
    ("phenols and aryl ethers", "c[OX2]"),
    ("anilines", "c[NX3]"),
    ("aldehydes and ketones", "[CX3]=O"),
    ("amines", "[#7]"),
    ("alcohols and ethers", "[#8]"),
]


def classify(smiles):
    from rdkit import Chem
    mol = Chem.MolFromSmiles(smiles)
    if all(a.GetSymbol() in ("C", "H") for a in mol.GetAtoms()):
        return "hydrocarbons"
    for name, pattern in CLASSES:
        if mol.HasSubstructMatch(Chem.MolFromSmarts(pattern)):
            return name
    return "other"


def errors(mols, values, names):
    return {m["name"]: predict(m, values) - m["dhf"] for m in mols if m["name"] in names}


def stats(errs):
    """n, RMS and the largest error with its molecule, as table cells."""
    import math
    if not errs:
        return ["0", "–", "–"]
    rms = math.sqrt(sum(e * e for e in errs.values()) / len(errs))
    # Two errors equal but for rounding (a row shared by two molecules alone leaves them
    # equal and opposite) go to the first name, whatever order the fit's sums took.
    worst = max(sorted(errs), key=lambda k: round(abs(errs[k]), 6))
    return ["%d" % len(errs), "%.2f" % rms, "%+.2f (%s)" % (errs[worst], worst)]


# RMS targets (kcal/mol) on the fitted and on the kept-out molecules: hydrocarbons, all.
TARGETS = {"MMX": (2.0, 3.0), "MM3": (1.5, 2.5)}
# Errors beyond this need a reason (NOTES, EXCLUDED).
LARGE = 6.0


def rms(errs):
    import math
    return math.sqrt(sum(e * e for e in errs) / len(errs)) if errs else 0.0


def target_line(field, kind, err, fitted, kept, cover, total, marked):
    """Whether the field meets its targets: RMS on hydrocarbons and on all molecules over
    the fitted and the kept-out ones, coverage, and a reason for every large error (a
    marked value's mark names it)."""
    hydro, every = TARGETS[field]
    cells, met = [], True
    for label, names in (("fitted", fitted), ("kept out", kept)):
        h = rms([err[n] for n in names if kind[n] == "hydrocarbons"])
        a = rms([err[n] for n in names])
        met = met and h <= hydro and a <= every
        cells.append("%s %.2f and %.2f" % (label, h, a))
    share = 100.0 * len(cover) / total
    unexplained = [n for n in err if abs(err[n]) > LARGE and n not in excluded(field)
                   and n not in noted(field) and n not in marked]
    met = met and share >= 90.0 and not unexplained
    return ("Targets (RMS on hydrocarbons ≤ %.1f and on all ≤ %.1f kcal/mol over the fitted and "
            "the kept-out molecules, coverage ≥ 90 %%, a reason for every error beyond %.0f): %s, "
            "coverage %.1f %%, %d errors beyond %.0f without a reason: %s."
            % (hydro, every, LARGE, "; ".join(cells), share, len(unexplained), LARGE,
               "met" if met else "NOT MET"))


# What a value printed without a mark must meet, cross-validated: RMS on hydrocarbons and
# on all unmarked molecules, no miss beyond MISS, and the share of the table unmarked.
HONEST = (2.0, 3.0)
MISS = 8.0
UNMARKED_SHARE = 85.0


# Experimental values in doubt (one source, against additivity within the table): no test of
# the program, and those fitted count as a row whose sources disagree.
EXPERIMENT_IN_DOUBT = ("ethyl formate", "Propyl formate", "Methyl acrylate", "Butyl acrylate",
                       "1-nitronaphthalene")


def honesty_line(kind, cv, plain, cover, total):
    hydro, every = HONEST
    judged = [n for n in plain if n in cv and n not in EXPERIMENT_IN_DOUBT]
    h = rms([cv[n] for n in judged if kind[n] == "hydrocarbons"])
    a = rms([cv[n] for n in judged])
    worst = max((abs(cv[n]) for n in judged), default=0.0)
    share = 100.0 * len(plain) / total
    unpredicted = len([n for n in plain if n not in cv])
    met = h <= hydro and a <= every and worst <= MISS and share >= UNMARKED_SHARE
    return ("Unmarked values, ten-fold cross-validated (RMS on hydrocarbons ≤ %.1f and on all "
            "≤ %.1f kcal/mol, no miss beyond %.0f, ≥ %.0f %% of the table unmarked; %s, whose "
            "experimental values are in doubt, not judged): RMS %.2f and "
            "%.2f, largest miss %.1f, %.1f %% unmarked (%d of %d; %d of them with an increment "
            "that no other fold fits, not predicted): %s."
            % (hydro, every, MISS, UNMARKED_SHARE, ", ".join(EXPERIMENT_IN_DOUBT), h, a, worst,
               share, len(plain), total, unpredicted, "met" if met else "NOT MET"))


def covered(mols, values):
    return {m["name"] for m in mols if m["required"] <= set(values)}


def report(results):
    """The tables of data/README.md: per field and class the molecules covered and those
    the program shows unmarked (covered, without a rarely fitted feature), and the errors
    (kcal/mol, calculated - experiment) over the fitted molecules, cross-validated over the
    unmarked and the marked molecules, and over the molecules kept out; the molecules left
    out of the fit, the marked ones with their features, every molecule off by more than 6
    with its reason, and the molecules not covered with what they lack."""
    refs = {r["name"]: r for r in read_reference()}
    kind = {n: classify(r["smiles"]) for n, r in refs.items()}
    out = []
    for field, (mols, values, strainless, fitted, kept, cv) in results.items():
        cover = covered(mols, values)
        rare = {m["name"]: m["uncertain"] for m in mols if m["name"] in cover and m["uncertain"]}
        plain = cover - set(rare)
        left = excluded(field)
        err = errors(mols, values, cover)
        out.append("##### %s: %d increments (rotor %+.3f kcal/mol); %d of %d molecules covered "
                   "(%.1f %%): %d fitted, %d kept out, %d left out of the fit"
                   % (field, len(values), values.get(ROTOR, 0.0), len(cover), len(refs),
                      100.0 * len(cover) / len(refs), len(fitted), len(kept),
                      len(cover & set(left))))
        out.append("")
        out.append("| class | covered | unmarked | fitted | RMS | largest | cross-validated, "
                   "unmarked | RMS | largest | cross-validated, marked | RMS | largest "
                   "| kept out | RMS | largest |")
        out.append("|" + "---|" * 15)
        order = ["hydrocarbons"] + [c for c, _ in CLASSES]
        classes = [c for c in order if any(kind[n] == c for n in refs)]
        for cls in classes + ["all"]:
            def member(n):
                return cls == "all" or kind[n] == cls
            cells = ["%d/%d" % (len([n for n in cover if member(n)]),
                                len([n for n in refs if member(n)])),
                     "%d" % len([n for n in plain if member(n)])]
            cells += stats({n: err[n] for n in fitted if member(n)})
            cells += stats({n: cv[n] for n in cv if member(n) and n in plain
                            and n not in EXPERIMENT_IN_DOUBT})
            cells += stats({n: cv[n] for n in cv if member(n) and n in rare})
            cells += stats({n: err[n] for n in kept if member(n)})
            out.append("| %s | %s |" % (cls, " | ".join(cells)))
        out.append("")
        if left:
            out.append("Left out of the fit:")
            out.append("")
            for n in sorted(left, key=str.lower):
                shown = "%+.1f" % err[n] if n in err else "not covered"
                out.append("- %s (%s): %s" % (n, shown, left[n]))
            out.append("")
        notes = noted(field)
        out.append(target_line(field, kind, err, fitted, kept, cover, len(refs), rare))
        out.append("")
        out.append(honesty_line(kind, cv, plain, cover, len(refs)))
        out.append("")
        out.append("Marked uncertain (cross-validated error; the features): " + "; ".join(
            "%s (%s; %s)" % (n, "%+.1f" % cv[n] if n in cv else "not predicted", ", ".join(rare[n]))
            for n in sorted(rare, key=str.lower)))
        out.append("")
        misses = sorted((n for n in plain if n in cv and abs(cv[n]) > LARGE),
                        key=lambda n: -abs(cv[n]))
        if misses:
            out.append("Unmarked, cross-validated error beyond %.0f kcal/mol: " % LARGE + "; ".join(
                "%s %+.1f" % (n, cv[n]) for n in misses))
            out.append("")
        big = sorted((n for n in err if abs(err[n]) > LARGE and n not in left),
                     key=lambda n: -abs(err[n]))
        if big:
            out.append("Off by more than %.0f kcal/mol:" % LARGE)
            out.append("")
            for n in big:
                out.append("- %s %+.1f (%s): %s" % (n, err[n], "fitted" if n in fitted else "kept out",
                                                    notes.get(n, "marked uncertain: " + ", ".join(rare[n])
                                                              if n in rare else "NO REASON RECORDED")))
            out.append("")
        out.append("Kept out: " + ", ".join(sorted(kept, key=str.lower)))
        out.append("")
        lacking = []
        for m in sorted(mols, key=lambda m: m["name"].lower()):
            if m["name"] not in cover:
                gaps = sorted(m["required"] - set(values))
                lacking.append("%s (%s)" % (m["name"], ", ".join(row_label(k, field) for k in gaps)))
        out.append("Not covered (what they lack): " + "; ".join(lacking))
        out.append("")
    return "\n".join(out)


# ---------------------------------------------------------------- main

def fixture_name(name):
    return re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_") + ".sdf"


def copy_lowest_start(job, folder, top, name):
    """Copies the start conformer of folder that reaches the lowest MMX minimum to the
    table test's fixture of name."""
    confs = sorted(f for f in os.listdir(folder) if f.startswith("conf") and f.endswith(".sdf"))
    best = None
    for conf in confs:
        r = minimise(job, "MMX", os.path.join(folder, conf), os.path.join(top, "fixture.qvx"))
        if r and (best is None or r[0] + r[1] < best[0] - 1e-6):
            best = (r[0] + r[1], conf)
    os.makedirs(FIXTURES, exist_ok=True)
    shutil.copyfile(os.path.join(folder, best[1]), os.path.join(FIXTURES, fixture_name(name)))


def write_reversed(name):
    """The fixture of name with its atoms in the reverse order, beside it."""
    from rdkit import Chem
    path = os.path.join(FIXTURES, fixture_name(name))
    mol = Chem.MolFromMolFile(path, removeHs=False)
    back = Chem.RenumberAtoms(mol, list(range(mol.GetNumAtoms() - 1, -1, -1)))
    Chem.MolToMolFile(back, path[:-len(".sdf")] + "_reversed.sdf")


def write_fixtures(binary, top):
    """The start conformer of each table-test molecule that reaches its lowest MMX minimum,
    and of each marked one also in the reverse atom order."""
    job = private_program(binary, os.path.join(top, "program"))
    names = [r["name"] for r in read_reference()]
    for name in TABLE_TEST + MARKED_TEST:
        copy_lowest_start(job, os.path.join(top, "m%03d" % names.index(name)), top, name)
    for name in MARKED_TEST:
        write_reversed(name)


def read_extra():
    """The molecules of the extra table: name, SMILES and heat of formation (kcal/mol)."""
    rows = []
    with open(EXTRA, encoding="utf-8") as f:
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if line.startswith("#") or cells[0] == "name":
                continue
            rows.append((cells[0], cells[1], float(cells[2]) / KJ_PER_KCAL))
    return rows


def check_extra():
    """Compares the extra table's values marked as checked with the G2/97 values that
    Debian's python3-ase ships (the source column names the module and the key): 0 when all
    agree within 0.01 kJ/mol, 1 when not, SKIP without ase."""
    try:
        import importlib
        importlib.import_module("ase.data.g2_2")
    except ImportError:
        print("heat_of_formation_fit: python3-ase is not installed; nothing to check")
        return SKIP
    status = 0
    with open(EXTRA, encoding="utf-8") as f:
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if line.startswith("#") or cells[0] == "name" or cells[4] != "yes":
                continue
            module, key = re.search(r"\((?:python3-ase )?(ase\.data\.\w+), ([^)]+)\)", cells[3]).groups()
            read = importlib.import_module(module).data[key]["enthalpy"] * KJ_PER_KCAL
            if abs(read - float(cells[2])) > 0.01:
                print("%s: %s kJ/mol in the table, %.2f in %s" % (cells[0], cells[2], read, module))
                status = 1
    return status


# Molecules without an experimental value here, on either side of the bounds of the marks:
# the table test checks the features the program names for them.
MARKS_TEST = [("isoquinoline", "c1ccc2cnccc2c1"), ("benzoxazole", "c1ccc2ocnc2c1"),
              ("beta-pinene", "C=C1CCC2CC1C2(C)C"), ("bicyclo[1.1.1]pentane", "C1C2CC1C2"),
              ("1,4-naphthoquinone", "O=C1C=CC(=O)c2ccccc21"), ("glutaronitrile", "N#CCCCC#N"),
              ("trimethyl orthoformate", "COC(OC)OC"), ("2-methylpyrrole", "Cc1ccc[nH]1"),
              ("quinuclidine", "C1CN2CCC1CC2"), ("1-cyclohexenecarbonitrile", "N#CC1=CCCCC1"),
              ("1-phenylpropyne", "CC#Cc1ccccc1"), ("4-methylbenzonitrile", "Cc1ccc(C#N)cc1"),
              ("3-methylcyclobutanone", "CC1CC(=O)C1"), ("2,4-hexadiyne", "CC#CC#CC"),
              ("4-cyanopyridine", "N#Cc1ccncc1"), ("phthalonitrile", "N#Cc1ccccc1C#N"),
              ("2-cyclobutenone", "O=C1C=CC1"), ("1,2-dimethoxybenzene", "COc1ccccc1OC"),
              ("4-methylanisole", "COc1ccc(C)cc1")]


def write_extra_fixtures(binary):
    """The start conformers of the extra table's molecules and of MARKS_TEST, for the table
    test."""
    top = tempfile.mkdtemp(prefix="hof_extra_")
    job = private_program(binary, os.path.join(top, "program"))
    for k, (name, smiles) in enumerate([r[:2] for r in read_extra()] + MARKS_TEST):
        folder = os.path.join(top, "x%03d" % k)
        os.makedirs(folder)
        embed(smiles, folder)
        copy_lowest_start(job, folder, top, name)
    shutil.rmtree(top)


def verify(binary, top, results, workers, fields):
    """Runs the minima kept in top through the program with the rows written, and compares,
    for every molecule and field, the program's increments (heat of formation - SE - EE -
    PFC at the lowest minimum) with the fit's, and the program's word on completeness with
    the fit's coverage."""
    job = private_program(binary, os.path.join(top, "program"))
    index = {r["name"]: i for i, r in enumerate(read_reference())}
    cases = [(field, m, values) for field, (mols, values, *_rest) in results.items()
             if field in fields for m in mols]

    def one(k):
        field, m, values = cases[k]
        folder = os.path.join(top, "m%03d" % index[m["name"]])
        best = None
        for name in sorted(os.listdir(folder)):
            if name.startswith(field + "_") and name.endswith(".qvx"):
                r = minimise(job, field, os.path.join(folder, name),
                             os.path.join(top, "verify%04d.qvx" % k))
                if r and (best is None or r[0] + r[1] < best[0] + best[1] - 1e-6):
                    best = r
        return best

    worst = 0.0
    disagreements = 0
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for (field, m, values), best in zip(cases, pool.map(one, range(len(cases)))):
            if best is None:
                print("  %s %s: no minimum" % (field, m["name"]))
                continue
            se, ee, hf, _, complete, marks = best
            if marks != m["uncertain"]:
                disagreements += 1
                print("  %s %s: the program calls it uncertain for %s, the fit for %s"
                      % (field, m["name"], marks, m["uncertain"]))
            if complete != (m["required"] <= set(values)):
                disagreements += 1
                print("  %s %s: the program calls it %s" % (field, m["name"],
                                                         "complete" if complete else "incomplete"))
            if not complete:
                continue
            gap = (hf - se - ee - PFC) - sum(values.get(k, 0.0) * n for k, n in m["feats"].items())
            worst = max(worst, abs(gap))
            if abs(gap) > 0.05:
                print("  %s %s: program - fit increments = %.3f" % (field, m["name"], gap))
    print("largest difference between the program's increments and the fit's: %.3f kcal/mol; "
          "%d disagreements on completeness or uncertainty" % (worst, disagreements))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--run", action="store_true", help="minimise the molecules anew")
    parser.add_argument("--check", action="store_true", help="compare with the committed rows")
    parser.add_argument("--report", action="store_true", help="print the error tables")
    parser.add_argument("--verify", action="store_true",
                        help="run the minima of the --keep folder through the program and "
                             "compare its increments and completeness with the fit")
    parser.add_argument("--fixtures", action="store_true",
                        help="write the table test's start conformers from the --keep folder")
    parser.add_argument("--extra-fixtures", action="store_true",
                        help="write the table test's start conformers of the extra molecules")
    parser.add_argument("--check-extra", action="store_true",
                        help="compare the extra molecules' checked values with their source")
    parser.add_argument("--job", default=os.path.join(ROOT, "build-dev", "bin", "quarvex_job"))
    parser.add_argument("--ref-dir", default=REFERENCE_DIR, help="folder of the reference data")
    parser.add_argument("--workers", type=int, default=3)
    parser.add_argument("--keep", help="folder for the conformers and minima (default: temporary)")
    parser.add_argument("--field", action="append", choices=sorted(FIELDS),
                        help="with --run or --verify: this field only (may be given twice); "
                             "the table of terms keeps the other field's lines")
    args = parser.parse_args()
    try:
        import numpy  # noqa: F401
    except ImportError:
        print("heat_of_formation_fit: numpy is not installed; nothing to do")
        return SKIP
    global REFERENCE
    REFERENCE = os.path.join(args.ref_dir, REFERENCE_FILE)
    if not os.path.isfile(REFERENCE):
        print("heat_of_formation_fit: no %s; nothing to do" % REFERENCE)
        return SKIP
    fields = args.field or list(FIELDS)
    if args.extra_fixtures:
        write_extra_fixtures(args.job)
        return 0
    if args.check_extra:
        return check_extra()
    if args.run:
        table, top = run_all(args.job, args.workers, args.keep, fields)
        write_terms(table, fields)
    if args.run or args.fixtures:
        write_fixtures(args.job, top if args.run else args.keep)
    results = fit_all()
    texts = blocks(results)
    tables = report(results)
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    if args.check:
        status = check_blocks(texts)
        if readme_with(tables) != readme:
            print("heat_of_formation_fit: the tables of %s differ from the fit" % README)
            status = 1
        return status
    write_blocks(texts)
    readme = readme_with(tables)
    with open(README, "w", encoding="utf-8", newline="\n") as f:
        f.write(readme)
    if args.report or args.run:
        print(tables)
    if args.run or args.verify:
        verify(args.job, top if args.run else args.keep, results, args.workers, fields)
    return 0


if __name__ == "__main__":
    sys.exit(main())
