#!/usr/bin/python3
"""Start structures and RDKit's MMFF94 global minima for the ring searches.

For each ring: one ETKDGv3 embedding (seed 7) written as <name>.sdf, and the
lowest MMFF94 energy of 2000 ETKDGv3 embeddings (seed 51723) minimised by
RDKit, written to ring_minima.txt. The 12-membered lactone is also written
with its atoms numbered backwards (lactone12_reversed.sdf).
Run: tools/make_ring_search_fixtures.py tests/data/confsearch
"""
import sys

from rdkit import Chem
from rdkit.Chem import AllChem

RINGS = {
    "lactone12": "O=C1CCCCCCCCCCO1",
    "lactone14": "O=C1CCCCCCCCCCCCO1",
    "lactone16": "O=C1CCCCCCCCCCCCCCO1",
    "cyclododecane": "C1CCCCCCCCCCC1",
    "cyclotetradecane": "C1CCCCCCCCCCCCC1",
    "cyclohexadecane": "C1CCCCCCCCCCCCCCC1",
}


def global_minimum(mol):
    params = AllChem.ETKDGv3()
    params.randomSeed = 51723
    AllChem.EmbedMultipleConfs(mol, 2000, params)
    results = AllChem.MMFFOptimizeMoleculeConfs(mol, maxIters=10000)
    return min(e for status, e in results)


def write_reversed(mol, path):
    order = list(range(mol.GetNumAtoms() - 1, -1, -1))
    Chem.MolToMolFile(Chem.RenumberAtoms(mol, order), path)


def main(folder):
    with open(folder + "/ring_minima.txt", "w") as out:
        out.write("# RDKit MMFF94 global minima of 2000 embeddings (tools/make_ring_search_fixtures.py)\n")
        for name, smiles in RINGS.items():
            mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
            start = Chem.Mol(mol)
            params = AllChem.ETKDGv3()
            params.randomSeed = 7
            AllChem.EmbedMolecule(start, params)
            start.SetProp("_Name", name)
            Chem.MolToMolFile(start, folder + "/" + name + ".sdf")
            if name == "lactone12":
                write_reversed(start, folder + "/" + name + "_reversed.sdf")
            out.write("%s %s %.4f\n" % (name, smiles, global_minimum(mol)))


if __name__ == "__main__":
    main(sys.argv[1])
