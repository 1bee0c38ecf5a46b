#!/usr/bin/python3
"""The heat-of-formation fit: its start conformers (the lowest minimum of an open chain is
all-anti, so the starts must hold it even where random embeddings miss it) and its count of
internal rotors (exit 77 without RDKit)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
try:
    from rdkit import Chem
    from rdkit.Chem import rdMolTransforms
except ImportError:
    print("heat_of_formation_fit_test: RDKit is not installed; nothing to do")
    sys.exit(77)
import heat_of_formation_fit  # noqa: E402


def carbon_torsions(path):
    """The C-C-C-C torsions (degrees, absolute) of a chain written as an SD file."""
    mol = Chem.MolFromMolFile(path, removeHs=False)
    conf = mol.GetConformer()
    carbons = [a.GetIdx() for a in mol.GetAtoms() if a.GetSymbol() == "C"]
    return [abs(rdMolTransforms.GetDihedralDeg(conf, *carbons[i:i + 4]))
            for i in range(len(carbons) - 3)]


def atom_blocks(paths):
    """The SD files without their two header lines."""
    out = []
    for path in paths:
        with open(path) as f:
            out.append(f.read().split("\n", 2)[2])
    return out


class Starts(unittest.TestCase):
    def test_long_chains_start_all_anti_among_their_conformers(self):
        for smiles in ("CCCCCCCC", "CCCCCCCCCC"):
            with tempfile.TemporaryDirectory() as folder:
                starts = heat_of_formation_fit.embed(smiles, folder)
                anti = [p for p in starts
                        if all(abs(t - 180.0) < 30.0 for t in carbon_torsions(p))]
                self.assertTrue(anti, smiles)

    def test_embedding_is_repeatable(self):
        with tempfile.TemporaryDirectory() as one, tempfile.TemporaryDirectory() as two:
            self.assertEqual(atom_blocks(heat_of_formation_fit.embed("CCCCCC", one)),
                             atom_blocks(heat_of_formation_fit.embed("CCCCCC", two)))

    def test_rings_and_small_molecules_get_no_extra_start(self):
        for smiles in ("C", "CC", "C1CCCCC1", "Cc1ccccc1"):
            mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
            self.assertEqual(heat_of_formation_fit.chain_bonds(mol), [], smiles)
        self.assertEqual(len(heat_of_formation_fit.chain_bonds(Chem.AddHs(Chem.MolFromSmiles("CCCC")))), 1)


class Rotors(unittest.TestCase):
    """The fit counts the rotors as the program does (tests/compute/internal_rotors_test.cpp
    holds the same cases)."""

    CASES = [("CC", 0), ("CCCC", 1), ("CCCCCC", 3), ("CC(C)(C)C", 0), ("CC(C)(C)C(C)(C)C", 1),
             ("C1CCCCC1", 0), ("CCC1CCCCC1", 1), ("c1ccc(-c2ccccc2)cc1", 1), ("CCC#N", 0),
             ("CC#CCC", 0), ("C=C=CC", 0), ("CCO", 0), ("CCOCC", 2), ("CC(=O)OC", 1),
             ("BrCCBr", 1), ("C=CC=C", 1)]

    def test_rotors_are_counted_as_the_program_counts_them(self):
        for smiles, rotors in self.CASES:
            mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
            Chem.Kekulize(mol, clearAromaticFlags=True)
            symbols = {a.GetAtomicNum(): a.GetSymbol() for a in mol.GetAtoms()}
            types = [a.GetAtomicNum() for a in mol.GetAtoms()]
            partners = [[n.GetIdx() for n in a.GetNeighbors()] for a in mol.GetAtoms()]
            orders = {(min(b.GetBeginAtomIdx(), b.GetEndAtomIdx()),
                       max(b.GetBeginAtomIdx(), b.GetEndAtomIdx())): int(b.GetBondTypeAsDouble())
                      for b in mol.GetBonds()}
            found = heat_of_formation_fit.internal_rotors(symbols, types, partners, orders)
            self.assertEqual(len(found), rotors, smiles)


if __name__ == "__main__":
    unittest.main()
