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

    --fixtures --keep DIR                    write the table test's start conformers from
                                             the folder of an earlier --run --keep DIR

Molecules: ../shared/ref/heats-of-formation/heats_of_formation.tsv (experimental gas-phase
heats of formation at 298 K). Conformers: RDKit ETKDG embeddings (fixed seed; more for
molecules with rotatable bonds or flexible rings) pre-optimised with RDKit's MMFF94; the
five lowest distinct ones are minimised by quarvex_job under the field, and the minimum of
lowest SE + EE is kept. The table of terms (tests/data/tools/heat_of_formation_terms.tsv)
holds per molecule and field SE, EE and the minimum's atom types, pi atoms and bonds; the
fit counts the bond types and features from them as the program counts them.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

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
# Every increment is fitted to at least this many molecules.
MIN_USES = 3
RIDGE = 1e-3
# A fifth of the covered molecules is kept out of the fit, as a test of transfer.
KEEP_OUT_EVERY = 5
KEEP_OUT_SHARE = 0.2
# Structural features fitted: branched sp3 carbons (three or four heavy neighbours), and
# three-, four- and five-membered rings. Bond increments take the rest.
# The molecules of the table test (tests/compute/eheat_table_test.cpp): their start
# conformers are written to tests/data/compute/heat/.
TABLE_TEST = ["neopentane", "methylcyclohexane", "trans-2-butene", "toluene", "ethanol",
              "acetonitrile", "acetone", "acetic acid", "trimethylamine", "chloroethane",
              "phenol"]
FIXTURES = os.path.join(ROOT, "tests", "data", "compute", "heat")
AROMATICS = ["toluene", "o-xylene", "m-xylene", "1-methylnaphthalene", "biphenyl",
             "phenanthrene"]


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


def type_key(types):
    return "".join("%03d" % t for t in types)


def read_qvx(path):
    """Types, pi flags and bonded partners (coordination bonds left out) of a .qvx file."""
    types, pi, partners = [], [], []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w or w[0] != "AT":
                continue
            types.append(int(w[2]))
            pi.append("P" in w[6:])
            p = []
            if len(w) > 6 and w[6] == "B":
                k = 7
                while k + 1 < len(w) and re.fullmatch(r"\d+", w[k]) and re.fullmatch(r"\d+", w[k + 1]):
                    if int(w[k + 1]) != COORDINATION:
                        p.append(int(w[k]) - 1)
                    k += 2
            partners.append(p)
    return types, pi, partners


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


def features(field, symbols, types, pi, partners):
    """The bond types and structural features that the heat-of-formation calculation
    counts, as a dict from feature name to count; only the features this fit may use.
    symbols: the element symbol of each atom type of the field."""
    out = {}

    def hetero(t):
        return symbols.get(t) not in ("C", "H", "LP")

    def heavy(t):
        return symbols.get(t) not in ("H", "LP")

    def add(name):
        out[name] = out.get(name, 0) + 1

    for a, ps in enumerate(partners):
        for b in ps:
            if b < a:
                continue
            ta, tb = types[a], types[b]
            key = min(ta, tb) * 1000 + max(ta, tb)
            if pi[a] and pi[b]:
                add("BDPI %d" % key)
            elif field == "MM3" or LONE_PAIR not in (ta, tb):
                add("BDHF %d" % key)
    for a, ps in enumerate(partners):
        if len(ps) == 4 and heat_class(types[a]) == 1:
            around = sorted(heat_class(types[n]) for n in ps)
            if sum(heavy(t) for t in around) >= 3:
                add("EVHF %d %s" % (1, type_key(around)))
    # Branch points of pi systems: pi atoms with three heavy neighbours.
    for a, ps in enumerate(partners):
        if len(ps) == 3 and pi[a] and all(heavy(types[n]) for n in ps):
            add("EVPI %d %s" % (types[a], type_key(sorted([0] + [types[n] for n in ps]))))
    # Angles of three heavy atoms with a heteroatom among them: branching next to
    # heteroatoms and geminal heteroatoms. The key is the sorted types, so the condition
    # may look at the types only.
    for b, ps in enumerate(partners):
        for i, a in enumerate(ps):
            for c in ps[i + 1:]:
                t = (types[a], types[b], types[c])
                if all(heavy(x) for x in t) and any(hetero(x) for x in t):
                    add("EVHF 0 %s" % type_key(sorted((0,) + t)))
    # Torsions of four sp3 alkane carbons: the internal rotors of chains.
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
                    if t == [1, 1, 1, 1]:
                        add("EVHF 0 %s" % type_key(t))
    for size, n in small_rings(partners).items():
        for _ in range(n):
            add("EVHF %d %s" % (-size, type_key([0, 0, 0, 0])))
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
    """SE, EE and heat of formation of the minimum reached from sdf, and whether the
    minimiser met its criterion; None when the job fails. A minimisation that stops short of
    its tight criterion (methyl rotors of aromatics stop near an RMS gradient of 0.01) is
    still at its minimum to a few thousandths of a kcal/mol."""
    run = subprocess.run([job, sdf, "--field", field, "--job", "minimize", "--write", out],
                         capture_output=True, text=True)
    if run.returncode not in (0, 2) or not os.path.exists(out):
        return None
    text = run.stdout
    se = re.findall(r"^Steric Energy (\S+)", text, re.M)
    ee = re.findall(r"^Electronic Energy = (\S+)", text, re.M)
    hf = re.findall(r"^Heat of Formation \(SE \+ BE \+ EE \+ PFC\) = +(\S+)", text, re.M)
    if not se or not ee or not hf:
        return None
    return float(se[-1]), float(ee[-1]), float(hf[-1]), run.returncode == 0


def lowest(job, field, confs, folder):
    best = None
    for i, sdf in enumerate(confs):
        out = os.path.join(folder, "%s_%02d.qvx" % (field, i))
        r = minimise(job, field, sdf, out)
        if r and (best is None or r[0] + r[1] < best[0] + best[1] - 1e-6):
            best = (r[0], r[1], out)
    return best


def run_all(binary, workers, keep):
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
        for field in FIELDS:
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


def write_terms(table):
    """One line per molecule and field: SE, EE and the minimum's atom types, pi atoms and
    bonds (atoms counted from 0), from which the fit counts the bond types and features."""
    lines = ["# Steric energy (SE) and pi electronic energy (EE) of each molecule at the lowest",
             "# minimum found under each field, with the minimum's atom types, pi atoms and",
             "# bonds; written by tools/heat_of_formation_fit.py --run.",
             "name\tfield\tse\tee\ttypes\tpi\tbonds"]
    for name, field, se, ee, (types, pi, partners), _ in table:
        bonds = ["%d-%d" % (a, b) for a, ps in enumerate(partners) for b in ps if a < b]
        lines.append("%s\t%s\t%.3f\t%.3f\t%s\t%s\t%s" % (
            name, field, se, ee, ",".join(map(str, types)),
            ",".join(str(a) for a, p in enumerate(pi) if p), ",".join(bonds)))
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
            for pair in filter(None, bonds.split(",")):
                a, b = map(int, pair.split("-"))
                partners[a].append(b)
                partners[b].append(a)
            feats = features(field, symbols[field], types,
                             [a in marked for a in range(len(types))], partners)
            table[field].append({"name": name, "se": float(se), "ee": float(ee), "feats": feats})
    return table


# ---------------------------------------------------------------- the fit

def usable(mols, fitted):
    """Features used by at least MIN_USES of the fitted molecules."""
    uses = {}
    for m in mols:
        if m["name"] in fitted:
            for k in m["feats"]:
                uses[k] = uses.get(k, 0) + 1
    return {k for k, n in uses.items() if n >= MIN_USES}


def expressible(m, columns):
    """A molecule is covered when every bond type it has has an increment; structural
    features without one simply add nothing."""
    return all(k in columns for k in m["feats"] if k.startswith("BD"))


def choose(mols):
    """The molecules fitted and kept out, and the fitted features."""
    fitted = {m["name"] for m in mols}
    # Drop molecules with bond types too rare to fit until every bond type left is fitted
    # by MIN_USES molecules.
    while True:
        cols = usable(mols, fitted)
        gone = {m["name"] for m in mols if m["name"] in fitted and not expressible(m, cols)}
        if not gone:
            break
        fitted -= gone
    covered = [m for m in mols if m["name"] in fitted]
    kept = set()
    # Every fifth molecule in table order first, then the other residues modulo 5, until a
    # fifth of the covered molecules is kept out.
    for offset in range(KEEP_OUT_EVERY - 1, -1, -1):
        for i, m in enumerate(covered):
            if len(kept) >= round(KEEP_OUT_SHARE * len(covered)):
                break
            # Values whose sources disagree are no test of transfer.
            if i % KEEP_OUT_EVERY != offset or m["weight"] < 1.0:
                continue
            # Kept out only when every feature it has is fitted without it, and no
            # increment loses its last fitted uses.
            trial = fitted - {m["name"]}
            after = usable(mols, trial)
            if after == usable(mols, fitted) and all(k in after for k in m["feats"]):
                fitted = trial
                kept.add(m["name"])
    return fitted, kept, sorted(usable(mols, fitted))


def solve(rows, columns, target):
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
    sw = np.sqrt(w)
    # Bond types that always meet in fixed numbers (the three bonds of a carbonyl carbon,
    # say) leave directions that no molecule decides; a slight pull of every increment
    # towards 0 settles them, and moves the decided ones by far less than their rounding.
    a = np.vstack([a * sw[:, None], RIDGE * np.eye(len(columns))])
    y = np.concatenate([y * sw, np.zeros(len(columns))])
    x = np.linalg.solve(a.T @ a, a.T @ y)
    return dict(zip(columns, x))


def predict(m, values):
    return m["se"] + m["ee"] + PFC + sum(values.get(k, 0.0) * n for k, n in m["feats"].items())


def fit_field(mols, refs):
    for m in mols:
        m["dhf"] = refs[m["name"]]["dhf"]
        m["weight"] = refs[m["name"]]["weight"]
    fitted, kept, columns = choose(mols)
    rows = [m for m in mols if m["name"] in fitted]
    values = solve(rows, columns, lambda m: m["dhf"] - m["se"] - m["ee"] - PFC)
    values = {k: round(v, 3) for k, v in values.items()}
    # Strainless increments: the same fit over the molecules without small rings, with the
    # steric energy left out; ring rows hold 0, and an increment that only ring molecules
    # use keeps its enthalpy value.
    plain = [m for m in rows if not any(k.startswith("EVHF -") for k in m["feats"])]
    plain_cols = [k for k in columns if k in usable(plain, {m["name"] for m in plain})
                  and not k.startswith("EVHF -")]
    strainless = solve(plain, plain_cols, lambda m: m["dhf"] - m["ee"] - PFC -
                       sum(values[k] * n for k, n in m["feats"].items()
                           if k in columns and k not in plain_cols))
    strainless = {k: round(strainless.get(k, 0.0 if k.startswith("EVHF -") else values[k]), 3)
                  for k in columns}
    # Leave-one-out: each fitted molecule predicted by the fit of the others (where the
    # others still fit every increment it uses).
    loo = {}
    for m in rows:
        others = [o for o in rows if o is not m]
        if not all(k in usable(others, {o["name"] for o in others}) for k in columns):
            continue
        v = solve(others, columns, lambda o: o["dhf"] - o["se"] - o["ee"] - PFC)
        loo[m["name"]] = predict(m, v) - m["dhf"]
    return values, strainless, fitted, kept, loo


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
    if int(center) < 0:
        return "%d-RING" % -int(center)
    around = [int(k[i:i + 3]) for i in range(0, 12, 3)]
    if int(center) == 0 and around[0] == 0:
        return "ANGLE %s,%s,%s" % tuple(names.get(t, "?") for t in around[1:])
    if int(center) == 0:
        return "TORSION %s-%s-%s-%s" % tuple(names.get(t, "?") for t in around)
    if kind == "EVPI":
        return "PI BRANCH %s(%s)" % (names.get(int(center), "?"), ",".join(str(t) for t in around[1:]))
    heavy = [t for t in around if names.get(t) not in ("H", "LP")]
    return "%s %s(%s)" % ("NEO" if len(heavy) == 4 else "ISO", names.get(int(center), "?"),
                          ",".join(str(t) for t in around))


def block(field, values, strainless, names):
    lines = [MARK, "# (data/README.md gives the fit, its molecules and its errors)"]
    order = ["BDHF", "BDPI", "EVHF", "EVPI"]
    for key in sorted(values, key=lambda k: (order.index(k.split()[0]),
                                             [int(w) for w in k.split()[1:]])):
        kind, rest = key.split(" ", 1)
        name = row_name(key, names)
        if kind in ("BDHF", "BDPI"):
            n = int(rest)
            head = "%-4s %5d %5d" % (kind, n // 1000, n % 1000)
            lines.append("%-26s%-22s %9.3f %9.3f" % (head, name[:22], values[key], strainless[key]))
        else:
            center, k = rest.split()
            words = " ".join(k[i:i + 3] for i in range(0, 12, 3))
            lines.append("%-4s %4s %s%-25s %9.3f %9.3f" % (kind, center, words, " " + name[:24],
                                                          values[key], strainless[key]))
    return "\n".join(lines) + "\n"


def split_file(text):
    at = text.find(MARK)
    return (text, "") if at < 0 else (text[:at], text[at:])


def fit_all():
    refs = {r["name"]: r for r in read_reference()}
    table = read_terms()
    results = {}
    for field, mols in table.items():
        results[field] = (mols,) + fit_field(mols, refs)
    return results


def blocks(results):
    out = {}
    for field, (mols, values, strainless, *_rest) in results.items():
        path = os.path.join(ROOT, "data", FIELDS[field])
        out[field] = block(field, values, strainless, atom_names(path))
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

def classify(name, smiles):
    from_smiles = set(re.findall(r"Cl|Br|[A-Z]|[cnos]", smiles))
    lower = {s.upper() for s in from_smiles}
    if lower <= {"C", "H"}:
        return "hydrocarbons"
    if lower & {"F", "CL", "BR", "I"}:
        return "halides"
    if "S" in lower:
        return "sulfur"
    if "N" in lower:
        return "nitrogen"
    return "oxygen"


def errors(mols, values, names):
    return {m["name"]: predict(m, values) - m["dhf"] for m in mols if m["name"] in names}


def stats(errs):
    import math
    if not errs:
        return "  –", "  –", 0
    rms = math.sqrt(sum(e * e for e in errs.values()) / len(errs))
    worst = max(errs, key=lambda k: abs(errs[k]))
    return "%.2f" % rms, "%.2f (%s)" % (errs[worst], worst), len(errs)


def report(results):
    refs = {r["name"]: r for r in read_reference()}
    out = []
    for field, (mols, values, strainless, fitted, kept, loo) in results.items():
        out.append("#### %s: %d increments, %d molecules fitted, %d kept out, %d not covered"
                   % (field, len(values), len(fitted), len(kept),
                      len(refs) - len(fitted) - len(kept)))
        out.append("")
        out.append("| class | set | n | RMS | largest error (molecule) |")
        out.append("|---|---|---|---|---|")
        classes = sorted({classify(n, refs[n]["smiles"]) for n in fitted | kept})
        for cls in classes + ["all"]:
            for label, names in (("fitted", fitted), ("leave-one-out", set(loo)),
                                 ("kept out", kept)):
                members = {n for n in names if cls == "all" or classify(n, refs[n]["smiles"]) == cls}
                errs = ({n: loo[n] for n in members} if label == "leave-one-out"
                        else errors(mols, values, members))
                rms, worst, n = stats(errs)
                out.append("| %s | %s | %d | %s | %s |" % (cls, label, n, rms, worst))
        out.append("")
        aro = errors(mols, values, set(AROMATICS))
        out.append("Aromatics: " + ", ".join("%s %+.2f%s" % (n, aro[n], "" if n in fitted else " (kept out)")
                                              for n in AROMATICS if n in aro))
        out.append("")
        out.append("Kept out: " + ", ".join(sorted(kept)))
        out.append("")
        out.append("Not covered: " + ", ".join(sorted(set(refs) - fitted - kept)))
        out.append("")
    return "\n".join(out)


# ---------------------------------------------------------------- main

def fixture_name(name):
    return re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_") + ".sdf"


def write_fixtures(binary, top):
    """The start conformer of each table-test molecule that reaches its lowest MMX minimum."""
    job = private_program(binary, os.path.join(top, "program"))
    names = [r["name"] for r in read_reference()]
    os.makedirs(FIXTURES, exist_ok=True)
    for name in TABLE_TEST:
        folder = os.path.join(top, "m%03d" % names.index(name))
        confs = sorted(f for f in os.listdir(folder) if f.startswith("conf") and f.endswith(".sdf"))
        best = None
        for conf in confs:
            r = minimise(job, "MMX", os.path.join(folder, conf), os.path.join(top, "fixture.qvx"))
            if r and (best is None or r[0] + r[1] < best[0] - 1e-6):
                best = (r[0] + r[1], conf)
        shutil.copyfile(os.path.join(folder, best[1]), os.path.join(FIXTURES, fixture_name(name)))


def verify(binary, top, results, workers):
    """Runs the kept minima through the program with the rows written and compares its heat
    of formation with the fit's prediction."""
    job = private_program(binary, os.path.join(top, "program"))
    cases = [(field, m, values) for field, (mols, values, _, fitted, kept, _) in results.items()
             for m in mols if m["name"] in fitted | kept]

    def one(k):
        field, m, values = cases[k]
        hf = minimise(job, field, m["path"], os.path.join(top, "verify%03d.qvx" % k))
        return None if hf is None else hf[2] - predict(m, values)

    worst = 0.0
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for (field, m, _), gap in zip(cases, pool.map(one, range(len(cases)))):
            if gap is None:
                continue
            worst = max(worst, abs(gap))
            if abs(gap) > 0.05:
                print("  %s %s: program - fit = %.3f" % (field, m["name"], gap))
    print("largest difference between program and fit: %.3f kcal/mol" % worst)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--run", action="store_true", help="minimise the molecules anew")
    parser.add_argument("--check", action="store_true", help="compare with the committed rows")
    parser.add_argument("--report", action="store_true", help="print the error tables")
    parser.add_argument("--fixtures", action="store_true",
                        help="write the table test's start conformers from the --keep folder")
    parser.add_argument("--job", default=os.path.join(ROOT, "build-dev", "bin", "quarvex_job"))
    parser.add_argument("--ref-dir", default=REFERENCE_DIR, help="folder of the reference data")
    parser.add_argument("--workers", type=int, default=3)
    parser.add_argument("--keep", help="folder for the conformers and minima (default: temporary)")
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
    if args.run:
        table, top = run_all(args.job, args.workers, args.keep)
        write_terms(table)
    if args.run or args.fixtures:
        write_fixtures(args.job, top if args.run else args.keep)
    results = fit_all()
    texts = blocks(results)
    if args.check:
        return check_blocks(texts)
    write_blocks(texts)
    if args.report or args.run:
        print(report(results))
    if args.run:
        paths = {(name, field): path for name, field, _, _, _, path in table}
        for field, (mols, *_rest) in results.items():
            for m in mols:
                m["path"] = paths[(m["name"], field)]
        verify(args.job, top, results, args.workers)
    return 0


if __name__ == "__main__":
    sys.exit(main())
