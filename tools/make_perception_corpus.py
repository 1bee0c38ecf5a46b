#!/usr/bin/python3
"""Writes tests/data/model/perception_corpus.txt: heavy atoms of ordinary molecules of
tests/data/checks/mmff_corpus.sdf.gz (the public sets that Debian's RDKit ships; see
tools/make_mmff_corpus.py), their conformers minimised with RDKit's MMFF94 so that the
bond lengths are those of the molecules, for the test of bond orders perceived from
lengths.

Every 10th molecule of the corpus is taken, in the corpus's order; fragments of salts
are left out (the largest piece is kept). Each molecule is written twice: its atoms in
the corpus's order, and shuffled (a fixed seed). For every heavy atom the file gives its
element, coordinates, the formal charge RDKit gives it (as a PDB or SD file would state
it) and the number of hydrogens it holds, which perception and the hydrogen adder must
give back. Molecules whose index in this list is even are the tuning part; the odd ones
are held out.

Run from the project root:
  tools/make_perception_corpus.py [--check]"""

import gzip
import random

from generated_file import write_or_check
from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.Chem.rdmolops import GetMolFrags

SOURCE = "tests/data/checks/mmff_corpus.sdf.gz"
OUT = "tests/data/model/perception_corpus.txt"
STEP = 10


def heavy_atoms(mol):
    piece = max(GetMolFrags(mol, asMols=True, sanitizeFrags=False), key=lambda m: m.GetNumAtoms())
    conf = piece.GetConformer()
    atoms = []
    for a in piece.GetAtoms():
        if a.GetAtomicNum() == 1:
            continue
        p = conf.GetAtomPosition(a.GetIdx())
        hydrogens = sum(1 for n in a.GetNeighbors() if n.GetAtomicNum() == 1)
        atoms.append((a.GetSymbol(), p.x, p.y, p.z, a.GetFormalCharge(), hydrogens))
    return atoms


def block(name, atoms):
    lines = ["molecule %s" % name]
    for symbol, x, y, z, q, h in atoms:
        lines.append("%-2s %9.4f %9.4f %9.4f %d %d" % (symbol, x, y, z, q, h))
    lines.append("end")
    return "\n".join(lines) + "\n"


def main():
    supplier = Chem.ForwardSDMolSupplier(gzip.open(SOURCE), removeHs=False, sanitize=True)
    shuffle = random.Random(1178)
    out = []
    for k, mol in enumerate(supplier):
        if mol is None or k % STEP:
            continue
        AllChem.MMFFOptimizeMolecule(mol, maxIters=5000)
        atoms = heavy_atoms(mol)
        name = mol.GetProp("_Name")
        out.append(block(name, atoms))
        order = list(range(len(atoms)))
        shuffle.shuffle(order)
        out.append(block(name + "_shuffled", [atoms[i] for i in order]))
    write_or_check(OUT, "".join(out))


if __name__ == "__main__":
    main()
