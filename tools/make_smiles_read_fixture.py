#!/usr/bin/python3
"""Writes tests/data/io/smiles_read.smi: the isomeric canonical SMILES that
RDKit (Debian's python3-rdkit) writes for a corpus of molecules, one line
each with the name as title, for the tests of the SMILES reader. The corpus
is that of the SMILES writer (tools/make_smiles_corpus.py) with fused
heteroaromatics, five-membered rings, salts and more stereo added; it leaves
out what the reader skips or reads otherwise by design: lines without carbon
and radicals (the reader adds no implicit hydrogens, so an atom written
without them is no radical to it); and molecules with stereocentres or
double bonds whose stereo the line leaves open, which a 3D structure must
decide one way or the other.

Run from the project root: /usr/bin/python3 tools/make_smiles_read_fixture.py
The output does not change between runs."""

import os
import sys

from rdkit import Chem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_smiles_corpus import MOLECULES  # noqa: E402

MORE = [
    ("purine", "c1ncc2nc[nH]c2n1"),
    ("adenine", "Nc1ncnc2[nH]cnc12"),
    ("guanine", "Nc1nc2[nH]cnc2c(=O)[nH]1"),
    ("quinoline", "c1ccc2ncccc2c1"),
    ("isoquinoline", "c1ccc2cnccc2c1"),
    ("benzimidazole", "c1ccc2[nH]cnc2c1"),
    ("benzofuran", "c1ccc2occc2c1"),
    ("benzothiophene", "c1ccc2sccc2c1"),
    ("furan", "c1ccoc1"),
    ("thiophene", "c1ccsc1"),
    ("oxazole", "c1cocn1"),
    ("imidazole", "c1c[nH]cn1"),
    ("pyrimidine", "c1cncnc1"),
    ("biphenyl", "c1ccc(-c2ccccc2)cc1"),
    ("anthracene", "c1ccc2cc3ccccc3cc2c1"),
    ("tryptophan", "N[C@@H](Cc1c[nH]c2ccccc12)C(=O)O"),
    ("histidine", "N[C@@H](Cc1c[nH]cn1)C(=O)O"),
    ("pyridine_n_oxide", "[O-][n+]1ccccc1"),
    ("tetrafluoroborate_salt", "C[N+](C)(C)C.F[B-](F)(F)F"),
    ("hexafluorophosphate_salt", "CCCC[N+](CCCC)(CCCC)CCCC.F[P-](F)(F)(F)(F)F"),
    ("e_2_pentenoic_acid", "CC/C=C/C(=O)O"),
    ("z_oleic_fragment", "CCCC/C=C\\CCCC"),
    ("maleic_acid", "OC(=O)/C=C\\C(=O)O"),
    ("fumaric_acid", "OC(=O)/C=C/C(=O)O"),
    ("chiral_ring_opening", "[C@@H]1(F)CCCC1(C)C"),
    ("chiral_first_atom", "[C@@H](F)(Cl)Br"),
    ("chiral_no_hydrogen_first", "[C@](C)(F)(Cl)Br"),
    ("chiral_ring_closure_centre", "C1CC[C@H](F)C1"),
    ("retinol_fragment", "C/C(=C\\CO)/C=C/C1=C(C)CCCC1(C)C"),
    ("s_alanine_ester", "COC(=O)[C@H](C)N"),
]


def open_stereo(mol):
    centres = Chem.FindMolChiralCenters(mol, includeUnassigned=True, useLegacyImplementation=True)
    if any(label == "?" for _, label in centres):
        return True
    for info in Chem.FindPotentialStereo(mol):
        if info.type == Chem.StereoType.Bond_Double and info.specified == Chem.StereoSpecified.Unspecified:
            return True
    return False


def main():
    lines = []
    for name, smiles in MOLECULES + MORE:
        mol = Chem.MolFromSmiles(smiles)
        if not any(a.GetAtomicNum() == 6 for a in mol.GetAtoms()):
            continue
        if any(a.GetNumRadicalElectrons() for a in mol.GetAtoms()):
            continue
        if open_stereo(mol):
            continue
        lines.append(Chem.MolToSmiles(mol) + " " + name + "\n")
    with open("tests/data/io/smiles_read.smi", "w") as out:
        out.writelines(lines)
    print(len(lines), "molecules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
