#!/usr/bin/python3
"""Writes tests/data/io/smiles_corpus.sdf: molecules built by RDKit (Debian's
python3-rdkit) in 3D with explicit hydrogens, for the tests of the SMILES
writer. Many carry stereocentres (carbon and other elements, in chains and
in rings) and cis/trans double bonds; others are symmetric, charged,
radical, aromatic, or need ring-closure numbers of 10 and more. The record
title is the molecule's name.

Run from the project root: /usr/bin/python3 tools/make_smiles_corpus.py
The output does not change between runs (fixed embedding seeds)."""

import os
import sys

from rdkit import Chem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_interop_fixtures import build  # noqa: E402  the same 3D molecules as the SD fixtures

MOLECULES = [
    ("methanol", "CO"),
    ("benzene", "c1ccccc1"),
    ("neopentane", "CC(C)(C)C"),
    ("adamantane", "C1C2CC3CC1CC(C2)C3"),
    ("cubane", "C12C3C4C1C5C2C3C45"),
    ("branched_alkane_200", "C" + "C(C)(C)C" * 16 + "C"),
    ("dodecahedrane", "C12C3C4C5C1C6C7C2C8C3C9C4C%10C5C6C%11C7C8C9C%10%11"),
    ("ten_cyclopropyls", "C1CC1" * 10),
    ("l_alanine", "C[C@H](N)C(=O)O"),
    ("r_2_butanol", "CC[C@@H](C)O"),
    ("r_bromochlorofluoromethane", "F[C@H](Cl)Br"),
    ("l_lactic_acid", "C[C@H](O)C(=O)O"),
    ("l_threonine", "C[C@@H](O)[C@H](N)C(=O)O"),
    ("l_proline", "OC(=O)[C@@H]1CCCN1"),
    ("l_cysteine", "N[C@@H](CS)C(=O)O"),
    ("l_tartaric_acid", "O[C@H]([C@@H](O)C(=O)O)C(=O)O"),
    ("meso_tartaric_acid", "O[C@@H]([C@H](O)C(=O)O)C(=O)O"),
    ("menthol", "CC(C)[C@@H]1CC[C@@H](C)C[C@H]1O"),
    ("beta_d_glucose", "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O"),
    ("alpha_d_glucose", "OC[C@H]1O[C@H](O)[C@H](O)[C@@H](O)[C@@H]1O"),
    ("d_ribose_furanose", "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H]1O"),
    ("s_ibuprofen", "CC(C)Cc1ccc(cc1)[C@H](C)C(=O)O"),
    ("s_naproxen", "COc1ccc2cc(ccc2c1)[C@H](C)C(=O)O"),
    ("cholesterol", "C[C@H](CCCC(C)C)[C@H]1CC[C@@H]2[C@@]1(CC[C@H]3[C@H]2CC=C4[C@@]3(CC[C@@H](C4)O)C)C"),
    ("camphor", "CC1(C)[C@@H]2CC[C@@]1(C)C(=O)C2"),
    ("alpha_pinene", "CC1=CC[C@@H]2C[C@H]1C2(C)C"),
    ("s_nicotine", "CN1CCC[C@H]1c1cccnc1"),
    ("ephedrine", "CN[C@@H](C)[C@H](O)c1ccccc1"),
    ("r_carvone", "CC(=C)[C@@H]1CC=C(C)C(=O)C1"),
    ("r_limonene", "CC1=CC[C@@H](CC1)C(C)=C"),
    ("r_thalidomide", "O=C1CC[C@@H](C(=O)N1)N1C(=O)c2ccccc2C1=O"),
    ("morphine", "CN1CC[C@]23[C@@H]4Oc5c3c(C[C@@H]1[C@@H]2C=C[C@@H]4O)ccc5O"),
    ("quaternary_carbon_centre", "CC[C@](C)(O)c1ccccc1"),
    ("cis_1_2_dimethylcyclohexane", "C[C@@H]1CCCC[C@@H]1C"),
    ("trans_1_2_dimethylcyclohexane", "C[C@@H]1CCCC[C@H]1C"),
    ("cis_1_4_dimethylcyclohexane", "C[C@H]1CC[C@@H](C)CC1"),
    ("trans_1_4_dimethylcyclohexane", "C[C@H]1CC[C@H](C)CC1"),
    ("cis_4_tert_butylcyclohexanol", "CC(C)(C)[C@H]1CC[C@@H](O)CC1"),
    ("trans_4_tert_butylcyclohexanol", "CC(C)(C)[C@H]1CC[C@H](O)CC1"),
    ("cis_1_3_dimethylcyclopentane", "C[C@H]1CC[C@@H](C)C1"),
    ("trans_1_3_dimethylcyclobutane", "C[C@H]1C[C@H](C)C1"),
    ("cis_decalin", "C1CC[C@H]2CCCC[C@H]2C1"),
    ("trans_decalin", "C1CC[C@@H]2CCCC[C@H]2C1"),
    ("methylcyclohexane", "CC1CCCCC1"),
    ("dimethyl_sulfoxide", "CS(C)=O"),
    ("chiral_silane", "C[Si@](F)(Cl)c1ccccc1"),
    ("chiral_silane_hydride", "C[Si@H](CC)c1ccccc1"),
    ("chiral_phosphonate", "CO[P@](C)(=O)c1ccccc1"),
    ("chiral_ammonium", "C[N@+](CC)(Cc1ccccc1)c1ccccc1"),
    ("chiral_phosphonium", "C[P@@+](CC)(CCC)c1ccccc1"),
    ("chiral_borate", "C[B@-](F)(CC)c1ccccc1"),
    ("r_methyl_phenyl_sulfoxide", "C[S@](=O)c1ccccc1"),
    ("chiral_sulfonium", "CC[S@+](C)c1ccccc1"),
    ("tetramethylammonium", "C[N+](C)(C)C"),
    ("trans_2_butene", "C/C=C/C"),
    ("cis_2_butene", "C/C=C\\C"),
    ("trans_1_chloro_2_fluoroethene", "F/C=C/Cl"),
    ("cis_1_chloro_2_fluoroethene", "F/C=C\\Cl"),
    ("e_stilbene", "C(=C/c1ccccc1)\\c1ccccc1"),
    ("z_stilbene", "C(=C\\c1ccccc1)\\c1ccccc1"),
    ("e_cinnamic_acid", "OC(=O)/C=C/c1ccccc1"),
    ("e_3_methylpent_2_ene", "C/C=C(\\C)CC"),
    ("z_3_methylpent_2_ene", "C/C=C(/C)CC"),
    ("hexa_2e_4z_diene", "C/C=C/C=C\\C"),
    ("e_azobenzene", "c1ccc(cc1)/N=N/c1ccccc1"),
    ("e_acetophenone_oxime", "C/C(=N\\O)c1ccccc1"),
    ("trans_cyclodecene", "C1CCCC/C=C/CCC1"),
    ("cis_cyclooctene", "C1CCC/C=C\\CC1"),
    ("exocyclic_ethylidene", "C/C=C1/CCCC[C@H]1C"),
    ("branched_diene", "C/C=C/C(=C\\C)/C(C)C"),
    ("isobutylene", "C=C(C)C"),
    ("cyclohexene", "C1CCC=CC1"),
    ("methylammonium", "C[NH3+]"),
    ("acetate", "CC(=O)[O-]"),
    ("nitromethane", "C[N+](=O)[O-]"),
    ("glycine_zwitterion", "[NH3+]CC(=O)[O-]"),
    ("pyridinium", "c1cc[nH+]cc1"),
    ("ammonium", "[NH4+]"),
    ("hydroxide", "[OH-]"),
    ("sodium_acetate", "CC(=O)[O-].[Na+]"),
    ("calcium_chloride", "[Ca+2].[Cl-].[Cl-]"),
    ("methyl_radical", "[CH3]"),
    ("tert_butyl_radical", "C[C](C)C"),
    ("tempo", "CC1(C)CCCC(C)(C)N1[O]"),
    ("pyridine", "c1ccncc1"),
    ("pyrrole", "c1cc[nH]c1"),
    ("indole", "c1ccc2[nH]ccc2c1"),
    ("caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C"),
    ("naphthalene", "c1ccc2ccccc2c1"),
    ("coronene", "c1cc2ccc3ccc4ccc5ccc6ccc1c1c2c3c4c5c61"),
    ("methylsilane", "C[SiH3]"),
    ("trimethylphosphine", "CP(C)C"),
    ("trimethyl_phosphate", "COP(=O)(OC)OC"),
    ("dimethyl_sulfone", "CS(C)(=O)=O"),
    ("sulfuric_acid", "OS(=O)(=O)O"),
    ("tetramethyltin", "C[Sn](C)(C)C"),
    ("diethylzinc", "CC[Zn]CC"),
    ("acetonitrile", "CC#N"),
    ("spiro_nonane", "C1CCC2(C1)CCCC2"),
    ("penicillin_g", "CC1(C)S[C@@H]2[C@H](NC(=O)Cc3ccccc3)C(=O)N2[C@H]1C(=O)O"),
]


def main():
    writer = Chem.SDWriter("tests/data/io/smiles_corpus.sdf")
    writer.SetKekulize(True)
    for name, smiles in MOLECULES:
        writer.write(build(name, smiles))
    writer.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
