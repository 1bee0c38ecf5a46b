#!/usr/bin/env python3
"""Checks that renumbered copies of a checked folder give every atom the same types.

Usage: same_types.py MMFF_TYPECHECK FOLDER COPY...
Runs mmff_typecheck on the folder and on each copy written by reorder_suite.py and
compares the types that differ from the reference: the same atoms (known by their
coordinates, which renumbering keeps) must take the same types in every copy. Atoms
typed as the reference are typed alike already. Prints the molecules typed otherwise
in some copy and exits 1 when there are any, 77 when a folder is missing.
"""

import os
import re
import subprocess
import sys

SKIPPED = 77
MOLECULES = "MMFF94_hypervalent.sdf"
DIFFERENCE = re.compile(r"  atom (\d+) \S+: ours (\d+), reference (\d+)")


def coordinates(folder):
    """Name -> the coordinate fields of each atom line, in the folder's order."""
    found = {}
    with open(os.path.join(folder, MOLECULES)) as f:
        lines = f.read().splitlines()
    k = 0
    while k + 3 < len(lines):
        natom = int(lines[k + 3][0:3])
        found[lines[k].strip()] = [line[:30] for line in lines[k + 4:k + 4 + natom]]
        while lines[k] != "$$$$":
            k += 1
        k += 1
    return found


def differences(program, folder):
    """Name -> {atom coordinates: (ours, reference)} of the atoms typed otherwise."""
    run = subprocess.run([program, folder], capture_output=True, text=True, check=False)
    places = coordinates(folder)
    found = {}
    name = None
    for line in run.stdout.splitlines():
        match = DIFFERENCE.match(line)
        if match:
            atom = places[name][int(match.group(1)) - 1]
            found.setdefault(name, {})[atom] = (match.group(2), match.group(3))
        elif line and not line.startswith(" ") and ":" not in line:
            name = line.strip()
    return found


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    program, folders = argv[1], argv[2:]
    if not all(os.path.isfile(os.path.join(f, MOLECULES)) for f in folders):
        print("a folder to compare is missing: skipped")
        return SKIPPED
    runs = [differences(program, f) for f in folders]
    names = sorted(set().union(*runs))
    otherwise = [n for n in names if any(run.get(n) != runs[0].get(n) for run in runs)]
    for name in otherwise:
        print(name)
    print("typed otherwise than the reference: %d; typed otherwise in some order: %d"
          % (len(runs[0]), len(otherwise)))
    return 1 if otherwise else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
