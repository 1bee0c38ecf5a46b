#!/usr/bin/python3
"""Writes the fixtures of the test that a hydrogen-less protein gets the hydrogens of its
residues:

- tests/data/compute/1ubq_heavy.pdb: the ATOM and HETATM records of ubiquitin as Debian's
  freesasa package ships it (/usr/share/freesasa/test-data/1ubq.pdb; 602 protein atoms
  and 58 waters, no hydrogens), with an END line;
- tests/data/compute/1ubq_hydrogens.tsv: for every atom of that file, in its order, the
  number of hydrogens it holds in the neutral protein and whether RDKit calls it an
  aromatic CH. Each residue is cut out (with OXT for the last) and given the bond
  orders of its amino acid by RDKit's AssignBondOrdersFromTemplate (Debian's
  python3-rdkit); RDKit's hydrogen counts of the cut residue are then corrected for the
  peptide bonds (one hydrogen fewer on N but at the chain's start, one fewer on the
  carbonyl C but at its end); a water's oxygen holds two.

Run from the project root:
  tools/make_protein_hydrogens.py [--check]"""

import sys

from rdkit import Chem
from rdkit.Chem import AllChem

SOURCE = "/usr/share/freesasa/test-data/1ubq.pdb"
PDB_OUT = "tests/data/compute/1ubq_heavy.pdb"
TSV_OUT = "tests/data/compute/1ubq_hydrogens.tsv"

# The residue cut at N and C: N as an amine, C as an aldehyde (acids at the chain's end).
SIDE = {
    "ALA": "C", "ARG": "CCCNC(N)=N", "ASN": "CC(N)=O", "ASP": "CC(=O)O", "CYS": "CS",
    "GLN": "CCC(N)=O", "GLU": "CCC(=O)O", "GLY": "", "HIS": "Cc1c[nH]cn1", "ILE": "C(C)CC",
    "LEU": "CC(C)C", "LYS": "CCCCN", "MET": "CCSC", "PHE": "Cc1ccccc1", "PRO": None,
    "SER": "CO", "THR": "C(C)O", "TRP": "Cc1c[nH]c2ccccc12", "TYR": "Cc1ccc(O)cc1", "VAL": "C(C)C",
}


def template(name, last):
    end = "C(=O)O" if last else "C=O"
    if name == "PRO":
        return "N1CCCC1" + end
    return "NC(" + end + ")" + SIDE[name] if SIDE[name] else "NC" + end


def pdb_line(line):
    return line[:80].rstrip("\n")


def main():
    records = [pdb_line(l) for l in open(SOURCE) if l.startswith(("ATOM  ", "HETATM"))]
    pdb_text = "\n".join(records) + "\nEND\n"
    residues = []
    for k, line in enumerate(records):
        key = (line[17:20], line[21], line[22:27])
        if not residues or residues[-1][0] != key:
            residues.append((key, []))
        residues[-1][1].append(k)
    protein = [r for r in residues if r[0][0] != "HOH"]
    counts = [None] * len(records)
    aromatic = [0] * len(records)
    for n, (key, members) in enumerate(residues):
        name = key[0]
        if name == "HOH":
            for k in members:
                counts[k] = 2
            continue
        first = (key, members) == protein[0]
        last = (key, members) == protein[-1]
        block = "\n".join(records[k] for k in members) + "\nEND\n"
        mol = Chem.MolFromPDBBlock(block, removeHs=False, sanitize=False)
        mol = AllChem.AssignBondOrdersFromTemplate(Chem.MolFromSmiles(template(name, last)), mol)
        Chem.SanitizeMol(mol)
        for atom, k in zip(mol.GetAtoms(), members):
            h = atom.GetTotalNumHs()
            label = records[k][12:16].strip()
            if label == "N" and not first:
                h -= 1
            if label == "C" and not last:
                h -= 1
            counts[k] = h
            aromatic[k] = int(atom.GetIsAromatic() and atom.GetSymbol() == "C" and h == 1)
    tsv = "".join("%d\t%s\t%s\t%d\t%d\n" % (k, records[k][17:20], records[k][12:16].strip(), counts[k],
                                             aromatic[k]) for k in range(len(records)))
    if "--check" in sys.argv:
        if open(PDB_OUT).read() != pdb_text or open(TSV_OUT).read() != tsv:
            sys.exit("the 1ubq fixtures differ from what the script makes")
        print("the 1ubq fixtures are up to date")
        return
    with open(PDB_OUT, "w") as f:
        f.write(pdb_text)
    with open(TSV_OUT, "w") as f:
        f.write(tsv)
    formula = {}
    for k, line in enumerate(records):
        el = line[76:78].strip()
        formula[el] = formula.get(el, 0) + 1
    formula["H"] = sum(counts)
    print(" ".join("%s%d" % (e, formula[e]) for e in sorted(formula)))


if __name__ == "__main__":
    main()
