#!/usr/bin/python3
"""Writes tests/data/model/natural_splines.tsv: for a few sets of knots, the
values of SciPy's natural cubic spline (Debian's python3-scipy) at points
between and on the knots, for the tests of the ribbon's spline.

One line per evaluation: set name, knot abscissae, knot values (both as
comma-separated lists), the point t and the spline's value there.

Run from the project root:
  tools/make_spline_fixtures.py"""

import numpy as np
from scipy.interpolate import CubicSpline

OUT = "tests/data/model/natural_splines.tsv"

SETS = [
    ("line", [1.0, 2.0, 3.0], [0.0, 1.0, 2.0]),
    ("three_knots", [1.0, 2.0, 3.0], [0.3, -1.2, 2.5]),
    ("even_wave", [1.0, 2.0, 3.0, 4.0, 5.0, 6.0], [0.0, 0.84, 0.91, 0.14, -0.76, -0.96]),
    ("uneven", [0.0, 0.5, 1.7, 2.0, 3.5], [1.0, -0.4, 2.2, 2.0, -3.1]),
    ("two_knots", [2.0, 4.5], [1.5, -0.5]),
]


def main():
    with open(OUT, "w") as out:
        out.write("# set\tx\ty\tt\tvalue\n")
        for name, x, y in SETS:
            spline = CubicSpline(np.array(x), np.array(y), bc_type="natural")
            points = np.linspace(x[0], x[-1], 4 * (len(x) - 1) + 1)
            points = sorted(set(np.round(points, 12)) | {x[0] + 0.37 * (x[1] - x[0])})
            for t in points:
                out.write("%s\t%s\t%s\t%.17g\t%.17g\n" % (
                    name, ",".join("%.17g" % v for v in x), ",".join("%.17g" % v for v in y),
                    t, float(spline(t))))


if __name__ == "__main__":
    main()
