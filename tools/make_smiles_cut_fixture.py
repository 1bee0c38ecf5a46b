#!/usr/bin/python3
"""Writes tests/data/io/smiles_cuts.tsv: SMILES of a few drugs with rings,
branches, bracket atoms, charges and stereo marks cut at every 5 % of their
length, and per cut whether RDKit (Debian's python3-rdkit) reads the cut
string as a SMILES of its own (parsed without sanitising) and how many heavy
atoms it holds then (-1 when RDKit refuses it: an open ring bond or branch,
a bond symbol without its second atom, a bracket without its end).

Run from the project root: tools/make_smiles_cut_fixture.py"""

from rdkit import Chem, RDLogger

OUT = "tests/data/io/smiles_cuts.tsv"

SMILES = [
    "COC1=CC=C(C=C1)C(=O)N[C@@H](CC2=CC=CC=C2)C(=O)O",  # a methoxybenzoyl phenylalanine
    "CC(=O)OC1=CC=CC=C1C(=O)O",  # aspirin
    "CN1C=NC2=C1C(=O)N(C(=O)N2C)C",  # caffeine
    "C/C=C\\C[C@@H](C/C=C/C)O",
    "C[N+](C)(C)CCOC(=O)C.[Cl-]",
    "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",  # glucose
    "c1ccc2c(c1)[nH]c1ccccc12",  # carbazole
    "CC(C)C%10CCC(C)CC%10O",  # menthol with a two-digit ring bond
]


def main():
    RDLogger.DisableLog("rdApp.*")
    rows = []
    for smiles in SMILES:
        for k in range(1, 20):
            cut = smiles[:len(smiles) * k // 20]
            mol = Chem.MolFromSmiles(cut, sanitize=False) if cut else None
            rows.append("%s\t%d" % (cut, -1 if mol is None else mol.GetNumAtoms()))
    with open(OUT, "w") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
