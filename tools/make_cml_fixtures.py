#!/usr/bin/python3
"""Writes tests/data/io/obabel_mols.cml: the first 20 molecules of
tests/data/io/rdkit_mols.sdf as Open Babel writes CML (one <cml> element
holding one <molecule> per structure, self-closing atom and bond elements,
atomRefs2 references, hydrogenCount and formalCharge attributes).

Run from the project root: tools/make_cml_fixtures.py
The output does not change between runs."""

import subprocess

SOURCE = "tests/data/io/rdkit_mols.sdf"
TARGET = "tests/data/io/obabel_mols.cml"
COUNT = 20

cml = subprocess.run(["obabel", SOURCE, "-ocml", "-l", str(COUNT)], check=True,
                     capture_output=True, text=True).stdout
with open(TARGET, "w") as out:
    out.write(cml)
