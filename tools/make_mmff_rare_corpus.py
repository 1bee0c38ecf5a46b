#!/usr/bin/python3
"""The MMFF94 corpus of rarer chemistry: ions, zwitterions, ylides, azolium and
mesoionic rings, thio acids, onium salts and other uncommon groups from the public
sets that Debian's RDKit ships, checked against RDKit's MMFF94 like the ordinary
corpus (tools/make_mmff_corpus.py, whose embedding and reference it shares).

Two sources of molecules:
  - every molecule of the screening and example sets below (salts stripped to the
    largest fragment) that holds one of the rarer groups of RARE;
  - charged forms made from the neutral molecules of those sets and of the NCI and
    ChEMBL sets (neutral molecules, charge-separated groups such as nitro groups and
    N-oxides included): the most basic site protonated ("_p"), the most acidic site
    deprotonated ("_d"), and both at once where a molecule has both ("_z", a
    zwitterion). The sites are found by the SMARTS of BASES and ACIDS, classes in
    falling order of strength: the first class that matches is taken, and within it
    the site that the fewest nearby electronegative atoms and acceptor groups weaken
    (withdrawal()). Only uncharged atoms beside no charged atom are sites, so a nitro
    or N-oxide oxygen is never protonated; nor is an amide, sulfonamide, aniline,
    hydrazine or enamine nitrogen, a sulfonylated amidine, or a ring nitrogen beside
    a ring carbonyl.
A third source, added after the first two so that their molecules stay as they were:
every molecule of those sets and of further public files (Open Babel's rigid fragments
of crystal structures; the ZINC, ChEMBL and matched-pair samples of RDKit's Contrib
folder) that holds one of the groups of GROUPS and is not in the corpus yet ("groups").
Records that are no closed-shell molecule as chemists draw it are passed over
(sensible()). Every kind of form is thinned to at most PER_KIND molecules (every n-th in file
order), so that the ordinary amines and acids do not crowd out the rarer groups.

  tools/make_mmff_rare_corpus.py
      Writes tests/data/checks/mmff_rare_corpus.sdf.gz (RDKit-typable molecules of at
      most 40 heavy atoms, one ETKDG conformer each, fixed seed). Slow (minutes);
      the file does not change between runs.

  tools/make_mmff_corpus.py --reference FOLDER --sdf tests/data/checks/mmff_rare_corpus.sdf.gz
      Writes RDKit's types and energies beside it, as for the ordinary corpus.
"""

import csv
import gzip
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_mmff_corpus as corpus  # noqa: E402

OUT = os.path.join(corpus.ROOT, "tests", "data", "checks", "mmff_rare_corpus.sdf.gz")
DATA = corpus.DATA
PER_KIND = 700

# (set name, file, how its records are read, whether its molecules are taken as they
# are when they hold a rarer group).
SETS = [
    ("WEHI", "Data/Pains/test_data/wehi_mols.csv", "csv", True),
    ("NIBR", "Contrib/NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv",
     "nibr", True),
    ("PAINS", "Data/Pains/test_data/test_set3.txt", "pains", True),
    ("NCI", "Data/NCI/first_5K.smi", "smiles-id", False),
    ("CHEMBL", "Contrib/fraggle/data/ChEMBL_11265_actives.smi", "smiles-id", False),
]

# Further sets, read only for the groups of GROUPS.
GROUP_SETS = [
    ("OBRIGID", "rigid-fragments.txt", "openbabel-fragments"),
    ("ZINC", "Contrib/SA_Score/data/zim.100.txt", "zinc"),
    ("CHEMBL24", "Contrib/NIBRSubstructureFilters/examples/chembl24_structs_randomtestSample_100.csv",
     "chembl24"),
    ("FW", "Contrib/FreeWilson/data/CHEMBL2321810.smi", "smiles-id"),
    ("MMPA", "Contrib/mmpa/data/sample.smi", "smiles-id"),
]
OPENBABEL_DATA = "/usr/share/openbabel"

# Groups that MMFF94's rules cover and the first corpus held few of: sulfoximines,
# N-oxides of azines and amines, isothiouronium and guanidinium ions, tetrazolium,
# oxadiazolium and thiadiazolium rings, phosphonate and phosphinate anions, sulfur
# ylides, diazonium ions.
GROUPS = [
    "[#16X4](~[OX1])(=[#7X2])([#6])[#6]", "[#7+;r6;a]-[OX1-]", "[NX4+;!r]-[OX1-]",
    "[SX2][CX3](=[NX3+])[NX3]", "[NX3][CX3](=[NX3+])[NX3]",
    "[#7+;r5]1~[#7]~[#7]~[#7]~[#6]~1", "[#7+;r5]1~[#7]~[#7]~[#6]~[#7]~1",
    "[$([#7+;r5]1~[#8]~*~*~*1),$([#7+;r5]1~*~[#8]~*~*1)]",
    "[$([#7+;r5]1~[#16]~*~*~*1),$([#7+;r5]1~*~[#16]~*~*1)]",
    "[PX4](=O)([O-])[#6]", "[#6-]-[#16+]", "[#6]=[SX3]", "[N+]#N",
]

# The rarer groups.
RARE = [
    "[#6]=[PX4]", "[#6-]-[P+,S+,N+]", "[SX3+]", "[PX4+]", "[OX3+,o+]", "[n+;r5]", "[N+;r5]=*",
    "[#6](=[SX1])[OX2,SX2,O-,S-]", "[#6](=O)[SX2H1,S-]", "[SX2]-[SX2]", "[SX4](=O)(=O)[SX2,S-]",
    "[N-]=[N+]=[#7,#6]", "[#6]=[N+]=[N-]", "[N+]#[C-]", "[#6]#[N+][O-]", "[#6]=[N+][O-]",
    "[#7+]([O-])(=[#6])", "[#6-]", "[#6+]", "[#7-]", "[#16-]", "[#15-]", "[Se]", "[#7]-[#7+]=[#6]",
    "[NX3;H0;!$(N-*=*)]([#6])([#6])[#7]", "[#6]=[#6]=[#7]", "[#16]=[#7]", "[SX3](=O)[#7]",
    "c1nsnc1", "[#8]-[#8]", "[P](=S)", "[Si]", "[B]",
]

# Basic sites, strongest class first: amidines and guanidines (pKa 11-13), aliphatic
# amines (9-11), acylated amidines and guanidines (about 8), imidazoles (7),
# amidoximes (5), pyridines (5 and below).
AMIDINE = "[NX2;+0;!r;$(N=C([#7])[#7,#6]);!$(N~*~[+,-])"
BASES = [
    AMIDINE + ";!$(N-[#7,#8,#15,#16]);!$(N-C=[O,S])]",
    "[NX3;+0;!$(N-[#6,#16,#15]=[#8,#16,#7]);!$(N-[#6]#*);!$(N-a);!$(N-[!#1;!#6]);!$(N-C=C);"
    "!$(N~[+,-])]",
    AMIDINE + ";!$(N-[#7,#8,#15,#16]);$(N-C=[O,S])]",
    "[nX2;+0;r5;$(n1c[nX3]cc1),$(n1cc[nX3]c1);!$(n~[+,-])]",
    AMIDINE + ";$(N-[OX2H1])]",
    "[nX2;+0;r6;!$(n:c=[O,S]);!$(n:[nX3]:c=[O,S]);!$(n~[+,-])]",
]
# Acidic sites, strongest class first.
ACIDS = [
    "[OX2H1]-[SX4](=O)=O", "[OX2H1]-[PX4]=O", "[OX2H1]-[CX3]=O", "[nH]1nnnc1", "[nH]1nncn1",
    "[SX2H1]", "[NX3H1,NX3H2]-[SX4](=O)=O", "[OX2H1]-c",
]
# Atoms that weaken a base two or three bonds away by withdrawing electrons (an
# amino or amide nitrogen does not: it gives as much as it takes).
WITHDRAWING = "[O,S,F,Cl,Br,I,$([#7;X1,X2]),$([#7]~[O,S]),$([#7+]),$([#6]=[O,S,N]),$([#6]#N)]"


def import_rdkit():
    corpus.import_rdkit()


def records(kind, path):
    """(id, SMILES) of every record of one set, in file order."""
    if kind == "smiles-id":
        yield from corpus.records(kind, path)
    elif kind == "csv":
        with open(path) as f:
            for row in csv.reader(f):
                if len(row) >= 2:
                    yield row[1], row[0]
    elif kind == "nibr":
        with open(path) as f:
            for row in csv.DictReader(f):
                for k in range(1, 6):
                    smiles, cid = row.get("EX%d" % k), row.get("CID_Ex%d" % k)
                    if smiles and cid:
                        yield cid, smiles
    elif kind == "openbabel-fragments":
        # SMILES lines, each followed by the coordinates of its atoms.
        with open(path) as f:
            for number, line in enumerate(f, 1):
                if line[:1] not in "# 0123456789-" and line.strip():
                    yield "%d" % number, line.split()[0]
    elif kind == "zinc":
        with open(path) as f:
            for row in csv.DictReader(f, delimiter="\t"):
                yield row["Name"], row["smiles"]
    elif kind == "chembl24":
        with open(path) as f:
            for row in csv.DictReader(f):
                yield row["chemblid"], row["smiles"]
    elif kind == "pains":
        with open(path) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if len(fields) >= 4 and not line.startswith("#"):
                    yield fields[3], fields[2]


def sensible(mol):
    """Whether the record is a closed-shell molecule drawn as chemists draw it: no
    radicals, a net charge of at most two, and no anion on a sulfur, phosphorus or
    silicon of more than one neighbour (some example sets hold such drawings of
    hypervalent groups)."""
    if abs(sum(a.GetFormalCharge() for a in mol.GetAtoms())) > 2:
        return False
    for a in mol.GetAtoms():
        if a.GetNumRadicalElectrons():
            return False
        if a.GetFormalCharge() < 0 and a.GetSymbol() in ("S", "P", "Si") and a.GetDegree() > 1:
            return False
    return True


def largest_fragment(mol):
    from rdkit import Chem
    fragments = Chem.GetMolFrags(mol, asMols=True)
    return max(fragments, key=lambda m: (m.GetNumHeavyAtoms(), Chem.MolToSmiles(m)))


def change_hydrogens(mol, site, charge):
    """A copy of mol whose atom site gains charge (+1 with one more hydrogen, -1 with
    one fewer); None when the result is no molecule."""
    from rdkit import Chem
    edited = Chem.RWMol(mol)
    atom = edited.GetAtomWithIdx(site)
    hydrogens = atom.GetTotalNumHs() + (1 if charge > 0 else -1)
    if hydrogens < 0:
        return None
    atom.SetFormalCharge(atom.GetFormalCharge() + charge)
    atom.SetNumExplicitHs(hydrogens)
    atom.SetNoImplicit(True)
    try:
        Chem.SanitizeMol(edited)
    except Exception:  # noqa: BLE001 - RDKit raises several kinds for a bad valence
        return None
    return edited.GetMol()


def withdrawal(mol, site, withdrawing):
    """How much nearby groups weaken a base: 2 for each electronegative atom or
    acceptor group two bonds away, 1 for each three bonds away (morpholine's oxygen
    takes two units of pKa from piperidine's nitrogen, an alpha carbonyl more)."""
    from rdkit import Chem
    distances = Chem.GetDistanceMatrix(mol)[site]
    score = 0
    for (k,) in mol.GetSubstructMatches(withdrawing):
        if distances[k] == 2:
            score += 2
        elif distances[k] == 3:
            score += 1
    return score


def first_site(mol, patterns, charge, withdrawing=None):
    """mol with the site of the first class that matches charged; within a class
    the least weakened site (for bases), else the first in atom order."""
    for pattern in patterns:
        sites = [m[0] for m in mol.GetSubstructMatches(pattern)]
        if not sites:
            continue
        if withdrawing is not None:
            sites.sort(key=lambda k: withdrawal(mol, k, withdrawing))
        for site in sites:
            edited = change_hydrogens(mol, site, charge)
            if edited is not None:
                return edited
    return None


def candidates():
    """(kind, name, SMILES) of every candidate, in file order."""
    from rdkit import Chem
    rare = [Chem.MolFromSmarts(s) for s in RARE]
    bases = [Chem.MolFromSmarts(s) for s in BASES]
    acids = [Chem.MolFromSmarts(s) for s in ACIDS]
    withdrawing = Chem.MolFromSmarts(WITHDRAWING)
    for set_name, path, kind, as_is in SETS:
        for ident, smiles in records(kind, os.path.join(DATA, path)):
            mol = Chem.MolFromSmiles(smiles)
            if mol is None:
                continue
            mol = largest_fragment(mol)
            if not sensible(mol):
                continue
            name = "%s_%s" % (set_name, ident)
            if as_is and any(mol.HasSubstructMatch(p) for p in rare):
                yield "rare", name, Chem.MolToSmiles(mol)
            if Chem.GetFormalCharge(mol) != 0:
                continue
            up = first_site(mol, bases, 1, withdrawing)
            down = first_site(mol, acids, -1)
            if up is not None:
                yield "protonated", name + "_p", Chem.MolToSmiles(up)
            if down is not None:
                yield "deprotonated", name + "_d", Chem.MolToSmiles(down)
            if up is not None and down is not None:
                both = first_site(up, acids, -1)
                if both is not None:
                    yield "zwitterion", name + "_z", Chem.MolToSmiles(both)


def group_candidates():
    """(name, SMILES) of every molecule of all sets holding a group of GROUPS, in
    file order."""
    import glob
    from rdkit import Chem
    groups = [Chem.MolFromSmarts(s) for s in GROUPS]
    sets = [(name, os.path.join(DATA, path), kind) for name, path, kind, _ in SETS]
    for name, path, kind in GROUP_SETS:
        if kind == "openbabel-fragments":
            found = sorted(glob.glob(os.path.join(OPENBABEL_DATA, "*", path)))
            if not found:
                continue
            path = found[-1]
        else:
            path = os.path.join(DATA, path)
        sets.append((name, path, kind))
    for set_name, path, kind in sets:
        for ident, smiles in records(kind, path):
            mol = Chem.MolFromSmiles(smiles)
            if mol is None:
                continue
            mol = largest_fragment(mol)
            if sensible(mol) and any(mol.HasSubstructMatch(p) for p in groups):
                yield "%s_%s" % (set_name, ident), Chem.MolToSmiles(mol)


def make_rare_corpus():
    import multiprocessing
    from rdkit import Chem
    seen = set()
    by_kind = {}
    # Molecules of the ordinary corpus are checked there already.
    with gzip.open(corpus.CORPUS) as f:
        for mol in Chem.ForwardSDMolSupplier(f):
            if mol is not None:
                seen.add(Chem.MolToSmiles(Chem.RemoveHs(mol)))
    for kind, name, smiles in candidates():
        if smiles in seen:
            continue
        seen.add(smiles)
        by_kind.setdefault(kind, []).append((name, smiles))
    jobs = []
    for kind in ("rare", "protonated", "deprotonated", "zwitterion"):
        found = by_kind.get(kind, [])
        step = max(1, -(-len(found) // PER_KIND))
        jobs += found[::step]
        print("%s: %d candidates, every %d taken" % (kind, len(found), step))
    # The groups come last, so that the molecules before them stay the same.
    added = []
    for name, smiles in group_candidates():
        if smiles not in seen:
            seen.add(smiles)
            added.append((name, smiles))
    jobs += added
    print("groups: %d molecules" % len(added))
    with multiprocessing.Pool() as pool:
        blocks = pool.map(corpus.embed, jobs, chunksize=8)
    kept = [b for b in blocks if b is not None]
    with open(OUT, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0) as out:
        out.write("".join(block + "$$$$\n" for block in kept).encode("ascii"))
    print("%d of %d molecules written to %s" % (len(kept), len(jobs), OUT))


def main(argv):
    import_rdkit()
    if argv:
        print(__doc__)
        return 2
    make_rare_corpus()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
