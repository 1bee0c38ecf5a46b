#!/usr/bin/python3
"""Writes the fixtures of the quantum-chemistry batch tests into tests/data/qm/:

  butane5.sdf   five conformers of butane, embedded once with RDKit
                (Debian's python3-rdkit, fixed seed), the C-C-C-C torsion then
                set to 180, 65, -65, 175 and 60 degrees and the structures
                MMFF94-minimised with that torsion held; titles
                "conformer n  Energy: e" with the MMFF94 energy (kcal/mol).
  batch/job_c0.out ... job_c4.out
                the Gaussian logs of a batch of all five, typed in Gaussian's
                printed layout (numbers made up, geometries from the SDF):
    c0  optimisation: a first geometry 0.3 A off, then the structure; two
        "SCF Done:" lines; frequencies with IR intensities only; shieldings
    c1  frequencies with rotational strengths (VCD)
    c2  a job without symmetry: input orientation only; its energy 6e-5
        hartree above conformer 0's, but another conformer
    c3  conformer 1 again, turned about z by 40 degrees, its energy 5e-5
        hartree above conformer 1's (a duplicate)
    c4  a first mode at -50 cm-1 (an imaginary frequency)

Frequencies of mode k: 100 + 20k + c (c the conformer), IR intensity 1 + k,
rotational strength (k - 10) / 100, shielding of atom i: 200 - 5i - c.

Run from the project root: tools/make_qm_batch_fixtures.py
The output does not change between runs."""

import math
import os

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms
from rdkit.Chem import rdForceFieldHelpers as ff

OUT = "tests/data/qm"
TORSIONS = [180.0, 65.0, -65.0, 175.0, 60.0]
ENERGIES = [-158.4560000, -158.4570000, -158.4560600, -158.4570500, -158.4590000]

mol = Chem.AddHs(Chem.MolFromSmiles("CCCC"))
params = AllChem.ETKDGv3()
params.randomSeed = 7
if AllChem.EmbedMolecule(mol, params) != 0:
    raise SystemExit("cannot embed butane")

props = ff.MMFFGetMoleculeProperties(mol)
structures = []
for n, torsion in enumerate(TORSIONS):
    m = Chem.Mol(mol)
    conf = m.GetConformer()
    rdMolTransforms.SetDihedralDeg(conf, 0, 1, 2, 3, torsion)
    field = ff.MMFFGetMoleculeForceField(m, props)
    field.MMFFAddTorsionConstraint(0, 1, 2, 3, False, torsion, torsion, 1000.0)
    field.Minimize(maxIts=2000)
    energy = ff.MMFFGetMoleculeForceField(m, props).CalcEnergy()
    m.SetProp("_Name", "conformer %d  Energy: %.4f" % (n + 1, energy))
    structures.append(m)

os.makedirs(OUT + "/batch", exist_ok=True)
with Chem.SDWriter(OUT + "/butane5.sdf") as w:
    for m in structures:
        w.write(m)


def coordinates(m, turn=0.0, shift=0.0):
    c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))
    rows = []
    for a in m.GetAtoms():
        p = m.GetConformer().GetAtomPosition(a.GetIdx())
        rows.append((a.GetAtomicNum(), c * p.x - s * p.y + shift, s * p.x + c * p.y, p.z))
    return rows


def orientation(kind, rows):
    rule = " " + "-" * 69 + "\n"
    s = "                         %s orientation:                         \n" % kind
    s += rule + " Center     Atomic      Atomic             Coordinates (Angstroms)\n"
    s += " Number     Number       Type             X           Y           Z\n" + rule
    for i, (z, x, y, w) in enumerate(rows):
        s += "%7d%11d%12d    %12.6f%12.6f%12.6f\n" % (i + 1, z, 0, x, y, w)
    return s + rule


def scf(e):
    return " SCF Done:  E(RB3LYP) =  %14.7f     A.U. after   11 cycles\n" % e


def frequencies(natom, c, vcd, imaginary):
    modes = 3 * natom - 6
    s = (" Harmonic frequencies (cm**-1), IR intensities (KM/Mole), Raman scattering\n"
         " activities (A**4/AMU), depolarization ratios for plane and unpolarized\n"
         " incident light, reduced masses (AMU), force constants (mDyne/A),\n"
         " and normal coordinates:\n")
    for first in range(0, modes, 3):
        ks = range(first, min(first + 3, modes))
        freq = [(-50.0 if imaginary and k == 0 else 100.0 + 20.0 * k + c) for k in ks]
        s += "".join("%23d" % (k + 1) for k in ks) + "\n"
        s += "".join("%23s" % "A" for k in ks) + "\n"
        s += " Frequencies --" + "".join("%12.4f%11s" % (f, "") for f in freq) + "\n"
        s += " Red. masses --" + "".join("%12.4f%11s" % (1.1, "") for k in ks) + "\n"
        s += " Frc consts  --" + "".join("%12.4f%11s" % (0.2, "") for k in ks) + "\n"
        s += " IR Inten    --" + "".join("%12.4f%11s" % (1.0 + k, "") for k in ks) + "\n"
        if vcd:
            s += " Dip. str.   --" + "".join("%12.4f%11s" % (3.0, "") for k in ks) + "\n"
            s += " Rot. str.   --" + "".join("%12.4f%11s" % ((k - 10) / 100.0, "") for k in ks) + "\n"
        s += "  Atom  AN" + "      X      Y      Z  " * len(ks) + "\n"
        for a in range(natom):
            s += "%6d%4d" % (a + 1, 6 if a < 4 else 1) + "   0.01   0.02   0.03  " * len(ks) + "\n"
    return s + " -------------------\n - Thermochemistry -\n -------------------\n"


def shieldings(rows, c):
    s = " SCF GIAO Magnetic shielding tensor (ppm):\n"
    for i, (z, _, _, _) in enumerate(rows):
        s += "%6d  %-2s   Isotropic = %10.4f   Anisotropy = %10.4f\n" % (i + 1, "C" if z == 6 else "H",
                                                                            200.0 - 5.0 * i - c, 12.0)
        s += "   XX=     1.0000   YX=     0.0000   ZX=     0.0000\n"
    return s


HEAD = (" Entering Gaussian System, Link 0=g16\n"
        " ******************************************\n"
        " Gaussian 16:  ES64L-G16RevC.01  3-Jul-2019\n"
        " ******************************************\n")
for c in range(5):
    m = structures[3 if c == 3 else c]
    rows = coordinates(structures[1], turn=40.0) if c == 3 else coordinates(m)
    natom = len(rows)
    text = HEAD + " #p b3lyp/6-31g(d) %s\n\n %s\n\n" % (
        "opt freq nmr" if c == 0 else ("freq=vcd" if c == 1 else "freq nosymm" if c == 2 else "freq"),
        m.GetProp("_Name"))
    if c == 0:
        text += orientation("Input", coordinates(m, shift=0.3)) + orientation("Standard", coordinates(m, shift=0.3))
        text += scf(ENERGIES[c] + 0.01)
    text += orientation("Input", rows)
    if c != 2:
        text += orientation("Standard", rows)
    text += scf(ENERGIES[c])
    text += frequencies(natom, c, c == 1, c == 4)
    if c == 0:
        text += shieldings(rows, c)
    text += " Normal termination of Gaussian 16 at Sun Dec 13 01:00:00 2026.\n"
    with open(OUT + "/batch/job_c%d.out" % c, "w") as f:
        f.write(text)
