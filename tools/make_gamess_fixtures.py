#!/usr/bin/python3
"""Writes the Open Babel fixtures of the GAMESS input tests:

  tests/data/io/gamess/ethanol.xyz          ethanol with fixed coordinates
  tests/data/io/gamess/obabel_ethanol.inp   Open Babel's GAMESS input of it
                                            (-ogamin: "C1" and no blank line)
  tests/data/io/gamess/obabel_reads_default.xyz  what Open Babel reads from
                                            our input tests/data/qm/gamess_default.inp

Run from the project root: tools/make_gamess_fixtures.py
"""
import os
import subprocess

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "io", "gamess")

ETHANOL = """9
ethanol
C     -1.1711    0.2414    0.0000
C      0.2255   -0.3494    0.0000
O      1.1660    0.7152    0.0000
H     -1.8943   -0.5769    0.0000
H     -1.3288    0.8651    0.8840
H     -1.3288    0.8651   -0.8840
H      0.3781   -0.9765    0.8840
H      0.3781   -0.9765   -0.8840
H      2.0468    0.3276    0.0000
"""


def obabel(args, stdin=None):
    return subprocess.run(["obabel"] + args, input=stdin, capture_output=True, text=True, check=True).stdout


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "ethanol.xyz"), "w") as f:
        f.write(ETHANOL)
    with open(os.path.join(OUT, "obabel_ethanol.inp"), "w") as f:
        f.write(obabel(["-ixyz", "-ogamin"], ETHANOL))
    ours = os.path.join(ROOT, "tests", "data", "qm", "gamess_default.inp")
    with open(os.path.join(OUT, "obabel_reads_default.xyz"), "w") as f:
        f.write(obabel(["-igamin", ours, "-oxyz"]))


if __name__ == "__main__":
    main()
