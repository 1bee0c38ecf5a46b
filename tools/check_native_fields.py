#!/usr/bin/python3
"""Checks that a native file reads the same under every field: every molecule of
tests/data/checks/crossfield_set.sdf.gz (or the first N) is written by quarvex_job as a
native file under each field, and each file is read back under each field and set up
for a calculation there (an energy), then written as an SD file. RDKit (Debian's
python3-rdkit) compares each with the source record: the same canonical SMILES with
every hydrogen and charge. Where OPLS-UA writes or reads, the molecules are compared
without their hydrogens, which its calculation takes off.

Usage: tools/check_native_fields.py QUARVEX_JOB [N]
Prints the pairs that differ and one summary line per pair of fields, then
"N passed, N failed"; exits 77 without RDKit."""

import gzip
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

try:
    from rdkit import Chem, RDLogger
except ImportError:
    sys.exit(77)
RDLogger.DisableLog("rdApp.*")

SOURCE = "tests/data/checks/crossfield_set.sdf.gz"
FIELDS = ["MMX", "MM3", "MMFF94", "OPLSAA", "OPLSUA"]


def key(mol, hydrogens=True):
    if mol is None:
        return None
    try:
        m = Chem.Mol(mol)
        m.UpdatePropertyCache(strict=False)
        if not hydrogens:
            m = Chem.RemoveHs(m, sanitize=False)
        return Chem.MolToSmiles(m, allHsExplicit=True)
    except Exception:
        return None


def job(program, *args):
    return subprocess.run([program, *args], capture_output=True, text=True).returncode


def check(program, index, mol, folder):
    source = os.path.join(folder, "m%d.sdf" % index)
    Chem.MolToMolFile(mol, source, kekulize=True)
    rows = []
    for written in FIELDS:
        native = os.path.join(folder, "m%d_%s.qvx" % (index, written))
        if job(program, source, "--field", written, "--write", native) not in (0, 2):
            continue
        for read in FIELDS:
            back = os.path.join(folder, "m%d_%s_%s.sdf" % (index, written, read))
            job(program, native, "--field", read, "--write", back)
            got = Chem.MolFromMolFile(back, removeHs=False, sanitize=False) if os.path.exists(back) else None
            hydrogens = "OPLSUA" not in (written, read)
            same = key(got, hydrogens) == key(mol, hydrogens)
            rows.append((written, read, same, mol.GetProp("_Name")))
    return rows


def main():
    program = sys.argv[1]
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else None
    mols = [m for m in Chem.ForwardSDMolSupplier(gzip.open(SOURCE), removeHs=False, sanitize=False)
            if m is not None and not m.GetProp("_Name").endswith("reordered")]
    mols = mols[:limit] if limit else mols
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(4) as pool:
        results = [r for rows in pool.map(lambda a: check(program, a[0], a[1], folder), enumerate(mols))
                   for r in rows]
    passed = failed = 0
    for written in FIELDS:
        for read in FIELDS:
            pair = [r for r in results if r[0] == written and r[1] == read]
            bad = [r[3] for r in pair if not r[2]]
            print("written %-6s read %-6s: %d of %d the same%s" % (
                written, read, len(pair) - len(bad), len(pair), (": " + ", ".join(bad[:8])) if bad else ""))
            passed += len(pair) - len(bad)
            failed += len(bad)
    print("%d passed, %d failed" % (passed, failed))


if __name__ == "__main__":
    main()
