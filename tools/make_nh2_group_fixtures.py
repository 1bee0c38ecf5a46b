#!/usr/bin/python3
"""Writes tests/data/compute/nh2_groups.sdf: NH2 and NHR groups on polar centres (amides,
ureas, a carbamate, a semicarbazide, sulfonamides, a sulfonylurea, a thiourea, an
amidine, an aniline), each from
several starts: RDKit ETKDG embeddings with the seeds 7 and 42, and for some the
MMFF94 minimum, the NH2 turned by 90 degrees about its bond from that minimum, and the
seed-7 start with its atoms in the reverse order. Record titles are "name start".
Heavy atoms come in the order of the SMILES, then the hydrogens (Debian's python3-rdkit).

Run from the project root:
  tools/make_nh2_group_fixtures.py"""

from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.Chem import rdMolTransforms

OUT = "tests/data/compute/nh2_groups.sdf"
MOLECULES = {
    "urea": "NC(N)=O",
    "methylurea": "CNC(N)=O",
    "benzamide": "NC(=O)c1ccccc1",
    "acrylamide": "C=CC(N)=O",
    "nicotinamide": "NC(=O)c1cccnc1",
    "methyl carbamate": "COC(N)=O",
    "semicarbazide": "NNC(N)=O",
    "thiourea": "NC(N)=S",
    "acetamidine": "CC(N)=N",
    "benzenesulfonamide": "NS(=O)(=O)c1ccccc1",
    "sulfanilamide": "Nc1ccc(cc1)S(N)(=O)=O",
    "tolylsulfonylurea": "Cc1ccc(cc1)S(=O)(=O)NC(N)=O",
}
# Molecules also started from the MMFF94 minimum, turned, and renumbered.
MORE_STARTS = ("urea", "benzamide", "benzenesulfonamide")


def embedded(smiles, seed):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=seed)
    return mol


def turned(mol):
    """The first NH2's hydrogens turned by 90 degrees about its bond to a heavy atom."""
    conf = mol.GetConformer()
    for n in mol.GetAtoms():
        hs = [a.GetIdx() for a in n.GetNeighbors() if a.GetAtomicNum() == 1]
        heavy = [a for a in n.GetNeighbors() if a.GetAtomicNum() > 1]
        if n.GetAtomicNum() != 7 or len(hs) != 2 or len(heavy) != 1:
            continue
        x = heavy[0]
        y = next(a.GetIdx() for a in x.GetNeighbors() if a.GetIdx() != n.GetIdx())
        angle = rdMolTransforms.GetDihedralDeg(conf, y, x.GetIdx(), n.GetIdx(), hs[0])
        rdMolTransforms.SetDihedralDeg(conf, y, x.GetIdx(), n.GetIdx(), hs[0], angle + 90.0)
        return mol
    return mol


def main():
    writer = Chem.SDWriter(OUT)
    for name, smiles in MOLECULES.items():
        starts = [("etkdg%d" % seed, embedded(smiles, seed)) for seed in (7, 42)]
        if name in MORE_STARTS:
            minimum = Chem.Mol(starts[0][1])
            AllChem.MMFFOptimizeMolecule(minimum, maxIters=5000)
            starts.append(("mmff94", minimum))
            starts.append(("turned", turned(Chem.Mol(minimum))))
            order = list(reversed(range(minimum.GetNumAtoms())))
            starts.append(("reversed", Chem.RenumberAtoms(starts[0][1], order)))
        for start, mol in starts:
            mol.SetProp("_Name", "%s %s" % (name, start))
            writer.write(mol)
    writer.close()


if __name__ == "__main__":
    main()
