#!/usr/bin/python3
"""Writes tests/data/compute/nh2_groups.sdf: NH2 and NHR groups on polar centres (amides,
ureas, carbamates, a semicarbazide, a hydrazide, sulfonamides, a sulfamide, a sulfonylurea,
a thiourea, a thioamide, an amidine, a guanidine, anilines, amino groups on azines and a
thiazole), each from
several starts: RDKit ETKDG embeddings with the seeds 7 and 42 and the seed-7 start with
its atoms in the reverse order, for some also the MMFF94 minimum and the NH2 turned by 90
degrees about its bond from that minimum, and for some the seeds 1 to 10. Record titles are
"name start". Heavy atoms come in the order of the SMILES, then the hydrogens (Debian's
python3-rdkit).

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
    "acetamide": "CC(N)=O",
    "N-methylacetamide": "CNC(C)=O",
    "methyl N-methylcarbamate": "CNC(=O)OC",
    "thioacetamide": "CC(N)=S",
    "guanidine": "NC(N)=N",
    "acetohydrazide": "CC(=O)NN",
    "methanesulfonamide": "CS(N)(=O)=O",
    "N-methylmethanesulfonamide": "CNS(C)(=O)=O",
    "sulfamide": "NS(N)(=O)=O",
    "aniline": "Nc1ccccc1",
    "N-methylaniline": "CNc1ccccc1",
    "2-aminopyrimidine": "Nc1ncccn1",
    "2-aminopyridine": "Nc1ccccn1",
    "2-aminothiazole": "Nc1nccs1",
}
# Molecules also started from the MMFF94 minimum and turned, and from the seeds 1 to 10.
MORE_STARTS = ("urea", "benzamide", "benzenesulfonamide", "aniline", "2-aminopyrimidine")
TEN_SEEDS = ("urea", "methylurea", "methyl carbamate", "semicarbazide")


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
        order = list(reversed(range(starts[0][1].GetNumAtoms())))
        reversed_start = ("reversed", Chem.RenumberAtoms(starts[0][1], order))
        if name in MORE_STARTS:
            minimum = Chem.Mol(starts[0][1])
            AllChem.MMFFOptimizeMolecule(minimum, maxIters=5000)
            starts.append(("mmff94", minimum))
            starts.append(("turned", turned(Chem.Mol(minimum))))
        starts.append(reversed_start)
        if name in TEN_SEEDS:
            starts += [("etkdg%d" % seed, embedded(smiles, seed)) for seed in range(1, 11)
                       if seed != 7]
        for start, mol in starts:
            mol.SetProp("_Name", "%s %s" % (name, start))
            writer.write(mol)
    writer.close()


if __name__ == "__main__":
    main()
