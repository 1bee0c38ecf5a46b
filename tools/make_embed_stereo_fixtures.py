#!/usr/bin/python3
"""Writes tests/data/builders/embed_stereo.tsv, the stereo that the SMILES
embedder must give, from RDKit's CIP labeller (rdkit.Chem.rdCIPLabeler,
Debian's python3-rdkit).

One line per molecule and one per labelled centre or double bond after it:

  mol     <name>  <SMILES>
  centre  <atom>  <R|S>  <n1> <n2> <n3>
  bond    <a> <b> <c> <d>  <E|Z>

Atoms count the heavy atoms of the SMILES from 0, in the order written. A
centre lists three of its heavy neighbours in the order that makes the label
a sign: (n1 - centre) . ((n2 - centre) x (n3 - centre)) is negative for R
and positive for S (n1 -> n2 -> n3 turn clockwise for R, seen from the side
opposite the fourth neighbour, when they are the three of highest
priority). A double bond b=c lists a neighbour a of b and d of c that lie
trans (torsion a-b-c-d beyond 90 degrees) for E and cis for Z.

The labels are RDKit's CIP labels of its own 3D embedding of each molecule,
read back with the labeller; they must equal the labels of the SMILES
itself, else the script stops. The neighbours are taken in the order of
RDKit's CIP ranks where those give the label on the embedded coordinates,
and with the last two exchanged where the labeller's fuller rules order
them the other way.

Run from the project root:
  tools/make_embed_stereo_fixtures.py
The output does not change between runs (fixed embedding seeds)."""

import sys

from rdkit import Chem
from rdkit.Chem import AllChem, rdCIPLabeler
from rdkit.Geometry import Point3D

MOLECULES = [
    # The two that the embedder once got wrong: a 17-position centre of a
    # steroid, and a flattened centre of a cyclopropane-fused pyrrolidine.
    ("ecdysteroid", "CC(C)(O)CC[C@@H](O)[C@](C)(O)[C@H]1CC[C@@]2(O)C3=CC(=O)[C@@H]4C[C@H](O)[C@@H](O)C[C@]4(C)[C@H]3CC[C@]12C"),
    ("azabicyclohexane-nitrile", "N#C[C@H]1C[C@@H]2C[C@@H]2N1C(=O)[C@@H]1CCCN1N"),
    # A cis epoxide fused to the seven-membered ring of a bridged bicycle,
    # where the embedder once inverted a carbon without a word.
    ("scopolamine", "CN1[C@@H]2C[C@@H](OC(=O)[C@H](CO)c3ccccc3)C[C@H]1[C@H]1O[C@@H]21"),
    # Fused small rings.
    ("thujone", "CC(C)[C@@]12C[C@@H]1[C@@H](C)C(=O)C2"),
    ("bicycloheptanone", "O=C1C[C@@H]2CCC[C@H]12"),
    ("cyclohexene-oxide-methyl", "C[C@@H]1CC[C@H]2O[C@H]2C1"),
    ("cyclopropane-diester", "COC(=O)[C@@H]1C[C@H]1C(=O)OC"),
    ("housane-ol", "O[C@@H]1C[C@H]2C[C@@H]12"),
    ("aziridine-fused", "C[C@H]1CC[C@@H]2N[C@@H]2C1"),
    ("cyclobutane-fused", "OC[C@H]1C[C@@H]2CCC[C@@H]21"),
    # Carbon bridgeheads.
    ("camphor", "CC1(C)[C@@H]2CC[C@@]1(C)C(=O)C2"),
    ("borneol", "CC1(C)[C@@H]2CC[C@@]1(C)[C@@H](O)C2"),
    ("alpha-pinene", "CC1=CC[C@@H]2C[C@H]1C2(C)C"),
    ("norborneol", "O[C@@H]1C[C@H]2CC[C@@H]1C2"),
    ("fenchone", "CC1(C)[C@@H]2CC[C@@](C)(C2)C1=O"),
    ("cocaine", "CN1[C@H]2CC[C@@H]1[C@H](C(=O)OC)[C@@H](OC(=O)c1ccccc1)C2"),
    ("quinine", "COc1ccc2nccc([C@@H](O)[C@@H]3C[C@@H]4CCN3C[C@@H]4C=C)c2c1"),
    # Trans (and cis) double bonds in rings of eight or more.
    ("E-cyclooctene", "C1CCC/C=C/CC1"),
    ("Z-cyclooctene", "C1CCC/C=C\\CC1"),
    ("E-cyclodecene", "C1CCCC/C=C/CCC1"),
    ("E-methylcyclononene", "C/C1=C/CCCCCCC1"),
    ("E-cyclododecenone", "O=C1CCCC/C=C/CCCCC1"),
    ("E-oxacyclotetradecenone", "O=C1CCCC/C=C/CCCCCCO1"),
    # Open chains and other rings.
    ("E-but-2-ene", "C/C=C/C"),
    ("Z-chlorobutenoate", "Cl/C(C)=C\\C(=O)O"),
    ("menthol", "CC(C)[C@@H]1CC[C@@H](C)C[C@H]1O"),
    ("beta-D-glucose", "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O"),
    ("testosterone", "C[C@]12CC[C@H]3[C@@H](CCC4=CC(=O)CC[C@@]34C)[C@@H]1CC[C@@H]2O"),
    ("penicillin-G", "CC1(C)S[C@@H]2[C@H](NC(=O)Cc3ccccc3)C(=O)N2[C@H]1C(=O)O"),
    ("tamoxifen-core", "CC/C(=C(/c1ccccc1)c1ccc(OCCN(C)C)cc1)c1ccccc1"),
    # The same molecules written from another atom (RDKit's random SMILES).
    ("ecdysteroid-renumbered", "CC(C)(CC[C@H]([C@]([C@@H]1[C@]2(CC[C@@H]3[C@@]4([C@H](C(=O)C=C3[C@]2(O)CC1)C[C@H](O)[C@H](C4)O)C)C)(C)O)O)O"),
    ("azabicyclohexane-nitrile-renumbered", "N1([C@@H](CCC1)C(=O)N1[C@@H]2[C@@H](C2)C[C@@H]1C#N)N"),
    ("E-cyclooctene-renumbered", "C1=C/CCCCCC/1"),
    ("camphor-renumbered", "C1(=O)C[C@@H]2C([C@]1(CC2)C)(C)C"),
    # Cis epoxides on the seven-membered ring of bridged bicycles, written
    # from other atoms, where the embedder left the hydrogen of an epoxide
    # carbon on the side of its other bonds or in their plane: read with the
    # hydrogen, the carbon came out inverted or flat without a word.
    ("scopolamine-renumbered", "c1cccc([C@@H](CO)C(O[C@H]2C[C@H]3[C@@H]4[C@H]([C@@H](C2)N3C)O4)=O)c1"),
    ("scopine-renumbered", "[C@H]12[C@@H]3[C@H]([C@@H](C[C@H](C2)O)N1C)O3"),
    ("oxa-scopine-renumbered", "[C@H]12[C@@H]3C[C@H](O)C[C@H]([C@@H]2O1)O3"),
    ("carba-scopine-renumbered", "[C@@H]12CC[C@H](C[C@H](C2)O)[C@H]2[C@@H]1O2"),
    ("carba-scopine-renumbered-2", "[C@@H]12[C@H]3C[C@@H](O)C[C@@H]([C@H]2O1)CC3"),
    # Sulfur(VI), sulfur(IV), phosphorus and ammonium centres in rings and
    # chains: a ring sulfur with a double bond in a conjugated ring was held
    # flat with it and lost its handedness without a word.
    ("benzothiadiazine-S-oxide", "CNC1=NN=[S@](=O)(c2c1cccc2)O"),
    ("benzothiadiazine-S-oxide-mirror", "CNC1=NN=[S@@](=O)(c2c1cccc2)O"),
    ("benzothiadiazine-S-oxide-renumbered", "O=[S@@]1(O)=NN=C(NC)c2ccccc12"),
    ("cyclic-sulfoximine", "CN=[S@@]1(=O)CCc2ccccc21"),
    ("cyclic-sulfoximine-mirror", "CN=[S@]1(=O)CCc2ccccc21"),
    ("benzothiepine-sulfoximine", "N=[S@@]1(=O)CCCc2ccccc21"),
    ("cyclic-sulfoxide", "O=[S@]1CCc2ccccc21"),
    ("cyclic-phosphinate", "CO[P@@]1(=O)CCc2ccccc21"),
    ("tetrahydroisoquinolinium", "CC[N@@+]1(C)CCc2ccccc2C1"),
    ("sulfoximine", "CN=[S@@](=O)(c1ccccc1)C"),
    ("sulfoxide", "C[S@@](=O)c1ccccc1"),
    ("phosphinate", "CO[P@@](=O)(C)c1ccccc1"),
    ("anilinium", "C[N@@+](CC)(CCC)c1ccccc1"),
]

OUT = "tests/data/builders/embed_stereo.tsv"


def embedded(mol, seed, bonds):
    """RDKit's 3D structure of the molecule, hydrogens removed again. ETKDG
    makes every double bond in a ring of eight cis; when the labels ask for
    it, MMFF94 turns the highest-ranked neighbours of each labelled double
    bond to their side first and then minimises freely."""
    h = Chem.AddHs(mol)
    params = AllChem.ETKDGv3()
    params.randomSeed = seed
    if AllChem.EmbedMolecule(h, params) != 0:
        raise SystemExit("RDKit cannot embed " + Chem.MolToSmiles(mol))
    if bonds:
        Chem.AssignStereochemistry(h, cleanIt=True, force=True)
        props = AllChem.MMFFGetMoleculeProperties(h)
        field = AllChem.MMFFGetMoleculeForceField(h, props)
        for (b, c), label in bonds.items():
            a, d = ranked(h, b, c)[0], ranked(h, c, b)[0]
            target = 180.0 if label == "E" else 0.0
            field.MMFFAddTorsionConstraint(a, b, c, d, False, target - 1.0, target + 1.0, 1000.0)
        field.Minimize(maxIts=5000)
        AllChem.MMFFGetMoleculeForceField(h, props).Minimize(maxIts=5000)
    return Chem.RemoveHs(h)


def labels(mol):
    rdCIPLabeler.AssignCIPLabels(mol)
    centres = {a.GetIdx(): a.GetProp("_CIPCode") for a in mol.GetAtoms() if a.HasProp("_CIPCode")}
    bonds = {(b.GetBeginAtomIdx(), b.GetEndAtomIdx()): b.GetProp("_CIPCode")
             for b in mol.GetBonds() if b.HasProp("_CIPCode")}
    return centres, bonds


def ranked(mol, atom, skip=None):
    """Heavy neighbours of the atom, highest CIP rank first."""
    near = [n.GetIdx() for n in mol.GetAtomWithIdx(atom).GetNeighbors()
            if n.GetIdx() != skip and n.GetAtomicNum() > 1]
    return sorted(near, key=lambda i: -int(mol.GetAtomWithIdx(i).GetProp("_CIPRank")))


def point(conf, i):
    p = conf.GetAtomPosition(i)
    return Point3D(p.x, p.y, p.z)


def centre_label(conf, c, n1, n2, n3):
    o = point(conf, c)
    u, v, w = (point(conf, n) - o for n in (n1, n2, n3))
    return "R" if u.DotProduct(v.CrossProduct(w)) < 0.0 else "S"


def bond_label(conf, a, b, c, d):
    from rdkit.Chem import rdMolTransforms
    phi = rdMolTransforms.GetDihedralDeg(conf, a, b, c, d)
    return "E" if abs(phi) > 90.0 else "Z"


def kept(mol, seeds):
    """RDKit's first 3D structure of the molecule that keeps every label of
    its SMILES: plain ETKDG, then with the double bonds turned, for each
    seed; with those labels. None when none keeps them."""
    written_centres, written_bonds = labels(Chem.Mol(mol))
    for seed in seeds:
        for turn in ({}, written_bonds):
            try:
                model = embedded(mol, seed, turn)
            except (SystemExit, AttributeError):
                # RDKit cannot embed it, or has no MMFF94 field to turn it.
                continue
            Chem.AssignStereochemistryFrom3D(model)
            centres, bonds = labels(model)
            if centres == written_centres and bonds == written_bonds:
                Chem.AssignStereochemistry(model, cleanIt=True, force=True)
                return model, centres, bonds
    return None


def stereo_lines(name, smiles, model, centres, bonds):
    """The lines of one molecule; ValueError when a centre or bond cannot be
    written as a sign."""
    conf = model.GetConformer()
    lines = ["mol\t%s\t%s" % (name, smiles)]
    for c in sorted(centres):
        near = ranked(model, c)
        if len(near) < 3:
            raise ValueError("%s: centre %d with %d heavy neighbours" % (name, c, len(near)))
        n1, n2, n3 = near[:3]
        if centre_label(conf, c, n1, n2, n3) != centres[c].upper():
            n2, n3 = n3, n2
        lines.append("centre\t%d\t%s\t%d %d %d" % (c, centres[c], n1, n2, n3))
    for (b, c) in sorted(bonds):
        a = ranked(model, b, c)[0]
        d_side = ranked(model, c, b)
        d = d_side[0]
        if bond_label(conf, a, b, c, d) != bonds[(b, c)]:
            if len(d_side) < 2:
                raise ValueError("%s: bond %d=%d disagrees with its label" % (name, b, c))
            d = d_side[1]
        lines.append("bond\t%d %d %d %d\t%s" % (a, b, c, d, bonds[(b, c)]))
    return lines


def main():
    with open(OUT, "w") as out:
        for name, smiles in MOLECULES:
            found = kept(Chem.MolFromSmiles(smiles), range(20261213, 20261213 + 10))
            if found is None:
                raise SystemExit("%s: RDKit's 3D labels differ from the SMILES" % name)
            try:
                out.write("\n".join(stereo_lines(name, smiles, *found)) + "\n")
            except ValueError as e:
                raise SystemExit(str(e))
    return 0


if __name__ == "__main__":
    sys.exit(main())
