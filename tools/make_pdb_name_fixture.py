#!/usr/bin/python3
"""Writes tests/data/io/pdb_names.pdb and pdb_names.tsv: atom records without
element columns (77-78 blank), as older files and simulation programs write
them, and the element gemmi (Debian's python3-gemmi) reads from each:

  - ions whose two-letter name starts in column 13 (CA, CL, CU, MG, ZN, FE,
    SE) and atoms whose one-letter name starts in column 14 (" CA ", " SE "),
  - the heme nitrogens " NA " to " ND ",
  - a CHARMM histidine (HSD) and an AMBER one (HIE): ND1, CE1, NE2, CD2,
  - hydrogens of four characters (1HB2, HD21, HG21, HO5') and of fewer
    (" HG " is hydrogen, "HG  " mercury),
  - names that give no element (a name HN starting in column 13): gemmi
    reads X, and the reader leaves them out,
  - the one-atom ion residues of CHARMM (SOD, POT, CLA, CAL, CES, ZN2,
    LIT), AMBER (Na+, K+, Cl-) and GROMACS (NA, CL): the residue names the
    element, where gemmi reads the name (POT phosphorus, SOD nothing),
  - deuterium and tritium, by element column or name (D, DD21, 1DD2, D1):
    hydrogen to the model, which keeps no isotopes (gemmi reads D, or X for
    a four-character name).

The TSV has one row per record: serial, name field, residue, the element the
reader gives ("" for none) and the element gemmi reads ("" for X); they
differ only in the rows of the last two groups. Run from the project root:
tools/make_pdb_name_fixture.py"""

import gemmi

PDB = "tests/data/io/pdb_names.pdb"
TSV = "tests/data/io/pdb_names.tsv"

# (record, name field of four columns, residue)
CASES = [
    ("HETATM", "CA  ", "CA"), ("HETATM", "CL  ", "CL"), ("HETATM", "CU  ", "CU"), ("HETATM", "MG  ", "MG"),
    ("HETATM", "ZN  ", "ZN"), ("HETATM", "NA  ", "NA"), ("HETATM", "CLA ", "CLA"), ("HETATM", "BR  ", "BR"),
    ("HETATM", "FE  ", "HEM"), ("HETATM", " NA ", "HEM"), ("HETATM", " NB ", "HEM"), ("HETATM", " NC ", "HEM"),
    ("HETATM", " ND ", "HEM"), ("HETATM", " CHA", "HEM"), ("HETATM", " O1A", "HEM"),
    ("ATOM", " ND1", "HSD"), ("ATOM", " CE1", "HSD"), ("ATOM", " NE2", "HSD"), ("ATOM", " CD2", "HSD"),
    ("ATOM", " HD1", "HSD"), ("ATOM", " HE1", "HSD"), ("ATOM", " CG ", "HSD"),
    ("ATOM", " ND1", "HIE"), ("ATOM", " CE1", "HIE"), ("ATOM", " NE2", "HIE"), ("ATOM", " CD2", "HIE"),
    ("ATOM", " HE2", "HIE"), ("ATOM", "1HB2", "HIE"), ("ATOM", "HB2 ", "HIE"),
    ("ATOM", " CA ", "ALA"), ("ATOM", " CB ", "ALA"), ("ATOM", "HD21", "ASN"), ("ATOM", "HD21", "NLN"),
    ("ATOM", "HG21", "ILX"), ("ATOM", " SE ", "MSE"), ("HETATM", "SE  ", "MSE"),
    ("HETATM", " C1'", "LIG"), ("HETATM", "HO5'", "LIG"), ("HETATM", " O5'", "LIG"), ("HETATM", " HG ", "LIG"),
    ("HETATM", "HG  ", "HG"), ("HETATM", "C12 ", "LIG"), ("HETATM", "CL1 ", "LIG"), ("HETATM", " OXT", "LIG"),
    ("HETATM", "SOD ", "SOD"), ("HETATM", "HN  ", "LIG"),
    ("HETATM", " SOD", "SOD"), ("HETATM", " POT", "POT"), ("HETATM", "POT ", "POT"), ("HETATM", " CLA", "CLA"),
    ("HETATM", " CAL", "CAL"), ("HETATM", " CES", "CES"), ("HETATM", " ZN ", "ZN2"), ("HETATM", " LIT", "LIT"),
    ("HETATM", "Na+ ", "Na+"), ("HETATM", "K+  ", "K+"), ("HETATM", "Cl- ", "Cl-"), ("HETATM", " NA ", "NA"),
    ("HETATM", " CL ", "CL"),
    ("ATOM", " D  ", "ASN"), ("ATOM", "DD21", "ASN"), ("ATOM", "1DD2", "ASN"), ("HETATM", " D1 ", "HOH"),
    ("HETATM", " D2 ", "DOD"), ("HETATM", "DD21", "LIG"), ("HETATM", " D  ", "LIG"),
]

# The element the reader gives where it departs from gemmi: the ion residue's
# element, and hydrogen for its isotopes.
ION_RESIDUES = {"SOD": "Na", "POT": "K", "CLA": "Cl", "CAL": "Ca", "CES": "Cs", "ZN2": "Zn", "LIT": "Li",
                "Na+": "Na", "K+": "K", "Cl-": "Cl", "NA": "Na", "CL": "Cl", "CA": "Ca", "MG": "Mg",
                "ZN": "Zn", "BR": "Br"}


def ours(name, residue, gemmi_element):
    if residue in ION_RESIDUES:
        return ION_RESIDUES[residue]
    if gemmi_element in ("D", "T") or (gemmi_element == "" and name.strip()[:1] in ("D", "T")) or \
            (gemmi_element == "" and name[0].isdigit() and name[1] in ("D", "T")):
        return "H"
    return gemmi_element


def main():
    lines = []
    for serial, (kind, name, residue) in enumerate(CASES, 1):
        # Atoms 3 angstrom apart on a line, each in a residue of its own.
        lines.append("%-6s%5d %4s %3s A%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s%2s" % (
            kind, serial, name, residue, serial, 3.0 * serial, 0.0, 0.0, 1.0, 0.0, "", ""))
    text = "\n".join(lines) + "\nEND\n"
    structure = gemmi.read_pdb_string(text)
    rows = []
    for line, residue in zip(lines, [r for chain in structure[0] for r in chain]):
        atom = residue[0]
        element = "" if atom.element.name == "X" else atom.element.name
        name, residue_name = line[12:16], line[17:20].strip()
        rows.append("%d\t%s\t%s\t%s\t%s" % (int(line[6:11]), name, residue_name,
                                            ours(name, residue_name, element), element))
    with open(PDB, "w") as out:
        out.write(text)
    with open(TSV, "w") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
