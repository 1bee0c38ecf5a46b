#!/usr/bin/python3
"""Writes tests/data/io/peptide_roundtrip.pdb: a charged tripeptide built by
RDKit (Debian's python3-rdkit) with its hydrogens and residue names, chain A
and segment PEP1, followed by a TER record and two waters of chain B, with
what a PDB file keeps per atom and what a reader must give back:

  - formal charges in columns 79-80 (NH3+ terminus, Lys NZ+, Asp OD2-,
    C-terminal OXT-),
  - occupancies and temperature factors that differ from atom to atom,
  - an alternate location (Lys CE in two places, occupancies 0.60 and 0.40),
  - an insertion code (Asp is residue 2A),
  - a segment identifier (columns 73-76) on the peptide only,
  - CONECT records of the waters, one of whose hydrogens stands 1.15
    angstrom from its oxygen.

Run from the project root: tools/make_pdb_roundtrip_fixture.py
The output does not change between runs (fixed embedding seed)."""

import sys

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/io/peptide_roundtrip.pdb"


def record(kind, serial, name, altloc, residue, chain, number, icode, xyz, occupancy, b_factor, segment, element,
           charge):
    charge_text = "" if charge == 0 else "%d%s" % (abs(charge), "+" if charge > 0 else "-")
    return "%-6s%5d %-4s%1s%3s %1s%4d%1s   %8.3f%8.3f%8.3f%6.2f%6.2f      %-4s%2s%-2s" % (
        kind, serial, name, altloc, residue, chain, number, icode, xyz[0], xyz[1], xyz[2], occupancy, b_factor,
        segment, element.upper(), charge_text)


def main():
    mol = Chem.MolFromSequence("KDG")
    for atom in mol.GetAtoms():
        name = atom.GetPDBResidueInfo().GetName().strip()
        if name == "NZ" or (name == "N" and atom.GetPDBResidueInfo().GetResidueNumber() == 1):
            atom.SetFormalCharge(1)
        elif name in ("OD2", "OXT"):
            atom.SetFormalCharge(-1)
            atom.SetNoImplicit(True)
    Chem.SanitizeMol(mol)
    mol = Chem.AddHs(mol, addResidueInfo=True)
    AllChem.EmbedMolecule(mol, randomSeed=5)
    AllChem.MMFFOptimizeMolecule(mol)
    conf = mol.GetConformer()
    lines = []
    serial = 0
    for atom in mol.GetAtoms():
        info = atom.GetPDBResidueInfo()
        p = conf.GetAtomPosition(atom.GetIdx())
        xyz = (p.x, p.y, p.z)
        number = info.GetResidueNumber()
        icode = "A" if number == 2 else ""
        occupancy = 1.0 - 0.05 * (atom.GetIdx() % 5)
        b_factor = 5.0 + 1.37 * atom.GetIdx()
        name = info.GetName().strip()
        places = [("", occupancy, xyz)]
        if name == "CE" and info.GetResidueName() == "LYS":
            places = [("A", 0.60, xyz), ("B", 0.40, (xyz[0] + 0.45, xyz[1] - 0.30, xyz[2] + 0.20))]
        for altloc, occ, at in places:
            serial += 1
            lines.append(record("ATOM", serial, info.GetName(), altloc, info.GetResidueName(), "A", number, icode,
                                at, occ, b_factor, "PEP1", atom.GetSymbol(), atom.GetFormalCharge()))
    last = mol.GetAtomWithIdx(mol.GetNumAtoms() - 1).GetPDBResidueInfo()
    serial += 1
    lines.append("TER   %5d      %3s A%4d" % (serial, last.GetResidueName(), last.GetResidueNumber()))
    waters = [((8.0, 0.0, 0.0), (8.96, 0.0, 0.0), (7.76, 0.93, 0.0)),
              ((8.0, 4.0, 0.0), (9.15, 4.0, 0.0), (7.76, 4.93, 0.0))]
    conect = []
    for k, (o, h1, h2) in enumerate(waters):
        first = serial + 1
        for name, at, element in ((" O  ", o, "O"), (" H1 ", h1, "H"), (" H2 ", h2, "H")):
            serial += 1
            lines.append(record("HETATM", serial, name, "", "HOH", "B", 101 + k, "", at, 1.0, 20.0 + k, "",
                                element, 0))
        conect.append("CONECT%5d%5d%5d" % (first, first + 1, first + 2))
        conect.append("CONECT%5d%5d" % (first + 1, first))
        conect.append("CONECT%5d%5d" % (first + 2, first))
    with open(OUT, "w") as out:
        out.write("HEADER    PEPTIDE ROUND TRIP\n")
        for line in lines + conect:
            out.write(line + "\n")
        out.write("END\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
