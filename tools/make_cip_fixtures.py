#!/usr/bin/python3
"""Writes the stereocentre fixtures of tests/data/perception from RDKit's CIP
labeller (rdkit.Chem.rdCIPLabeler, Debian's python3-rdkit):

  cip_mols.sdf      molecules built by RDKit, 3D, hydrogens explicit, Kekule
  cip_labels.tsv    per labelled atom of cip_mols.sdf: molecule, atom (from 1),
                    label (R, S, or r, s for a pseudo-asymmetric centre), and
                    "rule1" when the centre's neighbours are all different
                    atoms of the graph seen from the centre (atomic numbers
                    and bonds order them), "stereo" when two are alike and
                    only the stereo rules
                    (isotopes, double-bond and descriptor rules) order them
  cip_suite.tsv     the same for the published MMFF94 suite molecules
                    (MMFF94_dative.sdf of the reference folder), when given

Every atom not listed is no stereocentre by the CIP rules. The sense is read
from the 3D coordinates, as the program reads it.

Run from the project root:
  tools/make_cip_fixtures.py [reference folder, e.g. ../shared/ref]
The output does not change between runs (fixed embedding seeds)."""

import os
import sys

from rdkit import Chem
from rdkit.Chem import rdCIPLabeler

from make_interop_fixtures import build

# Drug-like molecules and textbook cases; the first ones have centres that
# look like stereocentres but are not.
MOLECULES = [
    ("adamantane", "C1C2CC3CC1CC(C2)C3"),
    ("cubane", "C12C3C4C1C5C2C3C45"),
    ("nifedipine", "COC(=O)C1=C(C)NC(C)=C(C(=O)OC)C1c1ccccc1[N+](=O)[O-]"),
    ("gabapentin", "NCC1(CC(=O)O)CCCCC1"),
    ("cis-4-methylcyclohexanol", "C[C@H]1CC[C@@H](O)CC1"),
    ("3-methylpentane", "CCC(C)CC"),
    ("nitrendipine", "CCOC(=O)C1=C(C)NC(C)=C(C(=O)OC)[C@@H]1c1cccc([N+](=O)[O-])c1"),
    ("butan-2-ol", "C[C@@H](O)CC"),
    ("L-alanine", "C[C@H](N)C(=O)O"),
    ("ibuprofen", "CC(C)Cc1ccc([C@H](C)C(=O)O)cc1"),
    ("menthol", "CC(C)[C@@H]1CC[C@@H](C)C[C@H]1O"),
    ("camphor", "CC1(C)[C@@H]2CC[C@@]1(C)C(=O)C2"),
    ("beta-D-glucose", "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O"),
    ("ephedrine", "CN[C@@H](C)[C@H](O)c1ccccc1"),
    ("thalidomide", "O=C1CC[C@@H](N2C(=O)c3ccccc3C2=O)C(=O)N1"),
    ("testosterone", "C[C@]12CC[C@H]3[C@@H](CCC4=CC(=O)CC[C@@]34C)[C@@H]1CC[C@@H]2O"),
    ("penicillin-G", "CC1(C)S[C@@H]2[C@H](NC(=O)Cc3ccccc3)C(=O)N2[C@H]1C(=O)O"),
    ("3-methylcyclohexanone", "C[C@@H]1CCCC(=O)C1"),
    ("2-methylcyclohexanone", "C[C@H]1CCCCC1=O"),
    ("glyceraldehyde", "OC[C@@H](O)C=O"),
    ("but-3-en-2-ol", "C=C[C@H](C)O"),
    ("3-methylpent-1-yne", "C#C[C@@H](C)CC"),
    ("chloramphenicol", "OC[C@@H](NC(=O)C(Cl)Cl)[C@H](O)c1ccc([N+](=O)[O-])cc1"),
    ("ascorbic-acid", "OC[C@H](O)[C@H]1OC(=O)C(O)=C1O"),
    ("methyl-phenyl-sulfoxide", "C[S@@](=O)c1ccccc1"),
    ("ethylmethylpropylphenylammonium", "CC[N@+](C)(CCC)c1ccccc1"),
    ("1-phenylethylamine", "C[C@@H](N)c1ccccc1"),
    ("nicotine", "CN1CCC[C@H]1c1cccnc1"),
    ("citalopram", "CN(C)CCC[C@]1(c2ccc(F)cc2)OCc2cc(C#N)ccc21"),
    ("limonene", "CC1=CC[C@@H](CC1)C(=C)C"),
    ("carvone", "CC1=CCC[C@H](C1=O)C(C)=C"),
    ("bromochlorofluoromethane", "F[C@@H](Cl)Br"),
    ("lactic-acid", "C[C@@H](O)C(=O)O"),
    ("naproxen", "COc1ccc2cc([C@H](C)C(=O)O)ccc2c1"),
    ("cocaine", "CN1[C@H]2CC[C@@H]1[C@H](C(=O)OC)[C@@H](OC(=O)c1ccccc1)C2"),
    ("quinine", "COc1ccc2nccc([C@@H](O)[C@@H]3C[C@@H]4CCN3C[C@@H]4C=C)c2c1"),
    ("meso-2,3-dibromobutane", "C[C@@H](Br)[C@H](C)Br"),
    ("tartaric-acid", "O[C@H]([C@@H](O)C(=O)O)C(=O)O"),
    ("inositol-myo", "O[C@H]1[C@H](O)[C@@H](O)[C@H](O)[C@H](O)[C@@H]1O"),
    ("2,3,4-trihydroxyglutaric-acid", "O[C@H](C(=O)O)[C@@H](O)[C@@H](O)C(=O)O"),
]

OUT = "tests/data/perception/"


def alike_neighbours(mol, centre):
    """True when two neighbours of the centre are alike in the graph seen
    from the centre (chirality and isotopes left out): the centre is marked
    by an isotope that no other atom carries."""
    marked = Chem.RWMol(mol)
    for a in marked.GetAtoms():
        a.SetIsotope(0)
    marked.GetAtomWithIdx(centre).SetIsotope(1)
    classes = list(Chem.CanonicalRankAtoms(marked, breakTies=False, includeChirality=False,
                                           includeIsotopes=True))
    near = [classes[n.GetIdx()] for n in mol.GetAtomWithIdx(centre).GetNeighbors()]
    return len(set(near)) != len(near)


def label_atoms(mol):
    """[(atom from 1, label, rule)] of RDKit's CIP labels read from the 3D
    coordinates; rule tells whether the constitution alone orders the centre."""
    Chem.AssignStereochemistryFrom3D(mol)
    rdCIPLabeler.AssignCIPLabels(mol)
    labels = []
    for a in mol.GetAtoms():
        if not a.HasProp("_CIPCode"):
            continue
        rule = "stereo" if alike_neighbours(mol, a.GetIdx()) else "rule1"
        labels.append((a.GetIdx() + 1, a.GetProp("_CIPCode"), rule))
    return labels


def write_labels(path, named_mols):
    with open(path, "w") as out:
        for name, mol in named_mols:
            for atom, label, rule in label_atoms(mol):
                out.write("%s\t%d\t%s\t%s\n" % (name, atom, label, rule))


def main():
    mols = [(n, build(n, s)) for n, s in MOLECULES]
    writer = Chem.SDWriter(OUT + "cip_mols.sdf")
    writer.SetKekulize(True)
    for _, m in mols:
        writer.write(m)
    writer.close()
    # Labels of the molecules as written, read back as the tests read them.
    written = Chem.SDMolSupplier(OUT + "cip_mols.sdf", removeHs=False)
    write_labels(OUT + "cip_labels.tsv", [(m.GetProp("_Name"), m) for m in written])
    if len(sys.argv) > 1:
        suite = Chem.SDMolSupplier(os.path.join(sys.argv[1], "mmff94-suite", "MMFF94_dative.sdf"),
                                   removeHs=False)
        write_labels(OUT + "cip_suite.tsv",
                     [(m.GetProp("_Name"), m) for m in suite if m is not None])
    return 0


if __name__ == "__main__":
    sys.exit(main())
