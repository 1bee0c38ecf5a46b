#!/usr/bin/python3
"""The MMFF94 corpus: ordinary molecules from the public sets that Debian's RDKit ships
(python3-rdkit, rdkit-data), checked against RDKit's MMFF94 as the published validation
suite is checked against its listing.

Two steps:

  tools/make_mmff_corpus.py
      Writes tests/data/checks/mmff_corpus.sdf.gz: every molecule of the sets below that
      RDKit reads and fully parametrises under MMFF94, with at most MAX_HEAVY heavy
      atoms, hydrogens added and one ETKDG conformer (fixed seed), the fragments of a
      salt set side by side, written as Kekule V2000 records named <set>_<id>, gzip
      compressed. Conformers that leave a torsion or out-of-plane angle undefined are
      left out. Slow (minutes of embedding): run once, when the choice of molecules
      changes; the file does not change between runs.

  tools/make_mmff_corpus.py --reference FOLDER [--sdf FILE] [--parameters]
      Reads the corpus back with RDKit and writes FOLDER in the layout of the published
      suite, so that mmff_typecheck and mmff_energycheck run on it:
        MMFF94_hypervalent.sdf  the corpus, uncompressed
        types.tsv               RDKit's MMFF94 type of every atom
        MMFF94_reference.log    per molecule RDKit's total MMFF94 energy and each term
                                (bond, angle, stretch-bend, out-of-plane, torsion, van der
                                Waals, electrostatic), every pair counted
                                (ignoreInterfragInteractions=False) without cut-off
        energies.tsv            name and total
      With --parameters the listing also holds every bonded interaction with RDKit's
      parameters, for mmff_energycheck --parameters.
      The energies are those of the coordinates as read back from the file, so rounding
      of the written coordinates makes no difference. Takes seconds. Exits 77 without
      RDKit.
"""

import gzip
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "tests", "data", "checks", "mmff_corpus.sdf.gz")
DATA = "/usr/share/RDKit"
SEED = 0x5EED
MAX_HEAVY = 40
# Every pair counted: far beyond any molecule of the corpus.
NO_CUTOFF = 1.0e4

# (set name, file, how its records are read). The NCI set is the bulk; the ChEMBL
# sets add drug-like molecules, PubChem's sample odd inorganic and organic records.
SETS = [
    ("NCI", "Data/NCI/first_5K.smi", "smiles-id"),
    ("CHEMBL", "Contrib/fraggle/data/ChEMBL_11265_actives.smi", "smiles-id"),
    ("CHEMBLSA", "Contrib/FreeWilson/data/CHEMBL2321810.smi", "smiles-id"),
    ("CDK2", "Contrib/Fastcluster/cdk2.smi", "id-smiles"),
    ("BZR", "Projects/DbCLI/testData/bzr.smi", "smiles-id"),
    ("PUBCHEM", "Projects/DbCLI/testData/pubchem.200.sdf", "sdf"),
    ("EGFR", "Contrib/PBF/testData/egfr.sdf", "sdf"),
]
# The sulfonamide and quinazoline series are large and alike: a share of each is enough.
STRIDE = {"CHEMBLSA": 5, "EGFR": 3}
# Fragments of a salt are embedded on top of one another; they are set side by side
# with this gap (angstrom) between them, so that every pair still counts.
FRAGMENT_GAP = 3.0
# A conformer whose geometry leaves a dihedral or a Wilson angle undefined (an angle
# at 180 degrees where the centre is not linear) is no test of the force field: the
# energy terms skip such an interaction where RDKit still evaluates it. Margins ten
# and one and a half times the terms' own guards (0.001 for the product of the two
# plane normals of a torsion, 0.1 for the sine of an out-of-plane centre's angle).
LEAST_NORMALS = 0.01
LEAST_SINE = 0.15


def import_rdkit():
    try:
        from rdkit import Chem, RDLogger  # noqa: F401
    except ImportError:
        print("RDKit is not installed: skipped")
        sys.exit(77)
    RDLogger.DisableLog("rdApp.*")


def records(kind, path):
    """(id, SMILES) of every record of one set, in file order."""
    from rdkit import Chem
    if kind == "sdf":
        for n, mol in enumerate(Chem.SDMolSupplier(path), 1):
            if mol is not None:
                yield str(n), Chem.MolToSmiles(mol)
        return
    with open(path) as f:
        for n, line in enumerate(f, 1):
            fields = line.split()
            if len(fields) < 2 or fields[0].lower() == "smiles":
                continue
            smiles, ident = (fields[0], fields[1]) if kind == "smiles-id" else (fields[1], fields[0])
            yield ident, smiles


def separate_fragments(mol):
    """Moves each fragment after the first along x until it clears the ones before."""
    from rdkit import Chem
    conf = mol.GetConformer()
    edge = None
    for fragment in Chem.GetMolFrags(mol):
        xs = [conf.GetAtomPosition(a).x for a in fragment]
        shift = 0.0 if edge is None else edge + FRAGMENT_GAP - min(xs)
        for a in fragment:
            p = conf.GetAtomPosition(a)
            p.x += shift
            conf.SetAtomPosition(a, p)
        edge = max(xs) + shift


def torsions(mol, neighbours):
    """Every i-j-k-l of bonded atoms about each bond j-k (no three-membered ring)."""
    for b in mol.GetBonds():
        j, k = b.GetBeginAtomIdx(), b.GetEndAtomIdx()
        for i in neighbours[j]:
            for l in neighbours[k]:
                if k not in (i, l) and j not in (i, l) and i != l:
                    yield i, j, k, l


def degenerate(mol):
    """Whether a parametrised torsion or out-of-plane term of the conformer is undefined."""
    from rdkit.Chem import AllChem
    props = AllChem.MMFFGetMoleculeProperties(mol)
    xyz = mol.GetConformer().GetPositions()
    neighbours = [[n.GetIdx() for n in a.GetNeighbors()] for a in mol.GetAtoms()]

    def cross(a, b):
        return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]

    def sub(a, b):
        return [xyz[a][c] - xyz[b][c] for c in range(3)]

    def norm(v):
        return sum(c * c for c in v) ** 0.5

    for i, j, k, l in torsions(mol, neighbours):
        p = props.GetMMFFTorsionParams(mol, i, j, k, l)
        if p and any(p[1:]) and norm(cross(sub(j, i), sub(k, j))) * norm(
                cross(sub(k, j), sub(l, k))) <= LEAST_NORMALS:
            return True
    for j, around in enumerate(neighbours):
        if len(around) != 3 or not props.GetMMFFOopBendParams(mol, around[0], j, around[1], around[2]):
            continue
        for x in range(3):
            a, c = sub(around[x], j), sub(around[(x + 1) % 3], j)
            if norm(cross(a, c)) <= LEAST_SINE * norm(a) * norm(c):
                return True
    return False


def embed(job):
    """The molecule block of one candidate, or None when RDKit cannot type or embed it
    or the conformer is degenerate."""
    from rdkit import Chem
    from rdkit.Chem import AllChem
    name, smiles = job
    mol = Chem.MolFromSmiles(smiles)
    if mol is None or mol.GetNumHeavyAtoms() > MAX_HEAVY:
        return None
    mol = Chem.AddHs(mol)
    if mol.GetNumAtoms() > 999 or not AllChem.MMFFHasAllMoleculeParams(mol):
        return None
    params = AllChem.ETKDGv3()
    params.randomSeed = SEED
    if AllChem.EmbedMolecule(mol, params) != 0:
        return None
    separate_fragments(mol)
    mol.SetProp("_Name", name)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    block = Chem.MolToMolBlock(mol, kekulize=True)
    # Judged as written: the coordinates read back are those the checks see.
    back = Chem.MolFromMolBlock(block, removeHs=False)
    if back is None or degenerate(back):
        return None
    return block


def make_corpus():
    import multiprocessing
    jobs = []
    seen = set()
    for set_name, path, kind in SETS:
        for n, (ident, smiles) in enumerate(records(kind, os.path.join(DATA, path))):
            if n % STRIDE.get(set_name, 1) != 0 or smiles in seen:
                continue
            seen.add(smiles)
            jobs.append(("%s_%s" % (set_name, ident), smiles))
    with multiprocessing.Pool() as pool:
        blocks = pool.map(embed, jobs, chunksize=8)
    kept = [b for b in blocks if b is not None]
    # A gzip stream without a time stamp, so that the file is the same on every run.
    with open(CORPUS, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0) as out:
        out.write("".join(block + "$$$$\n" for block in kept).encode("ascii"))
    print("%d of %d molecules written to %s" % (len(kept), len(jobs), CORPUS))


TERMS = [
    ("Bond", "TOTAL BOND STRAIN ENERGY"),
    ("Angle", "TOTAL ANGLE STRAIN ENERGY"),
    ("StretchBend", "TOTAL STRETCH-BEND STRAIN ENERGY"),
    ("Oop", "TOTAL OUT-OF-PLANE STRAIN ENERGY"),
    ("Torsion", "TOTAL TORSION STRAIN ENERGY"),
    ("VdW", "Net vdW"),
    ("Ele", "Electrostatic"),
]


def term_energies(mol):
    """RDKit's total MMFF94 energy and that of each term, every pair counted."""
    from rdkit.Chem import AllChem
    energies = []
    for only in [None] + [t for t, _ in TERMS]:
        props = AllChem.MMFFGetMoleculeProperties(mol)
        for term, _ in TERMS:
            getattr(props, "SetMMFF%sTerm" % term)(only is None or term == only)
        field = AllChem.MMFFGetMoleculeForceField(mol, props, nonBondedThresh=NO_CUTOFF,
                                                  ignoreInterfragInteractions=False)
        energies.append(field.CalcEnergy())
    return energies


def listing_rows(mol, props):
    """Every bonded interaction of RDKit's set-up with its parameters, in the
    columns of the published listing that mmff_energycheck --parameters reads
    (serials after "#", atom types first; geometry columns left at 0)."""
    def label(a):
        return "%s #%d" % (mol.GetAtomWithIdx(a).GetSymbol(), a + 1)

    def name(a):
        return mol.GetAtomWithIdx(a).GetSymbol()

    def types(*atoms):
        return " ".join("%d" % props.GetMMFFAtomType(a) for a in atoms)

    neighbours = [[n.GetIdx() for n in a.GetNeighbors()] for a in mol.GetAtoms()]
    rows = {"B O N D   S T R E T C H I N G": [], "A N G L E   B E N D I N G": [],
            "S T R E T C H   B E N D I N G": [], "O U T - O F - P L A N E": [],
            "T O R S I O N A L": []}
    bond, angle, strbnd, oop, torsion = rows.values()
    for b in mol.GetBonds():
        i, j = b.GetBeginAtomIdx(), b.GetEndAtomIdx()
        p = props.GetMMFFBondStretchParams(mol, i, j)
        if p:
            bond.append("%s %s %s %d 0 %.6f 0 0 %.6f" % (label(i), label(j), types(i, j), p[0], p[2], p[1]))
    for j, around in enumerate(neighbours):
        for x, i in enumerate(around):
            for k in around[x + 1:]:
                p = props.GetMMFFAngleBendParams(mol, i, j, k)
                if p:
                    angle.append("%s %s %s %s %d 0 %.6f 0 0 %.6f" % (name(i), label(j), name(k), types(i, j, k),
                                                                  p[0], p[2], p[1]))
                p = props.GetMMFFStretchBendParams(mol, i, j, k)
                if p:
                    strbnd.append("%s %s %s %s %d 0 0 0 0 %.6f" % (name(i), label(j), name(k), types(i, j, k),
                                                                p[0], p[1]))
                    strbnd.append("%s %s %s %s %d 0 0 0 0 %.6f" % (name(k), label(j), name(i), types(k, j, i),
                                                                p[0], p[2]))
        if len(around) == 3:
            for l in around:
                i, k = [a for a in around if a != l]
                p = props.GetMMFFOopBendParams(mol, i, j, k, l)
                if p:
                    oop.append("%s %s %s %s %s 0 0 %.6f" % (name(i), name(j), name(k), label(l), types(i, j, k, l), p))
    for i, j, k, l in torsions(mol, neighbours):
        p = props.GetMMFFTorsionParams(mol, i, j, k, l)
        if p:
            torsion.append("%s %s %s %s %s %d 0 0 %.6f %.6f %.6f" % (
                name(i), label(j), label(k), name(l), types(i, j, k, l), p[0], p[1], p[2], p[3]))
    lines = []
    for heading, table in rows.items():
        lines += [heading, "-----"] + table + [""]
    return lines


def make_reference(folder, sdf, parameters=False):
    from rdkit import Chem
    from rdkit.Chem import AllChem
    os.makedirs(folder, exist_ok=True)
    opener = gzip.open if sdf.endswith(".gz") else open
    with opener(sdf, "rt", encoding="ascii") as f:
        text = f.read()
    sdf = os.path.join(folder, "MMFF94_hypervalent.sdf")
    with open(sdf, "w", encoding="ascii") as f:
        f.write(text)
    types, log, totals = [], [], []
    for mol in Chem.SDMolSupplier(sdf, removeHs=False):
        if mol is None:
            continue
        name = mol.GetProp("_Name")
        props = AllChem.MMFFGetMoleculeProperties(mol)
        if props is None:
            continue
        types.append("%s\t%d\t%s" % (name, mol.GetNumAtoms(), " ".join(
            "%d:%d" % (a + 1, props.GetMMFFAtomType(a)) for a in range(mol.GetNumAtoms()))))
        energies = term_energies(mol)
        log.append(name)
        log.append("Total ENERGY (Kcal) = %.6f" % energies[0])
        if parameters:
            log += listing_rows(mol, props)
        for (_, label), e in zip(TERMS, energies[1:]):
            log.append("%s = %.6f" % (label, e))
        totals.append("%s\t%.6f" % (name, energies[0]))
    with open(os.path.join(folder, "types.tsv"), "w") as f:
        f.write("name\tatoms_typed\ttypes (serial:type, serials from 1 in SDF order; RDKit MMFF94)\n")
        f.write("\n".join(types) + "\n")
    with open(os.path.join(folder, "MMFF94_reference.log"), "w") as f:
        f.write("\n".join(log) + "\n")
    with open(os.path.join(folder, "energies.tsv"), "w") as f:
        f.write("name\ttotal_kcal\n" + "\n".join(totals) + "\n")
    print("RDKit reference of %d molecules written to %s" % (len(totals), folder))


def main(argv):
    import_rdkit()
    if len(argv) >= 2 and argv[0] == "--reference":
        sdf = argv[argv.index("--sdf") + 1] if "--sdf" in argv else CORPUS
        make_reference(argv[1], sdf, "--parameters" in argv)
    elif not argv:
        make_corpus()
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
