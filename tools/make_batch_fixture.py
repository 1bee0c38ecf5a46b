#!/usr/bin/python3
"""Writes tests/data/compute/batch3.sdf, the three-structure file of the
batch-job tests, from RDKit (Debian's python3-rdkit): 3D, hydrogens
explicit, embedded but not minimised.

  1  ethanol               titled "ethanol"
  2  dimethyl diselenide   MMX has no parameters for the Se-Se bond, so its
                           set-up fails
  3  N-methylacetamide     a title longer than 20 characters

Run from the project root: tools/make_batch_fixture.py
The output does not change between runs (fixed embedding seed)."""

from rdkit import Chem
from rdkit.Chem import AllChem

STRUCTURES = [("CCO", "ethanol"), ("C[Se][Se]C", "dimethyl diselenide"),
              ("CC(=O)NC", "N-methylacetamide, trans amide")]

with Chem.SDWriter("tests/data/compute/batch3.sdf") as w:
    for smiles, title in STRUCTURES:
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        params = AllChem.ETKDGv3()
        params.randomSeed = 11
        if AllChem.EmbedMolecule(mol, params) != 0:
            raise SystemExit("cannot embed " + smiles)
        mol.SetProp("_Name", title)
        w.write(mol)
