#!/usr/bin/python3
"""Writes data/hetero.qvx, the structures of the "Heterocycles" command.

Each ring is embedded by RDKit (ETKDG, fixed seed) and minimised with MMFF94;
atoms are written with their element symbols so that the program types them
in whatever field is current when the file is read. Aromatic rings are
written in a Kekule form. Also writes tests/data/builders/hetero_rings.txt
(title, formula, bond count, canonical SMILES) for the program's tests.

    tools/make_hetero.py          # writes both files
    tools/make_hetero.py --check  # compares them (coordinates within tools/fixture_compare.py's
                                  # tolerance), and reads the written file back into
                                  # RDKit: same SMILES as the source
"""
import os
import sys

import fixture_compare

try:
    from rdkit import Chem
    from rdkit.Chem import AllChem, rdMolDescriptors
except ImportError:
    sys.exit(77)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QVX = os.path.join(ROOT, "data", "hetero.qvx")
TABLE = os.path.join(ROOT, "tests", "data", "builders", "hetero_rings.txt")

RINGS = [
    ("pyrrole", "c1cc[nH]c1"),
    ("furan", "c1ccoc1"),
    ("thiophene", "c1ccsc1"),
    ("imidazole", "c1c[nH]cn1"),
    ("pyrazole", "c1cc[nH]n1"),
    ("oxazole", "c1cocn1"),
    ("isoxazole", "c1cnoc1"),
    ("thiazole", "c1cscn1"),
    ("1,2,4-triazole", "c1nc[nH]n1"),
    ("tetrazole", "c1nnn[nH]1"),
    ("pyridine", "c1ccncc1"),
    ("pyridazine", "c1ccnnc1"),
    ("pyrimidine", "c1cncnc1"),
    ("pyrazine", "c1cnccn1"),
    ("1,3,5-triazine", "c1ncncn1"),
    ("indole", "c1ccc2[nH]ccc2c1"),
    ("benzofuran", "c1ccc2occc2c1"),
    ("benzothiophene", "c1ccc2sccc2c1"),
    ("benzimidazole", "c1ccc2[nH]cnc2c1"),
    ("quinoline", "c1ccc2ncccc2c1"),
    ("isoquinoline", "c1ccc2cnccc2c1"),
    ("quinoxaline", "c1ccc2nccnc2c1"),
    ("purine", "c1ncc2[nH]cnc2n1"),
    ("pyrrolidine", "C1CCNC1"),
    ("piperidine", "C1CCNCC1"),
    ("piperazine", "C1CNCCN1"),
    ("morpholine", "C1COCCN1"),
    ("tetrahydrofuran", "C1CCOC1"),
    ("tetrahydropyran", "C1CCOCC1"),
    ("1,4-dioxane", "C1COCCO1"),
    ("tetrahydrothiophene", "C1CCSC1"),
    ("thiane", "C1CCSCC1"),
]


def embedded(smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    params = AllChem.ETKDGv3()
    params.randomSeed = 42
    if AllChem.EmbedMolecule(mol, params) != 0:
        raise SystemExit("no embedding for " + smiles)
    if AllChem.MMFFOptimizeMolecule(mol, maxIters=2000) != 0:
        raise SystemExit("MMFF94 did not converge for " + smiles)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    return mol


def record(title, mol, token=lambda atom: atom.GetSymbol()):
    """One native record; token(atom) gives what stands in the atom line's type field."""
    conf = mol.GetConformer()
    lines = ["{QVX " + title, "NA %d" % mol.GetNumAtoms(), "ATOMTYPES 1"]
    for atom in mol.GetAtoms():
        i = atom.GetIdx()
        p = conf.GetAtomPosition(i)
        bonds = []
        for b in atom.GetBonds():
            other = b.GetOtherAtomIdx(i)
            bonds.append("%d %d" % (other + 1, int(b.GetBondTypeAsDouble())))
        lines.append("AT %d %s %10.4f %10.4f %10.4f B %s" % (i + 1, token(atom), p.x, p.y, p.z, " ".join(bonds)))
    lines.append("}")
    return "\n".join(lines) + "\n"


def texts():
    qvx, table = [], []
    for title, smiles in RINGS:
        mol = embedded(smiles)
        qvx.append(record(title, mol))
        table.append("%s %s %d %s" % (title, rdMolDescriptors.CalcMolFormula(mol), mol.GetNumBonds(),
                                       Chem.MolToSmiles(Chem.MolFromSmiles(smiles))))
    return "".join(qvx), "\n".join(table) + "\n"


def read_back(text):
    """Our records as RDKit molecules, from symbols, bonds and orders only."""
    mols = []
    for block in text.split("}\n")[:-1]:
        lines = block.splitlines()
        mol = Chem.RWMol()
        bonds = set()
        for line in lines[3:]:
            t = line.split()
            mol.AddAtom(Chem.Atom(t[2]))
            me = int(t[1]) - 1
            pairs = t[7:]
            for k in range(0, len(pairs), 2):
                other, order = int(pairs[k]) - 1, int(pairs[k + 1])
                bonds.add((min(me, other), max(me, other), order))
        for a, b, order in sorted(bonds):
            mol.AddBond(a, b, Chem.BondType.SINGLE if order == 1 else Chem.BondType.DOUBLE)
        m = mol.GetMol()
        Chem.SanitizeMol(m)
        mols.append(Chem.MolToSmiles(Chem.RemoveHs(m)))
    return mols


def main():
    qvx, table = texts()
    if "--check" in sys.argv:
        ok = fixture_compare.check(QVX, qvx, fixture_compare.ANGSTROM, ROOT) == 0
        ok = fixture_compare.check(TABLE, table, fixture_compare.ANGSTROM, ROOT) == 0 and ok
        back = read_back(open(QVX).read())
        want = [Chem.MolToSmiles(Chem.MolFromSmiles(s)) for _, s in RINGS]
        if back != want:
            print("read back differs:", [(a, b) for a, b in zip(back, want) if a != b])
            ok = False
        return 0 if ok else 1
    with open(QVX, "w") as f:
        f.write(qvx)
    os.makedirs(os.path.dirname(TABLE), exist_ok=True)
    with open(TABLE, "w") as f:
        f.write(table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
