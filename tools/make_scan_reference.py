#!/usr/bin/python3
"""Writes tests/data/restraints/scan_reference.txt: RDKit's (Debian's
python3-rdkit) MMFF94 energies of restrained minima, the oracle of the
dihedral driver, the distance scan and the angle scan.

Each line is "KIND VALUE ENERGY MEASURED": the butane torsion C1-C2-C3-C4
from -180 to 180 by 15 degrees (KIND torsion), the ethane distance C-C from
1.40 to 1.70 by 0.05 angstrom (distance) and the propane angle C-C-C from
100 to 130 by 5 degrees (angle), started from the fixtures of
tests/data/compute. ENERGY includes the restraint energy, MEASURED is the
coordinate at the minimum.

The restraints carry the program's force constants in RDKit's forms:
RDKit's torsion and angle constraints are k * d^2 with d in degrees, its
distance constraint 0.5 * k * d^2. The program restrains a torsion with
2 * torsionunit * d^2, an angle with angleunit * 20 * d^2 and a distance
with bondunit * 20 * d^2 (1 + cubic d + quartic d^2); under MMFF94 that is
k = 1.0, 0.43844 and 2878.65. The distance's cubic and quartic factors are
left out: at k 20 the distance stays within about 0.03 angstrom of its
target, where they change the energy by a few hundredths of a kcal/mol, so
the distance scan is compared within 0.1 kcal/mol.

Run from the project root: tools/make_scan_reference.py
The output does not change between runs."""

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms

FIXTURES = "tests/data/compute/"
OUT = "tests/data/restraints/scan_reference.txt"
TORSIONUNIT = 0.5
ANGLEUNIT = 0.021922
BONDUNIT = 71.96625


def molecule(name):
    mol = Chem.MolFromMolFile(FIXTURES + name + ".sdf", removeHs=False)
    return mol


def minimise(mol, restrain):
    props = AllChem.MMFFGetMoleculeProperties(mol)
    ff = AllChem.MMFFGetMoleculeForceField(mol, props, nonBondedThresh=100.0)
    restrain(ff)
    ff.Initialize()
    for _ in range(5):
        if ff.Minimize(maxIts=100000, forceTol=1e-8, energyTol=1e-14) == 0:
            break
    return ff.CalcEnergy()


def torsions(lines):
    mol = molecule("butane")
    conf = mol.GetConformer()
    for angle in range(-180, 181, 15):
        rdMolTransforms.SetDihedralDeg(conf, 0, 1, 2, 3, float(angle))
        e = minimise(mol, lambda ff: ff.MMFFAddTorsionConstraint(0, 1, 2, 3, False, angle, angle,
                                                                  2.0 * TORSIONUNIT))
        lines.append("torsion %d %.6f %.4f" % (angle, e, rdMolTransforms.GetDihedralDeg(conf, 0, 1, 2, 3)))


def distances(lines):
    mol = molecule("ethane")
    conf = mol.GetConformer()
    for k in range(7):
        r = 1.40 + 0.05 * k
        e = minimise(mol, lambda ff: ff.MMFFAddDistanceConstraint(0, 1, False, r, r, 2.0 * BONDUNIT * 20.0))
        lines.append("distance %.2f %.6f %.5f" % (r, e, rdMolTransforms.GetBondLength(conf, 0, 1)))


def angles(lines):
    mol = molecule("propane")
    conf = mol.GetConformer()
    for theta in range(100, 131, 5):
        e = minimise(mol, lambda ff: ff.MMFFAddAngleConstraint(0, 1, 2, False, theta, theta, ANGLEUNIT * 20.0))
        lines.append("angle %d %.6f %.4f" % (theta, e, rdMolTransforms.GetAngleDeg(conf, 0, 1, 2)))


def main():
    lines = ["# kind value energy measured (RDKit MMFF94, restrained minima; tools/make_scan_reference.py)"]
    torsions(lines)
    distances(lines)
    angles(lines)
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
