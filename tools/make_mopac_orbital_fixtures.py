#!/usr/bin/python3
"""Writes the orbital fixtures of Debian's mopac into tests/data/model/mopac:

  water_pm7.aux        water, "PM7 1SCF AUX LARGE": Slater exponents
                       (AO_ZETA), principal quantum numbers (ATOM_PQN), the
                       overlap matrix and the eigenvectors
  h2co_am1.out         formaldehyde under AM1, MNDO and PM3 with
  h2co_mndo.out        "1SCF VECTORS", laid out as MOPAC 6/7 listings: the
  h2co_pm3.out         keyword line after the fourth line of stars, the
                       coordinates, and the eigenvectors eight orbitals a
                       block ("Root No.", energies, then one line per
                       atomic orbital). MOPAC 22 prints its own layout
                       (keyword line after the fifth line of stars, a
                       symmetry line in every block); the energies and
                       coefficients are taken from it unchanged.

Run from the project root: tools/make_mopac_orbital_fixtures.py
"""
import os
import re
import subprocess
import sys
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "model", "mopac")

WATER = [("O", 0.0, 0.0, 0.1173), ("H", 0.0, 0.7572, -0.4692), ("H", 0.0, -0.7572, -0.4692)]
FORMALDEHYDE = [("C", 0.0, 0.0, -0.5286), ("O", 0.0, 0.0, 0.6764), ("H", 0.0, 0.9377, -1.1118),
                ("H", 0.0, -0.9377, -1.1118)]

ROW = re.compile(r"^\s*(S|Px|Py|Pz)\s+([A-Z][a-z]?)\s+(\d+)((\s+-?\d+\.\d+)+)\s*$")


def run(keywords, title, atoms, work, name):
    path = os.path.join(work, name)
    with open(path + ".mop", "w") as f:
        f.write("%s\n%s\n\n" % (keywords, title))
        for a in atoms:
            f.write("%-2s %10.6f 1 %10.6f 1 %10.6f 1\n" % a)
    subprocess.run(["mopac", path + ".mop"], check=True, capture_output=True, cwd=work)
    return path


def floats(line):
    try:
        return [float(t) for t in line.split()]
    except ValueError:
        return None


def eigenvectors(listing):
    """Energies and coefficient rows (label, values) of MOPAC 22's listing."""
    lines = open(listing).read().split("\n")
    start = next(i for i, l in enumerate(lines) if l.strip() == "EIGENVECTORS")
    energies, rows = [], []
    i = start
    while i < len(lines):
        line = lines[i]
        if "NET ATOMIC CHARGES" in line:
            break
        if line.strip().startswith("Root No."):
            roots = len(line.split()) - 2
            i += 1
            while floats(lines[i]) is None or len(floats(lines[i])) != roots:
                i += 1
            energies += floats(lines[i])
            block = []
            while i + 1 < len(lines) and not lines[i + 1].strip().startswith("Root No.") and \
                    "NET ATOMIC" not in lines[i + 1]:
                i += 1
                m = ROW.match(lines[i])
                if m:
                    block.append(((m.group(1), m.group(2), int(m.group(3))), m.group(4).split()))
            if not rows:
                rows = [[label, []] for label, _ in block]
            if len(block) != len(rows):
                sys.exit("%s: a block of %d rows after %d" % (listing, len(block), len(rows)))
            for row, (label, values) in zip(rows, block):
                row[1] += values
        i += 1
    if not rows or any(len(r[1]) != len(energies) for r in rows):
        sys.exit("%s: eigenvectors not read" % listing)
    return energies, rows


def mopac7_listing(method, title, atoms, energies, rows):
    stars = " " + "*" * 79
    out = [stars,
           " ** FRANK J. SEILER RES. LAB., U.S. AIR FORCE ACADEMY, COLO. SPGS., CO. 80840 **",
           stars, "", "%30s%s CALCULATION RESULTS" % ("", method), "", "",
           stars,
           " *                 MOPAC:  VERSION  7.01",
           " *  VECTORS  - FINAL EIGENVECTORS TO BE PRINTED",
           " *  1SCF     - DO 1 SCF AND THEN STOP",
           " " + "*" * 71 + "012BY012",
           " %s 1SCF VECTORS" % method,
           " " + title, "", "", "",
           "          CARTESIAN COORDINATES ", "",
           "    NO.       ATOM         X         Y         Z", ""]
    for k, (symbol, x, y, z) in enumerate(atoms):
        out.append("%6d%10s%14.4f%10.4f%10.4f" % (k + 1, symbol, x, y, z))
    out += ["", "", "               EIGENVECTORS", ""]
    n = len(energies)
    for first in range(0, n, 8):
        last = min(n, first + 8)
        out.append("   Root No." + "".join("%6d    " % (m + 1) for m in range(first, last)))
        out.append("")
        out.append("          " + "".join("%10.3f" % e for e in energies[first:last]))
        out.append("")
        if last - first < 8:
            out.append("")
        for (label, element, number), values in rows:
            out.append("  %-2s  %-2s%5d " % (label, element, number) + "".join("%9s" % v for v in values[first:last]))
        out += ["", ""]
    return "\n".join(out) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        path = run("PM7 1SCF AUX LARGE", "water", WATER, work, "water_pm7")
        text = open(path + ".aux").read()
        for key in ("AO_ZETA", "ATOM_PQN", "OVERLAP_MATRIX", "EIGENVECTORS"):
            if key not in text:
                sys.exit("mopac's auxiliary file holds no %s" % key)
        # The run's date and time would change the file at every run.
        text = re.sub(r"(?m)^( DATE=).*$", r"\1", text)
        text = re.sub(r"(?m)^( CPU_TIME[^=]*=).*$", r"\1", text)
        with open(os.path.join(OUT, "water_pm7.aux"), "w") as f:
            f.write(text)
        for method in ("AM1", "MNDO", "PM3"):
            path = run(method + " 1SCF VECTORS", "formaldehyde", FORMALDEHYDE, work, "h2co_" + method.lower())
            energies, rows = eigenvectors(path + ".out")
            with open(os.path.join(OUT, "h2co_%s.out" % method.lower()), "w") as f:
                f.write(mopac7_listing(method, "formaldehyde", FORMALDEHYDE, energies, rows))


if __name__ == "__main__":
    main()
