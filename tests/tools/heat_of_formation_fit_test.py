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


class RingBondTypes(unittest.TestCase):
    """Bond types of small-ring carbons take the row of their class types, written under
    their own key, since the program matches keys exactly; the ring rows carry the rest."""

    @staticmethod
    def molecule(name, *bonds):
        feats = {}
        for b in bonds:
            feats["BDHF %d" % b] = feats.get("BDHF %d" % b, 0) + 1
        return {"name": name, "feats": feats, "required": set(feats)}

    def test_every_ring_carbon_bond_takes_its_class_and_a_cyclopropene_carbon_keeps_its_own(self):
        mols = [self.molecule("a%d" % i, 1001, 1005, 5022, 22022) for i in range(3)]
        mols.append(self.molecule("amine", 1005, 1008, 8023))
        # Cyclobutylamine: N(8)-C(56) and C(56)-C(56) in no other molecule.
        mols.append(self.molecule("ring", 8056, 56056, 5056, 8023))
        # Cyclopropene's alkene carbon keeps its type.
        mols.append(self.molecule("ene", 22038, 38038, 5038))
        tied = heat_of_formation_fit.tie_ring_bonds("MM3", mols)
        self.assertEqual(tied.get("BDHF 8056"), "BDHF 1008")
        self.assertEqual(tied.get("BDHF 56056"), "BDHF 1001")
        self.assertEqual(tied.get("BDHF 5056"), "BDHF 1005")
        # Shared by three molecules, and tied all the same.
        self.assertEqual(tied.get("BDHF 22022"), "BDHF 1001")
        self.assertEqual(tied.get("BDHF 5022"), "BDHF 1005")
        self.assertNotIn("BDHF 38038", tied)
        self.assertEqual(tied.get("BDHF 22038"), "BDHF 1038")
        self.assertEqual(mols[0]["feats"], {"BDHF 1001": 2, "BDHF 1005": 2})
        ring = mols[4]
        self.assertEqual(ring["feats"], {"BDHF 1008": 1, "BDHF 1001": 1, "BDHF 1005": 1,
                                         "BDHF 8023": 1})
        self.assertEqual(ring["required"], set(ring["feats"]))

    def test_ring_carbon_bond_types_without_a_row_are_written_with_their_class_values(self):
        names = heat_of_formation_fit.atom_names(
            os.path.join(heat_of_formation_fit.ROOT, "data", "mm3.prm"))
        text = heat_of_formation_fit.block("MM3", {"BDHF 1001": 1.5, "BDHF 22022": 0.5},
                                           {"BDHF 1001": 2.5, "BDHF 22022": 0.7}, names)
        rows = [line.split() for line in text.splitlines() if line.startswith("BDHF")]
        self.assertEqual([r[1:3] + r[-2:] for r in rows],
                         [["1", "1", "1.500", "2.500"], ["1", "22", "1.500", "2.500"],
                          ["1", "56", "1.500", "2.500"], ["22", "22", "0.500", "0.700"],
                          ["22", "56", "1.500", "2.500"], ["56", "56", "1.500", "2.500"]])

    def test_rarely_held_bonds_and_pi_heteroatoms_take_their_analogues_rows(self):
        names = heat_of_formation_fit.atom_names(
            os.path.join(heat_of_formation_fit.ROOT, "data", "mm3.prm"))
        # Anisole's oxygen (sp3 carbon and aryl carbon) and phenol's (hydrogen 73 and aryl
        # carbon) share one key; the bonds of bromine to an sp2 carbon take chlorine's shift.
        self.assertEqual(heat_of_formation_fit.pooled_pi_atom("EVPI 41 000001002020", names),
                         heat_of_formation_fit.pooled_pi_atom("EVPI 41 000002020073", names))
        self.assertEqual(heat_of_formation_fit.pooled_pi_atom("EVPI 2 000001002005", names),
                         "EVPI 2 000001002005")
        self.assertEqual(heat_of_formation_fit.analogue("BDHF 2013", "MM3", names),
                         {"BDHF 2012": 1, "BDHF 1013": 1, "BDHF 1012": -1})
        self.assertIsNone(heat_of_formation_fit.analogue("BDHF 1013", "MM3", names))
        values = {"BDHF 2012": 1.0, "BDHF 1013": 10.0, "BDHF 1012": 3.0,
                  "EVPI 8 000001001002": -2.0}
        text = heat_of_formation_fit.block("MM3", values, values, names, ({}, {1, 23, 28}))
        rows = {"%s %s %s" % (w[0], w[1], "".join(w[2:6]) if w[0] == "EVPI" else w[2]): w[-2]
                for w in (line.split() for line in text.splitlines())
                if w and w[0] in ("BDHF", "EVPI")}
        self.assertEqual(rows["BDHF 2 13"], "8.000")
        # The nitrogen of aniline, N-methylaniline and an N-methylanilide: one row.
        self.assertEqual({k: v for k, v in rows.items() if k.startswith("EVPI")},
                         {"EVPI 8 %s" % k: "-2.000" for k in
                          ("000001001002", "000001002023", "000001002028", "000002023023",
                           "000002023028", "000002028028")})
    def test_halogens_on_sp_carbons_and_vinyl_sulfides_take_their_analogues_rows(self):
        names = heat_of_formation_fit.atom_names(
            os.path.join(heat_of_formation_fit.ROOT, "data", "mm3.prm"))
        # MM3's acetylenic hydrogen has a type of its own (124).
        fitted = {"BDHF 2012", "BDHF 4124", "BDHF 2005", "BDHF 1013", "BDHF 1012", "BDHF 1015",
                  "BDHF 1005"}
        cases = [("BDHF 4012", {"BDHF 2012": 1, "BDHF 4124": 1, "BDHF 2005": -1}),
                 ("BDHF 4013", {"BDHF 2012": 1, "BDHF 4124": 1, "BDHF 2005": -1, "BDHF 1013": 1,
                                "BDHF 1012": -1}),
                 ("BDHF 2015", {"BDHF 1015": 1, "BDHF 2005": 1, "BDHF 1005": -1}),
                 # An acyl halide, and a vinyl ether's oxygen, whose lone pair conjugates.
                 ("BDHF 3012", None), ("BDHF 2041", None)]
        for key, rows in cases:
            parts = heat_of_formation_fit.analogue(key, "MM3", names, fitted)
            self.assertEqual(parts and heat_of_formation_fit.expand(parts, fitted, "MM3", names),
                             rows, key)

if __name__ == "__main__":
    unittest.main()
