"""The OPLS-AA environment descriptions of the atoms of a small molecule, written as the
charge assignment writes them (energy/kcharge_opls.cpp), for the group templates of
tools/opls_groups.py. A molecule is read from a SMILES string of its heavy atoms (aromatic
atoms in lower case, charges in brackets; hydrogens in brackets are ignored) and its
hydrogens are added as the caller lists them.

Rings are every simple cycle of three to six atoms, as ring perception stores them; of the
rings of one size that hold an atom, the descriptions take the one whose text comes first,
so the order in which they are found does not matter. In the first ring description, a
neighbour outside the ring that shares another ring with its ring atom (a fused ring) is
written after the size of the smallest such ring, so that the benzene ring of an indole
reads apart from that of a quinoline. A chain atom on a ring atom is first described with the
position description of that ring atom in braces, and one whose saturated carbon neighbour
carries a saturated carbon with a heteroatom on it with the neighbours of its second-level
atoms too.
"""

import re

SYMBOLS = {"H": 1, "B": 5, "C": 6, "N": 7, "O": 8, "F": 9, "Si": 14, "P": 15, "S": 16,
           "Cl": 17, "Br": 35, "I": 53}
MAX_LONG_NEIGHBOURS = 4
TOKEN = re.compile(r"\[[^\]]+\]|Cl|Br|[BCNOPSFI]|[bcnops]|[=#\-()]|%\d\d|\d")


class Molecule:
    """Atoms (symbol, atomic number, aromatic flag, formal charge) and bonds with orders."""

    def __init__(self):
        self.symbol, self.number, self.aromatic, self.charge = [], [], [], []
        self.bonds = []  # per atom: list of (partner, order)

    def add_atom(self, symbol, aromatic=False, charge=0):
        self.symbol.append(symbol)
        self.number.append(SYMBOLS[symbol])
        self.aromatic.append(aromatic)
        self.charge.append(charge)
        self.bonds.append([])
        return len(self.symbol) - 1

    def add_bond(self, a, b, order):
        self.bonds[a].append((b, order))
        self.bonds[b].append((a, order))

    def __len__(self):
        return len(self.symbol)


def bracket_atom(text):
    """Symbol, aromatic flag and charge of a bracket atom such as [nH+] or [O-]."""
    body = text[1:-1]
    match = re.match(r"(Cl|Br|Si|[A-Z][a-z]?|[a-z])(H\d?)?([+-]+\d?)?$", body)
    if not match:
        raise ValueError("bracket atom " + text)
    symbol, _, charge = match.groups()
    aromatic = symbol.islower()
    symbol = symbol.capitalize()
    value = 0
    if charge:
        sign = 1 if charge[0] == "+" else -1
        digits = charge.lstrip("+-")
        value = sign * (int(digits) if digits else len(charge))
    return symbol, aromatic, value


def read_smiles(smiles):
    """The heavy atoms and their bonds, in the order the string names them."""
    mol = Molecule()
    stack, rings = [], {}
    previous, order = None, None
    for token in TOKEN.findall(smiles):
        if token in "=#-":
            order = {"=": 2, "#": 3, "-": 1}[token]
        elif token == "(":
            stack.append(previous)
        elif token == ")":
            previous = stack.pop()
        elif token[0].isdigit() or token[0] == "%":
            label = token.lstrip("%")
            if label in rings:
                other, other_order = rings.pop(label)
                mol.add_bond(previous, other, order or other_order or 1)
            else:
                rings[label] = (previous, order)
            order = None
        else:
            if token[0] == "[":
                atom = mol.add_atom(*bracket_atom(token))
            else:
                atom = mol.add_atom(token.capitalize(), token.islower())
            if previous is not None:
                mol.add_bond(previous, atom, order or 1)
            previous, order = atom, None
    if rings or stack:
        raise ValueError("unclosed ring or branch in " + smiles)
    return mol


def small_rings(mol):
    """Every simple cycle of three to six atoms, each once, as a walk."""
    found, seen = [], set()

    def walk(path):
        last = path[-1]
        for partner, _ in mol.bonds[last]:
            if partner == path[0] and len(path) >= 3:
                key = frozenset(path)
                if key not in seen:
                    seen.add(key)
                    found.append(list(path))
            elif partner > path[0] and partner not in path and len(path) < 6:
                walk(path + [partner])

    for start in range(len(mol)):
        walk([start])
    return found


def bond_class(order):
    return order if order in (2, 3) else 1


def bond_mark(order):
    return {2: "=", 3: "#"}.get(order, "")


def joined(pieces, most=None):
    """Pieces (atomic number, text): highest atomic number first, then by text."""
    ordered = sorted(pieces, key=lambda p: (-p[0], p[1]))
    return "".join(text for _, text in ordered[:most])


class Environment:
    """The descriptions of every atom of a molecule, as the charge assignment writes them."""

    def __init__(self, mol):
        self.mol = mol
        self.rings = small_rings(mol)
        self.marks = [self.raw_mark(i) for i in range(len(mol))]
        self.paired = [-1] * len(mol)
        self.pair_charges()

    def order_sum(self, i):
        return sum(order for _, order in self.mol.bonds[i])

    def raw_mark(self, i):
        mol = self.mol
        if mol.aromatic[i]:
            return ""
        s = self.order_sum(i)
        z = mol.number[i]
        if z == 7:
            return {4: "+", 2: "-"}.get(s, "")
        if z in (8, 16):
            return {1: "-", 3: "+"}.get(s, "")
        if z == 15:
            return "+" if s == 4 and all(o == 1 for _, o in mol.bonds[i]) else ""
        if z == 6:
            return ("+" if mol.charge[i] > 0 else "-") if s == 3 and mol.charge[i] else ""
        if z in (9, 17, 35, 53):
            return "-" if s == 0 else ""
        return ""

    def pair_charges(self):
        def only_opposite(i):
            want = "-" if self.marks[i] == "+" else "+"
            found = [p for p, o in self.mol.bonds[i] if o == 1 and self.marks[p] == want]
            return found[0] if len(found) == 1 else -1

        for i in range(len(self.mol)):
            if self.marks[i] == "+":
                j = only_opposite(i)
                if j >= 0 and only_opposite(j) == i:
                    self.paired[i], self.paired[j] = j, i
        for i in range(len(self.mol)):
            if self.paired[i] >= 0:
                self.marks[i] = ""

    def order(self, i, j, stored):
        if self.paired[i] == j:
            return 2
        if self.mol.aromatic[i] and self.mol.aromatic[j]:
            return 1
        return stored

    def token(self, i):
        symbol = self.mol.symbol[i]
        return (symbol.lower() if self.mol.aromatic[i] else symbol) + self.marks[i]

    def heavy(self, i, skip=-1):
        """(partner, order read) of the heavy neighbours of i other than skip."""
        return [(p, self.order(i, p, o)) for p, o in self.mol.bonds[i]
                if p != skip and self.mol.number[p] != 1]

    def second(self, i, j, each, bare=False, third=False):
        pieces = []
        for p, o in self.heavy(j, i):
            if bare and self.mol.number[j] == 6 and bond_class(o) == 1 and not self.fused_size(j, p):
                continue
            text = bond_mark(o) + self.token(p)
            if third:
                beyond = joined([(self.mol.number[q], bond_mark(r) + self.token(q))
                                 for q, r in self.heavy(p, j)])
                text += "(" + beyond + ")" if beyond else ""
            pieces.append((self.mol.number[p], "(" + text + ")" if each else text))
        return joined(pieces)

    def saturated_carbon(self, j):
        mol = self.mol
        return (mol.number[j] == 6 and not self.marks[j] and not mol.aromatic[j]
                and all(self.order(j, p, o) == 1 for p, o in mol.bonds[j]))

    def piece(self, i, j, depth, each):
        token = self.token(j)
        if depth == "short" or (depth in ("medium", "bare") and self.saturated_carbon(j)):
            return token
        second = self.second(i, j, each, depth == "bare", depth == "third")
        return token + second if each or not second else token + "(" + second + ")"

    def chain(self, i, centre, each, depths=("long", "medium", "short")):
        first = self.heavy(i)
        classes = [bond_class(o) for _, o in first]
        marked_class = 3 if 3 in classes else 2 if 2 in classes else 0
        out = []
        for depth in depths:
            marked, others = [], []
            for (p, _), c in zip(first, classes):
                piece = (self.mol.number[p], self.piece(i, p, depth, each))
                (marked if c == marked_class else others).append(piece)
            if marked_class == 3:
                text = centre + "#" + sorted(marked, key=lambda p: (-p[0], p[1]))[0][1] \
                    + joined(others)
            elif marked_class == 2:
                text = centre + "=" + joined(marked) + joined(others)
            else:
                text = centre + joined(others, None if depth == "short" else MAX_LONG_NEIGHBOURS)
            if text not in out:
                out.append(text)
        return out

    def oxygen(self, i):
        first = self.heavy(i)
        classes = [bond_class(o) for _, o in first]
        centre = self.token(i)
        if 2 not in classes or 3 in classes:
            return self.chain(i, centre, True)
        doubled = [(self.mol.number[p], self.token(p)) for (p, _), c in zip(first, classes)
                   if c == 2]
        partner = self.mol.bonds[i][0][0]
        around = [(self.mol.number[p], "(" + self.token(p) + ")") for p, _ in self.heavy(partner, i)]
        return [centre + "=" + joined(doubled) + joined(around)]

    def ring_size(self, i, three):
        for size in (3, 5, 6):
            if (size != 3 or three) and any(len(r) == size and i in r for r in self.rings):
                return size
        return 0

    def fused_size(self, a, p):
        """The size of the smallest ring holding both a and p, as text; empty for none."""
        sizes = [len(r) for r in self.rings if a in r and p in r]
        return str(min(sizes)) if sizes else ""

    def fusion(self, a, ring):
        """The size of the smallest ring that ring atom a shares with a neighbour outside
        the ring, as text; empty for none."""
        sizes = [int(self.fused_size(a, p)) for p, _ in self.heavy(a)
                 if p not in ring and self.fused_size(a, p)]
        return str(min(sizes)) if sizes else ""

    def ring_descriptions(self, x, size, head):
        """The full, core, plain, position, loose position and loose descriptions of ring
        atom x, each once."""
        out = []
        for text in self.ring_texts(x, size, head):
            if text not in out:
                out.append(text)
        return out

    def ring_texts(self, x, size, head):
        """The full, core, plain, position, loose position and loose descriptions of ring
        atom x (see PartialCharges::opls_rings)."""
        chosen, plain, loose = None, None, None
        for ring in (r for r in self.rings if len(r) == size and x in r):
            pos = ring.index(x)

            def outside(a, depth, strip="none"):
                # "kept": each neighbour of another ring in the bare form; "bare":
                # without a carbon's substituents either, every neighbour bare.
                pieces = []
                if depth == "medium" and a != x and self.mol.number[a] != 6:
                    pieces += [(1, "H") for p, _ in self.mol.bonds[a] if self.mol.number[p] == 1]
                for p, read in self.heavy(a):
                    if p in ring:
                        continue
                    fused = self.fused_size(a, p)
                    if (strip == "bare" and self.mol.number[a] == 6 and bond_class(read) == 1
                            and not fused):
                        continue
                    mark = bond_mark(read) if a != x else ("=" if size == 6 and read == 2 else "")
                    if depth == "medium" and a != x:
                        mark += fused
                    bare_piece = strip == "bare" or (strip == "kept" and fused)
                    form = "bare" if bare_piece and depth != "short" else depth
                    pieces.append((self.mol.number[p], mark + self.piece(a, p, form, False)))
                return joined(pieces)

            for step in (1, size - 1):
                full, core = head + "[", head + "["
                for k in range(1, size):
                    a = ring[(pos + step * k) % size]
                    own, own_bare = outside(a, "medium"), outside(a, "medium", "bare")
                    full += self.token(a) + ("(" + own + ")" if own else "")
                    core += self.token(a) + ("(" + own_bare + ")" if own_bare else "")
                texts = (core + "]" + outside(x, "medium", "bare"),
                         core + "]" + outside(x, "medium", "kept"),
                         full + "]" + outside(x, "medium"))
                # The full and the core description are taken from the ring and way round
                # whose position description comes first, so that a substituent on the
                # ring never turns them.
                chosen = min(chosen or texts, texts)
                others = [ring[(pos + step * k) % size] for k in range(1, size)]
                symbols = head + "[" + "".join(self.token(a) + self.fusion(a, ring)
                                               for a in others) + "]"
                text = symbols + outside(x, "short")
                plain = min(plain or text, text)
                letters = head + "[" + "".join(self.token(a) for a in others) + "]"
                texts = (letters + outside(x, "short"), letters + outside(x, "short", "bare"))
                loose = min(loose or texts, texts)
        if chosen is None:
            return ()
        position, core, full = chosen
        return (full, core, plain, position, loose[1], loose[0])

    def tiered(self, i):
        """The core, position and loose position descriptions of a ring atom, or of a
        hydrogen on one, where they differ from its full and plain ones (None where they
        do not), and its two position descriptions whether or not they do."""
        z = self.mol.number[i]
        if z == 1:
            x = self.mol.bonds[i][0][0]
            inner = self.tiered(x) if self.mol.number[x] != 1 else (None,) * 5
            return tuple("H" + t if t else None for t in inner)
        size = self.ring_size(i, z == 6) if z in (6, 7, 8) else 0
        if not size:
            return (None,) * 5
        full, core, plain, position, loose_position, _ = self.ring_texts(i, size, self.token(i))
        return tuple(t if t not in (full, plain) else None
                     for t in (core, position, loose_position)) + (position, loose_position)

    def blind(self, i):
        """The descriptions of a ring atom, or of a hydrogen on one, that do not show the
        hydrogens of the ring's atoms: the plain, loose position and loose ones."""
        z = self.mol.number[i]
        if z == 1:
            x = self.mol.bonds[i][0][0]
            return {"H" + t for t in self.blind(x)} if self.mol.number[x] != 1 else set()
        size = self.ring_size(i, z == 6) if z in (6, 7, 8) else 0
        if not size:
            return set()
        full, core, plain, position, loose_position, loose = self.ring_texts(i, size, self.token(i))
        return {plain, loose_position, loose} - {full, core, position}

    def ring_position(self, i):
        """A ring atom as its ring has it: a heteroatom, or a carbon without a substituent
        (its single bonds to heavy atoms all within small rings); a hydrogen on one."""
        if self.mol.number[i] == 1:
            return self.ring_position(self.mol.bonds[i][0][0])
        z = self.mol.number[i]
        if z not in (6, 7, 8) or not self.ring_size(i, z == 6):
            return False
        return z != 6 or all(
            bond_class(read) != 1 or self.fused_size(i, p) for p, read in self.heavy(i))

    def hydrogen(self, h):
        x = self.mol.bonds[h][0][0]
        of_x = self.descriptions(x) if self.mol.number[x] != 1 else []
        if not of_x:
            of_x = [self.token(x) + joined([(self.mol.number[p], self.token(p))
                                            for p, _ in self.heavy(x)])]
        return ["H" + text for text in of_x]

    def ring_position_text(self, i):
        """The position description of a ring atom; None for an atom in no ring that counts."""
        z = self.mol.number[i]
        size = self.ring_size(i, z == 6) if z in (6, 7, 8) else 0
        return self.ring_texts(i, size, self.token(i))[3] if size else None

    def plain_text(self, i):
        """The plain description of a ring atom, or of a hydrogen on one; None for others."""
        z = self.mol.number[i]
        if z == 1:
            x = self.mol.bonds[i][0][0]
            inner = self.plain_text(x) if self.mol.number[x] != 1 else None
            return "H" + inner if inner else None
        size = self.ring_size(i, z == 6) if z in (6, 7, 8) else 0
        return self.ring_texts(i, size, self.token(i))[2] if size else None

    def extended(self, i):
        """The substituent and three-bond descriptions of a chain atom, or of a hydrogen on
        one (see PartialCharges::opls_substituent and opls_third); empty for other atoms."""
        z = self.mol.number[i]
        if z == 1:
            x = self.mol.bonds[i][0][0]
            return {"H" + t for t in self.extended(x)} if self.mol.number[x] != 1 else set()
        if z not in (6, 7, 8) or self.ring_size(i, z == 6):
            return set()
        text = self.substituent(i, self.chain_descriptions(i)[0])
        return {text} if text else set()

    def substituent(self, i, first):
        """The first description of chain atom i followed by the position description of
        each ring atom it is bonded to, each in braces; None where it is on no ring atom."""
        positions = sorted(t for t in (self.ring_position_text(p) for p, _ in self.heavy(i))
                           if t)
        return first + "".join("{" + t + "}" for t in positions) if positions else None

    def far_heteroatom(self, i):
        """Whether a saturated carbon on i carries a saturated carbon with an atom other than
        carbon or hydrogen on it (the hydroxyl of trifluoroethanol or of a glycol)."""
        return any(self.saturated_carbon(p) and any(
            self.saturated_carbon(q) and any(self.mol.number[r] != 6 for r, _ in self.heavy(q, p))
            for q, _ in self.heavy(p, i)) for p, _ in self.heavy(i))

    def third(self, i):
        """The three-bond description of a chain atom with a heteroatom three bonds out past
        two saturated carbons (see PartialCharges::opls_third); None for others."""
        if not self.far_heteroatom(i):
            return None
        return self.chain(i, self.token(i), self.mol.number[i] == 8, ("third",))[0]

    def chain_descriptions(self, i):
        return self.oxygen(i) if self.mol.number[i] == 8 else self.chain(i, self.token(i), False)

    def descriptions(self, i):
        z = self.mol.number[i]
        if z == 1:
            return self.hydrogen(i)
        if z in (6, 7, 8):
            size = self.ring_size(i, z == 6)
            if size:
                return self.ring_descriptions(i, size, self.token(i))
            out = self.chain_descriptions(i)
            longer = [self.substituent(i, out[0]), self.third(i)]
            return [t for t in longer if t] + out
        if z in (14, 15, 16):
            return [self.mol.symbol[i] + self.marks[i]
                    + joined([(self.mol.number[p], self.token(p)) for p, _ in self.heavy(i)])]
        return []
