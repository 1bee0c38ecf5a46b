#!/usr/bin/python3
"""Writes tests/data/confsearch/rmsd_pairs.txt: 20 pairs of ETKDG conformers
each of hexane and 1,2-dimethoxyethane with all hydrogens, and the RMSD that
RDKit's rdMolAlign.AlignMol gives for each pair over all atoms (identity atom
map, proper rotations only). The conformer tests superpose the same pairs.
With --check the file is compared with what the script would write, the numbers within
tools/fixture_compare.py's tolerance for coordinates.

Layout: a line "pair <name> <atoms> <rmsd>", then one line per atom
"<atomic number> x1 y1 z1 x2 y2 z2".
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
OUT = os.path.join(HERE, "..", "tests", "data", "confsearch", "rmsd_pairs.txt")


def pairs_of(name, smiles, seed):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    params = AllChem.ETKDGv3()
    params.randomSeed = seed
    ids = list(AllChem.EmbedMultipleConfs(mol, numConfs=40, params=params))
    lines = []
    for k in range(20):
        a, b = ids[2 * k], ids[2 * k + 1]
        probe = Chem.Mol(mol)
        rmsd = rdMolAlign.AlignMol(probe, mol, prbCid=b, refCid=a)
        pa = mol.GetConformer(a)
        pb = mol.GetConformer(b)
        lines.append("pair %s %d %.12f" % (name, mol.GetNumAtoms(), rmsd))
        for i, at in enumerate(mol.GetAtoms()):
            p, q = pa.GetAtomPosition(i), pb.GetAtomPosition(i)
            lines.append("%d %.10f %.10f %.10f %.10f %.10f %.10f" % (at.GetAtomicNum(), p.x, p.y, p.z, q.x, q.y, q.z))
    return lines


def main():
    text = "\n".join(pairs_of("hexane", "CCCCCC", 61) + pairs_of("dimethoxyethane", "COCCOC", 62)) + "\n"
    if "--check" in sys.argv:
        sys.exit(fixture_compare.check(OUT, text, fixture_compare.ANGSTROM))
    with open(OUT, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
