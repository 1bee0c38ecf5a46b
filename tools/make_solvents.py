#!/usr/bin/python3
"""Writes data/solvents.qvx, the solvent molecules of the "Solvents/Solvation" command.

Each solvent is embedded by RDKit (ETKDG, fixed seed) and minimised with MMFF94 as
tools/make_hetero.py embeds its rings, and written as one whole native record with MMX atom
types (ATOMTYPES 1) from the rules below, no lone pairs, and every bond listed at both of its
atoms. Aromatic rings are written in a Kekule form.

    tools/make_solvents.py             # writes the file
    tools/make_solvents.py --check     # compares the committed file with what it would write,
                                       # coordinates within tools/fixture_compare.py's tolerance
    tools/make_solvents.py --densities # per solvent: its mass and the density of a box of
                                       # 100 molecules packed by the program's cube rule
"""
import os
import sys

try:
    from rdkit import Chem
    from rdkit.Chem import Descriptors
except ImportError:
    sys.exit(77)

import fixture_compare
from make_hetero import embedded, record

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QVX = os.path.join(ROOT, "data", "solvents.qvx")

SOLVENTS = [
    ("water", "O"),
    ("methanol", "CO"),
    ("ethanol", "CCO"),
    ("acetonitrile", "CC#N"),
    ("acetone", "CC(C)=O"),
    ("chloroform", "ClC(Cl)Cl"),
    ("dichloromethane", "ClCCl"),
    ("carbon tetrachloride", "ClC(Cl)(Cl)Cl"),
    ("DMSO", "CS(C)=O"),
    ("DMF", "CN(C)C=O"),
    ("THF", "C1CCOC1"),
    ("diethyl ether", "CCOCC"),
    ("ethyl acetate", "CCOC(C)=O"),
    ("acetic acid", "CC(=O)O"),
    ("benzene", "c1ccccc1"),
    ("toluene", "Cc1ccccc1"),
    ("pyridine", "c1ccncc1"),
    ("hexane", "CCCCCC"),
    ("cyclohexane", "C1CCCCC1"),
]


def has_double_o(atom):
    return any(b.GetBondType() == Chem.BondType.DOUBLE and b.GetOtherAtom(atom).GetAtomicNum() == 8
               for b in atom.GetBonds())


def mmx_type(atom):
    """The MMX type of an atom of these solvents, from its element and bonds."""
    z = atom.GetAtomicNum()
    others = [b.GetOtherAtom(atom) for b in atom.GetBonds()]
    if z == 1:
        partner = others[0]
        if partner.GetAtomicNum() == 8:
            carbon = [a for a in partner.GetNeighbors() if a.GetAtomicNum() == 6]
            return 24 if carbon and has_double_o(carbon[0]) else 21   # COOH, else OH
        return 23 if partner.GetAtomicNum() == 7 else 5
    if z == 6:
        if atom.GetIsAromatic():
            return 40
        if atom.GetDegree() == 4:
            return 1
        if any(b.GetBondType() == Chem.BondType.TRIPLE for b in atom.GetBonds()):
            return 4
        return 3 if has_double_o(atom) else 2
    if z == 7:
        if atom.GetIsAromatic():
            return 37
        if any(b.GetBondType() == Chem.BondType.TRIPLE for b in atom.GetBonds()):
            return 10
        if any(a.GetAtomicNum() == 6 and has_double_o(a) for a in others):
            return 9
        return 8
    if z == 8:
        return 7 if atom.GetDegree() == 1 and atom.GetTotalNumHs() == 0 else 6
    if z == 16:
        return 17 if has_double_o(atom) else 15
    if z == 17:
        return 12
    raise SystemExit("no MMX type for element %d" % z)


def text():
    records = []
    for title, smiles in SOLVENTS:
        # The types are read on the aromatic form; the embedded one is in its Kekule form,
        # with the atoms in the same order.
        types = [mmx_type(a) for a in Chem.AddHs(Chem.MolFromSmiles(smiles)).GetAtoms()]
        records.append(record(title, embedded(smiles), lambda atom: str(types[atom.GetIdx()])))
    return "".join(records)


def densities():
    """g/cm3 of 100 molecules in the cube of side (15 N / 1.07)^0.33, N their atom count."""
    for title, smiles in SOLVENTS:
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        n = 100 * mol.GetNumAtoms()
        side = max(5.0, (15.0 * n / 1.07) ** 0.33)
        grams = 100 * Descriptors.MolWt(mol) / 6.02214076e23
        print("%-22s %3d atoms  M %7.2f  box %6.2f A  %.2f g/cm3" %
              (title, mol.GetNumAtoms(), Descriptors.MolWt(mol), side, grams / (side * 1e-8) ** 3))


def main():
    if "--densities" in sys.argv:
        densities()
        return 0
    written = text()
    if "--check" in sys.argv:
        return fixture_compare.check(QVX, written, fixture_compare.ANGSTROM, ROOT)
    with open(QVX, "w") as f:
        f.write(written)
    return 0


if __name__ == "__main__":
    sys.exit(main())
