"""Compares a committed fixture with what its tool writes anew: the text alike, the numbers close.

Outside programs (RDKit, MOPAC, ...) round their last digits differently from machine to machine,
with other linear algebra libraries, compilers or processors. So the real numbers of a fixture
(those written with a decimal point or an exponent, Fortran's D too) are compared within a
tolerance that fits their quantity, and everything else exactly: words, integers, the order and
number of lines and fields. Runs of blanks count as one blank, since a sign that comes or goes
shifts a right-aligned figure. Differences below NOISE are taken as none.

    tolerance    a number, or a function of a line's label (its text before its first real
                 number, or the last such text above it when the line has none) to a number
"""

import os
import re

NOISE = 1e-10
# Coordinates and distances from RDKit's embedding and minimisation, in angstrom: above what other
# machines scatter, far below any change of shape.
ANGSTROM = 1e-3

_EXPONENT = r"(?:[eEdD][-+]?\d+)?"
# A real number stands alone: not inside a word or a version ("22.0.6"). A sign may follow a
# digit, as in the full columns of an SD file ("-10.1234-12.3456").
REAL = re.compile(r"(?:[-+]|(?<![\w.]))(?:\d+\.\d*|\.\d+)" + _EXPONENT + r"(?![\w.])"
                  r"|(?:[-+]|(?<![\w.]))\d+[eEdD][-+]?\d+(?![\w.])")


def _value(text):
    return float(text.replace("D", "E").replace("d", "e"))


def _parts(line):
    """The line's text between its real numbers (blanks collapsed) and the numbers."""
    texts = [" ".join(t.split()) for t in REAL.split(line)]
    return texts, [_value(m.group()) for m in REAL.finditer(line)]


def first_difference(committed, written, tolerance):
    """None when the texts agree, otherwise where and how they first differ."""
    old, new = committed.splitlines(), written.splitlines()
    if len(old) != len(new):
        # Name the first line that differs, so that a failure on another machine says what the
        # outside program wrote there.
        k = next((k for k, (a, b) in enumerate(zip(old, new)) if a != b), min(len(old), len(new)))
        return "%d lines committed, %d written; from line %d:\n  committed: %s\n  written:   %s" % (
            len(old), len(new), k + 1, old[k] if k < len(old) else "(end)", new[k] if k < len(new) else "(end)")
    label = ""
    for k, (a, b) in enumerate(zip(old, new), start=1):
        (text_a, numbers_a), (text_b, numbers_b) = _parts(a), _parts(b)
        where = "line %d:\n  committed: %s\n  written:   %s" % (k, a, b)
        if text_a != text_b:
            return where
        if text_a[0]:
            label = text_a[0]
        limit = max(tolerance(label) if callable(tolerance) else tolerance, NOISE)
        for x, y in zip(numbers_a, numbers_b):
            if not abs(x - y) <= limit:
                return "%s\n  (%g apart, %g allowed)" % (where, abs(x - y), limit)
    return None


def compare(name, committed, written, tolerance):
    """0 when the texts agree, else 1 with the difference printed."""
    difference = first_difference(committed, written, tolerance)
    if difference is None:
        return 0
    print("%s differs from what its tool writes, %s" % (name, difference))
    return 1


def check(path, written, tolerance, root=None):
    """compare() for the committed file at path, named relative to root."""
    name = os.path.relpath(path, root) if root else path
    try:
        with open(path, newline="") as f:
            committed = f.read()
    except OSError:
        print("%s is missing" % name)
        return 1
    return compare(name, committed, written, tolerance)
