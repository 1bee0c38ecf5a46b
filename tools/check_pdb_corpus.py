#!/usr/bin/python3
"""Reads every PDB file that Debian packages put on this machine (*.pdb,
*.ent, gzipped or not) with quarvex_job, writes it back as PDB, and compares
source and copy with gemmi (Debian's python3-gemmi), model 1 of each:

  - the chains with their residues (name, number, insertion code) in order,
  - per atom its name, element and formal charge,
  - every CONECT pair of the source among the CONECT pairs of the copy (the
    writer lists every bond, the perceived ones too).

Alternate locations: the source keeps the first location of each atom, as
gemmi's remove_alternative_conformations does and as the reader does.

The job writes no structure whose atoms lack hydrogens (it names them and
fails): such files are counted apart, not compared.

Usage: tools/check_pdb_corpus.py QUARVEX_JOB [ROOT ...]
(ROOT defaults to /usr and /opt). Prints a line per file that differs or
cannot be read, and a last line "N files, M differ, K without hydrogens not
written"; exits 0 when none differs, 1 otherwise, 77 without gemmi."""

import gzip
import os
import subprocess
import sys
import tempfile

try:
    import gemmi
except ImportError:
    gemmi = None

SUFFIXES = (".pdb", ".ent", ".pdb.gz", ".ent.gz")


def pdb_files(roots):
    found = []
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                if name.lower().endswith(SUFFIXES) and os.path.isfile(path):
                    found.append(path)
    return sorted(found)


def conect_pairs(text, identity):
    """The source's CONECT pairs as pairs of atom identities."""
    pairs = set()
    for line in text.splitlines():
        if not line.startswith("CONECT"):
            continue
        fields = [line[k:k + 5] for k in range(6, min(len(line), 31), 5)]
        serials = [int(f) for f in fields if f.strip().isdigit()]
        for partner in serials[1:]:
            a, b = identity.get(serials[0]), identity.get(partner)
            if a and b and a != b:
                pairs.add(tuple(sorted((a, b))))
    return pairs


def content(text):
    structure = gemmi.read_pdb_string(text)
    structure.remove_alternative_conformations()
    residues, atoms, identity = [], [], {}
    if len(structure) == 0:
        return residues, atoms, set()
    for chain in structure[0]:
        for residue in chain:
            residues.append((chain.name, residue.name, residue.seqid.num, residue.seqid.icode))
            for atom in residue:
                key = (chain.name, residue.seqid.num, residue.seqid.icode, residue.name, atom.name)
                atoms.append(key + (atom.element.name, atom.charge))
                identity[atom.serial] = key
    return residues, atoms, conect_pairs(text, identity)


def compare(source_text, written_text):
    """The differences found, as short texts."""
    s_res, s_atoms, s_conect = content(source_text)
    w_res, w_atoms, w_conect = content(written_text)
    found = []
    if s_res != w_res:
        found.append("residues %d -> %d" % (len(s_res), len(w_res)))
    if len(s_atoms) != len(w_atoms):
        found.append("atoms %d -> %d" % (len(s_atoms), len(w_atoms)))
    changed = [(s, w) for s, w in zip(s_atoms, w_atoms) if s != w]
    if changed:
        s, w = changed[0]
        found.append("%d atoms differ, first %s -> %s" % (len(changed), s, w))
    missing = s_conect - w_conect
    if missing:
        found.append("%d CONECT pairs lost, first %s" % (len(missing), sorted(missing)[0]))
    return found


def source_text(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        return f.read().decode("latin-1")


def main():
    if gemmi is None:
        print("gemmi is not installed")
        return 77
    job = sys.argv[1]
    roots = sys.argv[2:] or ["/usr", "/opt"]
    checked = differ = open_valences = 0
    with tempfile.TemporaryDirectory() as tmp:
        for path in pdb_files(roots):
            text = source_text(path)
            if not content(text)[1]:
                continue  # not a PDB file (an SGML entity file, say)
            checked += 1
            source = os.path.join(tmp, "source.pdb")
            written = os.path.join(tmp, "written.pdb")
            with open(source, "w", encoding="latin-1") as f:
                f.write(text)
            if os.path.exists(written):
                os.remove(written)
            run = subprocess.run([job, source, "--field", "MMFF94", "--write", written], capture_output=True,
                                 text=True, errors="replace", timeout=600)
            # The job computes and writes no structure whose atoms lack
            # hydrogens (most crystal structures): those are counted apart.
            if not os.path.exists(written) and "open valences" in run.stderr:
                open_valences += 1
                continue
            if not os.path.exists(written):
                differ += 1
                print("%s: not written (%s)" % (path, run.stderr.strip().splitlines()[-1:] or run.returncode))
                continue
            found = compare(text, source_text(written))
            if found:
                differ += 1
                print("%s: %s" % (path, "; ".join(found)))
    print("%d files, %d differ, %d without hydrogens not written" % (checked, differ, open_valences))
    return 0 if differ == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
