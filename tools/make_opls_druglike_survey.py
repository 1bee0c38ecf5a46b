#!/usr/bin/python3
"""Writes tests/data/compute/opls_druglike_survey.sdf: drug-like molecules from the data sets
that Debian's python3-rdkit ships (ChEMBL actives and a random ChEMBL sample, CDK2 ligands,
every third EGFR ligand, WEHI screening compounds), on which
tests/compute/opls_charge_set_test.cpp counts the molecules whose OPLS-AA charges leave an
N, O or S atom, or a hydrogen on one, at exactly 0 where the published type's charge is
not 0.

Each molecule is the largest fragment of its record (salts and solvents dropped), of 8 to
50 heavy atoms and the elements the OPLS-AA types cover, without duplicates, with its
hydrogens, in 2D (typing needs no geometry); the WEHI set is sampled evenly to fill the
survey to its size.

Run from the project root: tools/make_opls_druglike_survey.py"""

import csv

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem
from rdkit.Chem.MolStandardize import rdMolStandardize

RDKIT = "/usr/share/RDKit/"
OUT = "tests/data/compute/opls_druglike_survey.sdf"
SIZE = 850
EGFR_STEP = 3
ELEMENTS = {"C", "H", "N", "O", "S", "P", "F", "Cl", "Br", "I"}


def chembl_sample():
    with open(RDKIT + "Contrib/NIBRSubstructureFilters/examples/"
              "chembl24_structs_randomtestSample_100.csv") as f:
        return [(row["chemblid"], row["smiles"]) for row in csv.DictReader(f)]


def chembl_actives():
    with open(RDKIT + "Contrib/fraggle/data/ChEMBL_11265_actives.smi") as f:
        return [(w[1], w[0]) for w in (line.split() for line in f) if len(w) == 2]


def cdk2():
    with open(RDKIT + "Contrib/Fastcluster/cdk2.smi") as f:
        return [(w[0], w[1]) for w in (line.split() for line in f) if len(w) == 2]


def egfr():
    supplier = Chem.SDMolSupplier(RDKIT + "Contrib/PBF/testData/egfr.sdf")
    return [(m.GetProp("_Name"), Chem.MolToSmiles(m)) for m in supplier if m is not None]


def wehi():
    with open(RDKIT + "Data/Pains/test_data/wehi_mols.csv") as f:
        return [(row[1], row[0]) for row in csv.reader(f) if len(row) == 2]


def suitable(entries, seen):
    chooser = rdMolStandardize.LargestFragmentChooser()
    out = []
    for name, smiles in entries:
        mol = Chem.MolFromSmiles(smiles)
        if mol is None:
            continue
        mol = chooser.choose(mol)
        key = Chem.MolToSmiles(mol)
        if (key in seen or not 8 <= mol.GetNumAtoms() <= 50
                or any(a.GetSymbol() not in ELEMENTS for a in mol.GetAtoms())):
            continue
        seen.add(key)
        out.append((name, mol))
    return out


def main():
    RDLogger.DisableLog("rdApp.*")
    seen = set()
    chosen = []
    for entries in (chembl_sample(), chembl_actives(), cdk2()):
        chosen += suitable(entries, seen)
    # One target's ligands share their scaffolds: every third.
    chosen += suitable(egfr(), seen)[::EGFR_STEP]
    rest = suitable(wehi(), seen)
    need = SIZE - len(chosen)
    chosen += rest[::len(rest) // need][:need]
    writer = Chem.SDWriter(OUT)
    writer.SetKekulize(True)
    for name, mol in chosen:
        mol = Chem.AddHs(mol)
        AllChem.Compute2DCoords(mol)
        mol.SetProp("_Name", name)
        writer.write(mol)
    writer.close()


if __name__ == "__main__":
    main()
