#!/usr/bin/python3
"""Writes tests/data/crystal/spacegroups_gemmi.tsv with Debian's python3-gemmi: the
operators that gemmi generates from each Hall symbol of tools/spacegroups.txt
(symops_from_hall, from the symbol itself), and the operators of the setting that
gemmi finds for each H-M key of the settings table (find_spacegroup_by_name; no
operators where gemmi knows no such name).

  hall <TAB> Hall symbol <TAB> operators separated by blanks
  key  <TAB> H-M key     <TAB> operators separated by blanks, or nothing

Run from the project root:
  tools/make_spacegroup_fixtures.py"""

import gemmi

SOURCE = "tools/spacegroups.txt"
OUT = "tests/data/crystal/spacegroups_gemmi.tsv"


def main():
    keys, halls = [], []
    with open(SOURCE) as src:
        for line in src:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "keys":
                keys.extend(fields[2].split(" "))
            elif fields[0] == "hall" and fields[2] not in halls:
                halls.append(fields[2])
    with open(OUT, "w") as out:
        out.write("# written by tools/make_spacegroup_fixtures.py with gemmi %s\n" % gemmi.__version__)
        for hall in halls:
            ops = [op.triplet() for op in gemmi.symops_from_hall(hall)]
            out.write("hall\t%s\t%s\n" % (hall, " ".join(ops)))
        for key in keys:
            sg = gemmi.find_spacegroup_by_name(key)
            ops = [op.triplet() for op in sg.operations()] if sg else []
            out.write("key\t%s\t%s\n" % (key, " ".join(ops)))


if __name__ == "__main__":
    main()
