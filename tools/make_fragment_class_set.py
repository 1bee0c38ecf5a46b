#!/usr/bin/python3
"""The fragment-class set: molecules on which the MMX, MM3 and MMFF94 minima are compared
bond by bond and angle by angle (tools/crossfield_check.py --set), chosen so that every
functional-group class has molecules of its own.

The classes are those of RDKit's Data/FragmentDescriptors.csv (Debian's rdkit-data), each
by its SMARTS, and then the groups of EXTRA_CLASSES below. Each molecule belongs to one
class: the first class, in that order, that still needs it. A class takes up to PER_KIND
molecules for each kind of carbon its group sits on (aromatic where the match holds an
aromatic carbon or is bonded to one, else aliphatic), as many as the pool holds.

The pool: the molecules of the public sets that Debian's RDKit ships (POOLS below), neutral
but for charge-separated groups (nitro, N-oxide, azide, diazo), of the elements the fields
type, 3 to MAX_HEAVY heavy atoms, one fragment, each once (by canonical SMILES), in order of
size (then of a seeded hash, so that the choice does not depend on file order). Where the
pool holds fewer than PER_KIND of a group that the fields had faults with (azides, N-oxides,
nitrates, carbodiimides, ...), the small molecules of DRAWN fill the gap. RDKit must give each molecule MMFF94 parameters and an ETKDG conformer (fixed
seed), the start from which every field minimises.

Every HOLD_OUT-th molecule of the set is held out: its SD field <held_out> is 1, and the
mending of the fields does not look at it; tools/crossfield_check.py reports it apart.
Each record carries its class in <class> and the kind of carbon in <kind>.

Writes tests/data/checks/fragment_class_set.sdf.gz, the whole set, which
tools/crossfield_check.py --build build-test --set ... runs, and
tests/data/checks/fragment_class_fixture.sdf.gz, the first molecule of each class and kind,
which CTest's fragment_class_check runs, every REORDER_STRIDE-th of them once more with its
atoms in a random order (fixed seed; as tools/make_crossfield_set.py writes them, their
flags must be those of the original); prints per class the molecules found. Slow (a
minute or two of matching and embedding); the files do not change between runs. Run from
the project root: tools/make_fragment_class_set.py
"""

import csv
import gzip
import hashlib
import os
import random
import sys

from rdkit import Chem, RDLogger

from make_crossfield_set import embed_mol, reordered

RDLogger.DisableLog("rdApp.*")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "checks", "fragment_class_set.sdf.gz")
FIXTURE = os.path.join(ROOT, "tests", "data", "checks", "fragment_class_fixture.sdf.gz")
DATA = "/usr/share/RDKit"
FRAGMENTS = os.path.join(DATA, "Data", "FragmentDescriptors.csv")
SEED = 0xF4A6
PER_KIND = 3
HOLD_OUT = 4
REORDER_STRIDE = 10
MAX_HEAVY = 22

# (file under DATA, format, SMILES column): smi = whitespace-separated with the SMILES
# first, csv = comma-separated with a header naming the SMILES columns.
POOLS = [
    ("Data/NCI/first_5K.smi", "smi", None),
    ("Contrib/fraggle/data/ChEMBL_11265_actives.smi", "smi", None),
    ("Contrib/FreeWilson/data/CHEMBL2321810.smi", "smi", None),
    ("Projects/DbCLI/testData/bzr.smi", "smi", None),
    ("Contrib/Fastcluster/cdk2.smi", "smi-second", None),
    ("Data/Pains/test_data/wehi_mols.csv", "csv-first", None),
    ("Contrib/NIBRSubstructureFilters/examples/chembl24_structs_randomtestSample_100.csv",
     "csv", ["smiles"]),
    ("Contrib/NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv",
     "csv", ["EX1", "EX2", "EX3", "EX4", "EX5"]),
]

ELEMENTS = {"C", "N", "O", "S", "P", "F", "Cl", "Br", "I", "H"}
# Charge-separated groups drawn with formal charges that a neutral molecule may carry.
CHARGED_GROUPS = [Chem.MolFromSmarts(s) for s in (
    "[N+](=O)[O-]", "[N+;X4,X3;!$([N+]~[!#6;!#8])][O-]", "[n+][O-]", "[N-]=[N+]=N",
    "N=[N+]=[N-]", "[N-][N+]#N", "C=[N+]=[N-]", "[C-][N+]#N", "[N+]#[C-]", "[S+][O-]",
    "[P+][O-]", "[S+2]([O-])[O-]")]

# Groups that FragmentDescriptors.csv does not name: (class, SMARTS).
EXTRA_CLASSES = [
    ("carbodiimide", "[#6]N=C=N[#6]"),
    ("N-oxide", "[$([#7+][OX1-]);!$([#7+](=O)[O-]);!$([#7+]([O-])=O)]"),
    ("nitrate", "O-[N+](=O)[O-]"),
    ("sulfonate ester", "[#6]S(=O)(=O)O[#6]"),
    ("sulfate ester", "[#6]OS(=O)(=O)O"),
    ("phosphate ester", "P(=O)(O[#6])(O)O"),
    ("pyridone", "[#6;R]1(=O)~[#7;R]~*~*~*~*1"),
    ("N-alkyl azole", "[nX3;r5]([CX4])"),
    ("cyclopropene", "C1=CC1"),
    ("disulfide", "[#6]SS[#6]"),
]

# Small molecules drawn here, for groups of the list that the pool may hold too few
# of, by class.
DRAWN = {
    "fr_azide": ["CN=[N+]=[N-]", "CCN=[N+]=[N-]", "[N-]=[N+]=Nc1ccccc1",
              "[N-]=[N+]=Nc1ccc(C)cc1", "[N-]=[N+]=NCc1ccccc1", "Cc1ccccc1N=[N+]=[N-]"],
    "carbodiimide": ["CN=C=NC", "CCN=C=NCC", "C1CCC(CC1)N=C=NC1CCCCC1",
                     "c1ccc(cc1)N=C=Nc1ccccc1", "Cc1ccc(cc1)N=C=Nc1ccc(C)cc1",
                     "CN=C=Nc1ccccc1"],
    "N-oxide": ["[O-][n+]1ccccc1", "Cc1cccc[n+]1[O-]", "C[N+](C)(C)[O-]",
                "C[N+]1(CCOCC1)[O-]", "[O-][n+]1ccc(C)cc1", "CC[N+](CC)(CC)[O-]"],
    "nitrate": ["CO[N+](=O)[O-]", "CCO[N+](=O)[O-]", "CC(C)O[N+](=O)[O-]",
                "O=[N+]([O-])OCCO[N+](=O)[O-]", "O=[N+]([O-])Oc1ccccc1",
                "O=[N+]([O-])OCc1ccccc1"],
    "sulfonate ester": ["COS(C)(=O)=O", "CCOS(C)(=O)=O", "COS(=O)(=O)c1ccccc1",
                        "Cc1ccc(cc1)S(=O)(=O)OC", "CS(=O)(=O)Oc1ccccc1",
                        "Cc1ccc(cc1)S(=O)(=O)Oc1ccccc1"],
    "sulfate ester": ["COS(=O)(=O)OC", "CCOS(=O)(=O)OCC", "O=S1(=O)OCCO1",
                      "COS(=O)(=O)Oc1ccccc1", "O=S(=O)(Oc1ccccc1)Oc1ccccc1",
                      "CCOS(=O)(=O)Oc1ccccc1"],
    "phosphate ester": ["COP(=O)(OC)OC", "CCOP(=O)(OCC)OCC", "COP(=O)(OC)Oc1ccccc1",
                        "O=P(Oc1ccccc1)(Oc1ccccc1)Oc1ccccc1", "CCOP(=O)(OCC)Oc1ccccc1",
                        "CCCCOP(=O)(OCCCC)OCCCC"],
    "fr_oxime": ["CC(C)=NO", "CC=NO", "ON=C1CCCCC1", "ON=Cc1ccccc1", "CC(=NO)c1ccccc1",
                 "ON=Cc1ccncc1"],
    "fr_imide": ["CC(=O)NC(C)=O", "O=C1CCC(=O)N1", "O=C1NC(=O)c2ccccc12", "CN1C(=O)CCC1=O",
                 "O=C(NC(=O)c1ccccc1)c1ccccc1", "CC(=O)N(C)C(C)=O"],
    "pyridone": ["O=c1cccc[nH]1", "Cn1ccccc1=O", "O=c1cc[nH]cc1", "Cn1ccc(=O)cc1",
                 "Nc1cc[nH]c(=O)n1", "Cc1cc(=O)[nH]c(=O)[nH]1"],
    "N-alkyl azole": ["Cn1ccnc1", "Cn1cccn1", "Cn1ccnn1", "Cn1cnnn1", "Cn1cncn1",
                      "CCn1ccnc1"],
    "cyclopropene": ["CC1=CC1", "C1=CC1", "CC1=C(C)C1", "CC1(C)C=C1",
                     "c1ccc(cc1)C1=CC1", "CC1=CC1c1ccccc1"],
    "fr_thiocyan": ["CSC#N", "CCSC#N", "N#CSc1ccccc1", "N#CSCc1ccccc1",
                    "Cc1ccc(SC#N)cc1", "CC(C)SC#N"],
    "disulfide": ["CSSC", "CCSSCC", "c1ccc(SSc2ccccc2)cc1", "CSSc1ccccc1",
                  "Cc1ccc(SSc2ccc(C)cc2)cc1", "CC(C)SSC(C)C"],
    "fr_azo": ["CN=NC", "CC(C)N=NC(C)C", "c1ccc(cc1)N=Nc1ccccc1", "CN=Nc1ccccc1",
               "Cc1ccc(cc1)N=Nc1ccccc1", "CCN=NCC"],
    "fr_hdrzone": ["CC(C)=NN(C)C", "C=NN", "CC=NNc1ccccc1", "NN=Cc1ccccc1",
                   "CC(C)=NNC(N)=O", "CN(C)N=Cc1ccccc1"],
    "fr_nitroso": ["CN=O", "CN(C)N=O", "O=Nc1ccccc1", "CC(C)(C)N=O", "CCN(CC)N=O",
                   "CN(N=O)c1ccccc1"],
    "fr_isocyan": ["CN=C=O", "CCN=C=O", "O=C=Nc1ccccc1", "O=C=NC1CCCCC1",
                   "Cc1ccc(cc1)N=C=O", "CC(C)N=C=O"],
}


def fragment_classes():
    """(class, SMARTS pattern) of FragmentDescriptors.csv in file order, each name once."""
    classes, seen = [], set()
    with open(FRAGMENTS, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3 or fields[0] in seen:
                continue
            pattern = Chem.MolFromSmarts(fields[2])
            if pattern is None:
                continue
            seen.add(fields[0])
            classes.append((fields[0], pattern))
    return classes + [(name, Chem.MolFromSmarts(s)) for name, s in EXTRA_CLASSES]


def pool_smiles():
    """(source id, SMILES) of every record of the pools, in file order."""
    for path, kind, columns in POOLS:
        full = os.path.join(DATA, path)
        if not os.path.isfile(full):
            continue
        stem = os.path.splitext(os.path.basename(path))[0]
        with open(full, encoding="utf-8", errors="replace") as f:
            if kind.startswith("csv"):
                rows = csv.reader(f)
                header = next(rows) if kind == "csv" else None
                for n, row in enumerate(rows, 1):
                    if kind == "csv-first":
                        if row:
                            yield "%s_%d" % (stem, n), row[0]
                        continue
                    for column in columns:
                        at = header.index(column)
                        if at < len(row) and row[at]:
                            yield "%s_%d_%s" % (stem, n, column), row[at]
                continue
            for n, line in enumerate(f, 1):
                fields = line.split()
                if len(fields) < 1 or fields[0].lower() == "smiles":
                    continue
                smiles = fields[1] if kind == "smi-second" and len(fields) > 1 else fields[0]
                yield "%s_%d" % (stem, n), smiles


def usable(mol):
    """Neutral but for charge-separated groups, of the typed elements, one fragment."""
    if mol is None or len(Chem.GetMolFrags(mol)) != 1:
        return False
    if not 3 <= mol.GetNumHeavyAtoms() <= MAX_HEAVY:
        return False
    if any(a.GetSymbol() not in ELEMENTS or a.GetNumRadicalElectrons() for a in mol.GetAtoms()):
        return False
    if Chem.GetFormalCharge(mol) != 0:
        return False
    grouped = {a for p in CHARGED_GROUPS for m in mol.GetSubstructMatches(p) for a in m}
    return all(a.GetIdx() in grouped for a in mol.GetAtoms() if a.GetFormalCharge())


def kind_of(mol, match):
    """The carbon a match sits on: its aromatic carbons and the carbons bonded to its
    other atoms. "aromatic" where one of them is aromatic, "aliphatic" where none is (or
    the match is of aliphatic carbons alone), "any" where the group touches no carbon."""
    def aromatic_carbon(atom):
        return atom.GetAtomicNum() == 6 and atom.GetIsAromatic()
    atoms = [mol.GetAtomWithIdx(i) for i in match]
    seats = [a for a in atoms if aromatic_carbon(a)]
    seats += [n for a in atoms if not aromatic_carbon(a) for n in a.GetNeighbors()
              if n.GetAtomicNum() == 6 and n.GetIdx() not in match]
    if any(aromatic_carbon(c) for c in seats):
        return "aromatic"
    return "aliphatic" if seats or any(a.GetAtomicNum() == 6 for a in atoms) else "any"


def order_key(name, mol):
    digest = hashlib.sha1(("%d %s" % (SEED, Chem.MolToSmiles(mol))).encode()).hexdigest()
    return (mol.GetNumHeavyAtoms(), digest)


def read_pool():
    """(name, mol) of the usable molecules, each once, smallest first."""
    seen, pool = set(), []
    for name, smiles in pool_smiles():
        mol = Chem.MolFromSmiles(smiles)
        if not usable(mol):
            continue
        key = Chem.MolToSmiles(mol)
        if key in seen:
            continue
        seen.add(key)
        pool.append((name, mol))
    pool.sort(key=lambda nm: order_key(*nm))
    return pool


def kinds_in(mol, pattern):
    return {kind_of(mol, m) for m in mol.GetSubstructMatches(pattern)}


def choose(classes, pool):
    """[(class, kind, name, embedded mol)] and a line per class of what was found."""
    chosen, used, lines = [], set(), []
    for cls, pattern in classes:
        drawn = [("drawn_%s_%d" % (cls.replace(" ", "-"), k + 1), Chem.MolFromSmiles(s))
                 for k, s in enumerate(DRAWN.get(cls, []))]
        taken = {}
        for name, mol in pool + drawn:
            if name in used or not mol.HasSubstructMatch(pattern):
                continue
            if name.startswith("drawn_") and Chem.MolToSmiles(mol) in used:
                continue
            open_kinds = [k for k in sorted(kinds_in(mol, pattern)) if taken.get(k, 0) < PER_KIND]
            if not open_kinds:
                continue
            embedded = embed_mol(Chem.Mol(mol), "%s %s %s" % (cls, open_kinds[0], name), SEED)
            if embedded is None:
                continue
            taken[open_kinds[0]] = taken.get(open_kinds[0], 0) + 1
            used.update((name, Chem.MolToSmiles(mol)))
            chosen.append((cls, open_kinds[0], name, embedded))
        lines.append("%-24s %s" % (cls, ", ".join("%s %d" % kv for kv in sorted(taken.items()))
                                   or "none"))
    return chosen, lines


def write(path, blocks):
    """A gzip stream without a time stamp, so that the file is the same on every run."""
    with open(path, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0) as out:
        out.write("".join(blocks).encode("ascii"))


def main():
    classes = fragment_classes()
    chosen, lines = choose(classes, read_pool())
    rng = random.Random(SEED)
    blocks, fixture, firsts = [], [], set()
    for n, (cls, kind, name, mol) in enumerate(chosen):
        held = 1 if n % HOLD_OUT == HOLD_OUT - 1 else 0
        data = "> <class>\n%s\n\n> <kind>\n%s\n\n> <held_out>\n%d\n\n" % (cls, kind, held)
        blocks.append(Chem.MolToMolBlock(mol, kekulize=True) + data + "$$$$\n")
        if (cls, kind) in firsts:
            continue
        if len(firsts) % REORDER_STRIDE == 0:
            copy = reordered(mol, rng)
            fixture.append(Chem.MolToMolBlock(copy, kekulize=True) + data +
                           "> <original_atoms>\n%s\n\n$$$$\n" % copy.GetProp("original_atoms"))
        firsts.add((cls, kind))
        fixture.append(blocks[-1])
    write(OUT, blocks)
    write(FIXTURE, fixture)
    print("\n".join(lines))
    print("%d molecules in %d classes written to %s, %d of them to %s with %d reordered copies"
          % (len(chosen), len(classes), OUT, len(firsts), FIXTURE, len(fixture) - len(firsts)))


if __name__ == "__main__":
    sys.exit(main())
