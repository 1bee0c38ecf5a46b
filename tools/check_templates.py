#!/usr/bin/python3
"""Reads SD files that the template tests wrote from the model and answers with RDKit (Debian's
python3-rdkit) and Open Babel:

  check_templates.py cip FILE.sdf
      one line per stereocentre of every record: record (from 1), atom (from 0) and RDKit's
      CIP label, the sense taken from the 3D coordinates
  check_templates.py connectivity FILE.sdf SMILES...
      compares each record's canonical SMILES without stereo with that of the SMILES given for
      it; prints both
  check_templates.py ez FILE.sdf
      one line per double bond with a CIP label (E or Z) of every record: record (from 1), the
      bond's lower atom (from 0) and the label, the geometry taken from the 3D coordinates
  check_templates.py hydrogens FILE.sdf
      one line per atom to which RDKit adds implicit hydrogens: record (from 1), atom (from 0)
      and their number
  check_templates.py mmff FILE.sdf
      one line per atom of every record: record (from 1), atom (from 0) and RDKit's MMFF94 type
      (a record that cannot be read or typed: "not read")
  check_templates.py peptide FILE.sdf LETTERS
      compares Open Babel's InChI of the first record with the InChI of RDKit's
      Chem.MolFromSequence(LETTERS) (its isomeric SMILES through Open Babel); prints both

A nitrogen with four bonds is read as the cation (the program writes arginine's guanidinium
without a charge field). Exits 0 when done (peptide: the two InChIs are equal), 1 when they
differ or a record cannot be read, 77 when RDKit or Open Babel is not installed."""

import shutil
import subprocess
import sys

try:
    from rdkit import Chem, RDLogger
    from rdkit.Chem import AllChem, rdCIPLabeler
except ImportError:
    Chem = None

SKIP = 77


def records(path):
    with open(path) as f:
        text = f.read()
    return [r for r in text.split("$$$$\n") if r.strip()]


def read(block):
    mol = Chem.MolFromMolBlock(block, removeHs=False, sanitize=False)
    if mol is None:
        return None
    mol.UpdatePropertyCache(strict=False)
    for atom in mol.GetAtoms():
        if atom.GetAtomicNum() == 7 and atom.GetExplicitValence() == 4 and atom.GetFormalCharge() == 0:
            atom.SetFormalCharge(1)
    Chem.SanitizeMol(mol)
    Chem.AssignStereochemistryFrom3D(mol)
    return mol


def per_atom(path, lines):
    """Prints, for every record, the lines that lines(mol) gives as (atom, value); a record that
    cannot be read or typed (lines gives None) prints one line and makes the status 1."""
    status = 0
    for number, block in enumerate(records(path), start=1):
        mol = read(block)
        found = lines(mol) if mol is not None else None
        if found is None:
            print("%d\tnot read" % number)
            status = 1
            continue
        for atom, value in found:
            print("%d\t%d\t%s" % (number, atom, value))
    return status


def cip(mol):
    rdCIPLabeler.AssignCIPLabels(mol)
    return [(a.GetIdx(), a.GetProp("_CIPCode")) for a in mol.GetAtoms() if a.HasProp("_CIPCode")]


def ez(mol):
    rdCIPLabeler.AssignCIPLabels(mol)
    return [(min(b.GetBeginAtomIdx(), b.GetEndAtomIdx()), b.GetProp("_CIPCode"))
            for b in mol.GetBonds() if b.HasProp("_CIPCode")]


def hydrogens(mol):
    return [(a.GetIdx(), a.GetNumImplicitHs()) for a in mol.GetAtoms() if a.GetNumImplicitHs() > 0]


def mmff(mol):
    properties = AllChem.MMFFGetMoleculeProperties(mol)
    if properties is None:
        return None
    return [(a.GetIdx(), properties.GetMMFFAtomType(a.GetIdx())) for a in mol.GetAtoms()]


def connectivity(path, expected):
    status = 0
    blocks = records(path)
    if len(blocks) != len(expected):
        print("%d records for %d SMILES" % (len(blocks), len(expected)))
        return 1
    for number, (block, smiles) in enumerate(zip(blocks, expected), start=1):
        mol = read(block)
        ours = Chem.MolToSmiles(Chem.RemoveHs(mol), isomericSmiles=False) if mol else "(not read)"
        reference = Chem.MolToSmiles(Chem.MolFromSmiles(smiles), isomericSmiles=False)
        print("%d\tours: %s\n%d\twant: %s" % (number, ours, number, reference))
        status |= ours != reference
    return status


def peptide(path, letters):
    if not shutil.which("obabel"):
        return SKIP
    def obabel(*arguments, given=None):
        return subprocess.run(["obabel", *arguments, "-oinchi"], input=given, capture_output=True,
                              text=True).stdout.strip()
    ours = obabel("-isdf", path, "-l", "1")
    # Debian's RDKit has no InChI of its own: its isomeric SMILES through Open Babel.
    reference = obabel("-ismi", given=Chem.MolToSmiles(Chem.MolFromSequence(letters)) + "\n")
    print("ours:      %s\nreference: %s" % (ours, reference))
    return 0 if ours == reference else 1


def main():
    if Chem is None:
        return SKIP
    RDLogger.DisableLog("rdApp.*")
    answers = {"cip": cip, "ez": ez, "hydrogens": hydrogens, "mmff": mmff}
    if len(sys.argv) == 3 and sys.argv[1] in answers:
        return per_atom(sys.argv[2], answers[sys.argv[1]])
    if len(sys.argv) >= 4 and sys.argv[1] == "connectivity":
        return connectivity(sys.argv[2], sys.argv[3:])
    if len(sys.argv) == 4 and sys.argv[1] == "peptide":
        return peptide(sys.argv[2], sys.argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
