#!/usr/bin/python3
"""The cross-field set: ordinary molecules on which the MMX, MM3 and MMFF94 minima are
compared bond by bond and angle by angle (tools/crossfield_check.py).

Writes tests/data/checks/crossfield_set.sdf.gz: every common functional group on
aliphatic, vinylic, aromatic and heteroaromatic carbon, the parent heteroaromatics and
some of their substituted and fused relatives, small drugs drawn here, and drug-like
molecules from the public sets that Debian's RDKit ships (python3-rdkit, rdkit-data),
chosen with a fixed seed. Each molecule has its hydrogens and one ETKDG conformer (fixed
seed), the start a chemist gets from a drawing, from which every field minimises, and is
written as a Kekule V2000 record named by its title.

Every REORDER_STRIDE-th molecule is written once more with its atoms in a random order
(fixed seed), titled "<name> reordered", with the original serial of each atom, in
order, in the data field <original_atoms>: its flags must be those of the original.

Slow (a minute of embedding): run once, when the choice of molecules changes; the file
does not change between runs. Run from the project root: tools/make_crossfield_set.py
"""

import gzip
import os
import random
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

RDLogger.DisableLog("rdApp.*")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "checks", "crossfield_set.sdf.gz")
DATA = "/usr/share/RDKit"
SEED = 0xC405
REORDER_STRIDE = 10

# Groups written after their point of attachment.
GROUPS = [
    ("hydroxy", "O"), ("methoxy", "OC"), ("acetoxy", "OC(C)=O"), ("formyloxy", "OC=O"),
    ("amino", "N"), ("methylamino", "NC"), ("dimethylamino", "N(C)C"),
    ("acetamido", "NC(C)=O"), ("formamido", "NC=O"), ("ureido", "NC(N)=O"),
    ("methoxycarbonylamino", "NC(=O)OC"), ("carbamoyloxy", "OC(N)=O"),
    ("methanesulfonamido", "NS(C)(=O)=O"),
    ("mercapto", "S"), ("methylthio", "SC"), ("methylsulfinyl", "S(C)=O"),
    ("methylsulfonyl", "S(C)(=O)=O"), ("sulfamoyl", "S(N)(=O)=O"),
    ("dimethylsulfamoyl", "S(=O)(=O)N(C)C"), ("acetylthio", "SC(C)=O"),
    ("fluoro", "F"), ("chloro", "Cl"), ("bromo", "Br"), ("iodo", "I"),
    ("trifluoromethyl", "C(F)(F)F"), ("trifluoromethoxy", "OC(F)(F)F"),
    ("cyano", "C#N"), ("nitro", "[N+](=O)[O-]"),
    ("formyl", "C=O"), ("acetyl", "C(C)=O"), ("carboxy", "C(=O)O"),
    ("methoxycarbonyl", "C(=O)OC"), ("carbamoyl", "C(N)=O"),
    ("methylcarbamoyl", "C(=O)NC"), ("dimethylcarbamoyl", "C(=O)N(C)C"),
    ("chlorocarbonyl", "C(Cl)=O"), ("thiocarbamoyl", "C(N)=S"),
    ("hydroxyiminomethyl", "C=NO"), ("methyliminomethyl", "C=NC"),
    ("vinyl", "C=C"), ("ethynyl", "C#C"), ("hydrazino", "NN"),
    ("methyl", "C"), ("trifluoroacetyl", "C(=O)C(F)(F)F"),
]
# Carbon frames written before their point of attachment.
FRAMES = [
    ("methyl", "C"), ("ethyl", "CC"), ("isopropyl", "CC(C)"), ("cyclohexyl", "C1CCCCC1"),
    ("vinyl", "C=C"), ("phenyl", "c1ccccc1"), ("3-pyridyl", "c1ccncc1"),
    ("2-thienyl", "s1cccc1"),
]

HETEROAROMATICS = [
    "c1ccncc1", "c1cncnc1", "c1cnccn1", "c1ccnnc1", "c1ncncn1", "c1cc[nH]c1", "c1ccoc1",
    "c1ccsc1", "c1c[nH]cn1", "c1cc[nH]n1", "c1cocn1", "c1conc1", "c1cscn1", "c1csnc1",
    "c1nc[nH]n1", "c1nn[nH]n1", "c1ccc2[nH]ccc2c1", "c1ccc2occc2c1", "c1ccc2sccc2c1",
    "c1ccc2ncccc2c1", "c1ccc2cnccc2c1", "c1ccc2[nH]cnc2c1", "c1ccc2ocnc2c1",
    "c1ccc2scnc2c1", "c1ncc2[nH]cnc2n1", "O=c1cccc[nH]1", "O=c1cc[nH]c(=O)[nH]1",
    "Cc1ccco1", "Cc1cccs1", "Cc1ccc[nH]1", "Cn1cccc1", "Cn1ccnc1", "Cc1ncc[nH]1",
    "Cc1cc(C)on1", "Cc1ccon1", "Cc1ncco1", "Cc1nccs1", "Cc1ccccn1", "Cc1cccnc1",
    "Nc1ccccn1", "COc1ccccn1", "Clc1ccccn1", "Oc1cccnc1", "NC(=O)c1cccnc1",
    "O=Cc1ccco1", "O=Cc1cccs1", "CC(=O)c1ccc[nH]1", "OC(=O)c1ccco1", "Nc1nccs1",
    "Nc1ncccn1", "Cn1cnc2c1c(=O)n(C)c(=O)n2C", "c1ccc2c(c1)ccc1ccccc12",
    "c1ccc2ccccc2c1", "Cc1nc2ccccc2[nH]1", "c1ccc(-c2ccccn2)nc1", "C1=COCC1",
    "O=C1C=CC(=O)C=C1", "C1CCOC1", "C1CCNCC1", "C1COCCN1", "C1CSCCN1", "O=C1CCCN1",
    "O=C1CCCCN1", "O=C1OCCO1", "C1CCSC1", "C1COCCO1", "O=C1CCC(=O)N1", "CN1CCCC1=O",
]

# Small drugs and everyday molecules, drawn here.
DRUGS = [
    ("aspirin", "CC(=O)Oc1ccccc1C(=O)O"), ("paracetamol", "CC(=O)Nc1ccc(O)cc1"),
    ("ibuprofen", "CC(C)Cc1ccc(C(C)C(=O)O)cc1"), ("caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C"),
    ("sulfanilamide", "Nc1ccc(S(N)(=O)=O)cc1"), ("benzocaine", "CCOC(=O)c1ccc(N)cc1"),
    ("lidocaine", "CCN(CC)CC(=O)Nc1c(C)cccc1C"), ("nicotine", "CN1CCCC1c1cccnc1"),
    ("salicylic acid", "O=C(O)c1ccccc1O"), ("phenacetin", "CCOc1ccc(NC(C)=O)cc1"),
    ("metronidazole", "Cc1ncc([N+](=O)[O-])n1CCO"), ("theophylline", "Cn1c(=O)c2[nH]cnc2n(C)c1=O"),
    ("isoniazid", "NNC(=O)c1ccncc1"), ("procaine", "CCN(CC)CCOC(=O)c1ccc(N)cc1"),
    ("naproxen", "COc1ccc2cc(C(C)C(=O)O)ccc2c1"), ("diazepam", "CN1C(=O)CN=C(c2ccccc2)c2cc(Cl)ccc21"),
    ("fluoxetine", "CNCCC(Oc1ccc(C(F)(F)F)cc1)c1ccccc1"), ("vanillin", "COc1cc(C=O)ccc1O"),
    ("methyl salicylate", "COC(=O)c1ccccc1O"), ("acetanilide", "CC(=O)Nc1ccccc1"),
    ("phenyl acetate", "CC(=O)Oc1ccccc1"), ("benzamide", "NC(=O)c1ccccc1"),
    ("benzenesulfonamide", "NS(=O)(=O)c1ccccc1"), ("methanesulfonamide", "CS(N)(=O)=O"),
    ("trifluoroacetic acid", "OC(=O)C(F)(F)F"), ("trifluoroethanol", "OCC(F)(F)F"),
    ("trifluoroacetone", "CC(=O)C(F)(F)F"), ("hexafluoroethane", "FC(F)(F)C(F)(F)F"),
    ("N,N-dimethylaniline", "CN(C)c1ccccc1"), ("anisole", "COc1ccccc1"),
    ("thioanisole", "CSc1ccccc1"), ("acrolein", "C=CC=O"), ("acetophenone", "CC(=O)c1ccccc1"),
    ("methyl acetate", "COC(C)=O"), ("ethyl acetate", "CCOC(C)=O"), ("methyl formate", "COC=O"),
    ("gamma-butyrolactone", "O=C1CCCO1"), ("acetic acid", "CC(=O)O"), ("formamide", "NC=O"),
    ("N-methylacetamide", "CNC(C)=O"), ("dimethylformamide", "CN(C)C=O"),
    ("dimethyl sulfoxide", "CS(C)=O"), ("dimethyl sulfone", "CS(C)(=O)=O"),
    ("urea", "NC(N)=O"), ("glycine methyl ester", "COC(=O)CN"), ("acetonitrile", "CC#N"),
    ("nitromethane", "C[N+](=O)[O-]"), ("ethylene glycol", "OCCO"), ("diethyl ether", "CCOCC"),
    ("acetylacetone", "CC(=O)CC(C)=O"), ("crotonaldehyde", "CC=CC=O"),
    ("methyl acrylate", "C=CC(=O)OC"), ("acrylamide", "C=CC(N)=O"), ("acrylonitrile", "C=CC#N"),
    ("styrene", "C=Cc1ccccc1"), ("biphenyl", "c1ccc(-c2ccccc2)cc1"),
    ("benzophenone", "O=C(c1ccccc1)c1ccccc1"), ("diphenyl ether", "c1ccc(Oc2ccccc2)cc1"),
    ("4-nitroaniline", "Nc1ccc([N+](=O)[O-])cc1"), ("2-nitrophenol", "O=[N+]([O-])c1ccccc1O"),
    ("4-aminobenzoic acid", "Nc1ccc(C(=O)O)cc1"), ("hydroquinone", "Oc1ccc(O)cc1"),
    ("catechol", "Oc1ccccc1O"), ("2-methoxyphenol", "COc1ccccc1O"),
    ("4-chlorophenol", "Oc1ccc(Cl)cc1"), ("pentafluorobenzene", "Fc1cc(F)c(F)c(F)c1F"),
    ("p-xylene", "Cc1ccc(C)cc1"), ("mesitylene", "Cc1cc(C)cc(C)c1"), ("tetralin", "c1ccc2c(c1)CCCC2"),
    ("indane", "c1ccc2c(c1)CCC2"), ("adamantane", "C1C2CC3CC1CC(C2)C3"),
    ("menthol", "CC(C)C1CCC(C)CC1O"), ("camphor", "CC1(C)C2CCC1(C)C(=O)C2"),
    ("glucose", "OCC1OC(O)C(O)C(O)C1O"), ("alanine methyl ester", "COC(=O)C(C)N"),
    ("N-acetylglycine methylamide", "CNC(=O)CNC(C)=O"), ("propranolol", "CC(C)NCC(O)COc1cccc2ccccc12"),
    ("atenolol", "CC(C)NCC(O)COc1ccc(CC(N)=O)cc1"), ("carbamazepine", "NC(=O)N1c2ccccc2C=Cc2ccccc21"),
    ("phenytoin", "O=C1NC(=O)C(c2ccccc2)(c2ccccc2)N1"), ("celecoxib", "Cc1ccc(-c2cc(C(F)(F)F)nn2-c2ccc(S(N)(=O)=O)cc2)cc1"),
    ("sulfamethoxazole", "Cc1cc(NS(=O)(=O)c2ccc(N)cc2)no1"), ("furosemide", "NS(=O)(=O)c1cc(C(=O)O)c(NCc2ccco2)cc1Cl"),
    ("hydrochlorothiazide", "NS(=O)(=O)c1cc2c(cc1Cl)NCNS2(=O)=O"), ("omeprazole core", "COc1ccc2[nH]c(SC)nc2c1"),
    ("chloramphenicol", "O=C(NC(CO)C(O)c1ccc([N+](=O)[O-])cc1)C(Cl)Cl"), ("antipyrine", "Cc1cc(=O)n(-c2ccccc2)n1C"),
    ("mexiletine", "CC(N)COc1c(C)cccc1C"), ("tolbutamide", "CCCCNC(=O)NS(=O)(=O)c1ccc(C)cc1"),
    ("ketoprofen", "CC(C(=O)O)c1cccc(C(=O)c2ccccc2)c1"), ("flurbiprofen", "CC(C(=O)O)c1ccc(-c2ccccc2)c(F)c1"),
    ("pyrimethamine", "CCc1nc(N)nc(N)c1-c1ccc(Cl)cc1"), ("trimethoprim", "COc1cc(Cc2cnc(N)nc2N)cc(OC)c1OC"),
    ("captopril", "CC(CS)C(=O)N1CCCC1C(=O)O"), ("nifedipine", "COC(=O)C1=C(C)NC(C)=C(C(=O)OC)C1c1ccccc1[N+](=O)[O-]"),
    ("dapsone", "Nc1ccc(S(=O)(=O)c2ccc(N)cc2)cc1"), ("tinidazole", "CCS(=O)(=O)CCn1c(C)ncc1[N+](=O)[O-]"),
    ("fluconazole", "OC(Cn1cncn1)(Cn1cncn1)c1ccc(F)cc1F"), ("ethosuximide", "CCC1(C)CC(=O)NC1=O"),
    ("primidone", "CCC1(c2ccccc2)C(=O)NCNC1=O"), ("allopurinol", "O=c1[nH]cnc2[nH]ncc12"),
]

# Drug-like molecules of the public sets: (set, file, how its records are read, how many).
SETS = [
    ("NCI", "Data/NCI/first_5K.smi", "smiles-id", 70),
    ("CDK2", "Contrib/Fastcluster/cdk2.smi", "id-smiles", 15),
    ("BZR", "Projects/DbCLI/testData/bzr.smi", "smiles-id", 10),
    ("CHEMBL", "Contrib/fraggle/data/ChEMBL_11265_actives.smi", "smiles-id", 10),
]
# Drug-like: neutral, of the common elements, 8 to 30 heavy atoms, one fragment.
ELEMENTS = {"C", "N", "O", "S", "F", "Cl", "Br", "H"}
HEAVY = (8, 30)
NITRO = Chem.MolFromSmarts("[N+](=O)[O-]")


def records(kind, path):
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) < 2 or fields[0].lower() == "smiles":
                continue
            yield (fields[0], fields[1]) if kind == "smiles-id" else (fields[1], fields[0])


def drug_like(smiles):
    mol = Chem.MolFromSmiles(smiles)
    if mol is None or "." in smiles:
        return False
    if not HEAVY[0] <= mol.GetNumHeavyAtoms() <= HEAVY[1]:
        return False
    if any(a.GetSymbol() not in ELEMENTS or a.GetNumRadicalElectrons() for a in mol.GetAtoms()):
        return False
    # Nitro groups are drawn charge-separated; any other charge is an ion.
    nitro = {a for match in mol.GetSubstructMatches(NITRO) for a in match}
    return all(a.GetIdx() in nitro for a in mol.GetAtoms() if a.GetFormalCharge())


def candidates():
    """(name, SMILES) of every molecule, in order, without repeats."""
    out = []
    for frame_name, frame in FRAMES:
        for group_name, group in GROUPS:
            if frame_name == "methyl" and group_name == "methyl":
                continue
            out.append(("%s-%s" % (frame_name, group_name), frame + group))
    for n, smiles in enumerate(HETEROAROMATICS, 1):
        out.append(("ring-%d" % n, smiles))
    out += DRUGS
    rng = random.Random(SEED)
    for set_name, path, kind, count in SETS:
        pool = [(ident, s) for ident, s in records(kind, os.path.join(DATA, path)) if drug_like(s)]
        for ident, s in rng.sample(pool, min(count, len(pool))):
            out.append(("%s_%s" % (set_name, ident), s))
    seen, unique = set(), []
    for name, smiles in out:
        mol = Chem.MolFromSmiles(smiles)
        if mol is None:
            raise SystemExit("unreadable SMILES of %s: %s" % (name, smiles))
        key = Chem.MolToSmiles(mol)
        if key not in seen:
            seen.add(key)
            unique.append((name, smiles))
    return unique


def embed_mol(mol, name, seed):
    """The molecule with its hydrogens and one ETKDG conformer, Kekule, titled; None
    where RDKit has no MMFF94 parameters for it or cannot embed it."""
    mol = Chem.AddHs(mol)
    if not AllChem.MMFFHasAllMoleculeParams(mol):
        return None
    params = AllChem.ETKDGv3()
    params.randomSeed = seed
    if AllChem.EmbedMolecule(mol, params) != 0:
        return None
    mol.SetProp("_Name", name)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    return mol


def embed(name, smiles):
    return embed_mol(Chem.MolFromSmiles(smiles), name, SEED)


def reordered(mol, rng):
    order = list(range(mol.GetNumAtoms()))
    rng.shuffle(order)
    copy = Chem.RenumberAtoms(mol, order)
    copy.SetProp("_Name", mol.GetProp("_Name") + " reordered")
    copy.SetProp("original_atoms", " ".join(str(a + 1) for a in order))
    return copy


def main():
    rng = random.Random(SEED)
    blocks, kept = [], 0
    for name, smiles in candidates():
        mol = embed(name, smiles)
        if mol is None:
            print("left out: %s %s" % (name, smiles))
            continue
        blocks.append(Chem.MolToMolBlock(mol, kekulize=True) + "$$$$\n")
        if kept % REORDER_STRIDE == 0:
            copy = reordered(mol, rng)
            blocks.append(Chem.MolToMolBlock(copy, kekulize=True)
                          + "> <original_atoms>\n%s\n\n$$$$\n" % copy.GetProp("original_atoms"))
        kept += 1
    # A gzip stream without a time stamp, so that the file is the same on every run.
    with open(OUT, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0) as out:
        out.write("".join(blocks).encode("ascii"))
    print("%d molecules (and %d reordered copies) written to %s" % (kept, len(blocks) - kept, OUT))


if __name__ == "__main__":
    sys.exit(main())
