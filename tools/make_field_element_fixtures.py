#!/usr/bin/python3
"""Writes tests/data/compute/field_elements.sdf from the project root: small
molecules of boron, silicon, germanium, tin, aluminium, arsenic, selenium
and tellurium, which some force fields have no type or parameters for, and
an ethanol for contrast; then molecules of the metals that run on the generic
metal-centre rows (gallium, mercury, cadmium, antimony, bismuth, titanium,
chromium, ruthenium, platinum, cobalt, nickel, and copper, iron and zinc bound
to carbon), and two salts drawn as separate ions, which MMFF94 has ion types
for. RDKit (Debian's python3-rdkit) embeds each from a fixed seed and relaxes
it with UFF where UFF has the atoms' rows; the ions of a salt are set 3
angstrom apart along x. One SD record each, titled by name, and the same file
on every run."""

import sys
from rdkit import Chem
from rdkit.Chem import AllChem

OUT = "tests/data/compute/field_elements.sdf"
SMILES = {
    "boron trifluoride": "FB(F)F", "borane": "[BH3]", "trimethylborane": "CB(C)C",
    "tetramethylsilane": "C[Si](C)(C)C", "tetramethylgermane": "C[Ge](C)(C)C",
    "tetramethyltin": "C[Sn](C)(C)C", "trimethylaluminium": "C[Al](C)C",
    "trimethylarsine": "C[As](C)C", "dimethyl selenide": "C[Se]C",
    "dimethyl telluride": "C[Te]C", "ethanol": "CCO",
    "trimethylgallium": "C[Ga](C)C", "dimethylmercury": "C[Hg]C", "dimethylcadmium": "C[Cd]C",
    "trimethylstibine": "C[Sb](C)C", "trimethylbismuthine": "C[Bi](C)C",
    "titanium ethoxide": "CCO[Ti](OCC)(OCC)OCC", "chromic acid": "O[Cr](=O)(=O)O",
    "ruthenium dichloride": "Cl[Ru]Cl", "cisplatin": "N[Pt](N)(Cl)Cl",
    "cobalt acetate": "CC(=O)O[Co]OC(C)=O", "nickel acetate": "CC(=O)O[Ni]OC(C)=O",
    "methylcopper": "C[Cu]", "dimethyliron": "C[Fe]C", "diethylzinc": "CC[Zn]CC",
}
# Salts drawn as separate ions: each ion's element, charge and place along x.
IONS = {
    "sodium chloride ions": [("Na", 1, 0.0), ("Cl", -1, 3.0)],
    "zinc chloride ions": [("Cl", -1, -3.0), ("Zn", 2, 0.0), ("Cl", -1, 3.0)],
}


def embedded(name, smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    if AllChem.EmbedMolecule(mol, randomSeed=7) != 0:
        sys.exit("cannot embed " + name)
    if AllChem.UFFHasAllMoleculeParams(mol):
        AllChem.UFFOptimizeMolecule(mol, maxIters=2000)
    mol.SetProp("_Name", name)
    return mol


def ions(name, members):
    mol = Chem.RWMol()
    for symbol, charge, _ in members:
        atom = Chem.Atom(symbol)
        atom.SetFormalCharge(charge)
        mol.AddAtom(atom)
    conformer = Chem.Conformer(len(members))
    for k, (_, _, x) in enumerate(members):
        conformer.SetAtomPosition(k, (x, 0.0, 0.0))
    mol.AddConformer(conformer)
    mol = mol.GetMol()
    mol.SetProp("_Name", name)
    return mol


if __name__ == "__main__":
    from rdkit import RDLogger
    RDLogger.DisableLog("rdApp.*")
    writer = Chem.SDWriter(OUT)
    for name, smiles in SMILES.items():
        writer.write(embedded(name, smiles))
    for name, members in IONS.items():
        writer.write(ions(name, members))
    writer.close()
