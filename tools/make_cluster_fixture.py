#!/usr/bin/python3
"""Writes tests/data/compute/cluster.sdf from RDKit (Debian's python3-rdkit):
small molecules, each embedded on its own (hydrogens explicit, not
minimised), centred on the points of a 15 angstrom grid and written as one
record, so that many pairs between the molecules lie near the 10 angstrom van
der Waals cut-off. About 300 atoms.

Run from the project root: tools/make_cluster_fixture.py
The output does not change between runs (fixed embedding seeds)."""

from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.Geometry import Point3D

OUT = "tests/data/compute/cluster.sdf"
CELL = 15.0
TARGET = 300
SMILES = ["CC(=O)Nc1ccc(O)cc1", "CCN(CC)CC", "OC(=O)c1ccccc1", "CC(C)CO", "c1ccncc1",
          "CC(=O)OC", "NCCO", "CS(=O)C", "C1CCOC1", "FC(F)(F)c1ccccc1", "OCC(O)CO",
          "CC(C)=O", "c1ccc2ccccc2c1", "CCCCCC", "O=C1CCCCC1", "CNC(=O)C", "Oc1ccccc1",
          "ClCCCl", "CC#N", "CCOCC", "CCCCCCO", "c1ccsc1", "CC(=O)C(C)C"]


def main():
    combined = None
    atoms = 0
    for k, smiles in enumerate(SMILES):
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        AllChem.EmbedMolecule(mol, randomSeed=7 + k)
        conf = mol.GetConformer()
        pos = conf.GetPositions()
        centre = pos.mean(axis=0)
        cell = (k % 3, (k // 3) % 3, k // 9)
        for i in range(mol.GetNumAtoms()):
            p = pos[i] - centre
            conf.SetAtomPosition(i, Point3D(p[0] + CELL * cell[0], p[1] + CELL * cell[1],
                                            p[2] + CELL * cell[2]))
        combined = mol if combined is None else Chem.CombineMols(combined, mol)
        atoms += mol.GetNumAtoms()
        if atoms >= TARGET:
            break
    combined.SetProp("_Name", "cluster")
    # Kekule bonds, which every SD reader takes.
    with Chem.SDWriter(OUT) as w:
        w.write(combined)
    print(OUT, combined.GetNumAtoms(), "atoms,", k + 1, "molecules")


main()
