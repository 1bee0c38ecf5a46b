#!/usr/bin/python3
"""Writes the interoperability fixtures of tests/data/io from molecules built
by RDKit (Debian's python3-rdkit) and converted by Open Babel (openbabel):

  rdkit_mols.sdf       RDKit's SD file of the molecules, 3D, hydrogens explicit
  obabel_mols.sdf      the same molecules as Open Babel writes them
  obabel_mols.mol2     the same molecules as Open Babel writes Mol2
  interop_mols.tsv     per molecule: name, elements, formal charges, bonds
                       (1-based atoms and RDKit's Kekule orders), InChI
                       (computed by Open Babel: Debian's RDKit has no InChI),
                       the class of the molecule, unpaired electrons per atom

Run from the project root: tools/make_interop_fixtures.py
The output does not change between runs (fixed embedding seeds)."""

import re
import subprocess
import sys

from rdkit import Chem
from rdkit.Chem import AllChem

# (class, name, SMILES). The classes are the ones the check reports apart.
MOLECULES = [
    ("neutral", "ethanol", "CCO"),
    ("aromatic", "benzene", "c1ccccc1"),
    ("aromatic", "pyridine", "c1ccncc1"),
    ("aromatic", "pyrrole", "c1cc[nH]c1"),
    ("aromatic", "naphthalene", "c1ccc2ccccc2c1"),
    ("aromatic", "indole", "c1ccc2[nH]ccc2c1"),
    ("neutral", "acetonitrile", "CC#N"),
    ("neutral", "acetic_acid", "CC(=O)O"),
    ("charged", "methylammonium", "C[NH3+]"),
    ("charged", "acetate", "CC(=O)[O-]"),
    ("charged", "methoxide", "C[O-]"),
    ("charged", "tetramethylammonium", "C[N+](C)(C)C"),
    ("charged", "nitromethane", "C[N+](=O)[O-]"),
    ("neutral", "propane", "CCC"),
    ("neutral", "cyclohexane", "C1CCCCC1"),
    ("neutral", "acetone", "CC(C)=O"),
    ("neutral", "dimethyl_ether", "COC"),
    ("neutral", "trimethylamine", "CN(C)C"),
    ("neutral", "acetamide", "CC(N)=O"),
    ("neutral", "dimethyl_sulfoxide", "CS(C)=O"),
    ("neutral", "dimethyl_sulfone", "CS(C)(=O)=O"),
    ("neutral", "ethyl_acetate", "CCOC(C)=O"),
    ("neutral", "urea", "NC(N)=O"),
    ("neutral", "trimethyl_phosphate", "COP(=O)(OC)OC"),
    ("neutral", "chloroform", "ClC(Cl)Cl"),
    ("neutral", "bromoethane", "CCBr"),
    ("neutral", "iodomethane", "CI"),
    ("neutral", "hydrazine", "NN"),
    ("neutral", "formaldehyde", "C=O"),
    ("neutral", "acetylene", "C#C"),
    ("neutral", "allene", "C=C=C"),
    ("neutral", "carbon_dioxide", "O=C=O"),
    ("neutral", "methyl_isocyanate", "CN=C=O"),
    ("neutral", "methanesulfonic_acid", "CS(=O)(=O)O"),
    ("neutral", "trimethylphosphine", "CP(C)C"),
    ("neutral", "tetramethylsilane", "C[Si](C)(C)C"),
    ("neutral", "water", "O"),
    ("neutral", "ammonia", "N"),
    ("aromatic", "furan", "c1ccoc1"),
    ("aromatic", "thiophene", "c1ccsc1"),
    ("aromatic", "imidazole", "c1c[nH]cn1"),
    ("aromatic", "pyrazole", "c1cn[nH]c1"),
    ("aromatic", "oxazole", "c1cocn1"),
    ("aromatic", "thiazole", "c1cscn1"),
    ("aromatic", "pyrimidine", "c1cncnc1"),
    ("aromatic", "quinoline", "c1ccc2ncccc2c1"),
    ("aromatic", "purine", "c1ncc2[nH]cnc2n1"),
    ("aromatic", "phenol", "Oc1ccccc1"),
    ("aromatic", "aniline", "Nc1ccccc1"),
    ("aromatic", "benzoic_acid", "OC(=O)c1ccccc1"),
    ("aromatic", "fluorobenzene", "Fc1ccccc1"),
    ("aromatic", "triazole", "c1nc[nH]n1"),
    ("aromatic", "tetrazole", "c1nnn[nH]1"),
    ("aromatic", "biphenyl", "c1ccc(cc1)-c1ccccc1"),
    ("aromatic", "pyridone", "O=c1cccc[nH]1"),
    ("aromatic", "caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C"),
    ("aromatic", "nitrobenzene", "[O-][N+](=O)c1ccccc1"),
    ("stereo", "l_alanine", "C[C@H](N)C(=O)O"),
    ("stereo", "r_2_butanol", "CC[C@@H](C)O"),
    ("stereo", "trans_2_butene", "C/C=C/C"),
    ("stereo", "cis_2_butene", "C/C=C\\C"),
    ("stereo", "l_lactic_acid", "C[C@H](O)C(=O)O"),
    ("stereo", "menthol", "CC(C)[C@@H]1CC[C@@H](C)C[C@H]1O"),
    ("stereo", "e_stilbene", "C(=C/c1ccccc1)\\c1ccccc1"),
    ("stereo", "glucose", "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O"),
    ("stereo", "s_ibuprofen", "CC(C)Cc1ccc(cc1)[C@H](C)C(=O)O"),
    ("stereo", "e_chlorobutene", "C/C=C/Cl"),
    ("charged", "pyridinium", "c1cc[nH+]cc1"),
    ("charged", "n_methylpyridinium", "C[n+]1ccccc1"),
    ("charged", "quinolinium", "c1ccc2[nH+]cccc2c1"),
    ("charged", "imidazolium", "c1c[nH+]c[nH]1"),
    ("charged", "thiazolium", "C[n+]1ccsc1"),
    ("charged", "pyrylium", "c1cc[o+]cc1"),
    ("charged", "pyridine_n_oxide", "[O-][n+]1ccccc1"),
    ("charged", "methyl_azide", "CN=[N+]=[N-]"),
    ("charged", "azide", "[N-]=[N+]=[N-]"),
    ("charged", "guanidinium", "NC(N)=[NH2+]"),
    ("charged", "trimethylsulfonium", "C[S+](C)C"),
    ("charged", "phenolate", "[O-]c1ccccc1"),
    ("charged", "benzoate", "[O-]C(=O)c1ccccc1"),
    ("charged", "nitrate", "[O-][N+](=O)[O-]"),
    ("charged", "glycine_zwitterion", "[NH3+]CC(=O)[O-]"),
    ("charged", "ammonium", "[NH4+]"),
    ("charged", "hydroxide", "[OH-]"),
    ("charged", "trimethyloxonium", "C[O+](C)C"),
    ("charged", "benzenediazonium", "N#[N+]c1ccccc1"),
    ("charged", "methanesulfonate", "CS(=O)(=O)[O-]"),
    ("charged", "tetramethylphosphonium", "C[P+](C)(C)C"),
    ("radical", "methyl_radical", "[CH3]"),
    ("radical", "tert_butyl_radical", "C[C](C)C"),
    ("radical", "tempo", "CC1(C)CCCC(C)(C)N1[O]"),
    ("radical", "dimethyl_nitroxide", "CN(C)[O]"),
    ("radical", "hydroxyl_radical", "[OH]"),
    ("radical", "phenoxyl", "[O]c1ccccc1"),
    ("radical", "benzyl_radical", "[CH2]c1ccccc1"),
    ("radical", "ethyl_radical", "C[CH2]"),
    ("metal", "sodium_chloride", "[Na+].[Cl-]"),
    ("metal", "sodium_acetate", "CC(=O)[O-].[Na+]"),
    ("metal", "calcium_chloride", "[Ca+2].[Cl-].[Cl-]"),
    ("metal", "iron_ii_chloride", "[Fe+2].[Cl-].[Cl-]"),
    ("metal", "potassium_bromide", "[K+].[Br-]"),
    ("metal", "lithium_fluoride", "[Li+].[F-]"),
    ("metal", "magnesium_sulfate", "[Mg+2].[O-]S(=O)(=O)[O-]"),
    ("metal", "diethylzinc", "CC[Zn]CC"),
    ("metal", "tetramethyltin", "C[Sn](C)(C)C"),
    ("metal", "sodium_iodide", "[Na+].[I-]"),
    ("fragments", "ethanol_water", "CCO.O"),
    ("fragments", "methylammonium_chloride", "C[NH3+].[Cl-]"),
    ("fragments", "pyridinium_chloride", "c1cc[nH+]cc1.[Cl-]"),
    ("fragments", "ammonium_acetate", "[NH4+].CC(=O)[O-]"),
    ("fragments", "benzene_methane", "c1ccccc1.C"),
    ("fragments", "acetic_acid_dimer", "CC(=O)O.CC(=O)O"),
    ("fragments", "tetramethylammonium_bromide", "C[N+](C)(C)C.[Br-]"),
    ("fragments", "guanidinium_nitrate", "NC(N)=[NH2+].[O-][N+](=O)[O-]"),
]

OUT = "tests/data/io/"


def inchi(mol):
    """The InChI of a molecule. Debian's RDKit is built without InChI, so
    Open Babel computes it from RDKit's molfile."""
    result = subprocess.run(["obabel", "-imol", "-oinchi"], input=Chem.MolToMolBlock(mol),
                            capture_output=True, text=True, check=True)
    return result.stdout.split()[0]


def build(name, smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    if AllChem.EmbedMolecule(mol, randomSeed=42) != 0:
        AllChem.EmbedMolecule(mol, randomSeed=42, useRandomCoords=True)
    # Metals and radicals may lack force-field parameters; the embedding stands then.
    if AllChem.MMFFHasAllMoleculeParams(mol):
        AllChem.MMFFOptimizeMolecule(mol)
    mol.SetProp("_Name", name)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    return mol


def main():
    mols = [build(n, s) for _, n, s in MOLECULES]
    writer = Chem.SDWriter(OUT + "rdkit_mols.sdf")
    writer.SetKekulize(True)
    for m in mols:
        writer.write(m)
    writer.close()
    for fmt in ("sdf", "mol2"):
        subprocess.run(["obabel", "-isdf", OUT + "rdkit_mols.sdf", "-o" + fmt,
                        "-O", OUT + "obabel_mols." + fmt], check=True,
                       stderr=subprocess.DEVNULL)
    # Open Babel stamps each record's program line with the date and time.
    with open(OUT + "obabel_mols.sdf") as f:
        text = re.sub(r"^( OpenBabel)\d{10}", r"\g<1>0000000000", f.read(), flags=re.M)
    with open(OUT + "obabel_mols.sdf", "w") as f:
        f.write(text)
    with open(OUT + "interop_mols.tsv", "w") as out:
        for (kind, name, _), m in zip(MOLECULES, mols):
            elements = " ".join(a.GetSymbol() for a in m.GetAtoms())
            charges = " ".join(str(a.GetFormalCharge()) for a in m.GetAtoms())
            bonds = " ".join("%d-%d-%d" % (b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1,
                                           int(b.GetBondTypeAsDouble())) for b in m.GetBonds())
            unpaired = " ".join(str(a.GetNumRadicalElectrons()) for a in m.GetAtoms())
            out.write("\t".join([name, elements, charges, bonds, inchi(m), kind, unpaired]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
