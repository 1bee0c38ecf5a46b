/*
 * Walks a typed model atom by atom and checks that each energy term finds a parameter row. For
 * every term it builds the candidate keys, by type, by class and with zeros as wild cards, and
 * scans the matching table for any of them. Atoms whose type does not fit their element are kept
 * out of the look-ups and listed separately. Both the model and the tables are held by reference,
 * so they must outlive the object, and the tables must be those of the field the model was typed
 * in.
 */
#include "tests/forcefield/opls_lookup.h"

#include "tests/forcefield/param_key.h"

#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/elements.h"

#include <algorithm>
#include <set>

namespace {

// Scans the rows once and stops at the first whose key is among the candidates, so the order of
// the candidates has no effect. An empty table gives false.
template <class KeyOf>
bool any_row(int count, KeyOf key_of, const std::vector<std::string>& keys)
{
    for (int r = 0; r < count; ++r)
        if (std::find(keys.begin(), keys.end(), key_of(r)) != keys.end())
            return true;
    return false;
}

// The atom number is one-based: a carbon at index 0 with type 1 reads "C1(1)".
std::string atom_text(const Atom& m, int i)
{
    return m.get_atom_symbol(i) + std::to_string(i + 1) + "(" + std::to_string(m.get_type(i)) + ")";
}

}  // namespace

int OplsLookup::type(int i) const
{
    return m.get_type(i);
}

// The test for a positive type comes first, so the atom table is never asked about type 0 or
// below.
bool OplsLookup::typed(int i) const
{
    return type(i) > 0 && p.atom_k->get_symbol(type(i)) == get_element_name(m.get_atomnum(i));
}

std::vector<std::string> OplsLookup::typing_faults() const
{
    std::vector<std::string> out;
    for (int i = 0; i < m.get_natom(); ++i)
        if (!typed(i))
            out.push_back(atom_text(m, i) + " has no type of its element");
    return out;
}

// All types from 300 up share class 300, so 312 gives 300 without a table look-up.
int OplsLookup::tclass(int i) const
{
    return type(i) >= 300 ? 300 : p.atom_k->get_tclass(type(i));
}

// Skips empty slots, which hold a negative index, and bonds of order 9.
std::vector<int> OplsLookup::neighbours(int i) const
{
    std::vector<int> out;
    for (int k = 0; k < MAXBOND; ++k)
        if (m.get_iat(i, k) >= 0 && m.get_bo(i, k) != 9)
            out.push_back(m.get_iat(i, k));
    return out;
}

bool OplsLookup::bond_found(int i, int j) const
{
    if (type(i) >= 300 || type(j) >= 300)
        return true;  // the metal rule always gives values
    // The smaller number goes first: types 29 and 1 are looked up as 1, 29.
    const std::vector<std::string> keys = {param_key({std::min(type(i), type(j)), std::max(type(i), type(j))}),
                                           param_key({std::min(tclass(i), tclass(j)), std::max(tclass(i), tclass(j))})};
    return any_row(p.bond_k->get_nbnd(), [&](int r) { return p.bond_k->get_kb(r); }, keys);
}

bool OplsLookup::angle_found(int a, int b, int c) const
{
    if (type(a) > type(c))
        std::swap(a, c);
    // Classes are sorted on their own, since their order can differ from that of the types. The
    // centre keeps its type in every key.
    const int ca = std::min(tclass(a), tclass(c));
    const int cc = std::max(tclass(a), tclass(c));
    const std::vector<std::string> keys = {param_key({type(a), type(b), type(c)}), param_key({ca, type(b), cc}),
                                           param_key({0, type(b), type(a)}), param_key({0, type(b), type(c)}),
                                           param_key({0, type(b), 0})};
    return any_row(p.angle_k->get_nang(), [&](int r) { return p.angle_k->get_ktype(r); }, keys);
}

bool OplsLookup::torsion_found(int a, int b, int c, int d) const
{
    const int ta = type(a), tb = type(b), tc = type(c), td = type(d);
    // The end with the smaller inner type leads, and the outer types settle a tie: 29-1-1-1
    // becomes 1, 1, 1, 29.
    const bool forward = tb < tc || (tb == tc && ta < td);
    const std::string exact = forward ? param_key({ta, tb, tc, td}) : param_key({td, tc, tb, ta});
    const int ca = tclass(a), cb = tclass(b), cc = tclass(c), cd = tclass(d);
    const bool cforward = cb < cc || (cb == cc && ca < cd);
    const std::vector<std::string> keys = {
        exact,
        cforward ? param_key({ca, cb, cc, cd}) : param_key({cd, cc, cb, ca}),
        param_key({td, tc, tb, 0}), param_key({0, tb, tc, td}), param_key({ta, tb, tc, 0}),
        param_key({0, tc, tb, 0}), param_key({0, tb, tc, 0}), param_key({td, tc, 0, 0}),
        param_key({0, 0, tc, td}), param_key({0, 0, tb, ta}), param_key({ta, tb, 0, 0}),
        param_key({0, 0, tc, 0}), param_key({0, tc, 0, 0}), param_key({0, 0, tb, 0}),
        param_key({0, tb, 0, 0})};
    return any_row(p.torsion_k->get_ntor(), [&](int r) { return p.torsion_k->get_kv(r); }, keys);
}

bool OplsLookup::improper_found(int centre, int a, int b, int c) const
{
    // The centre stays third while its neighbours take all six orders.
    const int t = type(centre), x = type(a), y = type(b), z = type(c);
    const std::vector<std::string> keys = {param_key({x, y, t, z}), param_key({x, z, t, y}), param_key({y, x, t, z}),
                                           param_key({y, z, t, x}), param_key({z, x, t, y}), param_key({z, y, t, x})};
    return any_row(p.crossterm_k->get_nimptor(), [&](int r) { return p.crossterm_k->get_kv(r); }, keys);
}

std::vector<std::string> OplsLookup::missing() const
{
    std::vector<std::string> out;
    std::set<int> improper_centres;
    // Keys hold three digits per atom, so characters 6 to 8 are the centre: "001002003004" gives
    // 3.
    for (int r = 0; r < p.crossterm_k->get_nimptor(); ++r)
        improper_centres.insert(std::stoi(p.crossterm_k->get_kv(r).substr(6, 3)));
    std::set<int> vdw_seen;
    auto all_typed = [&](std::initializer_list<int> atoms) {
        return std::all_of(atoms.begin(), atoms.end(), [&](int a) { return typed(a); });
    };
    for (int i = 0; i < m.get_natom(); ++i) {
        if (!typed(i))
            continue;
        // The insert succeeds only once per type, so a missing row is reported for its first atom
        // alone.
        if (vdw_seen.insert(type(i)).second && !p.vdw_k->find_vdw(type(i)))
            out.push_back("vdw " + atom_text(m, i));
        std::vector<int> nb;
        for (int j : neighbours(i))
            if (typed(j))
                nb.push_back(j);
        // One untyped neighbour rules out the angles and the improper at this centre, but not its
        // bonds to typed neighbours.
        const bool centre_typed = nb.size() == neighbours(i).size();
        for (int j : nb)
            if (i < j && !bond_found(i, j))
                out.push_back("bond " + atom_text(m, i) + " " + atom_text(m, j));
        if (type(i) < 300 && centre_typed && nb.size() <= 4)
            for (size_t x = 0; x < nb.size(); ++x)
                for (size_t y = x + 1; y < nb.size(); ++y)
                    if (!angle_found(nb[x], i, nb[y]))
                        out.push_back("angle " + atom_text(m, nb[x]) + " " + atom_text(m, i) + " " + atom_text(m, nb[y]));
        // An improper is expected only where the table has some row for this centre type.
        if (centre_typed && nb.size() == 3 && type(i) < 300 && improper_centres.count(type(i))
            && !improper_found(i, nb[0], nb[1], nb[2]))
            out.push_back("improper " + atom_text(m, i));
        // Taking only j above i visits each central bond once. The test a != d below drops
        // three-membered rings, where both ends are the same atom.
        for (int j : nb) {
            if (j < i)
                continue;
            for (int a : neighbours(i))
                for (int d : neighbours(j))
                    if (a != j && d != i && a != d && all_typed({a, d}) && !torsion_found(a, i, j, d))
                        out.push_back("torsion " + atom_text(m, a) + " " + atom_text(m, i) + " " + atom_text(m, j)
                                      + " " + atom_text(m, d));
        }
    }
    return out;
}
