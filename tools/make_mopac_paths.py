#!/usr/bin/python3
"""Writes the MOPAC reaction-path fixtures of the movie panel's tests with Debian's mopac.

    tests/data/spectra/nh3_irc.aux   ammonia inversion: the planar transition state is found
                                     first (TS), then IRC=1 with LET follows the path from it
    tests/data/spectra/h2o_drc.aux   water set moving from a stretched, opened geometry (DRC)

The two lines that change from run to run (DATE and CPU_TIME) are written as fixed values, so
that the script reproduces the committed files. The check compares MOPAC's numbers within
tolerances of their quantities (tools/fixture_compare.py), since their last digits differ with
the machine, and takes no account of how many SCF cycles a point took.

    tools/make_mopac_paths.py          write the fixtures
    tools/make_mopac_paths.py --check  exit 0 when the fixtures are what this script writes,
                                       1 when they differ, 77 when mopac is not installed
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import fixture_compare

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "spectra")

TS_INPUT = """PM7 TS AUX PRECISE
ammonia inversion transition state

N   0.000000 1  0.000000 1  0.000000 1
H   1.000000 1  0.000000 1  0.000000 1
H  -0.500000 1  0.866000 1  0.000000 1
H  -0.500000 1 -0.866000 1  0.000000 1
"""

IRC_KEYS = "PM7 IRC=1 LET CYCLES=30 AUX(MOS=-1)"
DRC_INPUT = """PM7 DRC CYCLES=12 AUX(MOS=-1)
water vibrating from a stretched geometry

O   0.000000 1  0.000000 1  0.000000 1
H   1.100000 1  0.000000 1  0.000000 1
H  -0.300000 1  0.950000 1  0.000000 1
"""


def run(work, name, text):
    with open(os.path.join(work, name + ".mop"), "w") as f:
        f.write(text)
    subprocess.run(["mopac", name + ".mop"], cwd=work, check=True, capture_output=True)
    with open(os.path.join(work, name + ".aux")) as f:
        return f.read()


def transition_state(aux):
    """The element symbols and optimised coordinates of a MOPAC aux file."""
    lines = aux.splitlines()
    at = next(i for i, l in enumerate(lines) if "ATOM_EL[" in l)
    symbols = lines[at + 1].split()
    xo = next(i for i, l in enumerate(lines) if "ATOM_X_OPT" in l)
    rows = [lines[xo + 1 + k].split() for k in range(len(symbols))]
    return symbols, rows


def steady(aux):
    aux = re.sub(r'^ DATE=.*$', ' DATE="Sat Jan  1 00:00:00 2000"', aux, flags=re.M)
    aux = re.sub(r'^ CPU_TIME:SEC=.*$', ' CPU_TIME:SEC=+0.000000D+00', aux, flags=re.M)
    return re.sub(r'^ CPU_TIME:SECONDS\[1\]=.*$', ' CPU_TIME:SECONDS[1]=        0.00', aux, flags=re.M)


# Tolerances by the unit in a value's label, the first that the label contains: well above the
# scatter between machines (a rounded coordinate of the transition state moves the whole path a
# little), well below any change a chemist would see.
TOLERANCES = [
    ("KCAL/MOL/ANGSTROM", 0.05),  # gradients
    ("ANGSTROMS", 1e-3),          # coordinates and steps
    ("KCAL/MOL", 1e-3),           # energies
    ("DEBYE", 1e-3),              # dipoles
    ("EV", 1e-4),                 # ionisation potential
    ("CHARGES", 1e-3),            # atom and orbital charges, in electrons
    ("MATRIX", 1e-3),             # overlap and density matrices
]


def tolerance(label):
    return next((t for unit, t in TOLERANCES if unit in label), 1e-6)


def without_cycle_counts(aux):
    return re.sub(r'^ NUMBER_SCF_CYCLES=.*$', ' NUMBER_SCF_CYCLES=', aux, flags=re.M)


def fixtures():
    with tempfile.TemporaryDirectory() as work:
        symbols, rows = transition_state(run(work, "nh3_ts", TS_INPUT))
        irc = IRC_KEYS + "\nammonia inversion path from the planar transition state\n\n"
        irc += "".join("%-2s %s 1 %s 1 %s 1\n" % (s, r[0], r[1], r[2]) for s, r in zip(symbols, rows))
        return {"nh3_irc.aux": steady(run(work, "nh3_irc", irc)),
                "h2o_drc.aux": steady(run(work, "h2o_drc", DRC_INPUT))}


def main():
    check = "--check" in sys.argv[1:]
    if shutil.which("mopac") is None:
        print("mopac is not installed")
        return 77 if check else 1
    made = fixtures()
    if check:
        status = 0
        for name, text in made.items():
            with open(os.path.join(OUT, name)) as f:
                committed = without_cycle_counts(f.read())
            status |= fixture_compare.compare(name, committed, without_cycle_counts(text), tolerance)
        print("fixtures reproduced" if status == 0 else "fixtures differ")
        return status
    os.makedirs(OUT, exist_ok=True)
    for name, text in made.items():
        with open(os.path.join(OUT, name), "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
