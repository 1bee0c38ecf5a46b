/*
 * Turns a query's atom indices into the text drawn beside it. query_text first has
 * query_atom_count validate the entry, and the count alone selects the kind of measurement. The
 * helpers index the model without checking again, so they must be reached only through that
 * switch.
 */
#include "view/query_text.h"

#include "model/atom.h"

#include <cmath>

namespace {
constexpr int ORDINARY_HYDROGEN = 5;  // MMX type

QString number(double v, int precision = 5)
{
    return QString::number(v, 'g', precision);
}

// A coordinate of the atom text; one that is nearly zero reads 0.01.
QString coordinate(double v)
{
    return std::fabs(v) < 0.0001 ? QString("0.01") : number(v, 3);
}

QString chirality(Atom& atom, int a)
{
    const int c = atom.find_chirality(a);
    return c == 1 ? "R" : c == -1 ? "S" : "?";
}

bool ordinary_hydrogen(const Atom& atom, int a)
{
    return atom.get_mmx_type(a) == ORDINARY_HYDROGEN;
}

QString atom_text(Atom& atom, int a)
{
    return "xyz: " + coordinate(atom.get_x(a)) + "  " + coordinate(atom.get_y(a)) + "  "
           + coordinate(atom.get_z(a)) + " Chrg: " + number(atom.get_charge(a), 4)
           + " Chiral: " + chirality(atom, a);
}

QString distance_text(const Atom& atom, int a0, int a1)
{
    const QString distance = number(atom.distjm(a0, a1));
    if (ordinary_hydrogen(atom, a0) && ordinary_hydrogen(atom, a1)) {
        // The first neighbour of each hydrogen completes the chain H-X-Y-H, so picking two
        // hydrogens is enough for a dihedral. A negative index means no neighbour and leaves the
        // plain distance.
        const int m0 = atom.get_iat(a0, 0);
        const int m1 = atom.get_iat(a1, 0);
        // Hydrogens on two bonded atoms: also their coupling across the bond.
        if (m0 >= 0 && m1 >= 0 && atom.is_bond(m0, m1))
            return distance + " A  " + number(atom.couple(a0, m0, m1, a1), 4) + " Hz  "
                   + number(atom.dihdrl(a0, m0, m1, a1), 4) + "  Deg";
    }
    return distance + " A";
}

QString dihedral_text(const Atom& atom, const QueryAtoms& a, bool above)
{
    // An atom picked twice, or a straight angle, leaves no plane to turn.
    if (!atom.torsion_defined(a[0], a[1], a[2], a[3]))
        return "Torsion undefined";
    // The coupling is added only if each end hydrogen is attached to the middle atom picked next
    // to it.
    const QString dihedral = number(atom.dihdrl(a[0], a[1], a[2], a[3]));
    if (ordinary_hydrogen(atom, a[0]) && ordinary_hydrogen(atom, a[3])
        && atom.get_iat(a[0], 0) == a[1] && atom.get_iat(a[3], 0) == a[2])
        return number(atom.couple(a[0], a[1], a[2], a[3])) + "  Hz    " + dihedral
               + (above ? "  Deg" : " Deg");
    return dihedral + "  Deg";
}
}  // namespace

int query_atom_count(const QueryAtoms& atoms, int natom)
{
    int n = 0;
    for (int place = 0; place < static_cast<int>(atoms.size()); ++place) {
        const int a = atoms[place];
        // This must precede the range test, which would reject -1 as a bad index. Thus {7, 3, -1,
        // -1} counts 2, while {7, -1, 3, -1} fails at place 2, where n is still 1.
        if (a == -1)
            continue;
        // Picked atoms fill the places from the first.
        if (a < 0 || a >= natom || place != n)
            return -1;
        ++n;
    }
    return n;
}

QString query_text(const QueryAtoms& atoms, Atom& atom, bool above)
{
    switch (query_atom_count(atoms, atom.get_natom())) {
    case 1:
        return atom_text(atom, atoms[0]);
    case 2:
        return distance_text(atom, atoms[0], atoms[1]);
    case 3:
        return number(atom.angljm(atoms[0], atoms[1], atoms[2])) + (above ? "  Deg" : " Deg");
    case 4:
        return dihedral_text(atom, atoms, above);
    // Both 0, an entry without atoms, and -1, an invalid one, end here.
    default:
        return {};
    }
}
