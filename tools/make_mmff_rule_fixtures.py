#!/usr/bin/python3
"""Writes the fixtures of MMFF94's empirical bond and torsion rules from RDKit's MMFF94
(Debian's python3-rdkit), which uses the same rules where the published tables have no row:

  mmff_rule_mols.sdf   molecules built by RDKit (hydrogens added, atoms in RDKit's order),
                       3D, Kekule; named by their SMILES. They are the molecules of
                       ../shared/ref/mmff94-rules/check_cases.tsv, then those below.
  mmff_rule_cases.tsv  bonds and torsions of the molecules below that have no row in the
                       published tables (mmffbond.par; mmfftor.par with the two centre
                       types, any torsion type), with RDKit's MMFF94 types and parameters.

Run from the project root:  tools/make_mmff_rule_fixtures.py
(QUARVEX_REF_DIR names the reference folder when it is not ../shared/ref.)
The output does not change between runs (fixed embedding seed). Phosphinine (c1ccpcc1) is
left out: our aromaticity perception does not take its ring as aromatic, so its bonds are
not the aromatic bonds that RDKit's rule sees."""

import glob
import os

from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/energy/"
REFERENCE = os.environ.get("QUARVEX_REF_DIR", "../shared/ref")
CHECK_CASES = os.path.join(REFERENCE, "mmff94-rules", "check_cases.tsv")

MOLECULES = [
    # torsions about bonds without rows
    "C[Si](C)(C)P(C)C", "CS(=O)S(C)=O", "CS(=O)(=O)S(C)(=O)=O", "CSS(C)=O",
    "C[Si](C)(C)S(C)(=O)=O", "C[Si](C)(C)C(=O)O", "CP(C)C#N", "C=NP(C)C",
    "N=CP(C)C", "N=CN=O", "SSN=O", "OON=O", "C[Si](C)(C)[Si](C)(C)Cl",
    # bonds without rows
    "BrP(C)C", "ISC", "IN(C)C", "BrOC", "FSC", "FN(C)C", "IP(C)(C)=O", "BrS(C)(=O)=O",
    "I[Si](Cl)(Cl)Cl", "ClS(C)=O", "BrN=O", "ClN=O", "C#CCl", "C#CF", "C#CP(C)C",
    "C#CN(C)C", "BrN=C", "INN", "FOOF", "COCl",
]


def source_tables():
    for d in sorted(glob.glob("/usr/share/openbabel/*/"), reverse=True):
        if os.path.isfile(os.path.join(d, "mmffbond.par")):
            return d
    raise SystemExit("the MMFF94 tables are not installed (apt-get install libopenbabel7)")


def rows(path):
    with open(path) as f:
        return [l.split() for l in f if l.strip() and l[0] not in "*$"]


def published(source):
    bonds = {(int(f[0]), int(f[1]), int(f[2])) for f in rows(source + "mmffbond.par")}
    centres = set()
    for f in rows(source + "mmfftor.par"):
        j, k = int(f[2]), int(f[3])
        centres |= {(j, k), (k, j)}
    return bonds, centres


def built(smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    coords = Chem.Mol(mol)
    if AllChem.EmbedMolecule(coords, randomSeed=42) != 0:
        AllChem.EmbedMolecule(coords, randomSeed=42, useRandomCoords=True)
    Chem.Kekulize(coords, clearAromaticFlags=True)
    coords.SetProp("_Name", smiles)
    return mol, coords


def main():
    bonds, centres = published(source_tables())
    with open(CHECK_CASES) as f:
        checked = [l.split("\t")[1] for l in f.readlines()[1:] if l.strip()]
    writer = Chem.SDWriter(OUT + "mmff_rule_mols.sdf")
    writer.SetKekulize(True)
    seen = set()
    for smiles in checked + MOLECULES:
        if smiles not in seen:
            seen.add(smiles)
            writer.write(built(smiles)[1])
    writer.close()
    lines = ["# kind\tmolecule\tatoms (from 0)\tMMFF94 types\tkb or V1\tr0 or V2\tV3"]
    for smiles in MOLECULES:
        mol, _ = built(smiles)
        props = AllChem.MMFFGetMoleculeProperties(mol)
        t = props.GetMMFFAtomType
        for b in mol.GetBonds():
            i, j = b.GetBeginAtomIdx(), b.GetEndAtomIdx()
            bt, kb, r0 = props.GetMMFFBondStretchParams(mol, i, j)
            key = (bt,) + tuple(sorted((t(i), t(j))))
            if key not in bonds:
                lines.append("bond\t%s\t%d,%d\t%d,%d\t%.6f\t%.6f\t" % (smiles, i, j, t(i), t(j),
                                                                     kb, r0))
        for b in mol.GetBonds():
            j, k = b.GetBeginAtomIdx(), b.GetEndAtomIdx()
            if (t(j), t(k)) in centres:
                continue
            for a in mol.GetAtomWithIdx(j).GetNeighbors():
                for d in mol.GetAtomWithIdx(k).GetNeighbors():
                    i, l = a.GetIdx(), d.GetIdx()
                    if i in (j, k) or l in (j, k) or i == l:
                        continue
                    p = props.GetMMFFTorsionParams(mol, i, j, k, l)
                    v = p[1:] if p else (0.0, 0.0, 0.0)
                    lines.append("torsion\t%s\t%d,%d,%d,%d\t%d,%d,%d,%d\t%.6f\t%.6f\t%.6f" % (
                        smiles, i, j, k, l, t(i), t(j), t(k), t(l), v[0], v[1], v[2]))
    with open(OUT + "mmff_rule_cases.tsv", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
