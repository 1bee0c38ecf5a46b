#!/usr/bin/python3
"""Writes tests/data/builders/embed_corpus.tsv: the stereo that the SMILES
embedder must keep over a varied set of real molecules, in the layout of
tests/data/builders/embed_stereo.tsv (see tools/make_embed_stereo_fixtures.py,
whose labelling this script shares).

The molecules come from public data that Debian's rdkit-data ships: the
PubChem examples of the NIBR substructure filters (/usr/share/RDKit/Contrib/
NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv,
named by their PubChem CID, the largest component of a salt), and the
structure files of the EGFR, benzodiazepine-receptor, CDK2 and PubChem test
sets (named by file and record), written as SMILES with the stereo of their
coordinates. Every molecule with stereo and at most 60 heavy atoms is taken
once, when RDKit's CIP labeller labels its stereo and RDKit's own 3D
embedding keeps it.

Run from the project root:
  tools/make_embed_corpus.py
The output does not change between runs (fixed embedding seeds)."""

import csv
import multiprocessing
import os
import sys

from rdkit import Chem, RDLogger

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_embed_stereo_fixtures import kept, labels, stereo_lines  # noqa: E402

SOURCE = ("/usr/share/RDKit/Contrib/NIBRSubstructureFilters/"
          "SubstructureFilter_HitTriaging_wPubChemExamples.csv")
OUT = "tests/data/builders/embed_corpus.tsv"
SDF_SOURCES = [
    ("egfr", "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"),
    ("bzr", "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf"),
    ("cdk2", "/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf"),
    ("pubchem", "/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf"),
]
LARGEST = 60


def written():
    """(name, SMILES) of every source molecule with stereo."""
    with open(SOURCE, newline="") as f:
        for row in csv.DictReader(f):
            for k in range(1, 6):
                smiles, cid = row.get("EX%d" % k) or "", row.get("CID_Ex%d" % k) or ""
                if not any(c in smiles for c in "@/\\"):
                    continue
                if "." in smiles:
                    mol = Chem.MolFromSmiles(smiles)
                    if mol is None:
                        continue
                    parts = Chem.GetMolFrags(mol, asMols=True)
                    smiles = Chem.MolToSmiles(max(parts, key=lambda m: m.GetNumHeavyAtoms()))
                yield "CID" + cid, smiles
    for name, path in SDF_SOURCES:
        for k, mol in enumerate(Chem.SDMolSupplier(path)):
            if mol is None:
                continue
            if mol.GetConformer().Is3D():
                Chem.AssignStereochemistryFrom3D(mol)
            smiles = Chem.MolToSmiles(Chem.RemoveHs(mol))
            if "." not in smiles and any(c in smiles for c in "@/\\"):
                yield "%s%d" % (name, k + 1), smiles


def candidates():
    seen = set()
    for name, smiles in written():
        mol = Chem.MolFromSmiles(smiles)
        # Isotopes are left out: RDKit keeps isotopic hydrogens as atoms,
        # which would number the heavy atoms otherwise than the file's atoms
        # are counted.
        if mol is None or mol.GetNumHeavyAtoms() > LARGEST or any(a.GetIsotope() for a in mol.GetAtoms()):
            continue
        key = Chem.MolToSmiles(mol)
        if key in seen:
            continue
        seen.add(key)
        yield name, smiles, mol


def record(name, smiles, mol):
    """The lines of one molecule, or None when RDKit labels nothing or its
    own 3D structure does not keep the labels of the SMILES."""
    written_centres, written_bonds = labels(Chem.Mol(mol))
    if not written_centres and not written_bonds:
        return None
    found = kept(mol, range(20261213, 20261213 + 4))
    if found is None:
        return None
    try:
        return stereo_lines(name, smiles, *found)
    except ValueError:
        return None


def labelled(candidate):
    RDLogger.DisableLog("rdApp.*")
    name, smiles = candidate
    return record(name, smiles, Chem.MolFromSmiles(smiles))


def main():
    RDLogger.DisableLog("rdApp.*")
    work = [(name, smiles) for name, smiles, _ in candidates()]
    # Each molecule alone; the order of the file is that of the sources.
    with multiprocessing.Pool(4) as pool:
        records = pool.map(labelled, work, chunksize=8)
    count = 0
    with open(OUT, "w") as out:
        for lines in records:
            if lines:
                out.write("\n".join(lines) + "\n")
                count += 1
    print(count, "molecules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
