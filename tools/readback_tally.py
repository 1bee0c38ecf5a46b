"""The tally of the read-back checks (tools/check_interop.py,
tools/check_readback.py): one program's keys of the molecules of a file
Quarvex wrote against its keys of the source file."""

import os


def rows_of(table, class_column):
    """(name, class) of every molecule of a table of tests/data/io."""
    rows = []
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "io", table)) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            rows.append((fields[0], fields[class_column]))
    return rows


def tally(program, written, rows, got, expected, counted=lambda kind: True):
    """Prints a line for every molecule whose key differs and a summary line;
    rows are (name, class) per molecule, and only the classes that counted
    accepts count. Returns the percent of the counted molecules that are the
    same."""
    if len(got) != len(expected):
        print("%s read %d molecules of %s, expected %d" % (program, len(got), written, len(expected)))
    same = total = 0
    for k, (name, kind) in enumerate(rows):
        g = got[k] if k < len(got) else "(missing)"
        if counted(kind):
            total += 1
            same += g == expected[k]
        if g != expected[k]:
            print("%-10s %-11s %-28s %s  instead of  %s" % (program, kind, name, g, expected[k]))
    percent = 100.0 * same / total if total else 100.0
    print("%s: %d of %d molecules the same (%.1f%%)" % (program, same, total, percent))
    return percent


def check(programs, source, written, rows, minimum, counted=lambda kind: True):
    """Tallies each (program, keys of a path) of programs on the written file
    against the source file and prints a last line "N passed, N failed";
    returns the exit status: 0 when every program found at least
    minimum[program] percent the same, else 1."""
    passed = failed = 0
    for program, keys in programs:
        percent = tally(program, written, rows, keys(written), keys(source), counted)
        if percent >= minimum[program]:
            passed += 1
        else:
            failed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1
