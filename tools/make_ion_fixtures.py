#!/usr/bin/python3
"""Writes the ions of tests/data/compute/ions/: molecules whose SD file states the charge of
one atom (N-, O-, C- and C+), and the amide anion numbered backwards, embedded by RDKit (Debian's python3-rdkit) with a fixed seed
and MMFF94-optimised, so the files do not change between runs; and salts.sdf, free ions
placed by hand: sodium and potassium chloride, magnesium chloride (Cl-Mg-Cl in a line),
sodium acetate (the sodium on the acetate's C-C axis, 2.9 A beyond the carboxylate carbon)
and the acetate alone.

Run from the project root:
  tools/make_ion_fixtures.py"""

import os

import numpy
from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/ions"

IONS = {
    "nma_anion": "CC(=O)[N-]C",
    "dimethylamide": "C[N-]C",
    "anilide": "[NH-]c1ccccc1",
    "methoxide": "C[O-]",
    "phenoxide": "[O-]c1ccccc1",
    "ethyl_anion": "C[CH2-]",
    "isopropyl_cation": "C[CH+]C",
}


# Salts of free ions: name, SMILES, coordinates of the heavy atoms where not embedded.
SALTS = [
    ("sodium chloride", "[Na+].[Cl-]", [(0.0, 0.0, 0.0), (2.8, 0.0, 0.0)]),
    ("potassium chloride", "[K+].[Cl-]", [(0.0, 0.0, 0.0), (3.1, 0.0, 0.0)]),
    ("magnesium chloride", "[Cl-].[Mg+2].[Cl-]", [(-2.4, 0.0, 0.0), (0.0, 0.0, 0.0),
                                                  (2.4, 0.0, 0.0)]),
]
SODIUM_DISTANCE = 2.9


def placed(smiles, coordinates):
    mol = Chem.MolFromSmiles(smiles)
    conf = Chem.Conformer(mol.GetNumAtoms())
    for k, xyz in enumerate(coordinates):
        conf.SetAtomPosition(k, xyz)
    mol.AddConformer(conf)
    return mol


def sodium_acetate():
    """Acetate at its MMFF94 minimum, and with a sodium ion on its C-C axis."""
    acetate = Chem.AddHs(Chem.MolFromSmiles("CC(=O)[O-]"))
    AllChem.EmbedMolecule(acetate, randomSeed=7)
    AllChem.MMFFOptimizeMolecule(acetate)
    xyz = acetate.GetConformer().GetPositions()
    axis = (xyz[1] - xyz[0]) / numpy.linalg.norm(xyz[1] - xyz[0])
    salt = Chem.RWMol(acetate)
    sodium = Chem.Atom(11)
    sodium.SetFormalCharge(1)
    k = salt.AddAtom(sodium)
    salt.GetConformer().SetAtomPosition(k, (xyz[1] + SODIUM_DISTANCE * axis).tolist())
    return salt.GetMol(), acetate


def write_salts():
    records = [(name, placed(smiles, xyz)) for name, smiles, xyz in SALTS]
    salt, acetate = sodium_acetate()
    records += [("sodium acetate", salt), ("acetate", acetate)]
    with open(os.path.join(OUT, "salts.sdf"), "w") as f:
        for name, mol in records:
            mol.SetProp("_Name", name)
            f.write(Chem.MolToMolBlock(mol) + "$$$$\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    write_salts()
    for name, smiles in IONS.items():
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        AllChem.EmbedMolecule(mol, randomSeed=7)
        AllChem.MMFFOptimizeMolecule(mol)
        mol.SetProp("_Name", name.replace("_", " "))
        with open(os.path.join(OUT, name + ".sdf"), "w") as f:
            f.write(Chem.MolToMolBlock(mol) + "$$$$\n")
        if name == "nma_anion":
            backwards = Chem.RenumberAtoms(mol, list(range(mol.GetNumAtoms()))[::-1])
            with open(os.path.join(OUT, name + "_backwards.sdf"), "w") as f:
                f.write(Chem.MolToMolBlock(backwards) + "$$$$\n")


if __name__ == "__main__":
    main()
