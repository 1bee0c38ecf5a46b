#include "tests/forcefield/opls_lookup.h"

#include "tests/forcefield/param_key.h"

#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/elements.h"
#include "perception/rings.h"

#include <algorithm>
#include <set>

namespace {

template <class KeyOf>
bool any_row(int count, KeyOf key_of, const std::vector<std::string>& keys)
{
    for (int r = 0; r < count; ++r)
        if (std::find(keys.begin(), keys.end(), key_of(r)) != keys.end())
            return true;
    return false;
}

std::string atom_text(const Atom& m, int i)
{
    return m.get_atom_symbol(i) + std::to_string(i + 1) + "(" + std::to_string(m.get_type(i)) + ")";
}

// A heavy neighbour as the charge descriptions see it.
struct Level {
    int atom;
    int number;
    int order;
};

std::string symbol_of(const Atom& m, int i)
{
    return get_element_name(m.get_atomnum(i));
}

// Heavy neighbours of `a` in slot order, the atom `skip` left out, then sorted by atomic
// number, highest first; ties keep their slot order.
std::vector<Level> heavy_levels(const Atom& m, int a, int skip)
{
    std::vector<Level> out;
    for (int k = 0; k < MAXBOND; ++k) {
        const int p = m.get_iat(a, k);
        if (p < 0 || p == skip || m.get_atomnum(p) == 1)
            continue;
        out.push_back({p, m.get_atomnum(p), m.get_bo(a, k)});
    }
    std::stable_sort(out.begin(), out.end(), [](const Level& x, const Level& y) { return x.number > y.number; });
    return out;
}

int bond_class(int order)
{
    return order == 2 ? 2 : order == 3 ? 3 : 1;
}

std::string mark(int order)
{
    return order == 2 ? "=" : order == 3 ? "#" : "";
}

// The first stored ring of the size that holds `a`, or none.
std::vector<int> first_ring(const Atom& m, int a, int size)
{
    int members[6] = {-1, -1, -1, -1, -1, -1};
    if (size == 3)
        m.rings->get_ring31(a, members);
    else if (size == 5)
        m.rings->get_ring51(a, members);
    else
        m.rings->get_ring61(a, members);
    if (members[0] < 0)
        return {};
    return std::vector<int>(members, members + size);
}

// "[ring atoms other than a]" followed by a's heavy neighbours outside that ring; in
// six-membered rings a doubly bonded outside neighbour is marked.
std::string ring_part(const Atom& m, int a, const std::vector<int>& ring)
{
    std::string text = "[";
    for (int r : ring)
        if (r != a)
            text += symbol_of(m, r);
    text += "]";
    for (const Level& l : heavy_levels(m, a, -1))
        if (std::find(ring.begin(), ring.end(), l.atom) == ring.end())
            text += (ring.size() == 6 && bond_class(l.order) == 2 ? "=" : "") + symbol_of(m, l.atom);
    return text;
}

// The chain descriptions of a carbon, nitrogen or oxygen (the part after its symbol).
std::vector<std::string> chain_parts(const Atom& m, int a, bool oxygen)
{
    const std::vector<Level> first = heavy_levels(m, a, -1);
    auto with_class = [&](int cls, bool wanted) {
        std::string text;
        for (const Level& l : first)
            if ((bond_class(l.order) == cls) == wanted)
                text += symbol_of(m, l.atom);
        return text;
    };
    for (const Level& l : first)
        if (bond_class(l.order) == 3) {
            return {"#" + symbol_of(m, l.atom) + with_class(3, false)};
        }
    for (const Level& l : first)
        if (bond_class(l.order) == 2) {
            if (!oxygen)
                return {"=" + with_class(2, true) + with_class(2, false)};
            std::string text = "=" + with_class(2, true);
            const int x = m.get_iat(a, 0);
            if (x >= 0)
                for (const Level& s : heavy_levels(m, x, a))
                    text += "(" + symbol_of(m, s.atom) + ")";
            return {text};
        }
    std::string longer;
    std::string shorter;
    for (size_t n = 0; n < first.size(); ++n) {
        shorter += symbol_of(m, first[n].atom);
        if (n >= 4)
            continue;
        longer += symbol_of(m, first[n].atom);
        const std::vector<Level> second = heavy_levels(m, first[n].atom, a);
        if (second.empty())
            continue;
        if (!oxygen)
            longer += "(";
        for (const Level& s : second)
            longer += (oxygen ? "(" : "") + mark(s.order) + symbol_of(m, s.atom) + (oxygen ? ")" : "");
        if (!oxygen)
            longer += ")";
    }
    return {longer, shorter};
}

}  // namespace

int OplsLookup::type(int i) const
{
    return m.get_type(i);
}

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

int OplsLookup::tclass(int i) const
{
    return type(i) >= 300 ? 300 : p.atom_k->get_tclass(type(i));
}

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
    const std::vector<std::string> keys = {param_key({std::min(type(i), type(j)), std::max(type(i), type(j))}),
                                           param_key({std::min(tclass(i), tclass(j)), std::max(tclass(i), tclass(j))})};
    return any_row(p.bond_k->get_nbnd(), [&](int r) { return p.bond_k->get_kb(r); }, keys);
}

bool OplsLookup::angle_found(int a, int b, int c) const
{
    if (type(a) > type(c))
        std::swap(a, c);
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
    const int t = type(centre), x = type(a), y = type(b), z = type(c);
    const std::vector<std::string> keys = {param_key({x, y, t, z}), param_key({x, z, t, y}), param_key({y, x, t, z}),
                                           param_key({y, z, t, x}), param_key({z, x, t, y}), param_key({z, y, t, x})};
    return any_row(p.crossterm_k->get_nimptor(), [&](int r) { return p.crossterm_k->get_kv(r); }, keys);
}

std::vector<std::string> OplsLookup::missing() const
{
    std::vector<std::string> out;
    std::set<int> improper_centres;
    for (int r = 0; r < p.crossterm_k->get_nimptor(); ++r)
        improper_centres.insert(std::stoi(p.crossterm_k->get_kv(r).substr(6, 3)));
    std::set<int> vdw_seen;
    auto all_typed = [&](std::initializer_list<int> atoms) {
        return std::all_of(atoms.begin(), atoms.end(), [&](int a) { return typed(a); });
    };
    for (int i = 0; i < m.get_natom(); ++i) {
        if (!typed(i))
            continue;
        if (vdw_seen.insert(type(i)).second && !p.vdw_k->find_vdw(type(i)))
            out.push_back("vdw " + atom_text(m, i));
        std::vector<int> nb;
        for (int j : neighbours(i))
            if (typed(j))
                nb.push_back(j);
        const bool centre_typed = nb.size() == neighbours(i).size();
        for (int j : nb)
            if (i < j && !bond_found(i, j))
                out.push_back("bond " + atom_text(m, i) + " " + atom_text(m, j));
        if (type(i) < 300 && centre_typed && nb.size() <= 4)
            for (size_t x = 0; x < nb.size(); ++x)
                for (size_t y = x + 1; y < nb.size(); ++y)
                    if (!angle_found(nb[x], i, nb[y]))
                        out.push_back("angle " + atom_text(m, nb[x]) + " " + atom_text(m, i) + " " + atom_text(m, nb[y]));
        if (centre_typed && nb.size() == 3 && type(i) < 300 && improper_centres.count(type(i))
            && !improper_found(i, nb[0], nb[1], nb[2]))
            out.push_back("improper " + atom_text(m, i));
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

std::vector<std::string> OplsLookup::descriptions(int a) const
{
    const int z = m.get_atomnum(a);
    const std::string symbol = symbol_of(m, a);
    if (z == 14 || z == 15 || z == 16) {
        std::string text = symbol;
        for (const Level& l : heavy_levels(m, a, -1))
            text += symbol_of(m, l.atom);
        return {text};
    }
    if (z == 1) {
        const int x = m.get_iat(a, 0);
        if (x < 0)
            return {};
        const std::string head = "H" + symbol_of(m, x);
        for (int size : {3, 5, 6}) {
            const std::vector<int> ring = first_ring(m, x, size);
            if (!ring.empty())
                return {head + ring_part(m, x, ring)};
        }
        const std::vector<Level> first = heavy_levels(m, x, -1);
        for (const Level& l : first)
            if (bond_class(l.order) == 3)
                return {head + "#" + symbol_of(m, first[0].atom)};
        return {head + chain_parts(m, x, false).back()};
    }
    if (z != 6 && z != 7 && z != 8)
        return {};
    for (int size : {3, 5, 6}) {
        if (size == 3 && z != 6)
            continue;
        const std::vector<int> ring = first_ring(m, a, size);
        if (!ring.empty())
            return {symbol + ring_part(m, a, ring)};
    }
    std::vector<std::string> out;
    for (const std::string& part : chain_parts(m, a, z == 8))
        out.push_back(symbol + part);
    return out;
}

std::vector<double> OplsLookup::charges() const
{
    const Charge_k& k = *p.charge_k;
    std::vector<double> q(m.get_natom(), 0.0);
    for (int a = 0; a < m.get_natom(); ++a) {
        if (m.get_atomnum(a) == 1 && m.get_iat(a, 0) < 0)
            continue;
        bool found = false;
        for (const std::string& d : descriptions(a)) {
            for (int r = 0; r < k.get_nchrgopls() && !found; ++r)
                if (k.get_typeopls(r) == type(a) && k.get_chrgstring(r) == d) {
                    q[a] = k.get_chrgopls(r);
                    found = true;
                }
            if (found)
                break;
        }
        for (int r = 0; r < k.get_ncharge() && !found; ++r)
            if (k.get_type(r) == type(a)) {
                q[a] = k.get_charge(r);
                found = true;
            }
    }
    return q;
}
