#!/usr/bin/python3
"""Writes the molecules of tests/data/compute/polyhalo/: fluoromethanes, chloromethanes and
CF3 groups on alkyl, aryl, carbonyl and alcohol carbons and on ether oxygens, a CHF2 group, a CF2 in a ring, fluorine on a cyclobutane and a cyclopentane carbon,
and 2,2,2-trifluoroethanol a second time with its atoms in the reverse order. Each is
embedded and optimised as the aryl heteroatom fixtures are (make_aryl_heteroatom_fixtures.py).

Run from the project root:
  tools/make_polyhalo_fixtures.py"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_aryl_heteroatom_fixtures import write_fixtures  # noqa: E402

OUT = "tests/data/compute/polyhalo"
MOLECULES = {
    "fluoromethane": "CF",
    "difluoromethane": "FCF",
    "trifluoromethane": "FC(F)F",
    "tetrafluoromethane": "FC(F)(F)F",
    "trifluoroethane": "CC(F)(F)F",
    "hexafluoroethane": "FC(F)(F)C(F)(F)F",
    "difluoroethane": "CC(F)F",
    "difluorocyclohexane": "FC1(F)CCCCC1",
    "fluorocyclobutane": "FC1CCC1",
    "fluorocyclopentane": "FC1CCCC1",
    "trifluoroethanol": "OCC(F)(F)F",
    "trifluoroethanol_reversed": "FC(F)(F)CO",
    "trifluoroacetone": "CC(=O)C(F)(F)F",
    "trifluoroacetic_acid": "OC(=O)C(F)(F)F",
    "benzotrifluoride": "FC(F)(F)c1ccccc1",
    "trifluoromethyl_methyl_ether": "COC(F)(F)F",
    "chloromethane": "CCl",
    "dichloromethane": "ClCCl",
    "chloroform": "ClC(Cl)Cl",
    "carbon_tetrachloride": "ClC(Cl)(Cl)Cl",
}


def main():
    write_fixtures(OUT, MOLECULES)


if __name__ == "__main__":
    main()
