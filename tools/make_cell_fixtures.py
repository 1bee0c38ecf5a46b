#!/usr/bin/python3
"""Writes the golden files of the unit-cell tests with Debian's python3-gemmi:

tests/data/crystal/cell_matrices.tsv: for one cell of each crystal system and
two worked examples, the orthogonalisation matrix of gemmi's UnitCell (a along
x, b in the xy plane), row by row.

tests/data/crystal/operators.tsv: operator strings in the forms that CIF files
use (blanks, quotes, upper case, decimal translations) with gemmi's rotation
and translation (reduced into [0, 1)) of an equal operator in the form that
gemmi reads.

Run from the project root:
  tools/make_cell_fixtures.py"""

import gemmi

CELLS = [
    # name, a, b, c, alpha, beta, gamma (degrees)
    ("cubic", 5.64, 5.64, 5.64, 90, 90, 90),
    ("tetragonal", 4.59, 4.59, 2.96, 90, 90, 90),
    ("orthorhombic", 4.50, 7.80, 7.33, 90, 90, 90),
    ("hexagonal", 4.913, 4.913, 5.405, 90, 90, 120),
    ("rhombohedral", 5.43, 5.43, 5.43, 55.3, 55.3, 55.3),
    ("monoclinic", 10.0, 12.0, 14.0, 90, 100, 90),
    ("triclinic", 7.1, 8.3, 9.7, 78.4, 84.9, 66.2),
    ("example_hexagonal", 5.0, 5.0, 7.0, 90, 90, 120),
    ("example_monoclinic", 10.0, 12.0, 14.0, 90, 100, 90),
]

# Our string, then the same operator as gemmi reads it.
OPERATORS = [
    ("x,y,z", "x,y,z"),
    ("3/4-y,1/4+x,3/4+z", "3/4-y,1/4+x,3/4+z"),
    ("y-x,-x,z", "y-x,-x,z"),
    ("-x+1/2,y,-z", "-x+1/2,y,-z"),
    ("x-1/4,y,z", "x-1/4,y,z"),
    ("x+1/2,y+1/2,z", "x+1/2,y+1/2,z"),
    ("1/3+x-y,2/3+x,1/6+z", "1/3+x-y,2/3+x,1/6+z"),
    ("2/3+y-x,1/3-x,1/3+z", "2/3+y-x,1/3-x,1/3+z"),
    ("x, y, z", "x,y,z"),
    ("  -x ,  1/2+y , 1/2-z  ", "-x,1/2+y,1/2-z"),
    ("'x,-y,z'", "x,-y,z"),
    ("'-x+1/2, y+1/2, -z+1/2'", "-x+1/2,y+1/2,-z+1/2"),
    ("x,-y,z#", "x,-y,z"),
    ("X,Y,Z", "x,y,z"),
    ("-X,Y+1/2,-Z+1/2", "-x,y+1/2,-z+1/2"),
    ("X-Y,X,Z+5/6", "x-y,x,z+5/6"),
    ("x+0.5,y,z", "x+1/2,y,z"),
    ("0.25-y,x,z", "1/4-y,x,z"),
    ("-x+0.75,y+0.25,-z", "-x+3/4,y+1/4,-z"),
    ("X+0.5,Y+0.5,-Z+0.5", "x+1/2,y+1/2,-z+1/2"),
    ("+x,+y,+z", "x,y,z"),
    ("-x+y,y,-z+1/2", "-x+y,y,-z+1/2"),
]


def write_cells(path):
    with open(path, "w") as out:
        out.write("# name\ta\tb\tc\talpha\tbeta\tgamma\tm00 m01 m02 m10 m11 m12 m20 m21 m22\n")
        for name, *constants in CELLS:
            mat = gemmi.UnitCell(*constants).orth.mat.tolist()
            values = [v for row in mat for v in row]
            out.write("\t".join([name] + ["%g" % c for c in constants]
                                + ["%.9g" % v for v in values]) + "\n")


def write_operators(path):
    with open(path, "w") as out:
        out.write("# operator\tgemmi form\tr00 r01 r02 r10 r11 r12 r20 r21 r22\tt0 t1 t2\n")
        for text, form in OPERATORS:
            op = gemmi.Op(form)
            rot = [v // op.DEN for row in op.rot for v in row]
            tran = [(t % op.DEN) / op.DEN for t in op.tran]
            out.write("\t".join([text, form, " ".join(str(v) for v in rot),
                                 " ".join("%.9g" % t for t in tran)]) + "\n")


def main():
    write_cells("tests/data/crystal/cell_matrices.tsv")
    write_operators("tests/data/crystal/operators.tsv")


if __name__ == "__main__":
    main()
