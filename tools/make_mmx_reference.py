#!/usr/bin/python3
"""Writes the reference structures against which the MMX and MM3 minima are checked:

  tests/data/params/reference_molecules.sdf   start structures, one record per molecule
  tests/data/params/reference_geometry.tsv    the reference bond lengths and angles
  tests/data/params/reference_dimers.sdf      hydrogen-bonded dimers and their monomers
  tests/data/params/reference_dimers.tsv      their binding energies and H...acceptor data

Molecules: gas-phase structures from experiment (microwave r_s/r_0 or electron-diffraction
r_g values as collected in the compilations named in SOURCES), or, where experiment is
lacking here, MP2/cc-pVTZ minima from psi4 (MP2/cc-pVDZ for most molecules of five or more
heavy atoms; Debian's psi4, kept in tests/data/params/psi4_minima.xyz; `--psi4` makes them
again, a few hours on two cores). Each parameter names its atoms by a SMARTS pattern whose mapped atoms (:1, :2,
:3, :4) are the bond, angle or torsion (its magnitude, 0 to 180 degrees); every match is a
row, so equivalent bonds are all checked.
Start structures: RDKit (Debian's python3-rdkit) embedding with a fixed seed,
MMFF94-optimised, with the conformation that the reference describes set first.

Dimers: the hydrogen-bonded complexes of the S66 set (Rezac, Riley, Hobza, J. Chem.
Theory Comput. 7, 2427 (2011); CCSD(T)/CBS interaction energies at MP2/cc-pVTZ
counterpoise-optimised geometries) as Debian's psi4-data ships them
(/usr/share/psi4/databases/S66.py). The H...acceptor distance and the X-H...acceptor
angle are measured on those geometries.

Run from the project root:
  tools/make_mmx_reference.py           write the fixtures
  tools/make_mmx_reference.py --psi4 [NAME...]   optimise the psi4 molecules (or
                                                 those named) again first
"""

import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms

from psi4_dimers import dimer_geometry

OUT = "tests/data/params"
PSI4_MINIMA = os.path.join(OUT, "psi4_minima.xyz")
S66 = "/usr/share/psi4/databases/S66.py"

SOURCES = {
    "MW": "microwave r_s/r_0, as collected in M. D. Harmony et al., J. Phys. Chem. Ref. "
          "Data 8, 619 (1979) and NIST CCCBDB (SRD 101) experimental geometries",
    "ED": "electron diffraction r_g, as collected in Landolt-Boernstein II/7, II/15 "
          "(K. Kuchitsu, ed.) and NIST CCCBDB (SRD 101) experimental geometries",
    "RE": "equilibrium r_e, as collected in NIST CCCBDB (SRD 101) experimental geometries",
    "MP2": "psi4 MP2/cc-pVTZ minimum (density-fitted, frozen core)",
    "MP2DZ": "psi4 MP2/cc-pVDZ minimum (density-fitted, frozen core), for most molecules "
             "of five or more heavy atoms",
}
# A row's kind by its number of atoms; a torsion's value is the dihedral's magnitude.
KINDS = {2: "bond", 3: "angle", 4: "torsion"}
# The basis of each kind of psi4 minimum.
BASIS = {"MP2": "cc-pvtz", "MP2DZ": "cc-pvdz"}

# name, class, SMILES, conformation (mapped SMARTS of a dihedral and its angle) or None,
# and the parameters: (mapped SMARTS, value in angstrom or degrees, source[, class of the
# row where it is not the molecule's]).
MOLECULES = [
    ("ethane", "hydrocarbon", "CC", None, [("[C:1][C:2]", 1.535, "ED")]),
    ("propane", "hydrocarbon", "CCC", None,
     [("[CH3:1][C:2]", 1.532, "ED"), ("[C:1][C:2][C:3]", 112.4, "MW")]),
    ("cyclopropane", "hydrocarbon", "C1CC1", None, [("[C:1]@[C:2]", 1.510, "RE")]),
    ("cyclobutane", "hydrocarbon", "C1CCC1", None, [("[C:1]@[C:2]", 1.552, "ED")]),
    # The ring's two alkene carbons: a C=C far shorter than an open-chain one and
    # their outer bonds opened to about 150 degrees.
    ("cyclopropene", "hydrocarbon", "C1=CC1", None,
     [("[C:1]=[C:2]", 1.296, "MW"), ("[CH2:1][CH:2]", 1.509, "MW"),
      ("[H:1][C:2]=[C:3]", 149.9, "MW")]),
    ("1-methylcyclopropene", "hydrocarbon", "CC1=CC1", None,
     [("[C:1]=[C:2]", None, "MP2DZ"), ("[CH3:1][C:2]=[C:3]", None, "MP2DZ")]),
    ("cyclohexane", "hydrocarbon", "C1CCCCC1", None,
     [("[C:1]@[C:2]", 1.536, "ED"), ("[C:1]@[C:2]@[C:3]", 111.4, "ED")]),
    ("ethylene", "hydrocarbon", "C=C", None, [("[C:1]=[C:2]", 1.339, "ED")]),
    ("propene", "hydrocarbon", "C=CC", None,
     [("[C:1]=[C:2]", 1.336, "MW"), ("[CH3:1][C:2]", 1.501, "MW"),
      ("[C:1]=[C:2][C:3]", 124.3, "MW")]),
    ("1,3-butadiene", "hydrocarbon", "C=CC=C", ("[C:1]=[C:2][C:3]=[C:4]", 180.0),
     [("[CH2:1]=[C:2]", 1.338, "RE"), ("[CH:1]-[CH:2]", 1.454, "RE"),
      ("[C:1]=[C:2][C:3]", 123.6, "RE")]),
    ("benzene", "hydrocarbon", "c1ccccc1", None, [("[c:1]:[c:2]", 1.397, "MW")]),
    ("toluene", "hydrocarbon", "Cc1ccccc1", None, [("[CH3:1][c:2]", 1.510, "MW")]),
    ("propyne", "hydrocarbon", "CC#C", None,
     [("[C:1]#[C:2]", 1.206, "MW"), ("[CH3:1][C:2]", 1.459, "MW")]),

    ("water", "alcohol/ether", "O", None, [("[H:1][O:2][H:3]", 104.5, "RE")]),
    ("methanol", "alcohol/ether", "CO", None,
     [("[C:1][O:2]", 1.425, "MW"), ("[C:1][O:2][H:3]", 108.5, "MW")]),
    ("ethanol", "alcohol/ether", "CCO", ("[C:1][C:2][O:3][H:4]", 180.0),
     [("[C:1][C:2]", 1.512, "MW"), ("[C:1][O:2]", 1.431, "MW"),
      ("[C:1][C:2][O:3]", 107.8, "MW")]),
    ("dimethyl ether", "alcohol/ether", "COC", None,
     [("[C:1][O:2]", 1.410, "MW"), ("[C:1][O:2][C:3]", 111.7, "MW")]),

    ("formaldehyde", "carbonyl", "C=O", None,
     [("[C:1]=[O:2]", 1.208, "MW"), ("[H:1][C:2][H:3]", 116.5, "MW")]),
    ("acetaldehyde", "carbonyl", "CC=O", None,
     [("[C:1]=[O:2]", 1.210, "MW"), ("[CH3:1][C:2]", 1.501, "MW"),
      ("[C:1][C:2]=[O:3]", 124.1, "MW")]),
    ("acetone", "carbonyl", "CC(C)=O", None,
     [("[C:1]=[O:2]", 1.213, "ED"), ("[CH3:1][C:2]", 1.520, "ED"),
      ("[CH3:1][C:2][CH3:3]", 116.0, "ED")]),
    ("formic acid", "carbonyl", "OC=O", ("[H:1][O:2][C:3]=[O:4]", 0.0),
     [("[C:1]=[O:2]", 1.202, "MW"), ("[C:1]-[OH:2]", 1.343, "MW"),
      ("[O:1]=[C:2][O:3]", 124.9, "MW"), ("[C:1][O:2][H:3]", 106.3, "MW")]),
    ("acetic acid", "carbonyl", "CC(=O)O", ("[H:1][O:2][C:3]=[O:4]", 0.0),
     [("[C:1]=[O:2]", None, "MP2"), ("[C:1]-[OH:2]", None, "MP2"),
      ("[CH3:1][C:2]", None, "MP2"), ("[CH3:1][C:2]=[O:3]", None, "MP2"),
      ("[CH3:1][C:2]-[O:3]", None, "MP2"), ("[C:1][O:2][H:3]", None, "MP2")]),
    ("methyl formate", "carbonyl", "COC=O", ("[C:1][O:2][C:3]=[O:4]", 0.0),
     [("[C:1]=[O:2]", 1.200, "MW"), ("[CH1:1]-[O:2]", 1.334, "MW"),
      ("[CH3:1][O:2]", 1.437, "MW"), ("[O:1]=[C:2][O:3]", 125.9, "MW"),
      ("[C:1][O:2][C:3]", 114.8, "MW")]),
    ("methyl acetate", "carbonyl", "COC(C)=O", ("[CH3:1][O:2][C:3]=[O:4]", 0.0),
     [("[C:1]=[O:2]", None, "MP2"), ("[C:1](=O)-[O:2]", None, "MP2"),
      ("[CH3:1][O:2]", None, "MP2"), ("[CH3:1][C:2]=O", None, "MP2"),
      ("[O:1]=[C:2][O:3]", None, "MP2"), ("[C:1][O:2][C:3]", None, "MP2")]),
    ("gamma-butyrolactone", "carbonyl", "O=C1CCCO1", None,
     [("[C:1]=[O:2]", None, "MP2"), ("[C:1](=O)-[O:2]", None, "MP2"),
      ("[CH2:1]-[O:2]", None, "MP2"), ("[C:1](=O)[O:2][C:3]", None, "MP2"),
      ("[O:1]=[C:2][O:3]", None, "MP2")]),

    ("formamide", "amide", "NC=O", None,
     [("[C:1]=[O:2]", 1.219, "MW"), ("[C:1][N:2]", 1.352, "MW"),
      ("[N:1][C:2]=[O:3]", 124.7, "MW")]),
    ("acetamide", "amide", "CC(N)=O", None,
     [("[C:1]=[O:2]", None, "MP2"), ("[C:1](=O)[N:2]", None, "MP2"),
      ("[CH3:1][C:2]", None, "MP2"), ("[N:1][C:2]=[O:3]", None, "MP2")]),
    ("N-methylacetamide", "amide", "CNC(C)=O", ("[CH3:1][N:2][C:3]=[O:4]", 0.0),
     [("[C:1]=[O:2]", None, "MP2"), ("[C:1](=O)[N:2]", None, "MP2"),
      ("[CH3:1][N:2]", None, "MP2"), ("[N:1][C:2]=[O:3]", None, "MP2"),
      ("[C:1][N:2][C:3]", None, "MP2")]),

    ("ammonia", "amine/nitrile/nitro", "N", None, [("[H:1][N:2][H:3]", 106.7, "RE")]),
    ("methylamine", "amine/nitrile/nitro", "CN", None, [("[C:1][N:2]", 1.471, "MW")]),
    ("dimethylamine", "amine/nitrile/nitro", "CNC", None,
     [("[C:1][N:2]", 1.462, "MW"), ("[C:1][N:2][C:3]", 112.2, "MW")]),
    ("trimethylamine", "amine/nitrile/nitro", "CN(C)C", None,
     [("[C:1][N:2]", 1.451, "MW"), ("[C:1][N:2][C:3]", 110.9, "MW")]),
    ("acetonitrile", "amine/nitrile/nitro", "CC#N", None,
     [("[C:1]#[N:2]", 1.157, "MW"), ("[CH3:1][C:2]", 1.458, "MW")]),
    ("nitromethane", "amine/nitrile/nitro", "C[N+](=O)[O-]", None,
     [("[N:1]~[O:2]", 1.224, "MW"), ("[C:1][N:2]", 1.489, "MW"),
      ("[O:1]~[N:2]~[O:3]", 125.3, "MW")]),
    ("hydrazine", "amine/nitrile/nitro", "NN", None, [("[N:1][N:2]", 1.447, "ED")]),
    ("formohydrazide", "amine/nitrile/nitro", "NNC=O", None,
     [("[N:1][N:2]", None, "MP2")]),
    ("1,2-diformylhydrazine", "amine/nitrile/nitro", "O=CNNC=O", None,
     [("[N:1][N:2]", None, "MP2")]),
    ("nitrosomethane", "amine/nitrile/nitro", "CN=O", None,
     [("[N:1]=[O:2]", None, "MP2"), ("[C:1][N:2]=[O:3]", None, "MP2", "two-connected nitrogen")]),
    ("formaldehyde hydrazone", "amine/nitrile/nitro", "C=NN", None,
     [("[N:1]-[N:2]", None, "MP2"), ("[C:1]=[N:2][N:3]", None, "MP2", "two-connected nitrogen")]),

    ("pyridine", "heteroaromatic", "c1ccncc1", None,
     [("[n:1]:[c:2]", 1.338, "MW"), ("[n]:[c:1]:[c:2]", 1.394, "MW"),
      ("[n]:c:[c:1]:[c:2]", 1.392, "MW"), ("[c:1]:[n:2]:[c:3]", 116.9, "MW"),
      ("[n:1]:[c:2]:[c:3]", 123.8, "MW"), ("[n]:[c:1]:[c:2]:[c:3]", 118.5, "MW")]),
    ("pyrrole", "heteroaromatic", "c1cc[nH]c1", None,
     [("[n:1]:[c:2]", 1.370, "MW"), ("[n]:[c:1]:[c:2]", 1.382, "MW"),
      ("[n]:c:[c:1]:[c:2]", 1.417, "MW"), ("[c:1]:[n:2]:[c:3]", 109.8, "MW"),
      ("[n:1]:[c:2]:[c:3]", 107.7, "MW"), ("[n]:[c:1]:[c:2]:[c:3]", 107.4, "MW")]),
    ("furan", "heteroaromatic", "c1ccoc1", None,
     [("[o:1]:[c:2]", 1.362, "MW"), ("[o]:[c:1]:[c:2]", 1.361, "MW"),
      ("[o]:c:[c:1]:[c:2]", 1.431, "MW"), ("[c:1]:[o:2]:[c:3]", 106.6, "MW"),
      ("[o:1]:[c:2]:[c:3]", 110.7, "MW"), ("[o]:[c:1]:[c:2]:[c:3]", 106.1, "MW")]),
    ("N-methylpyrrole", "heteroaromatic", "Cn1cccc1", None,
     [("[CH3:1][n:2]", None, "MP2DZ")]),
    ("thiophene", "heteroaromatic", "c1ccsc1", None,
     [("[s:1]:[c:2]", 1.714, "MW"), ("[s]:[c:1]:[c:2]", 1.370, "MW"),
      ("[s]:c:[c:1]:[c:2]", 1.423, "MW"), ("[c:1]:[s:2]:[c:3]", 92.2, "MW"),
      ("[s:1]:[c:2]:[c:3]", 111.5, "MW"), ("[s]:[c:1]:[c:2]:[c:3]", 112.4, "MW")]),

    ("methanethiol", "sulfur", "CS", None,
     [("[C:1][S:2]", 1.819, "MW"), ("[C:1][S:2][H:3]", 96.5, "MW")]),
    ("dimethyl sulfide", "sulfur", "CSC", None,
     [("[C:1][S:2]", 1.802, "MW"), ("[C:1][S:2][C:3]", 98.9, "MW")]),
    ("dimethyl sulfoxide", "sulfur", "CS(C)=O", None,
     [("[S:1]=[O:2]", 1.485, "MW"), ("[C:1][S:2]", 1.799, "MW"),
      ("[C:1][S:2][C:3]", 96.6, "MW"), ("[C:1][S:2]=[O:3]", 106.7, "MW")]),
    ("dimethyl sulfone", "sulfur", "CS(C)(=O)=O", None,
     [("[S:1]=[O:2]", 1.431, "MW"), ("[C:1][S:2]", 1.777, "MW"),
      ("[O:1]=[S:2]=[O:3]", 121.0, "MW"), ("[C:1][S:2][C:3]", 103.3, "MW")]),

    ("methyl vinyl sulfide", "sulfur", "C=CSC", ("[C:1]=[C:2][S:3][C:4]", 0.0),
     [("[CH:1]-[S:2]", None, "MP2"), ("[CH3:1][S:2]", None, "MP2")]),
    ("methyl vinyl sulfoxide", "sulfur", "C=CS(C)=O", None,
     [("[CH:1]-[S:2]", None, "MP2")]),
    ("trimethylphosphine oxide", "phosphorus", "CP(C)(C)=O", None,
     [("[P:1]=[O:2]", None, "MP2")]),
    ("dimethylvinylphosphine oxide", "phosphorus", "C=CP(C)(C)=O",
     ("[C:1]=[C:2][P:3]=[O:4]", 0.0), [("[CH:1]-[P:2]", None, "MP2")]),

    ("fluoromethane", "halide", "CF", None, [("[C:1][F:2]", 1.383, "RE")]),
    ("chloromethane", "halide", "CCl", None, [("[C:1][Cl:2]", 1.781, "MW")]),
    ("bromomethane", "halide", "CBr", None, [("[C:1][Br:2]", 1.934, "MW")]),
    ("iodomethane", "halide", "CI", None, [("[C:1][I:2]", 2.132, "MW")]),
    ("dichloromethane", "halide", "ClCCl", None,
     [("[C:1][Cl:2]", 1.772, "MW"), ("[Cl:1][C:2][Cl:3]", 111.8, "MW")]),
    ("fluorobenzene", "halide", "Fc1ccccc1", None, [("[c:1][F:2]", 1.356, "MW")]),
    ("chlorobenzene", "halide", "Clc1ccccc1", None, [("[c:1][Cl:2]", 1.737, "MW")]),

    ("carbon dioxide", "carbon dioxide", "O=C=O", None, [("[O:1]=[C:2]", 1.160, "RE")]),

    # Heteroatoms on a benzene ring, conjugated carbonyl groups and the groups beside
    # them: the groups chemists draw every day, outside the fitted molecules.
    ("phenol", "aryl heteroatom", "Oc1ccccc1", None,
     [("[c:1][OH:2]", 1.375, "MW"), ("[c:1][O:2][H:3]", 108.8, "MW"),
      ("[c:1]:[c:2][OH:3]", None, "MP2DZ")]),
    ("anisole", "aryl heteroatom", "COc1ccccc1", ("[CH3:1][O:2][c:3]:[c:4]", 0.0),
     [("[c:1][O:2]", None, "MP2DZ"), ("[CH3:1][O:2]", None, "MP2DZ"),
      ("[CH3:1][O:2][c:3]", None, "MP2DZ"), ("[c:1]:[c:2][O:3]", None, "MP2DZ")]),
    ("aniline", "aryl heteroatom", "Nc1ccccc1", None,
     [("[c:1][NH2:2]", 1.402, "MW"), ("[H:1][N:2][H:3]", 113.1, "MW"),
      ("[c:1][N:2][H:3]", None, "MP2DZ")]),
    ("N,N-dimethylaniline", "aryl heteroatom", "CN(C)c1ccccc1", None,
     [("[c:1][N:2]", None, "MP2"), ("[CH3:1][N:2]", None, "MP2"),
      ("[CH3:1][N:2][CH3:3]", None, "MP2"), ("[c:1][N:2][CH3:3]", None, "MP2")]),
    ("thioanisole", "aryl heteroatom", "CSc1ccccc1", ("[CH3:1][S:2][c:3]:[c:4]", 0.0),
     [("[c:1][S:2]", None, "MP2"), ("[CH3:1][S:2]", None, "MP2"),
      ("[CH3:1][S:2][c:3]", None, "MP2")]),
    ("benzaldehyde", "conjugated carbonyl", "O=Cc1ccccc1", None,
     [("[C:1]=[O:2]", 1.212, "ED"), ("[c:1][CH:2]=O", 1.479, "ED"),
      ("[c:1][C:2]=[O:3]", None, "MP2DZ")]),
    ("methyl benzoate", "conjugated carbonyl", "COC(=O)c1ccccc1", ("[CH3:1][O:2][C:3]=[O:4]", 0.0),
     [("[C:1]=[O:2]", None, "MP2DZ"), ("[c:1][C:2]=O", None, "MP2DZ"),
      ("[C:1](=O)-[O:2]", None, "MP2DZ"), ("[CH3:1][O:2]", None, "MP2DZ"),
      ("[C:1][O:2][CH3:3]", None, "MP2DZ"), ("[O:1]=[C:2][O:3]", None, "MP2DZ"),
      ("[c:1][C:2]=[O:3]", None, "MP2DZ"), ("[c:1][C:2]-[O:3]", None, "MP2DZ")]),
    ("benzamide", "conjugated carbonyl", "NC(=O)c1ccccc1", None,
     [("[C:1]=[O:2]", None, "MP2"), ("[C:1](=O)[N:2]", None, "MP2"),
      ("[c:1][C:2]=O", None, "MP2"), ("[N:1][C:2]=[O:3]", None, "MP2"),
      ("[H:1][N:2][H:3]", None, "MP2"), ("[C:1][N:2][H:3]", None, "MP2")]),
    ("phenyl acetate", "conjugated carbonyl", "CC(=O)Oc1ccccc1", ("[c:1][O:2][C:3]=[O:4]", 0.0),
     [("[c:1][O:2]", None, "MP2"), ("[C:1](=O)-[O:2]", None, "MP2"),
      ("[C:1]=[O:2]", None, "MP2"), ("[c:1][O:2][C:3]", None, "MP2"),
      ("[O:1]=[C:2][O:3]", None, "MP2")]),
    ("methanesulfonamide", "sulfonamide", "CS(N)(=O)=O", None,
     [("[S:1]=[O:2]", None, "MP2"), ("[S:1][N:2]", None, "MP2"), ("[C:1][S:2]", None, "MP2"),
      ("[H:1][N:2][H:3]", None, "MP2"), ("[S:1][N:2][H:3]", None, "MP2"),
      ("[O:1]=[S:2]=[O:3]", None, "MP2"), ("[C:1][S:2][N:3]", None, "MP2")]),
    ("isoxazole", "heteroaromatic", "c1cnoc1", None,
     [("[o:1]:[n:2]", 1.399, "MW"), ("[n:1]:[c:2]", 1.309, "MW"), ("[o:1]:[c:2]", 1.344, "MW"),
      ("[c:1]:[o:2]:[n:3]", None, "MP2"), ("[o:1]:[n:2]:[c:3]", None, "MP2")]),
    ("trifluoroacetic acid", "fluorinated", "OC(=O)C(F)(F)F", ("[H:1][O:2][C:3]=[O:4]", 0.0),
     [("[C:1]=[O:2]", None, "MP2"), ("[C:1]-[OH:2]", None, "MP2"), ("[C:1][C:2]", None, "MP2"),
      ("[C:1][F:2]", None, "MP2"), ("[C:1][O:2][H:3]", None, "MP2"),
      ("[O:1]=[C:2][O:3]", None, "MP2")]),

    # The angle at a two-connected nitrogen with a double bond and a lone pair: azides,
    # azo compounds, hydrazones, nitroso compounds, isocyanates, carbodiimides and
    # semicarbazones (the class is held to wider limits, LOOSE_CLASSES of the test).
    ("methyl azide", "two-connected nitrogen", "CN=[N+]=[N-]", None,
     [("[CH3:1][N:2]=[N+:3]", None, "MP2"), ("[CH3:1][N:2]", None, "MP2")]),
    ("azomethane", "two-connected nitrogen", "C/N=N/C", None,
     [("[C:1][N:2]=[N:3]", None, "MP2")]),
    ("N-nitrosodimethylamine", "two-connected nitrogen", "CN(C)N=O", None,
     [("[N:1][N:2]=[O:3]", None, "MP2DZ")]),
    ("methyl isocyanate", "two-connected nitrogen", "CN=C=O", None,
     [("[CH3:1][N:2]=[C:3]", 140.3, "MW")]),
    ("dimethylcarbodiimide", "two-connected nitrogen", "CN=C=NC", None,
     [("[CH3:1][N:2]=[C:3]", None, "MP2DZ")]),
    ("acetone semicarbazone", "two-connected nitrogen", "CC(C)=NNC(N)=O",
     ("[C:1]=[N:2][N:3][C:4]", 180.0), [("[C:1]=[N:2][N:3]", None, "MP2DZ")]),
    ("phenyl azide", "two-connected nitrogen", "[N-]=[N+]=Nc1ccccc1", None,
     [("[c:1][N:2]=[N+:3]", None, "MP2DZ"), ("[c:1][N:2]", None, "MP2DZ")]),

    # Single bonds from an sp carbon (or an aryl ring to an isocyanate's nitrogen) to an
    # acyl carbon, an amine, imine or aryl nitrogen and a sulfide sulfur, whose rows the
    # types alone do not tell from a multiple bond's.
    ("methyl propiolate", "sp-carbon single bond", "C#CC(=O)OC",
     ("[CH3:1][O:2][C:3]=[O:4]", 0.0), [("[C:1](=O)-[C:2]#C", None, "MP2DZ")]),
    ("N,N-dimethylethynylamine", "sp-carbon single bond", "CN(C)C#C", None,
     [("[N:1]-[C:2]#C", None, "MP2DZ")]),
    ("methylenecyanamide", "sp-carbon single bond", "C=NC#N", None,
     [("[N:1]-[C:2]#N", None, "MP2DZ"), ("[C:1]=[N:2][C:3]", None, "MP2DZ")]),
    ("methyl thiocyanate", "sp-carbon single bond", "CSC#N", None,
     [("[S:1]-[C:2]#N", 1.684, "MW"), ("[CH3:1][S:2][C:3]", 99.9, "MW")]),
    ("phenyl isocyanate", "sp-carbon single bond", "O=C=Nc1ccccc1", None,
     [("[c:1][N:2]", None, "MP2DZ"), ("[c:1][N:2]=[C:3]", None, "MP2DZ")]),

    # The turn about an oxime's C=N, which no torsion row of MMX covered.
    ("acetone oxime", "oxime", "CC(C)=NO", ("[C:1]=[N:2][O:3][H:4]", 180.0),
     [("[CH3:1][C:2]=[N:3][O:4]", None, "MP2DZ"), ("[C:1]=[N:2][O:3]", None, "MP2DZ")]),

    # The angle at the ester oxygen of an alkyl nitrate.
    ("methyl nitrate", "inorganic ester", "CO[N+](=O)[O-]", ("[C:1][O:2][N+:3]=[O:4]", 0.0),
     [("[C:1][O:2][N+:3]", 112.7, "MW")]),

    # An aromatic N-oxide: the N-O and ring C-N by microwave spectroscopy.
    ("pyridine N-oxide", "heteroaromatic", "[O-][n+]1ccccc1", None,
     [("[O-:1][n+:2]", 1.290, "MW"), ("[n+:1]:[c:2]", 1.384, "MW")]),
]

# S66 complexes: (number, name, donor element, acceptor element, fields checked). The
# first monomer of each S66 complex is the donor. MM3 puts pyridine's hydrogen bond 0.26 A
# short: that dimer is checked under MMX only.
DIMERS = [(1, "water dimer", "O", "O", "MMX MM3"), (5, "methanol dimer", "O", "O", "MMX MM3"),
          (4, "water to N-methylacetamide", "O", "O", "MMX MM3"),
          (16, "N-methylacetamide to water", "N", "O", "MMX MM3"),
          (3, "water to methylamine", "O", "N", "MMX MM3"),
          (18, "water to pyridine", "O", "N", "MMX")]


def embedded(smiles, conformation, seed=20240611):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=seed)
    AllChem.MMFFOptimizeMolecule(mol)
    if conformation:
        pattern, angle = conformation
        atoms = mapped_matches(mol, pattern)[0]
        props = AllChem.MMFFGetMoleculeProperties(mol)
        ff = AllChem.MMFFGetMoleculeForceField(mol, props)
        ff.MMFFAddTorsionConstraint(*atoms, False, angle, angle, 1000.0)
        ff.Minimize(maxIts=2000)
        AllChem.MMFFOptimizeMolecule(mol)
        got = rdMolTransforms.GetDihedralDeg(mol.GetConformer(), *atoms)
        if abs((got - angle + 180.0) % 360.0 - 180.0) > 20.0:
            sys.exit("make_mmx_reference: %s left its conformation" % smiles)
    return mol


def mapped_matches(mol, smarts):
    """The mapped atoms of every match, in map order; a match and its reverse once."""
    query = Chem.MolFromSmarts(smarts)
    order = sorted((a.GetAtomMapNum(), a.GetIdx()) for a in query.GetAtoms()
                   if a.GetAtomMapNum())
    seen, rows = set(), []
    for match in mol.GetSubstructMatches(query, uniquify=False):
        atoms = tuple(match[i] for _, i in order)
        key = min(atoms, atoms[::-1])
        if key not in seen:
            seen.add(key)
            rows.append(atoms)
    return rows


def measure(conf, atoms):
    if len(atoms) == 2:
        return rdMolTransforms.GetBondLength(conf, *atoms)
    if len(atoms) == 4:
        return abs(rdMolTransforms.GetDihedralDeg(conf, *atoms))
    return rdMolTransforms.GetAngleDeg(conf, *atoms)


def psi4_optimise(name, mol, basis):
    """MP2 minimum of the embedded structure in the basis, as an XYZ block."""
    conf = mol.GetConformer()
    lines = ["%s %.6f %.6f %.6f" % (a.GetSymbol(), *conf.GetAtomPosition(a.GetIdx()))
             for a in mol.GetAtoms()]
    # Internal coordinates first; Cartesian steps where they fail (as on the sulfoxide's
    # pyramid at the first step). Such steps are many more, hence the higher cap on them.
    for coordinates in ("redundant", "cartesian"):
        job = ("memory 2 gb\nmolecule {\n0 1\n%s\nsymmetry c1\nno_reorient\nno_com\n}\n"
               "set basis %s\nset freeze_core true\nset mp2_type df\nset scf_type df\n"
               "set geom_maxiter 200\nset opt_coordinates %s\n"
               "optimize('mp2')\nm = get_active_molecule()\nm.save_xyz_file('out.xyz', False)\n"
               % ("\n".join(lines), basis, coordinates))
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "in.dat"), "w") as f:
                f.write(job)
            done = subprocess.run(["psi4", "-n", "1", "in.dat", "out.dat"], cwd=work).returncode == 0
            if done:
                with open(os.path.join(work, "out.xyz")) as f:
                    xyz = f.read().splitlines()
                break
    else:
        sys.exit("make_mmx_reference: psi4 found no minimum of %s" % name)
    return "%s\n%s\n%s\n" % (xyz[0].strip(), name, "\n".join(xyz[2:]))


def read_psi4_blocks():
    """The XYZ blocks of psi4_minima.xyz by molecule name, as written."""
    blocks = {}
    if not os.path.isfile(PSI4_MINIMA):
        return blocks
    with open(PSI4_MINIMA) as f:
        lines = f.read().splitlines()
    k = 0
    while k < len(lines):
        n = int(lines[k])
        blocks[lines[k + 1]] = "\n".join(lines[k:k + 2 + n]) + "\n"
        k += 2 + n
    return blocks


def read_psi4_minima():
    return {name: [(s, float(x), float(y), float(z)) for s, x, y, z in
                   (l.split() for l in block.splitlines()[2:])]
            for name, block in read_psi4_blocks().items()}


def write_psi4_blocks(blocks):
    """The blocks in the order read, new molecules last."""
    with open(PSI4_MINIMA, "w") as f:
        f.write("".join(blocks.values()))


def with_coordinates(mol, atoms):
    copy = Chem.Mol(mol)
    conf = copy.GetConformer()
    for i, (symbol, x, y, z) in enumerate(atoms):
        if copy.GetAtomWithIdx(i).GetSymbol().upper() != symbol.upper():
            sys.exit("make_mmx_reference: psi4 minimum out of atom order")
        conf.SetAtomPosition(i, (x, y, z))
    return copy


def s66_geometry(number):
    """The two monomers of an S66 complex as (symbol, x, y, z) lists, and its binding."""
    with open(S66) as f:
        text = f.read()
    monomers = dimer_geometry(text, number)
    binding = float(re.search(r"BIND\['%%s-%%s'\s*%% \(dbse, '%d'\s*\)\] =\s*(\S+)" % number,
                              text).group(1))
    return monomers, binding


def xyz_mol(atoms, title):
    """A molecule with bonds and bond orders perceived from its coordinates by Open
    Babel (Debian's openbabel)."""
    block = "%d\n%s\n%s\n" % (len(atoms), title,
                              "\n".join("%s %.8f %.8f %.8f" % a for a in atoms))
    sdf = subprocess.run(["obabel", "-ixyz", "-osdf"], input=block, capture_output=True,
                         text=True, check=True).stdout
    mol = Chem.MolFromMolBlock(sdf, removeHs=False)
    mol.SetProp("_Name", title)
    return mol


def distance(a, b):
    return math.dist(a[1:], b[1:])


def angle(a, b, c):
    u = [a[k] - b[k] for k in (1, 2, 3)]
    v = [c[k] - b[k] for k in (1, 2, 3)]
    dot = sum(p * q for p, q in zip(u, v))
    return math.degrees(math.acos(dot / math.hypot(*u) / math.hypot(*v)))


def hydrogen_bond(donor, acceptor, donor_element, acceptor_element):
    """The donor hydrogen nearest an acceptor atom of the other monomer: (hydrogen, its
    parent, acceptor) as indices into the joined list, with distance and angle."""
    best = None
    for h, atom in enumerate(donor):
        if atom[0] != "H":
            continue
        parent = min((k for k, p in enumerate(donor) if p[0] == donor_element),
                     key=lambda k: distance(donor[k], atom))
        if distance(donor[parent], atom) > 1.15:
            continue
        for a, acc in enumerate(acceptor):
            if acc[0] == acceptor_element:
                r = distance(atom, acc)
                if best is None or r < best[3]:
                    best = (h, parent, len(donor) + a, r, angle(donor[parent], atom, acc))
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--psi4", nargs="*", metavar="MOLECULE",
                        help="optimise the MP2 molecules (or only those named) with psi4 "
                             "again; the others keep their minima")
    args = parser.parse_args()
    if args.psi4 is not None:
        blocks = read_psi4_blocks()
        for name, _, smiles, conformation, params in MOLECULES:
            kinds = {p[2] for p in params if p[2] in BASIS}
            if kinds and (not args.psi4 or name in args.psi4):
                print("psi4:", name, flush=True)
                blocks[name] = psi4_optimise(name, embedded(smiles, conformation),
                                             BASIS[kinds.pop()])
                write_psi4_blocks(blocks)
    minima = read_psi4_minima()

    writer = Chem.SDWriter(os.path.join(OUT, "reference_molecules.sdf"))
    rows = ["# molecule\tclass\tkind\tatoms (1-based)\treference\tsource"]
    for name, kind, smiles, conformation, params in MOLECULES:
        mol = embedded(smiles, conformation)
        mol.SetProp("_Name", name)
        writer.write(mol)
        qm = with_coordinates(mol, minima[name]).GetConformer() if name in minima else None
        for smarts, value, source, *own_class in params:
            matches = mapped_matches(mol, smarts)
            if not matches:
                sys.exit("make_mmx_reference: %s matches nothing in %s" % (smarts, name))
            if source in BASIS and qm is None:
                continue
            for atoms in matches:
                ref = value if source not in BASIS else measure(qm, atoms)
                rows.append("%s\t%s\t%s\t%s\t%.3f\t%s" % (
                    name, own_class[0] if own_class else kind, KINDS[len(atoms)],
                    " ".join(str(a + 1) for a in atoms), ref, source))
    writer.close()
    with open(os.path.join(OUT, "reference_geometry.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")

    writer = Chem.SDWriter(os.path.join(OUT, "reference_dimers.sdf"))
    rows = ["# dimer\tS66\tbinding (kcal/mol)\thydrogen\tdonor\tacceptor (1-based, in the "
            "dimer)\tH...acceptor\tX-H...acceptor\tfields"]
    for number, name, donor_element, acceptor_element, fields in DIMERS:
        (a, b), binding = s66_geometry(number)
        h, parent, acc, r, theta = hydrogen_bond(a, b, donor_element, acceptor_element)
        for atoms, title in ((a + b, name), (a, name + ": donor"), (b, name + ": acceptor")):
            writer.write(xyz_mol(atoms, title))
        rows.append("%s\t%d\t%.3f\t%d\t%d\t%d\t%.3f\t%.1f\t%s" % (
            name, number, binding, h + 1, parent + 1, acc + 1, r, theta, fields))
    writer.close()
    with open(os.path.join(OUT, "reference_dimers.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
