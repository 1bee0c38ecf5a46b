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

Run from the project root: tools/make_opls_geometry_set.py"""

import csv
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem
from rdkit.Chem.MolStandardize import rdMolStandardize

RDKIT = "/usr/share/RDKit/"
OUT = "tests/data/compute/opls_geometry_set.sdf"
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


def main():
    RDLogger.DisableLog("rdApp.*")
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
