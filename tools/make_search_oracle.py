#!/usr/bin/python3
"""Start structures and RDKit's MMFF94 conformer minima for the search tests.

For each molecule: one ETKDGv3 embedding (seed 7) written as <name>.sdf, and
300 ETKDGv3 embeddings minimised with MMFF94, mirror images merged and
duplicates dropped at a heavy-atom RMS of 0.25 A; the energies within 3.0
kcal/mol of the lowest go to search_minima.txt. A few aromatic start
structures are written beside them.
Run: tools/make_search_oracle.py tests/data/confsearch
"""
import sys

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolAlign

MOLECULES = {
    "pentane": "CCCCC",
    "hexane": "CCCCCC",
    "methylcyclohexane": "CC1CCCCC1",
    "dme": "COCCOC",
}
# Start structures only: the aromatic rings of the comparison's atom swaps.
STARTS = {
    "toluene": "Cc1ccccc1",
    "p-xylene": "Cc1ccc(C)cc1",
    "hexamethylbenzene": "Cc1c(C)c(C)c(C)c(C)c1C",
}


def minima(mol):
    params = AllChem.ETKDGv3()
    params.randomSeed = 51723
    ids = AllChem.EmbedMultipleConfs(mol, 300, params)
    results = AllChem.MMFFOptimizeMoleculeConfs(mol, maxIters=10000)
    heavy = Chem.RemoveHs(mol)
    mirror = Chem.Mol(heavy)
    for conf in mirror.GetConformers():
        for i in range(mirror.GetNumAtoms()):
            p = conf.GetAtomPosition(i)
            conf.SetAtomPosition(i, (p.x, p.y, -p.z))
    order = sorted(ids, key=lambda c: results[c][1])
    kept = []
    for c in order:
        same = False
        for k in kept:
            for other in (heavy, mirror):
                if rdMolAlign.GetBestRMS(other, heavy, prbId=c, refId=k) < 0.25:
                    same = True
                    break
            if same:
                break
        if not same:
            kept.append(c)
    e0 = results[kept[0]][1]
    return [results[k][1] - e0 for k in kept if results[k][1] - e0 < 3.0]


def main(folder):
    with open(folder + "/search_minima.txt", "w") as out:
        out.write("# RDKit MMFF94 minima within 3.0 kcal/mol (tools/make_search_oracle.py)\n")
        for name, smiles in MOLECULES.items():
            mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
            start = Chem.Mol(mol)
            params = AllChem.ETKDGv3()
            params.randomSeed = 7
            AllChem.EmbedMolecule(start, params)
            start.SetProp("_Name", name)
            Chem.MolToMolFile(start, folder + "/" + name + ".sdf")
            out.write(name + " " + " ".join("%.3f" % e for e in minima(mol)) + "\n")
    for name, smiles in STARTS.items():
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        params = AllChem.ETKDGv3()
        params.randomSeed = 7
        AllChem.EmbedMolecule(mol, params)
        mol.SetProp("_Name", name)
        Chem.MolToMolFile(mol, folder + "/" + name + ".sdf")


if __name__ == "__main__":
    main(sys.argv[1])
