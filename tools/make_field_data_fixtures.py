#!/usr/bin/python3
"""Writes the structures of the force-field data tests to tests/data/compute from RDKit
(Debian's python3-rdkit) and Open Babel (obabel): 3D, hydrogens explicit, embedded but
not minimised.

  naphthalene.sdf   a fused conjugated system for the pi marking of read files
  benzene.mol2      tests/data/compute/benzene.sdf converted by Open Babel
  charge_set.sdf    neutral molecules and ions, named "<name> <net charge>", for the
                    net charges of the OPLS-AA and MM3 charge assignments

Run from the project root: tools/make_field_data_fixtures.py
The output does not change between runs (fixed embedding seeds)."""

import subprocess

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/"

CHARGE_SET = [
    ("ethanol", "CCO"), ("nitromethane", "C[N+](=O)[O-]"), ("acetic acid", "CC(=O)O"),
    ("acetone", "CC(C)=O"), ("methylamine", "CN"), ("pyridine", "c1ccncc1"),
    ("toluene", "Cc1ccccc1"), ("chloroform", "ClC(Cl)Cl"), ("dimethyl ether", "COC"),
    ("acetamide", "CC(N)=O"), ("acetate", "CC(=O)[O-]"), ("benzoate", "[O-]C(=O)c1ccccc1"),
    ("methylammonium", "C[NH3+]"), ("dimethylammonium", "C[NH2+]C"),
    ("trimethylammonium", "C[NH+](C)C"), ("tetramethylammonium", "C[N+](C)(C)C"),
    ("ammonium", "[NH4+]"),
]


def embedded(smiles, title):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    params = AllChem.ETKDGv3()
    params.randomSeed = 7
    if AllChem.EmbedMolecule(mol, params) != 0:
        raise SystemExit("cannot embed " + title)
    mol.SetProp("_Name", title)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    return mol


def main():
    with Chem.SDWriter(OUT + "naphthalene.sdf") as w:
        w.SetKekulize(False)
        w.write(embedded("c1ccc2ccccc2c1", "naphthalene"))
    subprocess.run(["obabel", "-isdf", OUT + "benzene.sdf", "-omol2", "-O",
                    OUT + "benzene.mol2"], check=True, stderr=subprocess.DEVNULL)
    with Chem.SDWriter(OUT + "charge_set.sdf") as w:
        w.SetKekulize(False)
        for name, smiles in CHARGE_SET:
            mol = embedded(smiles, name)
            w.write(embedded(smiles, "%s %d" % (name, Chem.GetFormalCharge(mol))))


if __name__ == "__main__":
    main()
