#!/usr/bin/python3
"""Writes tests/data/compute/opls_geometry_set.sdf: drug-like molecules and the small groups
whose OPLS structures went wrong (an imine, an oxime, an oxazoline, toluene, phenol,
pyridine, azobenzene, nitromethane, propene, the glycine zwitterion), each at its MMFF94
minimum by RDKit (Debian's python3-rdkit), embedded with a fixed seed.
tests/compute/opls_geometry_test.cpp minimises each under OPLS-AA and OPLS-UA and compares
the bonds and angles with this MMFF94 minimum.

The drug-like molecules are the ChEMBL random sample that RDKit ships, largest fragment,
10 to 35 heavy atoms of the elements the OPLS types cover, neutral, taken in order until
there are 60; every fourth of them (data item HELD_OUT) was kept out of the mending of the
rows and is reported apart.

Where MMFF94's own minimum strays from the ab initio structure, the test measures an angle
against a psi4 MP2/cc-pVDZ minimum of the fragment that holds it instead
(tests/data/compute/opls_geometry_psi4.txt, written by --psi4; Debian's psi4).

Run from the project root: tools/make_opls_geometry_set.py [--psi4]"""

import csv
import os
import sys

import numpy

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem
from rdkit.Chem.MolStandardize import rdMolStandardize

RDKIT = "/usr/share/RDKit/"
OUT = "tests/data/compute/opls_geometry_set.sdf"
PSI4_OUT = "tests/data/compute/opls_geometry_psi4.txt"
SIZE = 60
SEED = 11
HELD_OUT_STEP = 4
ELEMENTS = {"C", "H", "N", "O", "S", "F", "Cl", "Br", "I"}
NAMED = [
    ("N-benzylidenemethylamine", "CN=Cc1ccccc1"), ("acetone oxime", "CC(C)=NO"),
    ("2-methyl-2-oxazoline", "CC1=NCCO1"), ("acetamidine", "CC(=N)N"),
    ("toluene", "Cc1ccccc1"), ("phenol", "Oc1ccccc1"), ("pyridine", "c1ccncc1"),
    ("azobenzene", "c1ccc(cc1)/N=N/c1ccccc1"), ("nitromethane", "C[N+](=O)[O-]"),
    ("propene", "CC=C"), ("glycine zwitterion", "[NH3+]CC(=O)[O-]"),
    ("1-methylimidazole", "Cn1ccnc1"),
]


def drug_like():
    chooser = rdMolStandardize.LargestFragmentChooser()
    with open(RDKIT + "Contrib/NIBRSubstructureFilters/examples/"
              "chembl24_structs_randomtestSample_100.csv") as f:
        rows = [(row["chemblid"], row["smiles"]) for row in csv.DictReader(f)]
    out, seen = [], set()
    for name, smiles in rows:
        mol = Chem.MolFromSmiles(smiles)
        if mol is None:
            continue
        mol = chooser.choose(mol)
        key = Chem.MolToSmiles(mol)
        if (key in seen or not 10 <= mol.GetNumAtoms() <= 35
                or any(a.GetFormalCharge() for a in mol.GetAtoms())
                or any(a.GetSymbol() not in ELEMENTS for a in mol.GetAtoms())):
            continue
        seen.add(key)
        out.append((name, key))
    return out[:SIZE]


def minimum(name, smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    if AllChem.EmbedMolecule(mol, randomSeed=SEED) != 0:
        sys.exit("make_opls_geometry_set: cannot embed " + name)
    props = AllChem.MMFFGetMoleculeProperties(mol)
    field = AllChem.MMFFGetMoleculeForceField(mol, props, ignoreInterfragInteractions=False)
    field.Minimize(maxIts=20000)
    mol.SetProp("_Name", name)
    return mol


# Angles measured against a psi4 minimum of a fragment: molecule, its atoms (from 1), the
# fragment's SMILES and the fragment's atoms (from 0). The amino group of an aminopyrimidine
# beside an oxime: MMFF94 folds its H-N-H to 103.8 degrees, the published OPLS-AA field holds
# it planar (121), MP2 between (111.8). An acylurea's C-N-C: MMFF94's minimum of
# CHEMBL1426313 twists its acyl amide 92 degrees out of plane and closes the angle to 116;
# MP2 keeps acetylurea planar at 125.9, both OPLS fields at 131 (the published imide row's
# 126.4).
PSI4_ANGLES = [("CHEMBL3814311", (35, 1, 36), "Nc1ncncc1/C=N/O", (10, 0, 11)),
               ("CHEMBL1426313", (13, 15, 16), "CC(=O)NC(N)=O", (1, 3, 4))]


def psi4_angles():
    """The MP2/cc-pVDZ angle of each fragment, from its lowest MMFF94 conformer of 29
    embeddings; the angles the file holds already are kept (each takes psi4 many minutes)."""
    from make_mmx_reference import psi4_optimise
    kept = {}
    if os.path.isfile(PSI4_OUT):
        with open(PSI4_OUT) as f:
            kept = {tuple(line.split()[:4]): line.rstrip("\n") for line in f
                    if not line.startswith("#")}
    lines = []
    for name, atoms, smiles, fragment_atoms in PSI4_ANGLES:
        key = (name,) + tuple(str(a) for a in atoms)
        if key in kept:
            lines.append(kept[key])
            continue
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        best = None
        for seed in range(1, 30):
            AllChem.EmbedMolecule(mol, randomSeed=seed)
            AllChem.MMFFOptimizeMolecule(mol, maxIters=5000)
            props = AllChem.MMFFGetMoleculeProperties(mol)
            energy = AllChem.MMFFGetMoleculeForceField(mol, props).CalcEnergy()
            if best is None or energy < best[0]:
                best = (energy, Chem.Mol(mol))
        block = psi4_optimise(smiles, best[1], "cc-pvdz").splitlines()[2:]
        xyz = numpy.array([[float(v) for v in line.split()[1:4]] for line in block])
        a, b, c = (xyz[i] for i in fragment_atoms)
        u, v = a - b, c - b
        degrees = numpy.degrees(numpy.arccos(u @ v / numpy.linalg.norm(u) / numpy.linalg.norm(v)))
        lines.append("%s %d %d %d %.1f psi4 MP2/cc-pVDZ minimum of %s" % (
            name, *atoms, degrees, smiles))
    with open(PSI4_OUT, "w") as f:
        f.write("# molecule, atoms, angle (degrees) and source; "
                "written by tools/make_opls_geometry_set.py --psi4\n")
        f.write("\n".join(lines) + "\n")


def main():
    RDLogger.DisableLog("rdApp.*")
    if sys.argv[1:] == ["--psi4"]:
        psi4_angles()
        return
    drugs = drug_like()
    if len(drugs) < SIZE:
        sys.exit("make_opls_geometry_set: only %d drug-like molecules" % len(drugs))
    writer = Chem.SDWriter(OUT)
    writer.SetKekulize(True)
    for k, (name, smiles) in enumerate(drugs):
        mol = minimum(name, smiles)
        mol.SetProp("HELD_OUT", "1" if k % HELD_OUT_STEP == HELD_OUT_STEP - 1 else "0")
        writer.write(mol)
    for name, smiles in NAMED:
        mol = minimum(name, smiles)
        mol.SetProp("HELD_OUT", "0")
        writer.write(mol)
    writer.close()


if __name__ == "__main__":
    main()
