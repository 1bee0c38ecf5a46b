#!/usr/bin/env python3
"""Writes a renumbered copy of the MMFF94 validation suite.

Usage: reorder_suite.py SUITE_FOLDER OUT_FOLDER ORDER
ORDER is "hydrogens-first", "reversed", "random:SEED" or "without-hydrogens"
(the heavy atoms alone, in file order: skeletons for the quick typer),
"kekule-flipped": the atoms in file order, every six-membered ring drawn with
alternating single and double bonds drawn in its other Kekule form (the
rings taken in turn), so that a check shows whether a result depends on
which of a benzene ring's bonds are drawn double; or "kekule:SEED": the atoms
in file order, the double bonds of every conjugated ring system (five- and
six-membered rings, fused ones and charged ones too) laid out afresh in a
Kekule form drawn at random, so that a check shows whether a result depends
on any choice of drawing. The
copy holds MMFF94_hypervalent.sdf with every molecule's atoms renumbered and
types.tsv with the reference types moved to the new serials, so that
mmff_typecheck reads it like the suite itself, and MMFF94_reference.log with
the listing's totals alone (its interaction tables name the old serials), so
that mmff_energycheck compares energies on it. Exits 77 when the suite is
absent.
"""

import os
import random
import sys

SKIPPED = 77
MOLECULES = "MMFF94_hypervalent.sdf"
TYPES = "types.tsv"
LISTING = "MMFF94_reference.log"


def new_order(symbols, order, rng):
    """The old indices (from 0) that are kept, in their new order."""
    n = len(symbols)
    if order == "without-hydrogens":
        return [i for i in range(n) if symbols[i] != "H"]
    if order == "hydrogens-first":
        return [i for i in range(n) if symbols[i] == "H"] + [i for i in range(n) if symbols[i] != "H"]
    if order == "reversed":
        return list(range(n - 1, -1, -1))
    perm = list(range(n))
    rng.shuffle(perm)
    return perm


def six_rings(natom, pairs, size=6):
    """The rings of six (or size) members of a bond graph, each as its list of bonds
    (pairs of serials in ring order), in a fixed order."""
    partners = {a: set() for a in range(1, natom + 1)}
    for a, b in pairs:
        partners[a].add(b)
        partners[b].add(a)
    found = {}
    for start in range(1, natom + 1):
        stack = [[start]]
        while stack:
            path = stack.pop()
            if len(path) == size:
                if start in partners[path[-1]]:
                    ring = [(path[k], path[(k + 1) % size]) for k in range(size)]
                    found.setdefault(frozenset(frozenset(p) for p in ring), ring)
                continue
            for w in sorted(partners[path[-1]]):
                if w > start and w not in path:
                    stack.append(path + [w])
    return [found[key] for key in sorted(found, key=lambda k: sorted(sorted(p) for p in k))]


def flip_kekule(bonds, natom):
    """Bond lines with every alternating six-membered ring's single and double
    bonds exchanged: each ring atom keeps one double bond, so valences hold."""
    order = {}
    for k, b in enumerate(bonds):
        order[frozenset((int(b[0:3]), int(b[3:6])))] = k
    kinds = [int(b[6:9]) for b in bonds]
    for ring in six_rings(natom, [(int(b[0:3]), int(b[3:6])) for b in bonds]):
        members = [order[frozenset(p)] for p in ring]
        alternating = all(kinds[m] == (1 if k % 2 else 2) for k, m in enumerate(members)) or \
            all(kinds[m] == (2 if k % 2 else 1) for k, m in enumerate(members))
        if alternating:
            for m in members:
                kinds[m] = 3 - kinds[m]
    return [b[0:6] + "%3d" % kinds[k] + b[9:] for k, b in enumerate(bonds)]


def random_kekule(bonds, natom, rng, fixed=()):
    """Bond lines with the double bonds of the conjugated rings laid out in a Kekule
    form chosen at random. The atoms that take part are those whose one double bond
    lies in a five- or six-membered ring and joins two such atoms, other than the
    fixed ones (charged carbons, whose charge would otherwise move to another place
    of the ring); each keeps exactly one double bond among such ring bonds to others
    of them, so valences and charges hold. The form is the
    first that a search trying each atom's partners in random order completes."""
    pairs = [(int(b[0:3]), int(b[3:6])) for b in bonds]
    kinds = [int(b[6:9]) for b in bonds]
    in_ring = set()
    for size in (5, 6):
        for ring in six_rings(natom, pairs, size):
            in_ring.update(frozenset(p) for p in ring)
    doubles = {a: [] for a in range(1, natom + 1)}
    triples = set()
    for (a, b), kind in zip(pairs, kinds):
        if kind == 2:
            doubles[a].append((a, b))
            doubles[b].append((a, b))
        elif kind == 3:
            triples.update((a, b))
    taking_part = {a for a in doubles if len(doubles[a]) == 1 and a not in triples
                   and a not in fixed and frozenset(doubles[a][0]) in in_ring}
    # A double bond stays put unless both its atoms take part (the N=S=N of a
    # benzothiadiazole keeps its S=N bonds).
    changed = True
    while changed:
        changed = False
        for a in sorted(taking_part):
            b = [x for x in doubles[a][0] if x != a][0]
            if b not in taking_part:
                taking_part.discard(a)
                changed = True
    candidates = {a: [] for a in taking_part}
    for k, (a, b) in enumerate(pairs):
        if kinds[k] in (1, 2) and a in taking_part and b in taking_part and frozenset((a, b)) in in_ring:
            candidates[a].append((b, k))
            candidates[b].append((a, k))
    for a in candidates:
        rng.shuffle(candidates[a])
    chosen = set()
    matched = set()

    def complete():
        free = [a for a in sorted(taking_part) if a not in matched]
        if not free:
            return True
        a = free[0]
        for b, k in candidates[a]:
            if b in matched:
                continue
            matched.update((a, b))
            chosen.add(k)
            if complete():
                return True
            matched.difference_update((a, b))
            chosen.discard(k)
        return False

    if not complete():
        return bonds
    for k in range(len(bonds)):
        if kinds[k] in (1, 2) and pairs[k][0] in taking_part and pairs[k][1] in taking_part \
                and frozenset(pairs[k]) in in_ring:
            kinds[k] = 2 if k in chosen else 1
    return [b[0:6] + "%3d" % kinds[k] + b[9:] for k, b in enumerate(bonds)]


def renumber_property(line, serial):
    """An "M  CHG"-like line ("M  XXXnnn aaa vvv ...") with its atom serials mapped."""
    key = line[:6]
    fields = line[6:].split()
    count = int(fields[0])
    pairs = [(int(fields[1 + 2 * k]), int(fields[2 + 2 * k])) for k in range(count)]
    kept = [(serial[a], v) for a, v in pairs if a in serial]
    if not kept:
        return None
    return key + "%3d" % len(kept) + "".join(" %3d %3d" % p for p in kept)


def reorder_record(lines, order, rng):
    """One SD record (its lines up to "$$$$") renumbered; and the map old serial -> new serial."""
    counts = lines[3]
    natom = int(counts[0:3])
    nbond = int(counts[3:6])
    atoms = lines[4:4 + natom]
    bonds = lines[4 + natom:4 + natom + nbond]
    rest = lines[4 + natom + nbond:]
    symbols = [a[31:34].strip() for a in atoms]
    if order == "kekule-flipped":
        return lines[:4 + natom] + flip_kekule(bonds, natom) + rest, {k: k for k in range(1, natom + 1)}
    if order.startswith("kekule:"):
        carbocations = set()
        for line in rest:
            if line.startswith("M  CHG"):
                fields = line[6:].split()
                for k in range(int(fields[0])):
                    serial, charge = int(fields[1 + 2 * k]), int(fields[2 + 2 * k])
                    if charge != 0 and symbols[serial - 1] == "C":
                        carbocations.add(serial)
        return (lines[:4 + natom] + random_kekule(bonds, natom, rng, carbocations) + rest,
                {k: k for k in range(1, natom + 1)})
    perm = new_order(symbols, order, rng)
    serial = {old + 1: new + 1 for new, old in enumerate(perm)}
    kept_bonds = []
    for b in bonds:
        a1, a2 = int(b[0:3]), int(b[3:6])
        if a1 in serial and a2 in serial:
            kept_bonds.append("%3d%3d%s" % (serial[a1], serial[a2], b[6:]))
    counts = "%3d%3d%s" % (len(perm), len(kept_bonds), counts[6:])
    out = lines[:3] + [counts] + [atoms[old] for old in perm] + kept_bonds
    for line in rest:
        if line.startswith(("M  CHG", "M  ISO", "M  RAD")):
            line = renumber_property(line, serial)
            if line is None:
                continue
        out.append(line)
    return out, serial


def listing_totals(lines):
    """The reference listing without its interaction tables: names and totals."""
    kept = []
    for line in lines:
        stripped = line.strip()
        if not stripped:
            continue
        if " " not in stripped or stripped.startswith(("Total ENERGY", "Net vdW", "Electrostatic",
                                                      "TOTAL ")):
            kept.append(line)
    return kept


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    suite, out_dir, order = argv[1], argv[2], argv[3]
    if order not in ("hydrogens-first", "reversed", "without-hydrogens", "kekule-flipped") and \
            not order.startswith(("random:", "kekule:")):
        sys.stderr.write("unknown order %s\n" % order)
        return 2
    sdf_path = os.path.join(suite, MOLECULES)
    types_path = os.path.join(suite, TYPES)
    if not (os.path.isfile(sdf_path) and os.path.isfile(types_path)):
        print("no MMFF94 suite in %s: skipped" % suite)
        return SKIPPED
    rng = random.Random(int(order.split(":")[1]) if ":" in order else 0)

    with open(sdf_path) as f:
        text = f.read().splitlines()
    records = []
    current = []
    for line in text:
        current.append(line)
        if line == "$$$$":
            records.append(current)
            current = []

    maps = {}
    out_lines = []
    for record in records:
        renumbered, serial = reorder_record(record, order, rng)
        maps[record[0].strip()] = serial
        out_lines.extend(renumbered)

    with open(types_path) as f:
        type_lines = f.read().splitlines()
    out_types = [type_lines[0]]
    for line in type_lines[1:]:
        fields = line.split("\t")
        serial = maps.get(fields[0])
        if serial is None or len(fields) < 3:
            out_types.append(line)
            continue
        entries = []
        for entry in fields[2].split():
            old, t = entry.split(":")
            if int(old) in serial:
                entries.append((serial[int(old)], t))
        entries.sort()
        fields[2] = " ".join("%d:%s" % e for e in entries)
        out_types.append("\t".join(fields))

    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, MOLECULES), "w") as f:
        f.write("\n".join(out_lines) + "\n")
    with open(os.path.join(out_dir, TYPES), "w") as f:
        f.write("\n".join(out_types) + "\n")
    listing_path = os.path.join(suite, LISTING)
    if os.path.isfile(listing_path):
        with open(listing_path) as f:
            totals = listing_totals(f.read().splitlines())
        with open(os.path.join(out_dir, LISTING), "w") as f:
            f.write("\n".join(totals) + "\n")
    print("%d molecules renumbered (%s) into %s" % (len(records), order, out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
