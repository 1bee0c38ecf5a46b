#!/usr/bin/python3
"""Writes the varied read-back set of tests/data/io: molecules of RDKit's NCI
set (/usr/share/RDKit/Data/NCI/first_5K.smi, Debian's python3-rdkit) and
the interoperability molecules (tools/make_interop_fixtures.py), embedded in
3D by RDKit with explicit hydrogens and fixed seeds:

  readback_mols.sdf   RDKit's SD file of the set, Kekule bonds
  readback_mols.tsv   per molecule: name, class, RDKit's isomeric SMILES

The NCI part is every 25th molecule with at most 40 heavy atoms, and beside
them the first molecule of each kind of charged atom (element, charge,
number of neighbours, aromaticity and the neighbours' elements) that the
sample lacks, so that every charged group of the NCI set is met. Classes:
"nci", "nci-charged" (the added ones), and those of the interoperability set;
"metal" molecules are counted apart by the checks.

Run from the project root: tools/make_readback_set.py
The output does not change between runs."""

import os
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_interop_fixtures import MOLECULES as INTEROP  # noqa: E402

SOURCE = "/usr/share/RDKit/Data/NCI/first_5K.smi"
OUT = "tests/data/io/"
STRIDE = 25
MAX_HEAVY = 40
METALS = set("Li Be Na Mg Al K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn "
             "Cs Ba La Ce Pr Nd Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Th U".split())


def charge_kinds(mol):
    kinds = set()
    for a in mol.GetAtoms():
        if a.GetFormalCharge():
            neighbours = "".join(sorted(n.GetSymbol() for n in a.GetNeighbors()))
            kinds.add((a.GetSymbol(), a.GetFormalCharge(), a.GetDegree(), a.GetIsAromatic(), neighbours))
    return kinds


def nci_molecules():
    picked, rest = [], []
    with open(SOURCE) as source:
        for k, line in enumerate(source):
            fields = line.split()
            mol = Chem.MolFromSmiles(fields[0]) if fields else None
            if mol is None or mol.GetNumAtoms() > MAX_HEAVY:
                continue
            if any(a.GetSymbol() in METALS for a in mol.GetAtoms()):
                continue
            entry = ("nci", "nci_" + fields[1], mol)
            (picked if k % STRIDE == 0 else rest).append(entry)
    seen = set()
    for _, _, mol in picked:
        seen |= charge_kinds(mol)
    for kind, name, mol in rest:
        new = charge_kinds(mol) - seen
        if new:
            picked.append(("nci-charged", name, mol))
            seen |= new
    return picked


def embed(mol, name):
    mol = Chem.AddHs(mol)
    for seed in (42, 7, 11):
        try:
            if AllChem.EmbedMolecule(mol, randomSeed=seed) == 0:
                break
        except RuntimeError:
            continue
    else:
        return None
    if AllChem.MMFFHasAllMoleculeParams(mol):
        AllChem.MMFFOptimizeMolecule(mol)
    # Double bonds whose sense the SMILES left open take the one embedded,
    # so that the file marks none of them "either".
    Chem.AssignStereochemistryFrom3D(mol)
    mol.SetProp("_Name", name)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    return mol


def main():
    RDLogger.DisableLog("rdApp.*")
    entries = [(kind, name, Chem.MolFromSmiles(smiles)) for kind, name, smiles in INTEROP] + nci_molecules()
    writer = Chem.SDWriter(OUT + "readback_mols.sdf")
    writer.SetKekulize(True)
    with open(OUT + "readback_mols.tsv", "w") as table:
        for kind, name, mol in entries:
            embedded = embed(mol, name)
            if embedded is None:
                continue
            writer.write(embedded)
            reread = Chem.MolFromMolBlock(Chem.MolToMolBlock(embedded), removeHs=False)
            Chem.AssignStereochemistryFrom3D(reread)
            table.write("\t".join([name, kind, Chem.MolToSmiles(Chem.RemoveHs(reread, sanitize=False))]) + "\n")
    writer.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
