#!/usr/bin/python3
"""Writes tests/data/model/deposited_fragments.txt: hydrogen-less fragments cut from
deposited structures that Debian packages ship, at their deposited coordinates, for the
test of bond orders perceived from lengths.

- ubiquitin (freesasa's test data, 1ubq.pdb): Phe 4, Tyr 59, His 68, Asp 52, Glu 51 as
  residues cut at N and C, and the C-terminus Gly 76 with OXT;
- Trp 128 of 6c83.pdb (RDKit's CalcLigRMSD data), cut the same way;
- a nucleotide, adenosine 5'-monophosphate with its phosphate as the monoanion (the
  charge on one oxygen, as a PDB file states it), embedded by RDKit with a fixed seed
  and minimised with RDKit's MMFF94: the only nucleotide of these packages, ACP 501 of
  6c83.pdb, was deposited with a broken ribose (C4'-C3' 1.27 A, C3'-C2' 1.65, O4' 1.55
  from both its carbons);
- methyl aspartate: Asp 32 of 1ubq, whose two C-O are both 1.242 A, with a methyl carbon
  put on one oxygen at 1.45 A and a C-O-C angle of 117 degrees in the carboxyl plane
  (the oxygen and side farthest from the other atoms), so that the ester's two C-O keep
  the deposited carboxylate's equal lengths;
- the same fragments with their atoms in reverse order, to show that the order plays no
  part.

Each fragment gives its expected formula with every hydrogen: the heavy atoms with the
bond orders of the residue's template (RDKit's AssignBondOrdersFromTemplate on the PDB
block, Debian's python3-rdkit), hydrogens added by RDKit, and its aromatic CH atoms
(indices from 0 in the fragment's order).

Run from the project root:
  tools/make_deposited_fragments.py [--check]"""


import numpy as np
from generated_file import write_or_check
from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.Chem.rdMolDescriptors import CalcMolFormula

UBQ = "/usr/share/freesasa/test-data/1ubq.pdb"
C83 = "/usr/share/RDKit/Contrib/CalcLigRMSD/data/6c83.pdb"
OUT = "tests/data/model/deposited_fragments.txt"

BACKBONE = ["N", "CA", "C", "O"]
# name, file, chain, residue name, number, atom names, template SMILES in that order
FRAGMENTS = [
    ("phe", UBQ, "A", "PHE", 4, BACKBONE + ["CB", "CG", "CD1", "CD2", "CE1", "CE2", "CZ"],
     "NC(C=O)Cc1ccccc1"),
    ("tyr", UBQ, "A", "TYR", 59, BACKBONE + ["CB", "CG", "CD1", "CD2", "CE1", "CE2", "CZ", "OH"],
     "NC(C=O)Cc1ccc(O)cc1"),
    ("his", UBQ, "A", "HIS", 68, BACKBONE + ["CB", "CG", "ND1", "CD2", "CE1", "NE2"],
     "NC(C=O)Cc1c[nH]cn1"),
    ("asp", UBQ, "A", "ASP", 52, BACKBONE + ["CB", "CG", "OD1", "OD2"], "NC(C=O)CC(=O)O"),
    ("methyl_aspartate", UBQ, "A", "ASP", 32, BACKBONE + ["CB", "CG", "OD1", "OD2"],
     "NC(C=O)CC(=O)OC"),
    ("glu", UBQ, "A", "GLU", 51, BACKBONE + ["CB", "CG", "CD", "OE1", "OE2"], "NC(C=O)CCC(=O)O"),
    ("c_terminus", UBQ, "A", "GLY", 76, BACKBONE + ["OXT"], "NCC(=O)O"),
    ("trp", C83, "A", "TRP", 128,
     BACKBONE + ["CB", "CG", "CD1", "CD2", "NE1", "CE2", "CE3", "CZ2", "CZ3", "CH2"],
     "NC(C=O)Cc1c[nH]c2ccccc12"),
]
NUCLEOTIDE = "Nc1ncnc2n(cnc12)[C@@H]1O[C@H](COP(=O)([O-])O)[C@@H](O)[C@H]1O"


def records(path, chain, resname, number):
    out = []
    with open(path) as f:
        for line in f:
            if line[:6] in ("ATOM  ", "HETATM") and line[21] == chain and line[17:20].strip() == resname \
                    and int(line[22:26]) == number and line[76:78].strip() != "H":
                out.append(line)
    return out


def cut(path, chain, resname, number, names):
    lines = records(path, chain, resname, number)
    by_name = {l[12:16].strip(): l for l in lines}
    chosen = [by_name[n] for n in names] if names else lines
    atoms = []
    for l in chosen:
        element = l[76:78].strip().capitalize()
        charge = l[78:80].strip()
        q = 0 if not charge else int(charge[-1] + charge[0])
        atoms.append((element, float(l[30:38]), float(l[38:46]), float(l[46:54]), q))
    return atoms


def generated(smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=42)
    AllChem.MMFFOptimizeMolecule(mol, maxIters=5000)
    conf = mol.GetConformer()
    atoms = []
    for a in mol.GetAtoms():
        if a.GetAtomicNum() > 1:
            p = conf.GetAtomPosition(a.GetIdx())
            atoms.append((a.GetSymbol(), p.x, p.y, p.z, a.GetFormalCharge()))
    return atoms


def pdb_block(atoms):
    lines = []
    for k, (el, x, y, z, q) in enumerate(atoms):
        lines.append("HETATM%5d %-4s UNL A   1    %8.3f%8.3f%8.3f  1.00  0.00          %2s" % (
            k + 1, el + str(k + 1), x, y, z, el.upper()))
    return "\n".join(lines) + "\nEND\n"


def expected(atoms, smiles):
    mol = Chem.MolFromPDBBlock(pdb_block(atoms), removeHs=False, sanitize=False)
    template = Chem.MolFromSmiles(smiles)
    mol = AllChem.AssignBondOrdersFromTemplate(template, mol)
    for a, (_, _, _, _, q) in zip(mol.GetAtoms(), atoms):
        if q:
            a.SetFormalCharge(q)
            a.SetNoImplicit(False)
    Chem.SanitizeMol(mol)
    ring_ch = [a.GetIdx() for a in mol.GetAtoms()
               if a.GetIsAromatic() and a.GetSymbol() == "C" and a.GetTotalNumHs() == 1]
    return CalcMolFormula(Chem.AddHs(mol)), ring_ch


def methyl_ester(acid):
    """The acid's last three atoms are the carboxyl C and its two oxygens."""
    atoms = list(acid)
    xyz = [np.array(a[1:4]) for a in atoms]
    c = xyz[-3]
    best = None
    for o, other in ((xyz[-1], xyz[-2]), (xyz[-2], xyz[-1])):
        u = (c - o) / np.linalg.norm(c - o)
        normal = np.cross(other - c, o - c)
        normal /= np.linalg.norm(normal)
        for side in (1.0, -1.0):
            w = side * np.cross(normal, u)
            angle = np.radians(117.0)
            methyl = o + 1.45 * (np.cos(angle) * u + np.sin(angle) * w)
            clearance = min(np.linalg.norm(methyl - p) for p in xyz if p is not o)
            if best is None or clearance > best[0]:
                best = (clearance, methyl)
    atoms.append(("C", *best[1], 0))
    return atoms


def block(name, atoms, formula, ring_ch):
    lines = ["fragment %s %s %s" % (name, formula, " ".join(str(i) for i in ring_ch) or "-")]
    for el, x, y, z, q in atoms:
        lines.append("%-2s %9.3f %9.3f %9.3f %d" % (el, x, y, z, q))
    lines.append("end")
    return "\n".join(lines) + "\n"


def main():
    out = []
    cases = [(name, smiles, cut(path, chain, resname, number, names))
             for name, path, chain, resname, number, names, smiles in FRAGMENTS]
    cases.append(("nucleotide", NUCLEOTIDE, generated(NUCLEOTIDE)))
    for name, smiles, atoms in cases:
        if name == "methyl_aspartate":
            atoms = methyl_ester(atoms)
        formula, ring_ch = expected(atoms, smiles)
        out.append(block(name, atoms, formula, ring_ch))
        n = len(atoms)
        out.append(block(name + "_reversed", list(reversed(atoms)), formula,
                         sorted(n - 1 - i for i in ring_ch)))
    write_or_check(OUT, "".join(out))


if __name__ == "__main__":
    main()
