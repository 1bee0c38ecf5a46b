#!/usr/bin/python3
"""Writes tests/data/io/mopac/fatty_acid.xyz: nonatriacontanoic acid
(C39H78O2, 119 atoms) embedded and relaxed by RDKit, for the end-to-end
MOPAC runs of the writer and readers."""
import os
from rdkit import Chem
from rdkit.Chem import AllChem

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "tests", "data", "io", "mopac", "fatty_acid.xyz")
mol = Chem.AddHs(Chem.MolFromSmiles("C" * 38 + "C(=O)O"))
AllChem.EmbedMolecule(mol, randomSeed=7)
AllChem.MMFFOptimizeMolecule(mol, maxIters=2000)
conf = mol.GetConformer()
with open(out, "w") as f:
    f.write("%d\nnonatriacontanoic acid\n" % mol.GetNumAtoms())
    for a in mol.GetAtoms():
        p = conf.GetAtomPosition(a.GetIdx())
        f.write("%-2s %12.6f %12.6f %12.6f\n" % (a.GetSymbol(), p.x, p.y, p.z))
print(out, mol.GetNumAtoms())
