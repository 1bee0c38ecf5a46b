#!/usr/bin/python3
"""Writes tests/data/io/smiles_roundtrip.smi: 2,000 varied molecules as the
isomeric canonical SMILES of RDKit (Debian's python3-rdkit), one line each
with its NCI number as title, for the round trip of the SMILES reader and
writer (tests/io/smiles_roundtrip_test.cpp, checked by
tools/check_smiles_roundtrip.py).

Source: the NCI set that python3-rdkit ships (RDConfig.RDDataDir,
NCI/first_5K.smi), in file order. A molecule is kept when RDKit reads it,
it holds carbon and no metal, and it has 2 to 40 heavy atoms; the stereo
that the line leaves open (centres and double bonds) is fixed to RDKit's
first stereoisomer, so that every third molecule or so carries stereo. A
molecule whose stereo stays open even so (ring cis/trans that only RDKit's
newer stereo perception sees) is left out: a 3D structure must decide it
one way or the other.

Run from the project root: /usr/bin/python3 tools/make_smiles_roundtrip_corpus.py
The output does not change between runs."""

import os

from rdkit import Chem, RDConfig, RDLogger
from rdkit.Chem.EnumerateStereoisomers import EnumerateStereoisomers, StereoEnumerationOptions

COUNT = 2000
ORGANIC = {"H", "B", "C", "N", "O", "F", "Si", "P", "S", "Cl", "Se", "Br", "I"}


def kept(mol):
    symbols = {a.GetSymbol() for a in mol.GetAtoms()}
    return "C" in symbols and symbols <= ORGANIC and 2 <= mol.GetNumHeavyAtoms() <= 40


def open_stereo(mol):
    return any(str(s.specified) != "Specified" for s in Chem.FindPotentialStereo(mol))


def main():
    RDLogger.DisableLog("rdApp.*")
    source = os.path.join(RDConfig.RDDataDir, "NCI", "first_5K.smi")
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "tests", "data", "io", "smiles_roundtrip.smi")
    lines = []
    options = StereoEnumerationOptions(onlyUnassigned=True, unique=True, maxIsomers=1, rand=None)
    with open(source) as f:
        for row in f:
            words = row.split()
            if len(words) < 2:
                continue
            mol = Chem.MolFromSmiles(words[0])
            if mol is None or not kept(mol):
                continue
            isomer = next(iter(EnumerateStereoisomers(mol, options=options)), mol)
            smiles = Chem.MolToSmiles(isomer)
            again = Chem.MolFromSmiles(smiles)
            if again is None or open_stereo(again):
                continue
            lines.append("%s NCI%s\n" % (smiles, words[1]))
            if len(lines) == COUNT:
                break
    with open(out, "w") as f:
        f.writelines(lines)
    print(out, len(lines))


if __name__ == "__main__":
    main()
