#!/usr/bin/env python3
"""Minimises drug-like molecules with quarvex_job, analyses their normal modes
there and lists the softest fundamentals: at a minimum none may be imaginary
(negative), and the softest real ones show how close to zero a vibration of a
minimised structure comes.

The molecules are those of tools/minimize_sweep.py, from RDKit's NCI sample:
the same set on every run. The even-numbered ones are the set looked at while
the rules were made, the odd-numbered ones are held out; each gets its own
tally.

    tools/vibrate_minima_sweep.py build-test/bin/quarvex_job [--count 80] [--field MMFF94]

Each line gives the molecule, its softest fundamental (cm-1) and the count of
imaginary ones; the tallies follow.
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import tempfile

from rdkit import Chem, RDLogger

from minimize_sweep import molecules

FUNDAMENTAL = re.compile(r"^(\d+) +(-?\d+\.\d+)  ", re.M)


def analyse(job, work, index, mol, field):
    start = os.path.join(work, "m%d.sdf" % index)
    minimum = os.path.join(work, "m%d_min.sdf" % index)
    Chem.MolToMolFile(mol, start)
    run = subprocess.run([job, start, "--field", field, "--job", "minimize", "--write", minimum,
                          "--threads", "1"], capture_output=True, text=True, timeout=600)
    if run.returncode != 0 or not os.path.exists(minimum):
        return None
    run = subprocess.run([job, minimum, "--field", field, "--job", "vibrate", "--threads", "1"],
                         capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        return None
    waves = [float(m.group(2)) for m in FUNDAMENTAL.finditer(run.stdout)]
    return waves or None


def main():
    RDLogger.DisableLog("rdApp.*")
    parser = argparse.ArgumentParser()
    parser.add_argument("job")
    parser.add_argument("--count", type=int, default=80)
    parser.add_argument("--field", default="MMFF94")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    job = os.path.abspath(args.job)
    tally = {0: [0, 0, 0, None], 1: [0, 0, 0, None]}  # analysed, failed, with imaginary, softest
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        todo = [(i, smiles, pool.submit(analyse, job, work, i, mol, args.field))
                for i, (smiles, mol) in enumerate(molecules(args.count))]
        for i, smiles, future in todo:
            waves = future.result()
            t = tally[i % 2]
            if waves is None:
                t[1] += 1
                print("%3d %-50s failed" % (i, smiles))
                continue
            t[0] += 1
            softest = min(waves)
            imaginary = sum(1 for w in waves if w < 0)
            t[2] += imaginary > 0
            t[3] = softest if t[3] is None else min(t[3], softest)
            print("%3d %-50s %9.3f %d" % (i, smiles, softest, imaginary))
    for part, name in ((0, "looked at"), (1, "held out")):
        t = tally[part]
        print("%s: %d analysed, %d failed, %d with an imaginary frequency, softest %s"
              % (name, t[0], t[1], t[2], "-" if t[3] is None else "%.3f" % t[3]))


if __name__ == "__main__":
    main()
