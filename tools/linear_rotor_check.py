#!/usr/bin/python3
"""Checks the rotational entropy that the normal-mode job reports for linear
molecules against the ideal-gas value, worked out here from the constants
and against ASE's IdealGasThermo (Debian's python3-ase), at the structure the
job analysed.

    tools/linear_rotor_check.py build-test/bin/quarvex_job [FIELD]

Each molecule of the vibration tests' fixtures (tests/data/compute) is
minimised with quarvex_job, then analysed; the line gives the point group,
the reported rotational entropy (eu), the value from the constants and ASE's.
"""

import math
import os
import re
import subprocess
import sys
import tempfile

from ase import Atoms
from ase.thermochemistry import IdealGasThermo
from ase import units
from rdkit import Chem

FIXTURES = "tests/data/compute/"
MOLECULES = ["co2", "hcn", "acetylene", "nitrous_oxide"]
T = 298.15


def moment(mol):
    """The one moment of a linear molecule, amu A2, from its masses as the
    program keeps them (the element table's weights)."""
    conf = mol.GetConformer()
    masses = [a.GetMass() for a in mol.GetAtoms()]
    points = [conf.GetAtomPosition(i) for i in range(mol.GetNumAtoms())]
    total = sum(masses)
    centre = [sum(m * p[k] for m, p in zip(masses, points)) / total for k in range(3)]
    return sum(m * sum((p[k] - centre[k]) ** 2 for k in range(3)) for m, p in zip(masses, points))


def textbook(moment_amu, sigma):
    h, k, r = 6.62607015e-34, 1.380649e-23, 8.314462618 / 4.184
    theta = h * h / (8 * math.pi ** 2 * moment_amu * 1.66053907e-47 * k)
    return r * (math.log(T / (sigma * theta)) + 1)


def by_ase(mol, sigma):
    conf = mol.GetConformer()
    atoms = Atoms([a.GetSymbol() for a in mol.GetAtoms()],
                  positions=[list(conf.GetAtomPosition(i)) for i in range(mol.GetNumAtoms())])
    # The rotational part: the entropy of the linear rotor less that of the
    # same molecule counted as an atom, in eu.
    entropy = [IdealGasThermo(vib_energies=[], geometry=geometry, atoms=atoms, symmetrynumber=sigma,
                              spin=0).get_entropy(T, 101325.0, verbose=False)
               for geometry in ("linear", "monatomic")]
    return (entropy[0] - entropy[1]) / (units.kcal / units.mol) * 1000.0


def main():
    job = os.path.abspath(sys.argv[1])
    field = sys.argv[2] if len(sys.argv) > 2 else "MMFF94"
    with tempfile.TemporaryDirectory() as work:
        for name in MOLECULES:
            minimum = os.path.join(work, name + ".sdf")
            subprocess.run([job, FIXTURES + name + ".sdf", "--field", field, "--job", "minimize",
                            "--write", minimum], capture_output=True, check=True)
            log = subprocess.run([job, minimum, "--field", field, "--job", "vibrate"],
                                 capture_output=True, text=True, check=True).stdout
            group = re.search(r"Symmetry Point Group: (\S+)", log).group(1)
            sigma = int(re.search(r"Symmetry Number: (\d+)", log).group(1))
            reported = float(re.search(r"\nRotational: +\S+ +\S+ +(\S+)", log).group(1))
            mol = Chem.MolFromMolFile(minimum, removeHs=False)
            print("%-14s %-4s sigma %d  reported %8.4f  constants %8.4f  ASE %8.4f"
                  % (name, group, sigma, reported, textbook(moment(mol), sigma), by_ase(mol, sigma)))


if __name__ == "__main__":
    main()
