#!/usr/bin/python3
"""Writes the MOPAC auxiliary and archive files of small radicals and of a
closed-shell molecule into tests/data/io/mopac/, for the aux reader's table
of spin-unrestricted and closed-shell jobs:

  <name>_full.aux   PM7 AUX VECTORS LARGE 1SCF (all orbitals)
  <name>_window.aux PM7 AUX(MOS=3) 1SCF       (three orbitals either side
                                              of the gap: SET_OF_MOS > 1)
  <name>.arc        the archive of the full job

with DOUBLET UHF for the radicals (methyl, allyl, benzyl) and RHF for
ethylene. Geometries are RDKit's (ETKDG, then UFF), so that the files are
made again the same way; MOPAC (Debian's mopac) runs the jobs.

For methyl it also writes methyl_somo_psi4.cube: psi4's UHF/STO-3G alpha
singly occupied orbital (the fifth alpha orbital: psi4 counts the carbon's
1s, MOPAC's valence set does not) at the geometry of the aux file, in a
coarse cube, which the reader's test compares with the orbital it shows as
the HOMO. (Of larger radicals the two methods order the alpha orbitals
differently: an unrestricted set lowers the singly occupied one among the
doubly occupied ones, by how much depends on the method.)

Usage: tools/make_mopac_uhf_fixtures.py"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

from rdkit import Chem
from rdkit.Chem import AllChem

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "io", "mopac")

MOLECULES = [
    ("methyl", "[CH3]", True),
    ("allyl", "[CH2]C=C", True),
    ("benzyl", "[CH2]c1ccccc1", True),
    ("ethylene", "C=C", False),
]


def geometry(smiles):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=11)
    AllChem.UFFOptimizeMolecule(mol, maxIters=2000)
    conf = mol.GetConformer()
    return [(a.GetSymbol(), conf.GetAtomPosition(a.GetIdx())) for a in mol.GetAtoms()]


def run_mopac(folder, stem, keywords, atoms):
    path = os.path.join(folder, stem + ".mop")
    with open(path, "w") as f:
        f.write(keywords + "\n" + stem + "\n\n")
        for symbol, p in atoms:
            f.write("%-2s %12.6f 1 %12.6f 1 %12.6f 1\n" % (symbol, p.x, p.y, p.z))
    subprocess.run(["mopac", path], cwd=folder, check=True, capture_output=True)
    return os.path.join(folder, stem)


def aux_geometry(aux):
    """The elements and coordinates of an aux file, in the frame MOPAC
    wrote them (which need not be the input's)."""
    lines = open(aux).read().splitlines()
    def values(key):
        start = next(k for k, l in enumerate(lines) if l.strip().startswith(key))
        found = []
        for line in lines[start + 1:]:
            if "=" in line:
                break
            found += line.split()
        return found
    elements = values("ATOM_EL[")
    xyz = [float(v) for v in values("ATOM_X_OPT")]
    return "\n".join("%s %.6f %.6f %.6f" % (e, xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2])
                     for k, e in enumerate(elements))


def psi4_somo_cube(folder, aux):
    """psi4's alpha SOMO of methyl, at the geometry of its aux file, on a
    coarse grid, as a cube file."""
    work = os.path.join(folder, "psi4")
    os.makedirs(work)
    xyz = aux_geometry(aux)
    with open(os.path.join(work, "input.dat"), "w") as f:
        f.write("memory 500 mb\nmolecule {\n0 2\n%s\nsymmetry c1\nno_reorient\nno_com\nunits angstrom\n}\n"
                "set reference uhf\nset basis sto-3g\nset cubeprop_tasks ['orbitals']\n"
                "set cubeprop_orbitals [5]\nset cubic_grid_spacing [0.6, 0.6, 0.6]\n"
                "set cubic_grid_overage [3.0, 3.0, 3.0]\n"
                "e, wfn = energy('scf', return_wfn=True)\ncubeprop(wfn)\n" % xyz)
    subprocess.run(["psi4", "input.dat", "output.dat"], cwd=work, check=True, capture_output=True)
    cubes = glob.glob(os.path.join(work, "Psi_a_5_*.cube"))
    if not cubes:
        sys.exit("psi4 wrote no alpha SOMO cube: %s" % os.listdir(work))
    return cubes[0]


def main():
    if shutil.which("mopac") is None:
        print("mopac is not installed")
        return 77
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        for name, smiles, radical in MOLECULES:
            atoms = geometry(smiles)
            spin = " DOUBLET UHF" if radical else ""
            full = run_mopac(folder, name + "_full", "PM7 AUX VECTORS LARGE 1SCF" + spin, atoms)
            window = run_mopac(folder, name + "_window", "PM7 AUX(MOS=3) 1SCF" + spin, atoms)
            shutil.copy(full + ".aux", os.path.join(OUT, name + "_full.aux"))
            shutil.copy(window + ".aux", os.path.join(OUT, name + "_window.aux"))
            shutil.copy(full + ".arc", os.path.join(OUT, name + ".arc"))
            if name == "methyl":
                cube = psi4_somo_cube(folder, full + ".aux")
                shutil.copy(cube, os.path.join(OUT, "methyl_somo_psi4.cube"))
    print("written to", os.path.normpath(OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
