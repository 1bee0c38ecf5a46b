#!/usr/bin/python3
"""Writes tests/data/model/mopac_ao_zeta.tsv: the orbital exponents (AO_ZETA)
that Debian's mopac prints in its auxiliary file under AM1, MNDO and PM3 for
one small hydride of each element the semi-empirical tables are checked on.

Run from the project root: tools/make_mopac_zeta.py
"""
import os
import subprocess
import sys
import tempfile

# Element, atomic number, a closed-shell molecule holding it (x, y, z in angstrom).
MOLECULES = [
    ("H", 1, [("H", 0, 0, 0), ("H", 0.74, 0, 0)]),
    ("C", 6, [("C", 0, 0, 0), ("H", 0.63, 0.63, 0.63), ("H", -0.63, -0.63, 0.63),
              ("H", -0.63, 0.63, -0.63), ("H", 0.63, -0.63, -0.63)]),
    ("N", 7, [("N", 0, 0, 0), ("H", 1.01, 0, 0), ("H", -0.34, 0.95, 0), ("H", -0.34, -0.48, 0.82)]),
    ("O", 8, [("O", 0, 0, 0), ("H", 0.96, 0, 0), ("H", -0.24, 0.93, 0)]),
    ("F", 9, [("F", 0, 0, 0), ("H", 0.92, 0, 0)]),
    ("S", 16, [("S", 0, 0, 0), ("H", 1.34, 0, 0), ("H", -0.03, 1.34, 0)]),
    ("Cl", 17, [("Cl", 0, 0, 0), ("H", 1.27, 0, 0)]),
    ("Br", 35, [("Br", 0, 0, 0), ("H", 1.41, 0, 0)]),
    ("I", 53, [("I", 0, 0, 0), ("H", 1.61, 0, 0)]),
]
METHODS = [("AM1", 1), ("MNDO", 2), ("PM3", 3)]


def ao_zeta(method, atoms, work):
    """The s and p exponents of the first atom from mopac's auxiliary file."""
    name = os.path.join(work, "job")
    with open(name + ".mop", "w") as f:
        f.write("%s 1SCF AUX\nexponents\n\n" % method)
        for a in atoms:
            f.write("%-2s %10.5f 1 %10.5f 1 %10.5f 1\n" % a)
    subprocess.run(["mopac", name + ".mop"], check=True, capture_output=True, cwd=work)
    lines = open(name + ".aux").read().split("\n")
    def block(key):
        for i, line in enumerate(lines):
            if line.strip().startswith(key + "["):
                values = []
                for more in lines[i + 1:]:
                    if "=" in more or more.strip().startswith("#"):
                        break
                    values += more.split()
                return values
        sys.exit("no %s in mopac's output for %s" % (key, method))
    zeta = block("AO_ZETA")
    types = block("ATOM_SYMTYPE")
    index = block("AO_ATOMINDEX")
    s = p = "0.0000"
    for z, t, a in zip(zeta, types, index):
        if a != "1":
            continue
        if t == "S":
            s = z
        elif t == "PX":
            p = z
    return s, p


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "model",
                       "mopac_ao_zeta.tsv")
    rows = ["# method code, atomic number, s and p exponents (AO_ZETA of Debian's mopac)"]
    with tempfile.TemporaryDirectory() as work:
        for method, code in METHODS:
            for symbol, z, atoms in MOLECULES:
                s, p = ao_zeta(method, atoms, work)
                rows.append("%d\t%d\t%s\t%s" % (code, z, s, p))
    with open(out, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
