#!/usr/bin/python3
"""Writes the fixtures of the structure comparison panel's tests:

tests/data/confsearch/hexane_pair.sdf   two ETKDG conformers of hexane with all
    hydrogens, one SD record each; the second carries the item HEAVY_RMSD, the
    RMSD that rdMolAlign.AlignMol gives over the six carbons (atom map k -> k).
tests/data/confsearch/r_butanol.sdf     (R)-butan-2-ol with all hydrogens,
    embedded by ETKDG; RDKit's CIP label of the stereocentre is checked to be R.

With --check the files are compared with what the script would write, the numbers within
tools/fixture_compare.py's tolerance for coordinates.
"""
import os
import sys

import fixture_compare

try:
    from rdkit import Chem
    from rdkit.Chem import AllChem, rdMolAlign
except ImportError:
    sys.exit(77)

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "confsearch")


def embedded(smiles, seed, count):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    params = AllChem.ETKDGv3()
    params.randomSeed = seed
    ids = list(AllChem.EmbedMultipleConfs(mol, numConfs=count, params=params))
    return mol, ids


def block(mol, cid):
    # Five decimals of the SD format and no timestamp in the header.
    text = Chem.MolToMolBlock(mol, confId=cid)
    lines = text.split("\n")
    lines[1] = "     RDKit          3D"
    return "\n".join(lines)


def hexane_pair():
    mol, ids = embedded("CCCCCC", 71, 2)
    probe = Chem.Mol(mol)
    carbons = [(k, k) for k in range(6)]
    rmsd = rdMolAlign.AlignMol(probe, mol, prbCid=ids[1], refCid=ids[0], atomMap=carbons)
    mol.SetProp("_Name", "hexane")
    first = block(mol, ids[0]) + "$$$$\n"
    second = block(mol, ids[1]) + ">  <HEAVY_RMSD>\n%.8f\n\n$$$$\n" % rmsd
    return first + second


def r_butanol():
    mol, ids = embedded("C[C@@H](O)CC", 72, 1)
    Chem.AssignStereochemistryFrom3D(mol, confId=ids[0])
    Chem.AssignStereochemistry(mol, cleanIt=True, force=True)
    centre = mol.GetAtomWithIdx(1)
    if centre.GetProp("_CIPCode") != "R":
        sys.exit("the stereocentre is not R")
    mol.SetProp("_Name", "(R)-butan-2-ol")
    return block(mol, ids[0]) + "$$$$\n"


def main():
    files = {"hexane_pair.sdf": hexane_pair(), "r_butanol.sdf": r_butanol()}
    if "--check" in sys.argv:
        sys.exit(max(fixture_compare.check(os.path.join(DATA, name), text, fixture_compare.ANGSTROM)
                     for name, text in files.items()))
    for name, text in files.items():
        with open(os.path.join(DATA, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
