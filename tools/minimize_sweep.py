#!/usr/bin/env python3
"""Minimises a varied set of drug-like molecules under every force field with
quarvex_job and lists the runs that did not converge.

The molecules come from RDKit's NCI sample (first_5K.smi in Debian's
python3-rdkit), one fragment each, 4 to 40 heavy atoms of the common organic
elements, embedded by RDKit with a fixed seed: the same set on every run.

    tools/minimize_sweep.py build-test/bin/quarvex_job [--count 300] [--work DIR]

Each line of the output is a run that ended without convergence or with an
error, with the program's last message; the tally per field follows.
"""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

SOURCE = "/usr/share/RDKit/Data/NCI/first_5K.smi"
FIELDS = ["MMFF94", "MM3", "MMX", "OPLSAA", "OPLSUA"]
ELEMENTS = {"C", "H", "N", "O", "S", "P", "F", "Cl", "Br", "I"}


def molecules(count):
    lines = [line.split()[0] for line in open(SOURCE) if line.strip()]
    random.Random(7).shuffle(lines)
    for smiles in lines:
        mol = Chem.MolFromSmiles(smiles)
        if mol is None or len(Chem.GetMolFrags(mol)) > 1:
            continue
        if not 4 <= mol.GetNumHeavyAtoms() <= 40:
            continue
        if any(a.GetSymbol() not in ELEMENTS for a in mol.GetAtoms()):
            continue
        mol = Chem.AddHs(mol)
        if AllChem.EmbedMolecule(mol, randomSeed=42) != 0:
            continue
        yield smiles, mol
        count -= 1
        if count == 0:
            return


def run(job, path, field):
    result = subprocess.run([job, path, "--field", field, "--job", "minimize", "--threads", "1"],
                            capture_output=True, text=True, timeout=300)
    lines = [l for l in (result.stdout + result.stderr).splitlines() if l.strip()]
    return result.returncode, lines[-1] if lines else ""


def main():
    RDLogger.DisableLog("rdApp.*")
    parser = argparse.ArgumentParser()
    parser.add_argument("job")
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--work")
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="minimize_sweep_")
    os.makedirs(work, exist_ok=True)
    runs = []
    for n, (smiles, mol) in enumerate(molecules(args.count)):
        path = os.path.join(work, "m%03d.sdf" % n)
        Chem.MolToMolFile(mol, path)
        runs += [(smiles, path, field) for field in FIELDS]
    failed = {field: 0 for field in FIELDS}
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        results = pool.map(lambda r: run(args.job, r[1], r[2]), runs)
        for (smiles, _, field), (code, last) in zip(runs, results):
            if code != 0:
                failed[field] += 1
                print("%-7s %-50s %s" % (field, smiles, last))
    total = len(runs) // len(FIELDS)
    for field in FIELDS:
        print("%-7s %d of %d did not converge" % (field, failed[field], total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
