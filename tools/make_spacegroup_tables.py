#!/usr/bin/python3
"""Writes crystal/spacegroup_tables.cpp, the settings table `t6` and the operator
table `symops`, from tools/spacegroups.txt (the H-M keys of every setting and the
Hall symbol of every operator record).

The operators of each record are generated from its Hall symbol (centring,
generators with axis, screw and translation letters, closure with translations
reduced into [0, 1), change of basis), written as "1/2+x", "y-x", "2/3+y-x".
Records given in full keep their operator order and names; they are checked
against the generated set.

Run from the project root:
  tools/make_spacegroup_tables.py           writes the file
  tools/make_spacegroup_tables.py --check   exits 1 when the committed file differs"""

import sys

SOURCE = "tools/spacegroups.txt"
OUT = "crystal/spacegroup_tables.cpp"
D = 12  # translations are held in twelfths

CENTRING = {
    "P": [],
    "A": [(0, 6, 6)],
    "B": [(6, 0, 6)],
    "C": [(6, 6, 0)],
    "I": [(6, 6, 6)],
    "R": [(8, 4, 4), (4, 8, 8)],
    "F": [(0, 6, 6), (6, 0, 6), (6, 6, 0)],
}
LETTERS = {
    "a": (6, 0, 0), "b": (0, 6, 0), "c": (0, 0, 6), "n": (6, 6, 6),
    "u": (3, 0, 0), "v": (0, 3, 0), "w": (0, 0, 3), "d": (3, 3, 3),
}
# Rotation matrices (rows) by order and axis.
ROTATIONS = {
    (1, "z"): ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
    (2, "z"): ((-1, 0, 0), (0, -1, 0), (0, 0, 1)),
    (2, "x"): ((1, 0, 0), (0, -1, 0), (0, 0, -1)),
    (2, "y"): ((-1, 0, 0), (0, 1, 0), (0, 0, -1)),
    (2, "'"): ((0, -1, 0), (-1, 0, 0), (0, 0, -1)),
    (2, '"'): ((0, 1, 0), (1, 0, 0), (0, 0, -1)),
    (3, "z"): ((0, -1, 0), (1, -1, 0), (0, 0, 1)),
    (3, "*"): ((0, 0, 1), (1, 0, 0), (0, 1, 0)),
    (4, "z"): ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
    (6, "z"): ((1, -1, 0), (1, 0, 0), (0, 0, 1)),
}
AXIS_VECTOR = {"x": (1, 0, 0), "y": (0, 1, 0), "z": (0, 0, 1)}
IDENTITY = (((1, 0, 0), (0, 1, 0), (0, 0, 1)), (0, 0, 0))


def reduce(t):
    return tuple(v % D for v in t)


def compose(first, second):
    """first followed by second: (R2 R1, R2 t1 + t2)."""
    (r1, t1), (r2, t2) = first, second
    r = tuple(tuple(sum(r2[i][k] * r1[k][j] for k in range(3)) for j in range(3))
              for i in range(3))
    t = tuple(sum(r2[i][k] * t1[k] for k in range(3)) + t2[i] for i in range(3))
    return (r, reduce(t))


def generator(token, index, previous_order):
    """One rotation token of a Hall symbol as (R, t)."""
    pos = 0
    improper = token.startswith("-")
    if improper:
        pos = 1
    order = int(token[pos])
    pos += 1
    axis = None
    if pos < len(token) and token[pos] in "xyz*'\"":
        axis = token[pos]
        pos += 1
    screw = 0
    if pos < len(token) and token[pos].isdigit():
        screw = int(token[pos])
        pos += 1
    if axis is None:
        if order == 1 or index == 0:
            axis = "z"
        elif index == 1 and order == 2:
            axis = "x" if previous_order in (2, 4) else "'"
        elif index == 2 and order == 3:
            axis = "*"
        else:
            raise ValueError("no default axis for " + token)
    rotation = ROTATIONS[(order, axis)]
    if improper:
        rotation = tuple(tuple(-v for v in row) for row in rotation)
    t = [0, 0, 0]
    if screw:
        direction = AXIS_VECTOR[axis]
        for i in range(3):
            t[i] += direction[i] * D * screw // order
    for letter in token[pos:]:
        for i in range(3):
            t[i] += LETTERS[letter][i]
    return (rotation, reduce(t))


def hall_operators(hall):
    """The operators of a Hall symbol: closure of the generators, then the centring
    vectors, then the change of basis."""
    shift = None
    if "(" in hall:
        hall, basis = hall.split("(")
        shift = tuple(int(v) for v in basis.rstrip(")").split())
        hall = hall.strip()
    tokens = hall.split(" ")
    lattice = tokens[0]
    generators = []
    previous = 0
    for index, token in enumerate(tokens[1:]):
        generators.append(generator(token, index, previous))
        previous = int(token.lstrip("-")[0])
    if lattice.startswith("-"):
        generators.append((((-1, 0, 0), (0, -1, 0), (0, 0, -1)), (0, 0, 0)))
    # Operators that differ by a centring vector are one operator until the
    # centring vectors are added.
    vectors = [(0, 0, 0)] + CENTRING[lattice.lstrip("-")]

    def key(op):
        r, t = op
        return (r, min(reduce(tuple(t[i] + v[i] for i in range(3))) for v in vectors))

    ops = [IDENTITY]
    keys = {key(IDENTITY)}
    for g in generators:
        if key(g) not in keys:
            ops.append(g)
            keys.add(key(g))
        grown = True
        while grown:
            grown = False
            for a in list(ops):
                for b in list(ops):
                    c = compose(a, b)
                    if key(c) not in keys:
                        ops.append(c)
                        keys.add(key(c))
                        grown = True
    centred = list(ops)
    for vector in CENTRING[lattice.lstrip("-")]:
        for r, t in ops:
            centred.append((r, reduce(tuple(t[i] + vector[i] for i in range(3)))))
    if shift:
        shifted = []
        for r, t in centred:
            rv = [sum(r[i][k] * shift[k] for k in range(3)) for i in range(3)]
            shifted.append((r, reduce(tuple(t[i] + shift[i] - rv[i] for i in range(3)))))
        centred = shifted
    assert len(set(centred)) == len(centred), hall
    return centred


def fraction(twelfths):
    for den in (2, 3, 4, 6, 12):
        if twelfths * den % D == 0:
            return "%d/%d" % (twelfths * den // D, den)
    raise ValueError(twelfths)


def operator_string(op):
    r, t = op
    components = []
    for i in range(3):
        text = fraction(t[i]) if t[i] else ""
        terms = [(1, "xyz"[j]) for j in range(3) if r[i][j] == 1] + \
                [(-1, "xyz"[j]) for j in range(3) if r[i][j] == -1]
        for sign, letter in terms:
            if sign < 0:
                text += "-" + letter
            else:
                text += ("+" if text else "") + letter
        components.append(text)
    return ",".join(components)


def parse_operator(text):
    rows, t = [], []
    for component in text.split(","):
        row, trans, sign, pos = [0, 0, 0], 0, 1, 0
        while pos < len(component):
            ch = component[pos]
            if ch in "+-":
                sign = 1 if ch == "+" else -1
            elif ch in "xyz":
                row["xyz".index(ch)] = sign
            elif ch.isdigit():
                trans = sign * int(ch) * D // int(component[pos + 2])
                pos += 2
            pos += 1
        rows.append(tuple(row))
        t.append(trans)
    return (tuple(rows), reduce(t))


# H-M keys split into the parts of the symbol, for the names string.
def hm_parts(symbol, group, count):
    # Past the first part only a 21 screw axis occurs, and only below the
    # trigonal groups.
    screw_anywhere = group < 143
    one_allowed = group <= 15 or 143 <= group <= 167

    def parts_from(pos, first):
        if pos == len(symbol):
            yield []
            return
        ch = symbol[pos]
        if ch.islower():
            for rest in parts_from(pos + 1, False):
                yield [ch] + rest
            return
        start = pos
        if ch == "-":
            pos += 1
        if pos >= len(symbol) or not symbol[pos].isdigit():
            return
        order = int(symbol[pos])
        ends = [pos + 1]
        if (symbol[start] != "-" and pos + 1 < len(symbol) and symbol[pos + 1].isdigit()
                and 0 < int(symbol[pos + 1]) < order
                and (first or (screw_anywhere and symbol[pos:pos + 2] == "21"))):
            ends.append(pos + 2)
        for end in ends:
            if end < len(symbol) and symbol[end] == "/":
                end += 2
            part = symbol[start:end]
            if part == "1" and not one_allowed:
                continue
            for rest in parts_from(end, False):
                yield [part] + rest

    found = [p for p in parts_from(1, True) if len(p) == count]
    assert len(found) == 1, (symbol, found)
    return symbol[0] + " " + " ".join(found[0])


def expected_parts(group, kind):
    if group <= 2:
        return 1
    if group <= 15:
        return 3 if kind == "full" else 1
    if 75 <= group <= 88 or 143 <= group <= 148 or 168 <= group <= 176:
        return 1
    if group in (155, 160, 161, 166, 167) or 195 <= group <= 206:
        return 2
    return 3


def hm_name(key, group, kind):
    suffix = ""
    if ":" in key:
        key, code = key.split(":")
        if code in ("1", "2"):
            suffix = ":" + code
    return hm_parts(key, group, expected_parts(group, kind)) + suffix


def read_source():
    keys, halls, full, checks = {}, [], {}, []
    with open(SOURCE) as src:
        for line in src:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if fields[0] == "keys":
                keys[int(fields[1])] = fields[2].split(" ")
            elif fields[0] == "hall":
                halls.append((int(fields[1]), fields[2]))
            elif fields[0] == "full":
                full[(int(fields[1]), fields[2])] = (fields[3], fields[4].split(" "))
            elif fields[0] == "check":
                checks.append((fields[1], int(fields[2]), fields[3]))
    return keys, halls, full, checks


def axis_mark(hall):
    rotation = hall.split(" ")[1]
    return "b" if "y" in rotation else "a" if "x" in rotation else "c"


def pair_settings(keys, halls):
    """Rows of t6 as (group, key, Hall symbol, record index), and for each record
    the keys that name it."""
    records = {}
    for index, (group, hall) in enumerate(halls):
        records.setdefault(group, []).append((index, hall))
    rows = []
    names = {}
    for group in range(1, 231):
        group_records = records[group]
        group_keys = keys[group]
        if 3 <= group <= 15:
            code_rows = [k for k in group_keys if ":" in k]
            assert len(code_rows) == len(group_records), group
            if group in (3, 4):
                by_mark = {axis_mark(h): (i, h) for i, h in group_records}
                paired = [by_mark[k.split(":")[1]] for k in code_rows]
            else:
                paired = group_records
            current = None
            code_index = 0
            for k in group_keys:
                if ":" in k:
                    current = paired[code_index]
                    code_index += 1
                    kind = "code"
                else:
                    kind = "full" if rows[-1][1].find(":") >= 0 else "short"
                rows.append((group, k, current[1], current[0]))
                if kind != "short":
                    names.setdefault(current[0], []).append((k, kind))
        else:
            assert len(group_keys) == len(group_records), group
            for k, (i, h) in zip(group_keys, group_records):
                rows.append((group, k, h, i))
                names.setdefault(i, []).append((k, "full"))
    return rows, names


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def build():
    keys, halls, full, checks = read_source()
    rows, names = pair_settings(keys, halls)
    assert len(rows) == 643 and len(halls) == 530
    by_key = {k: h for _, k, h, _ in rows}
    for key, group, hall in checks:
        assert by_key[key] == hall, (key, by_key[key], hall)

    strings = []
    operator_count = 0
    seen_full = set()
    for index, (group, hall) in enumerate(halls):
        ops = hall_operators(hall)
        texts = [operator_string(op) for op in ops]
        hm = ",".join(hm_name(k, group, kind) for k, kind in names[index])
        given = full.get((group, hall))
        if given and (group, hall) not in seen_full:
            seen_full.add((group, hall))
            given_hm, given_ops = given
            assert sorted(parse_operator(t) for t in given_ops) == sorted(ops), hall
            assert [operator_string(parse_operator(t)) for t in given_ops] == given_ops, hall
            assert given_hm == hm, (hall, given_hm, hm)
            texts = given_ops
        assert texts[0] == "x,y,z"
        operator_count += len(texts)
        strings.extend([str(group), hall, hm] + texts + [""])
    assert len(seen_full) == len(full)
    assert operator_count == 7388 and len(strings) == 9508, (operator_count, len(strings))

    out = []
    out.append("// Written by tools/make_spacegroup_tables.py from tools/spacegroups.txt; do not edit.\n")
    out.append('#include "crystal/spacegroups.h"\n\n')
    out.append("const SpaceGroupSetting t6[T6_ROWS] = {\n")
    for group, key, hall, _ in rows:
        out.append("    {%d, %s, %s},\n" % (group, c_string(key), c_string(hall)))
    out.append("};\n\n")
    out.append("const char* const symops[SYMOPS_STRINGS] = {\n")
    record = []
    for text in strings:
        record.append(c_string(text))
        if text == "":
            out.append("    " + ", ".join(record) + ",\n")
            record = []
    out.append("};\n")
    return "".join(out)


def main():
    text = build()
    if "--check" in sys.argv:
        with open(OUT) as committed:
            if committed.read() != text:
                print(OUT + " differs from what the tool writes")
                sys.exit(1)
        print(OUT + " reproduced")
        return
    with open(OUT, "w") as out:
        out.write(text)


if __name__ == "__main__":
    main()
