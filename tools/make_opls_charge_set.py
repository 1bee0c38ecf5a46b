#!/usr/bin/python3
"""Writes tests/data/compute/opls_charge_set.sdf, the molecules on which the OPLS-AA charges
are checked against the published set (tests/compute/opls_charge_set_test.cpp): every group
template of tools/opls_groups.py, and a few groups the published set has no types for,
embedded in 3D by RDKit (Debian's python3-rdkit) with a fixed seed.

Each molecule comes twice: as its SMILES numbers it, and with its atoms in a shuffled order
("<name>, renumbered"), whose data item ORIGINAL_ATOMS gives each atom's number in the first
record. The data item OPLS_TYPES gives each atom's published OPLS-AA type ("a/b": the mean
of two; "-": none published; a trailing "?": the environment words cannot tell it apart).

It also writes tests/data/compute/opls_methyl_rings.sdf: each aromatic ring template with a
methyl on each ring carbon in turn, whose other ring atoms must keep their published charges;
tests/data/compute/opls_nci_charges.sdf: every fortieth molecule of the
NCI set that RDKit ships (/usr/share/RDKit/Data/NCI/first_5K.smi) of one fragment, 5 to 35
heavy atoms and the elements the OPLS-AA types cover, in 2D, each with a renumbered copy,
over which the charges are checked for their net charge and their numbering; and
tests/data/compute/opls_nci_survey.sdf: 500 molecules of the same kind spread evenly over the
set, in 2D, on which the charges are checked for their net charge and the atoms that no
environment row recognises are counted by group.

Run from the project root: tools/make_opls_charge_set.py"""

import random
import re
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

from opls_groups import TEMPLATES

# Groups without published OPLS-AA types, which keep the increments of their atoms' defaults.
UNPUBLISHED = [
    ("thiophene", "c1ccsc1"), ("trimethyl phosphate", "COP(=O)(OC)OC"),
    ("methanesulfonate", "CS(=O)(=O)[O-]"), ("pyridinium", "c1cc[nH+]cc1"),
    ("phenoxide", "[O-]c1ccccc1"), ("ethyl anion", "C[CH2-]"),
    ("dimethyl methylphosphonate", "COP(C)(=O)OC"), ("isoquinoline", "c1ccc2cnccc2c1"),
    ("acridine", "c1ccc2nc3ccccc3cc2c1"), ("quinoxaline", "c1ccc2nccnc2c1"),
    ("quinazoline", "c1ccc2ncncc2c1"), ("N-methylpyridinium", "C[n+]1ccccc1"),
    ("methanesulfonic acid", "CS(=O)(=O)O"), ("methylphosphonic acid", "CP(=O)(O)O"),
    ("methyl dihydrogen phosphate", "COP(=O)(O)O"), ("N-methylethanimine", "CC=NC"),
    ("N-benzylideneaniline", "C(=Nc1ccccc1)c1ccccc1"), ("acetone oxime", "CC(C)=NO"),
    ("acetaldehyde hydrazone", "CC=NN"), ("acetamidine", "CC(=N)N"),
    ("benzamidine", "NC(=N)c1ccccc1"), ("N,N,N'-trimethylformamidine", "CN=CN(C)C"),
    ("guanidine", "NC(=N)N"), ("1,1,3,3-tetramethylguanidine", "CN(C)C(=N)N(C)C"),
    ("N,N'-diphenylguanidine", "N(c1ccccc1)C(=N)Nc1ccccc1"), ("paracetamol", "CC(=O)Nc1ccc(O)cc1"),
    ("2-methylpyrimidin-4-ol", "Cc1nccc(O)n1"),
    ("phthalic anhydride", "O=C1OC(=O)c2ccccc12"),
    ("2,6-dichloropyridine", "Clc1cccc(Cl)n1"), ("acetohydrazide", "CC(=O)NN"),
    ("acetone semicarbazone", "CC(C)=NNC(N)=O"), ("melamine", "Nc1nc(N)nc(N)n1"),
    ("2-pyrrolidone", "O=C1CCCN1"), ("p-tolyl acetate", "CC(=O)Oc1ccc(C)cc1"),
    ("4-methylanisole", "COc1ccc(C)cc1"), ("diphenyl ether", "O(c1ccccc1)c1ccccc1"),
    ("triphenyl phosphate", "O=P(Oc1ccccc1)(Oc1ccccc1)Oc1ccccc1"),
    ("phenyl benzoate", "O=C(Oc1ccccc1)c1ccccc1"), ("methyl thiocyanate", "CSC#N"),
    ("cyclohexanone oxime", "ON=C1CCCCC1"), ("acetophenone oxime", "CC(=NO)c1ccccc1"),
    ("1-methylpyrrole", "Cn1cccc1"), ("1-methylpyrazole", "Cn1nccc1"),
    ("1-phenylpyrazole", "c1ccc(cc1)-n1cccn1"), ("gamma-butyrolactone", "O=C1CCCO1"),
    ("thiourea", "NC(N)=S"), ("2-methylthiazole", "Cc1nccs1"),
    ("azobenzene", "c1ccc(cc1)N=Nc1ccccc1"), ("4-methylazobenzene", "Cc1ccc(cc1)N=Nc1ccccc1"),
    ("S-methylisothiourea", "CSC(N)=N"), ("N,N-diphenylacetamide", "CC(=O)N(c1ccccc1)c1ccccc1"),
    ("N-methylacetanilide", "CC(=O)N(C)c1ccccc1"), ("diphenylamine", "c1ccccc1Nc1ccccc1"),
    ("hydantoin", "O=C1NC(=O)CN1"), ("N-methylaniline", "CNc1ccccc1"),
    ("N-methylbenzamide", "CNC(=O)c1ccccc1"), ("N,N'-dimethylurea", "CNC(=O)NC"),
    ("piperidine", "C1CCNCC1"), ("pyrrolidine", "C1CCNC1"),
    ("N-phenylmethanesulfonamide", "CS(=O)(=O)Nc1ccccc1"), ("benzoxazole", "c1ccc2ocnc2c1"),
    ("2-methyloxazole", "Cc1ncco1"), ("ethyl carbamate", "CCOC(N)=O"),
    ("tolbutamide", "CCCCNC(=O)NS(=O)(=O)c1ccc(C)cc1"),
    ("celecoxib", "Cc1ccc(cc1)-c1cc(nn1-c1ccc(cc1)S(N)(=O)=O)C(F)(F)F"),
    ("2-methylimidazole", "Cc1ncc[nH]1"), ("benzimidazole", "c1ccc2[nH]cnc2c1"),
    ("metronidazole", "Cc1ncc([N+](=O)[O-])n1CCO"), ("2-(methylamino)pyrimidine", "CNc1ncccn1"),
    ("N-methylbenzothiazol-2-amine", "CNc1nc2ccccc2s1"), ("1-phenylpyrrole", "c1ccc(cc1)-n1cccc1"),
    ("1-methyltetrazole", "Cn1cnnn1"), ("5-phenyl-1H-tetrazole", "c1ccc(cc1)-c1nnn[nH]1"),
    ("2-methylpyridazin-3-one", "CN1N=CC=CC1=O"), ("2-methyl-2-thiazoline", "CC1=NCCS1"),
    ("chromone", "O=c1ccoc2ccccc12"), ("3,5-dimethyl-1,2,4-oxadiazole", "Cc1noc(C)n1"),
    ("triphenylphosphine oxide", "O=P(c1ccccc1)(c1ccccc1)c1ccccc1"),
    ("3,5-dimethylisoxazole", "Cc1cc(C)on1"),
    ("oxindole", "O=C1Cc2ccccc2N1"), ("quinazolin-4(3H)-one", "O=c1[nH]cnc2ccccc12"),
    ("thioanisole, 4-methyl", "CSc1ccc(C)cc1"), ("diphenyl sulfide", "c1ccc(Sc2ccccc2)cc1"),
    ("2-acetylthiophene", "CC(=O)c1cccs1"), ("benzofuran", "c1ccc2occc2c1"),
    ("1,2,4-triazole", "c1nc[nH]n1"), ("1-methyl-1,2,3-triazole", "Cn1ccnn1"),
    ("benzotriazole", "c1ccc2[nH]nnc2c1"), ("phthalimide", "O=C1NC(=O)c2ccccc12"),
    ("nitrosobenzene", "O=Nc1ccccc1"), ("N-nitrosodimethylamine", "CN(C)N=O"),
    ("vinyl acetate", "CC(=O)OC=C"), ("phenothiazine", "c1ccc2Sc3ccccc3Nc2c1"),
    ("dibenzofuran", "c1ccc2c(c1)oc1ccccc12"), ("succinic anhydride", "O=C1CCC(=O)O1"),
    ("2-chlorothiophene", "Clc1cccs1"), ("ethanimine", "CC=N"),
    ("2-chloro-1,4-benzoquinone", "ClC1=CC(=O)C=CC1=O"),
    ("phosphorus trichloride", "ClP(Cl)Cl"), ("diethyl azodicarboxylate", "CCOC(=O)N=NC(=O)OCC"),
    ("1,1-dimethyl-3-phenyltriazene", "CN(C)N=Nc1ccccc1"), ("1-ethylimidazole", "CCn1ccnc1"),
    ("dithiooxamide", "NC(=S)C(N)=S"), ("methyl phenyl sulfoxide", "CS(=O)c1ccccc1"),
    ("trimethyl thiophosphate", "COP(=S)(OC)OC"), ("acetic anhydride", "CC(=O)OC(C)=O"),
    ("tetramethyl diphosphate", "COP(=O)(OC)OP(=O)(OC)OC"), ("phenyl isocyanate", "O=C=Nc1ccccc1"),
    ("methyl isothiocyanate", "CN=C=S"), ("dimethyl sulfite", "COS(=O)OC"),
    ("methanesulfinamide", "CS(N)=O"), ("N-hydroxysuccinimide", "ON1C(=O)CCC1=O"),
    ("acetone O-acetyloxime", "CC(C)=NOC(C)=O"), ("2-fluoroethanol", "OCCF"),
    ("2-methoxyethanol", "OCCOC"), ("2-aminoethanol", "OCCN"),
]
# Parent rings and the substituents put on each of their ring CH carbons in turn.
PARENT_RINGS = [
    ("pyridine", "c1ccncc1"), ("pyrimidine", "c1cncnc1"), ("quinoline", "c1ccc2ncccc2c1"),
    ("isoquinoline", "c1ccc2cnccc2c1"), ("indole", "c1ccc2[nH]ccc2c1"),
    ("benzimidazole", "c1ccc2[nH]cnc2c1"), ("imidazole", "c1c[nH]cn1"),
    ("1-methylimidazole", "Cn1ccnc1"), ("pyrazole", "c1cn[nH]c1"), ("oxazole", "c1cocn1"),
    ("thiazole", "c1cscn1"), ("isoxazole", "c1cnoc1"), ("thiophene", "c1ccsc1"),
    ("furan", "c1ccoc1"), ("pyrrole", "c1cc[nH]c1"), ("9-methyladenine", "Cn1cnc2c(N)ncnc21"),
    ("1-methylcytosine", "CN1C=CC(N)=NC1=O"), ("1-methyluracil", "CN1C=CC(=O)NC1=O"),
]
SUBSTITUENTS = [("methyl", "C"), ("trifluoromethyl", "C(F)(F)F"), ("phenyl", "c1ccccc1"),
                ("chloro", "Cl"), ("methoxy", "OC"), ("amino", "N"), ("cyano", "C#N"),
                ("acetyl", "C(C)=O")]
SUBSTITUTED_OUT = "tests/data/compute/opls_substituted_rings.sdf"
SEED = 7
OUT = "tests/data/compute/opls_charge_set.sdf"
METHYL_OUT = "tests/data/compute/opls_methyl_rings.sdf"
NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"
NCI_OUT = "tests/data/compute/opls_nci_charges.sdf"
NCI_STEP = 40
SURVEY_OUT = "tests/data/compute/opls_nci_survey.sdf"
SURVEY_SIZE = 500
NCI_ELEMENTS = {"C", "H", "N", "O", "S", "P", "F", "Cl", "Br", "I"}


def published_types(text):
    """Published types in atom order: heavy atoms, then the hydrogens of each in turn."""
    entries = re.findall(r"[\d|]+:([\d/!@?^~]+)(?:\(([^)]*)\))?", text)
    heavy = [re.sub(r"[!^~]|@\d+", "", p) for p, _ in entries]
    counts = [len(h.split()) for _, h in entries]
    hydrogens = [re.sub(r"[!^~]|@\d+", "", h.split(":")[1]) for _, hs in entries for h in hs.split()]
    return heavy, counts, hydrogens


def embedded(smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    if AllChem.EmbedMolecule(mol, randomSeed=SEED) != 0:
        sys.exit("make_opls_charge_set: cannot embed " + smiles)
    AllChem.MMFFOptimizeMolecule(mol)
    return mol


def records(name, mol, types):
    first = Chem.Mol(mol)
    first.SetProp("_Name", name)
    first.SetProp("OPLS_TYPES", " ".join(types))
    order = list(range(mol.GetNumAtoms()))
    random.Random(name).shuffle(order)
    second = Chem.RenumberAtoms(mol, order)
    second.SetProp("_Name", name + ", renumbered")
    second.SetProp("OPLS_TYPES", " ".join(types[k] for k in order))
    second.SetProp("ORIGINAL_ATOMS", " ".join(str(k + 1) for k in order))
    return [first, second]


def main():
    RDLogger.DisableLog("rdApp.*")
    writer = Chem.SDWriter(OUT)
    writer.SetKekulize(True)
    for name, smiles, text in TEMPLATES:
        mol = embedded(smiles)
        heavy, counts, hydrogens = published_types(text)
        got = [a.GetTotalNumHs(includeNeighbors=True) for a in mol.GetAtoms()][:len(heavy)]
        if got != counts:
            sys.exit("make_opls_charge_set: %s has hydrogens %s, the template %s"
                     % (name, got, counts))
        for record in records(name, mol, heavy + hydrogens):
            writer.write(record)
    for name, smiles in UNPUBLISHED:
        mol = embedded(smiles)
        for record in records(name, mol, ["-"] * mol.GetNumAtoms()):
            writer.write(record)
    writer.close()
    write_methyl_rings()
    write_substituted_rings()
    write_nci()


def write_methyl_rings():
    """Every aromatic ring template with a methyl in place of the hydrogen of each ring
    carbon in turn, in 3D; RING_TYPES gives the published type of each other ring atom
    ("-" for the rest), whose charge the copy must keep."""
    writer = Chem.SDWriter(METHYL_OUT)
    writer.SetKekulize(True)
    for name, smiles, text in TEMPLATES:
        parent = Chem.MolFromSmiles(smiles)
        heavy, _, _ = published_types(text)
        ring = [a.GetIdx() for a in parent.GetAtoms() if a.GetIsAromatic()]
        for k in ring:
            atom = parent.GetAtomWithIdx(k)
            if atom.GetSymbol() != "C" or atom.GetTotalNumHs() == 0:
                continue
            edit = Chem.RWMol(parent)
            methyl = edit.AddAtom(Chem.Atom(6))
            edit.AddBond(k, methyl, Chem.BondType.SINGLE)
            Chem.SanitizeMol(edit)
            mol = Chem.AddHs(edit.GetMol())
            if AllChem.EmbedMolecule(mol, randomSeed=SEED) != 0:
                sys.exit("make_opls_charge_set: cannot embed a methyl copy of " + name)
            AllChem.MMFFOptimizeMolecule(mol)
            types = ["-"] * mol.GetNumAtoms()
            for i in ring:
                if i != k:
                    types[i] = heavy[i]
            mol.SetProp("_Name", "%s, methyl on atom %d" % (name, k + 1))
            mol.SetProp("RING_TYPES", " ".join(types))
            writer.write(mol)
    writer.close()


def write_substituted_rings():
    """Each parent ring, then each of the substituents on each of its ring CH carbons in
    turn (ring carbons of a C=C in a ring too), in 3D. A copy's data item PARENT gives its
    parent's record (from 1) and RING_ATOMS "copy atom:parent atom" for every ring atom but
    the substituted one, whose charge the copy must keep within 0.05 e."""
    writer = Chem.SDWriter(SUBSTITUTED_OUT)
    writer.SetKekulize(True)
    record = 0
    for name, smiles in PARENT_RINGS:
        parent = Chem.MolFromSmiles(smiles)
        mol = embedded(smiles)
        mol.SetProp("_Name", name)
        writer.write(mol)
        record += 1
        parent_record = record
        ring = sorted({i for r in parent.GetRingInfo().AtomRings() for i in r})
        for k in ring:
            atom = parent.GetAtomWithIdx(k)
            if atom.GetSymbol() != "C" or atom.GetTotalNumHs() == 0:
                continue
            for label, group in SUBSTITUENTS:
                edit = Chem.RWMol(Chem.CombineMols(parent, Chem.MolFromSmiles(group)))
                edit.AddBond(k, parent.GetNumAtoms(), Chem.BondType.SINGLE)
                Chem.SanitizeMol(edit)
                mol = Chem.AddHs(edit.GetMol())
                if AllChem.EmbedMolecule(mol, randomSeed=SEED) != 0:
                    sys.exit("make_opls_charge_set: cannot embed a copy of " + name)
                AllChem.MMFFOptimizeMolecule(mol)
                mol.SetProp("_Name", "%s, %s on atom %d" % (name, label, k + 1))
                mol.SetProp("PARENT", str(parent_record))
                mol.SetProp("RING_ATOMS", " ".join("%d:%d" % (i + 1, i + 1)
                                                   for i in ring if i != k))
                writer.write(mol)
                record += 1
    writer.close()


def write_nci():
    chosen = []
    with open(NCI) as f:
        for line in f:
            smiles, number = line.split()
            mol = Chem.MolFromSmiles(smiles)
            if (mol is None or "." in smiles or not 5 <= mol.GetNumAtoms() <= 35
                    or any(a.GetSymbol() not in NCI_ELEMENTS for a in mol.GetAtoms())):
                continue
            chosen.append(("NCI " + number, mol))
    writer = Chem.SDWriter(NCI_OUT)
    writer.SetKekulize(True)
    for name, mol in chosen[::NCI_STEP]:
        mol = Chem.AddHs(mol)
        AllChem.Compute2DCoords(mol)
        for record in records(name, mol, ["-"] * mol.GetNumAtoms()):
            writer.write(record)
    writer.close()
    # A phosphorane with a P-H bond (a phosphonium ylide that the set draws neutral) has
    # no OPLS-AA parameters: the set-up refuses it with a box.
    surveyed = [(name, mol) for name, mol in chosen
                if not any(a.GetSymbol() == "P" and a.GetTotalValence() == 5 and a.GetTotalNumHs()
                           for a in mol.GetAtoms())]
    writer = Chem.SDWriter(SURVEY_OUT)
    writer.SetKekulize(True)
    for name, mol in surveyed[::len(surveyed) // SURVEY_SIZE][:SURVEY_SIZE]:
        mol = Chem.AddHs(mol)
        AllChem.Compute2DCoords(mol)
        mol.SetProp("_Name", name)
        writer.write(mol)
    writer.close()


if __name__ == "__main__":
    main()
