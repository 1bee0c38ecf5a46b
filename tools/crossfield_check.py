#!/usr/bin/python3
"""The cross-field check: the MMX, MM3 and MMFF94 minima of the molecules of
tests/data/checks/crossfield_set.sdf.gz (tools/make_crossfield_set.py), compared bond by
bond and angle by angle. A field is flagged at a bond or angle where it departs from both
other fields by more than 0.03 angstrom or 4 degrees.

  tools/crossfield_check.py --build build-test [--jobs N] [--counts FILE] [--field F]
      Minimises the set under the three fields with the project's crossfield_minima
      (built in that build folder) in N processes at once, then reports as below.
  tools/crossfield_check.py --minima DIR [--counts FILE] [--field F] [--totals-only]
      Reports on minima that crossfield_minima wrote into DIR (files <FIELD>*.txt):
      every flag per field and molecule with the three values, the flags by kind of bond
      or angle, and the totals as a fraction of the bonds and angles compared. With
      --counts, exits 1 when a field has more flagged bonds or angles than the file
      allows, when fewer molecules than it names were compared, or when more reordered
      copies than it allows are flagged otherwise than their molecule.
  tools/crossfield_check.py --unpack OUT.sdf
      Writes the set uncompressed, for crossfield_minima.

--set names another set (gzipped SD file) in place of that one, such as the fragment-class
set of tools/make_fragment_class_set.py. Where its records carry a <class>, the report
lists per class the molecules compared, each field's flagged bonds and angles and the rows
MMX and MM3 estimated; where they carry <held_out> 1, it gives the totals of the held-out
molecules and of the others apart; --without CLASS (repeatable) gives the totals once more
without the molecules of those classes. Every value departing from both other fields by
more than 0.12 angstrom or 25 degrees is listed as gross.

Only molecules minimised under all three fields are compared; those a field could not
set up are listed.
"""

import argparse
import glob
import gzip
import math
import os
import subprocess
import sys
import tempfile
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SET = os.path.join(ROOT, "tests", "data", "checks", "crossfield_set.sdf.gz")
FIELDS = ["MMX", "MM3", "MMFF94"]
BOND_LIMIT = 0.03   # angstrom
ANGLE_LIMIT = 4.0   # degrees
GROSS_LIMITS = {"bond": 0.12, "angle": 25.0}
REORDERED = " reordered"


class Molecule:
    def __init__(self, name, symbols, bonds, original=None, data=None):
        self.name = name
        self.data = data or {}        # the record's SD data fields
        self.symbols = symbols
        self.bonds = bonds            # (i, j, order), 0-based
        self.original = original      # original serial (0-based) of each atom, or None
        partners = defaultdict(list)
        for i, j, _ in bonds:
            partners[i].append(j)
            partners[j].append(i)
        self.angles = [(i, j, k) for j in sorted(partners) for x, i in enumerate(partners[j])
                       for k in partners[j][x + 1:]]


def read_set(path=SET):
    """The molecules of the set in file order."""
    with gzip.open(path, "rt", encoding="ascii") as f:
        records = f.read().split("$$$$\n")
    molecules = []
    for record in records:
        lines = record.split("\n")
        if len(lines) < 4:
            continue
        natoms, nbonds = int(lines[3][0:3]), int(lines[3][3:6])
        symbols = [lines[4 + a][31:34].strip() for a in range(natoms)]
        bonds = []
        for b in range(nbonds):
            line = lines[4 + natoms + b]
            bonds.append((int(line[0:3]) - 1, int(line[3:6]) - 1, int(line[6:9])))
        data = {line[3:-1]: lines[n + 1] for n, line in enumerate(lines)
                if line.startswith("> <") and line.endswith(">") and n + 1 < len(lines)}
        original = None
        if "original_atoms" in data:
            original = [int(s) - 1 for s in data["original_atoms"].split()]
        molecules.append(Molecule(lines[0], symbols, bonds, original, data))
    return molecules


ESTIMATED_TERMS = ("bonds", "angles", "torsions", "out-of-plane")


def read_minima(folder):
    """{field: {name: (status, energy, [(x, y, z)], estimated)}} from the files of
    crossfield_minima; estimated counts the rows the set-up estimated, by term."""
    minima = {}
    for field in FIELDS:
        minima[field] = {}
        for path in sorted(glob.glob(os.path.join(folder, field + "*.txt"))):
            with open(path) as f:
                lines = f.read().split("\n")
            at = 0
            while at < len(lines) and lines[at]:
                name, status, energy, natoms, estimated = lines[at].split("\t")
                coords = [tuple(map(float, lines[at + 1 + a].split())) for a in range(int(natoms))]
                minima[field][name] = (status, float(energy), coords,
                                       tuple(int(n) for n in estimated.split("/")))
                at += 1 + int(natoms)
    return minima


def distance(p, q):
    return math.sqrt(sum((a - b) ** 2 for a, b in zip(p, q)))


def angle(p, q, r):
    u = [a - b for a, b in zip(p, q)]
    v = [a - b for a, b in zip(r, q)]
    c = sum(a * b for a, b in zip(u, v)) / math.sqrt(sum(a * a for a in u) * sum(b * b for b in v))
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def measure(molecule, coords):
    """[(kind, atoms, value)] of every bond and angle."""
    values = [("bond", (i, j), distance(coords[i], coords[j])) for i, j, _ in molecule.bonds]
    values += [("angle", a, angle(*(coords[x] for x in a))) for a in molecule.angles]
    return values


def flags_of(molecule, minima):
    """[(field, kind, atoms, {field: value})] of one molecule, atoms by original serial."""
    measured = {f: measure(molecule, minima[f][molecule.name][2]) for f in FIELDS}
    flags = []
    for n, (kind, atoms, _) in enumerate(measured[FIELDS[0]]):
        values = {f: measured[f][n][2] for f in FIELDS}
        limit = BOND_LIMIT if kind == "bond" else ANGLE_LIMIT
        if molecule.original:
            atoms = tuple(molecule.original[a] for a in atoms)
        if kind == "angle" and atoms[0] > atoms[2]:
            atoms = atoms[::-1]
        elif kind == "bond" and atoms[0] > atoms[1]:
            atoms = atoms[::-1]
        for f in FIELDS:
            if all(abs(values[f] - values[g]) > limit for g in FIELDS if g != f):
                flags.append((f, kind, atoms, values))
    return flags


def is_gross(field, kind, values):
    return all(abs(values[field] - values[g]) > GROSS_LIMITS[kind] for g in FIELDS if g != field)


def tally(molecules, minima, flag_lists):
    """Bonds and angles compared, and per field the flagged bonds and angles, the gross
    departures and the estimated rows by term, of some compared molecules."""
    totals = {"bonds": sum(len(m.bonds) for m in molecules),
              "angles": sum(len(m.angles) for m in molecules), "molecules": len(molecules)}
    for f in FIELDS:
        flags = [x for m in molecules for x in flag_lists[m.name] if x[0] == f]
        totals[f] = {"bond": sum(1 for x in flags if x[1] == "bond"),
                     "angle": sum(1 for x in flags if x[1] == "angle"),
                     "gross": sum(1 for x in flags if is_gross(f, x[1], x[3])),
                     "estimated": [sum(minima[f][m.name][3][t] for m in molecules)
                                   for t in range(4)] if f != "MMFF94" else [0] * 4}
    return totals


def totals_line(title, t):
    parts = []
    for f in FIELDS:
        parts.append("%s %d/%d (%.2f/%.2f %%)" % (
            f, t[f]["bond"], t[f]["angle"], 100.0 * t[f]["bond"] / max(t["bonds"], 1),
            100.0 * t[f]["angle"] / max(t["angles"], 1)))
    return "%s: %d molecules (%d bonds, %d angles); flagged bonds/angles %s" % (
        title, t["molecules"], t["bonds"], t["angles"], ", ".join(parts))


def class_report(originals, compared, minima, flag_lists, without):
    """Per class, then held out and held in, then without some classes."""
    classes = []
    for m in originals:
        if m.data.get("class") not in classes:
            classes.append(m.data.get("class"))
    print("%-24s %4s %4s  %-13s %-13s %-13s  %-12s %-12s" % (
        "class", "mols", "out", "MMX b/a", "MM3 b/a", "MMFF94 b/a", "MMX est", "MM3 est"))
    for c in classes:
        t = tally([m for m in compared if m.data.get("class") == c], minima, flag_lists)
        out = sum(1 for m in originals if m.data.get("class") == c) - t["molecules"]
        print("%-24s %4d %4d  %-13s %-13s %-13s  %-12s %-12s" % (
            c, t["molecules"], out, *("%d/%d" % (t[f]["bond"], t[f]["angle"]) for f in FIELDS),
            *("/".join(map(str, t[f]["estimated"])) for f in ("MMX", "MM3"))))
    print("(mols: compared; out: not set up by a field; flagged bonds/angles; estimated rows "
          "as bonds/angles/torsions/out-of-plane)")
    held = [m for m in compared if m.data.get("held_out") == "1"]
    print(totals_line("held in", tally([m for m in compared if m not in held], minima,
                                       flag_lists)))
    print(totals_line("held out", tally(held, minima, flag_lists)))
    if without:
        rest = [m for m in compared if m.data.get("class") not in without]
        print(totals_line("without %s" % ", ".join(without), tally(rest, minima, flag_lists)))
        held_rest = [m for m in rest if m in held]
        print(totals_line("held out, without them", tally(held_rest, minima, flag_lists)))


def label(molecule, atoms):
    """Atoms as element and serial, in the original numbering."""
    symbols = molecule.symbols
    if molecule.original:
        symbols = [None] * len(symbols)
        for a, o in enumerate(molecule.original):
            symbols[o] = molecule.symbols[a]
    elements = [symbols[a] for a in atoms]
    if elements[-1] < elements[0]:
        elements.reverse()
    return "-".join("%s%d" % (symbols[a], a + 1) for a in atoms), "-".join(elements)


def read_counts(path):
    allowed, compared = {}, 0
    with open(path) as f:
        for line in f:
            fields = line.split("#")[0].split()
            if not fields:
                continue
            if fields[0] == "compared":
                compared = int(fields[1])
            elif fields[0] == "reordered":
                allowed["reordered"] = (int(fields[1]),)
            else:
                allowed[fields[0]] = (int(fields[1]), int(fields[2]))
    return allowed, compared


def report(folder, counts=None, only=None, totals_only=False, path=SET, without=()):
    molecules = read_set(path)
    minima = read_minima(folder)
    originals = {m.name: m for m in molecules if not m.name.endswith(REORDERED)}
    copies = [m for m in molecules if m.name.endswith(REORDERED)]
    compared, left_out, unconverged = [], [], []
    for m in originals.values():
        statuses = {f: minima[f].get(m.name, ("missing",))[0] for f in FIELDS}
        if all(s in ("converged", "unconverged") for s in statuses.values()):
            compared.append(m)
            unconverged += ["%s (%s)" % (m.name, f) for f, s in statuses.items() if s == "unconverged"]
        else:
            left_out.append("%s (%s)" % (m.name, ", ".join(
                "%s %s" % (f, s) for f, s in statuses.items() if s not in ("converged", "unconverged"))))
    nbonds = sum(len(m.bonds) for m in compared)
    nangles = sum(len(m.angles) for m in compared)
    totals = {f: {"bond": 0, "angle": 0} for f in FIELDS}
    molecules_flagged = {f: set() for f in FIELDS}
    kinds = {f: defaultdict(list) for f in FIELDS}
    lines = {f: [] for f in FIELDS}
    flag_sets, flag_lists, gross = {}, {}, []
    for m in compared:
        flags = flags_of(m, minima)
        flag_lists[m.name] = flags
        flag_sets[m.name] = {(f, k, a) for f, k, a, _ in flags}
        for f, kind, atoms, values in flags:
            totals[f][kind] += 1
            molecules_flagged[f].add(m.name)
            serials, elements = label(m, atoms)
            kinds[f][("%s %s" % (kind, elements))].append(m.name)
            unit = "A" if kind == "bond" else "deg"
            lines[f].append("%s  %s %s: %s %s" % (f, m.name, serials, " / ".join(
                "%.3f" % values[g] for g in FIELDS), unit))
            if is_gross(f, kind, values):
                gross.append(lines[f][-1])
    # Reordered copies must give the flags of their molecule.
    reorder_faults = []
    for c in copies:
        name = c.name[:-len(REORDERED)]
        if name not in flag_sets or any(c.name not in minima[f] for f in FIELDS):
            continue
        copy_flags = {(f, k, a) for f, k, a, _ in flags_of(c, minima)}
        if copy_flags != flag_sets[name]:
            def named(flags):
                return ", ".join("%s %s %s" % (f, k, "-".join(str(a + 1) for a in atoms))
                                 for f, k, atoms in sorted(flags)) or "none"
            reorder_faults.append("%s: in the copy only %s; in the molecule only %s" % (
                name, named(copy_flags - flag_sets[name]), named(flag_sets[name] - copy_flags)))
    if not totals_only:
        for f in FIELDS:
            if only and f != only:
                continue
            print("\n".join(lines[f]))
            for kind, names in sorted(kinds[f].items(), key=lambda kv: -len(kv[1])):
                print("%s  by kind: %-18s %3d in %s" % (f, kind, len(names), ", ".join(sorted(set(names)))))
        for f in FIELDS:
            if f == "MMFF94" or (only and f != only):
                continue
            for m in compared:
                found = minima[f][m.name][3]
                if any(found):
                    print("%s  estimated in %s: %s" % (f, m.name, ", ".join(
                        "%d %s" % (n, t) for n, t in zip(found, ESTIMATED_TERMS) if n)))
        for name in left_out:
            print("not compared: %s" % name)
        for name in unconverged:
            print("compared though not converged: %s" % name)
        for fault in reorder_faults:
            print("reordered copy differs: %s" % fault)
        for line in gross:
            print("gross: %s" % line)
    if any("class" in m.data for m in compared):
        class_report(list(originals.values()), compared, minima, flag_lists, without)
    print("compared %d molecules (%d bonds, %d angles); %d left out; %d reordered copies, %d differ"
          % (len(compared), nbonds, nangles, len(left_out), len(copies), len(reorder_faults)))
    for f in FIELDS:
        print("%-6s flagged: %3d bonds (%.2f %%), %3d angles (%.2f %%) in %d molecules; %d gross" % (
            f, totals[f]["bond"], 100.0 * totals[f]["bond"] / max(nbonds, 1), totals[f]["angle"],
            100.0 * totals[f]["angle"] / max(nangles, 1), len(molecules_flagged[f]),
            sum(1 for line in gross if line.startswith(f + " "))))
    for f in FIELDS:
        if f == "MMFF94":
            continue
        rows = [sum(minima[f][m.name][3][t] for m in compared) for t in range(4)]
        with_estimates = [m.name for m in compared if any(minima[f][m.name][3])]
        print("%-6s estimated rows: %s in %d molecules" % (f, ", ".join(
            "%d %s" % (n, t) for n, t in zip(rows, ESTIMATED_TERMS)), len(with_estimates)))
    if not counts:
        return 0
    allowed, least = read_counts(counts)
    failed = False
    if len(reorder_faults) > allowed.get("reordered", (0,))[0]:
        print("FAILED: %d reordered copies flagged otherwise than their molecule, at most %d allowed (%s)"
              % (len(reorder_faults), allowed.get("reordered", (0,))[0], counts))
        failed = True
    if len(compared) < least:
        print("FAILED: %d molecules compared, at least %d expected" % (len(compared), least))
        failed = True
    for f in FIELDS:
        bonds, angles = allowed.get(f, (0, 0))
        if totals[f]["bond"] > bonds or totals[f]["angle"] > angles:
            print("FAILED: %s has %d flagged bonds and %d angles, at most %d and %d allowed (%s)"
                  % (f, totals[f]["bond"], totals[f]["angle"], bonds, angles, counts))
            failed = True
        elif totals[f]["bond"] < bonds or totals[f]["angle"] < angles:
            print("%s is below the allowed %d bonds and %d angles: lower them in %s"
                  % (f, bonds, angles, counts))
    return 1 if failed else 0


def unpack(out, path=SET):
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with gzip.open(path, "rb") as f, open(out, "wb") as o:
        o.write(f.read())
    return 0


def run(build, jobs, path=SET):
    """Minimises the set under every field in `jobs` processes; the folder of the minima."""
    program = os.path.join(build, "bin", "crossfield_minima")
    folder = tempfile.mkdtemp(prefix="crossfield_")
    sdf = os.path.join(folder, "set.sdf")
    unpack(sdf, path)
    running = []
    for f in FIELDS:
        for k in range(1, jobs + 1):
            out = os.path.join(folder, "%s_%d.txt" % (f, k))
            running.append(subprocess.Popen([program, sdf, f, out, "--part", "%d/%d" % (k, jobs)]))
    if any(p.wait() != 0 for p in running):
        sys.exit("crossfield_minima failed")
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--build", help="build folder holding bin/crossfield_minima")
    source.add_argument("--minima", help="folder of the minima that crossfield_minima wrote")
    source.add_argument("--unpack", help="write the set uncompressed to this file")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() // 3 or 1,
                        help="processes per field with --build")
    parser.add_argument("--counts", help="file of the allowed counts")
    parser.add_argument("--field", choices=FIELDS, help="list the flags of this field only")
    parser.add_argument("--totals-only", action="store_true", help="print the totals alone")
    parser.add_argument("--set", default=SET, help="the set (gzipped SD file)")
    parser.add_argument("--without", action="append", default=[],
                        help="a class to leave out of a second count of the totals")
    args = parser.parse_args()
    if args.unpack:
        return unpack(args.unpack, args.set)
    folder = args.minima or run(args.build, args.jobs, args.set)
    return report(folder, args.counts, args.field, args.totals_only, args.set, args.without)


if __name__ == "__main__":
    sys.exit(main())
