#!/usr/bin/python3
"""Writes an SD file of varied 3D records for the SD reading benchmark: the
molecules of RDKit's NCI set (/usr/share/RDKit/Data/NCI/first_5K.smi in
Debian's python3-rdkit), hydrogens explicit, embedded by RDKit with fixed
seeds, two conformers each, until COUNT records are written.

  make_varied_sdf.py OUT.sdf [COUNT]

Prints the number of records written."""

import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

SOURCE = "/usr/share/RDKit/Data/NCI/first_5K.smi"


def main():
    RDLogger.DisableLog("rdApp.*")
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    molecules = []
    with open(SOURCE) as source:
        for line in source:
            fields = line.split()
            mol = Chem.MolFromSmiles(fields[0]) if fields else None
            if mol is None or mol.GetNumAtoms() > 60:
                continue
            mol = Chem.AddHs(mol)
            mol.SetProp("_Name", fields[1] if len(fields) > 1 else "")
            molecules.append(mol)
    writer = Chem.SDWriter(out)
    written = 0
    for seed in (1, 2, 3):
        for mol in molecules:
            if written == count:
                break
            # A few bounds matrices break RDKit's own checks.
            try:
                if AllChem.EmbedMolecule(mol, randomSeed=seed) != 0:
                    continue
            except RuntimeError:
                continue
            writer.write(mol)
            written += 1
    writer.close()
    print(written)
    return 0 if written == count else 1


if __name__ == "__main__":
    sys.exit(main())
