#!/usr/bin/python3
"""Writes tests/data/crystal/cif_gemmi.tsv with Debian's python3-gemmi: for each data
block of the hand-written CIF fixtures in tests/data/crystal/cif/, what gemmi reads
(make_small_structure_from_block, as read_small_structure does for the first block):
the cell, its volume, the symmetry operators (the file's, or those of the space
group that gemmi finds from the file's names) and every site of the unit cell
(get_all_unit_cell_sites), fractional and wrapped into [0, 1).

  block <TAB> file <TAB> structure number <TAB> a b c alpha beta gamma <TAB> volume
  op    <TAB> operator triplet
  site  <TAB> element <TAB> x y z <TAB> occupancy

Run from the project root:
  tools/make_cif_fixtures.py"""

import glob
import os

import gemmi

FOLDER = "tests/data/crystal/cif"
OUT = "tests/data/crystal/cif_gemmi.tsv"
OPERATOR_TAGS = ["_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"]


def main():
    with open(OUT, "w") as out:
        out.write("# written by tools/make_cif_fixtures.py with gemmi %s\n" % gemmi.__version__)
        for path in sorted(glob.glob(os.path.join(FOLDER, "*.cif"))):
            number = 0
            for block in gemmi.cif.read(path):
                if block.name == "global":
                    continue
                number += 1
                ss = gemmi.make_small_structure_from_block(block)
                if ss.find_spacegroup() is None:
                    # This gemmi reads no Hall symbol: name the group it gives.
                    hall = gemmi.cif.as_string(block.find_value("_space_group_name_Hall"))
                    ss.spacegroup_hm = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(hall)).xhm()
                    ss.setup_cell_images()
                c = ss.cell
                out.write("block\t%s\t%d\t%s\t%.6f\n" % (
                    os.path.basename(path), number,
                    " ".join("%g" % v for v in (c.a, c.b, c.c, c.alpha, c.beta, c.gamma)),
                    c.volume))
                listed = [gemmi.cif.as_string(v) for tag in OPERATOR_TAGS
                          for v in block.find_values(tag)]
                if listed:
                    ops = [gemmi.Op(s.replace(" ", "")).triplet() for s in listed]
                else:
                    ops = [op.triplet() for op in ss.find_spacegroup().operations()]
                for op in ops:
                    out.write("op\t%s\n" % op)
                for site in ss.get_all_unit_cell_sites():
                    f = [v % 1.0 for v in (site.fract.x, site.fract.y, site.fract.z)]
                    f = [0.0 if v > 0.99999 else v for v in f]
                    out.write("site\t%s\t%s\t%g\n" % (site.element.name,
                                                      " ".join("%.6f" % v for v in f), site.occ))


if __name__ == "__main__":
    main()
