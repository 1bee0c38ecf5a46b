#!/usr/bin/env python3
"""Runs quarvex_job on one molecule per element and field and checks what it does with
atoms the field has no parameters of its own for, as data/README.md lists them.

Usage: job_elements.py QUARVEX_JOB FIELD_ELEMENTS_SDF

Each record of the file (tests/data/compute/field_elements.sdf) goes to an energy job
under every field, with --write. Per field and molecule the table below says:
  "own"         the job runs (exit 0), writes the file, and says nothing of generic rows;
  "generic El"  the job runs and writes the file, and says once, on standard error and in
                the log, that element El takes the generic metal-centre rows;
  "refused El"  the job fails (exit 1), names the first atom of element El with its
                element on standard error, and writes nothing.
Prints every departure and exits 1 when there is any.
"""

import os
import subprocess
import sys
import tempfile

FIELDS = ["MMX", "MM3", "MMFF94", "OPLSAA", "OPLSUA"]
NAMES = {"MMX": "MMX", "MM3": "MM3", "MMFF94": "MMFF94", "OPLSAA": "OPLSAA", "OPLSUA": "United Atom"}
GENERIC = "generic metal-centre rows"

# Per molecule (by title): the outcome under MMX, MM3, MMFF94, OPLS-AA and OPLS-UA.
OWN = "own"
EXPECTED = {
    "boron trifluoride": [OWN, OWN, "refused B", "refused B", "refused B"],
    "borane": [OWN, OWN, "refused B", "refused B", "refused B"],
    "trimethylborane": [OWN, OWN, "refused B", "refused B", "refused B"],
    "tetramethylsilane": [OWN, OWN, OWN, OWN, "refused Si"],
    "tetramethylgermane": ["generic Ge", "generic Ge", "generic Ge", "generic Ge", "refused Ge"],
    "tetramethyltin": [OWN, OWN, "refused Sn", "refused Sn", "refused Sn"],
    "trimethylaluminium": ["refused Al", "refused Al", "refused Al", "refused Al", "refused Al"],
    "trimethylarsine": ["generic As", "generic As", "generic As", "generic As", "refused As"],
    "dimethyl selenide": [OWN, OWN, "refused Se", "refused Se", "refused Se"],
    "dimethyl telluride": [OWN, OWN, "refused Te", "refused Te", "refused Te"],
    "ethanol": [OWN, OWN, OWN, OWN, OWN],
    "sodium chloride ions": ["generic Na", "generic Na", OWN, OWN, "refused Na"],
    "zinc chloride ions": ["generic Zn", "generic Zn", OWN, OWN, "refused Zn"],
}
# The molecules of the metals that run on the generic rows in every field but OPLS-UA.
for title, element in [("trimethylgallium", "Ga"), ("dimethylmercury", "Hg"), ("dimethylcadmium", "Cd"),
                       ("trimethylstibine", "Sb"), ("trimethylbismuthine", "Bi"),
                       ("titanium ethoxide", "Ti"), ("chromic acid", "Cr"),
                       ("ruthenium dichloride", "Ru"), ("cisplatin", "Pt"), ("cobalt acetate", "Co"),
                       ("nickel acetate", "Ni"), ("methylcopper", "Cu"), ("dimethyliron", "Fe"),
                       ("diethylzinc", "Zn")]:
    EXPECTED[title] = ["generic " + element] * 4 + ["refused " + element]


def records(path):
    """(title, record text) of every SD record."""
    found = []
    current = []
    with open(path) as f:
        for line in f:
            current.append(line)
            if line.startswith("$$$$"):
                found.append((current[0].strip(), "".join(current)))
                current = []
    return found


def first_atom(text, element):
    """The serial (from 1) of the record's first atom of the element."""
    lines = text.splitlines()
    natom = int(lines[3][0:3])
    for k in range(natom):
        if lines[4 + k][31:34].strip() == element:
            return k + 1
    return 0


def check(job, folder, title, text, field, expected):
    """The departures of one job from what it should do."""
    source = os.path.join(folder, "in.sdf")
    with open(source, "w") as f:
        f.write(text)
    out = os.path.join(folder, "out_%s.sdf" % field)
    log = os.path.join(folder, "log_%s.txt" % field)
    for old in (out, log):
        if os.path.exists(old):
            os.remove(old)
    run = subprocess.run([job, source, "--field", field, "--job", "energy", "--write", out, "--log", log],
                         capture_output=True, text=True, check=False)
    faults = []
    written = os.path.exists(out)
    logtext = open(log).read() if os.path.exists(log) else ""
    kind, _, element = expected.partition(" ")
    if kind == "refused":
        serial = first_atom(text, element)
        named = "Atom %d (%s) has no %s " % (serial, element, NAMES[field])
        if run.returncode != 1:
            faults.append("exit %d, not 1" % run.returncode)
        if named not in run.stderr:
            faults.append("standard error does not name %r: %r" % (named, run.stderr.strip()))
        if written:
            faults.append("a file was written")
        return faults
    if run.returncode != 0:
        faults.append("exit %d: %s" % (run.returncode, run.stderr.strip()))
    if not written:
        faults.append("no file written")
    notes = [line for line in run.stderr.splitlines() if GENERIC in line]
    logged = [line for line in logtext.splitlines() if GENERIC in line]
    if kind == "generic":
        if len(notes) != 1 or " " + element not in notes[0]:
            faults.append("standard error should name %s once with the generic rows: %r"
                          % (element, run.stderr.strip()))
        if len(logged) != 1 or " " + element not in logged[0]:
            faults.append("the log should name %s once with the generic rows" % element)
    elif notes or logged:
        faults.append("a note on generic rows: %r" % (notes or logged))
    return faults


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    job, path = argv[1], argv[2]
    departures = 0
    seen = set()
    with tempfile.TemporaryDirectory() as folder:
        for title, text in records(path):
            if title not in EXPECTED:
                continue
            seen.add(title)
            for field, expected in zip(FIELDS, EXPECTED[title]):
                for fault in check(job, folder, title, text, field, expected):
                    print("%s under %s (%s): %s" % (title, field, expected, fault))
                    departures += 1
    for title in sorted(set(EXPECTED) - seen):
        print("%s: not in %s" % (title, path))
        departures += 1
    print("%d molecules under %d fields, %d departures" % (len(seen), len(FIELDS), departures))
    return 1 if departures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
