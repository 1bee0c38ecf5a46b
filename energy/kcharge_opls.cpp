// OPLS-AA charges from atom environments: every atom's surroundings are
// written as short descriptions (element symbols of its ring, its heavy
// neighbours and theirs, with bond marks), which are looked up among the
// environment charge rows of its type; the type's plain charge row is the
// last resort.

#include "energy/nonbond.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/elements.h"
#include "perception/rings.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

constexpr int MAX_LONG_NEIGHBOURS = 4;

int bond_class(int order) { return order == 2 || order == 3 ? order : 1; }

std::string opls_key(int type, const std::string& description)
{
    return std::to_string(type) + " " + description;
}

std::string bond_mark(int order)
{
    return order == 2 ? "=" : order == 3 ? "#" : "";
}

bool has_class(const std::vector<int>& classes, int c)
{
    return std::find(classes.begin(), classes.end(), c) != classes.end();
}

}  // namespace

void Nonbond::ksortr(std::vector<int>& key, std::vector<int>& a, std::vector<int>& b)
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (size_t k = 0; k + 1 < key.size(); ++k) {
            if (key[k] < key[k + 1]) {
                std::swap(key[k], key[k + 1]);
                std::swap(a[k], a[k + 1]);
                std::swap(b[k], b[k + 1]);
                exchanged = true;
            }
        }
    }
}

void Nonbond::get_first_level(int i, int* count, std::vector<int>& atoms,
                              std::vector<int>& numbers, std::vector<int>& classes)
{
    atoms.clear();
    numbers.clear();
    classes.clear();
    for (const Partner p : atom->partners(i)) {
        if (atom->get_atomnum(p.atom) == 1)
            continue;
        atoms.push_back(p.atom);
        numbers.push_back(atom->get_atomnum(p.atom));
        classes.push_back(bond_class(p.order));
    }
    ksortr(numbers, atoms, classes);
    *count = static_cast<int>(atoms.size());
}

void Nonbond::get_second_level(int i, int j, int* count, std::vector<int>& atoms,
                               std::vector<int>& numbers, std::vector<int>& orders)
{
    atoms.clear();
    numbers.clear();
    orders.clear();
    for (const Partner p : atom->partners(j)) {
        if (p.atom == i || atom->get_atomnum(p.atom) == 1)
            continue;
        atoms.push_back(p.atom);
        numbers.push_back(atom->get_atomnum(p.atom));
        orders.push_back(p.order);
    }
    ksortr(numbers, atoms, orders);
    *count = static_cast<int>(atoms.size());
}

void Nonbond::check_pistatus(int i, std::string& symbol)
{
    if (atom->get_flags(i) & PI_ATOM)
        std::transform(symbol.begin(), symbol.end(), symbol.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
}

std::string Nonbond::opls_symbol(int i)
{
    std::string s = get_element_name(atom->get_atomnum(i));
    check_pistatus(i, s);
    return s;
}

void Nonbond::index_opls_rows()
{
    const Charge_k& c = *parameters->charge_k;
    opls_first.clear();
    opls_first.reserve(c.get_nchrgopls());
    for (int k = 0; k < c.get_nchrgopls(); ++k)
        opls_first.emplace(opls_key(c.get_typeopls(k), c.get_chrgstring(k)), c.get_chrgopls(k));
    opls_indexed = true;
}

bool Nonbond::get_oplsconst(int i, int type, std::string description)
{
    const Charge_k& c = *parameters->charge_k;
    if (description == "ALL") {
        for (int k = 0; k < c.get_ncharge(); ++k)
            if (c.get_type(k) == type) {
                atom->set_charge(i, c.get_charge(k));
                return true;
            }
        return false;
    }
    if (!opls_indexed)
        index_opls_rows();
    const auto row = opls_first.find(opls_key(type, description));
    if (row == opls_first.end())
        return false;
    atom->set_charge(i, row->second);
    return true;
}

// 3, 5 or 6: the size of the smallest listed ring of atom i that counts
// (three-membered rings only when asked); 0 for none.
int Nonbond::opls_ring_size(int i, bool three) const
{
    for (int size : {3, 5, 6})
        if ((size != 3 || three) && atom->rings->get_num_ring_size(i, size) > 0)
            return size;
    return 0;
}

// "[", the other atoms of the first ring of the size that holds x, "]",
// then the heavy neighbours of x outside that ring; in a six-membered ring
// a double bond to an outside neighbour is marked.
std::string Nonbond::opls_ring(int x, int size)
{
    std::vector<int> ring(size, -1);
    atom->rings->get_rsize(x, size, 0, ring.data());
    std::string s = "[";
    for (int r : ring)
        if (r != x && r >= 0)
            s += opls_symbol(r);
    s += "]";
    int count = 0;
    std::vector<int> atoms, numbers, classes;
    get_first_level(x, &count, atoms, numbers, classes);
    for (int k = 0; k < count; ++k) {
        if (std::find(ring.begin(), ring.end(), atoms[k]) != ring.end())
            continue;
        if (size == 6 && classes[k] == 2)
            s += "=";
        s += opls_symbol(atoms[k]);
    }
    return s;
}

// The chain cases of carbon and nitrogen: a triple bond, a double bond, or
// the long and the short description.
std::vector<std::string> Nonbond::opls_chain(int i, const std::string& centre)
{
    int count = 0;
    std::vector<int> atoms, numbers, classes;
    get_first_level(i, &count, atoms, numbers, classes);
    for (int c : {3, 2}) {
        if (!has_class(classes, c))
            continue;
        std::string s = centre + bond_mark(c);
        if (c == 3) {
            const int first = static_cast<int>(std::find(classes.begin(), classes.end(), 3) -
                                               classes.begin());
            s += opls_symbol(atoms[first]);
        } else {
            for (int k = 0; k < count; ++k)
                if (classes[k] == 2)
                    s += opls_symbol(atoms[k]);
        }
        for (int k = 0; k < count; ++k)
            if (classes[k] != c)
                s += opls_symbol(atoms[k]);
        return {s};
    }
    return opls_long_short(i, centre, false);
}

// The long description (the first four heavy neighbours, each followed by
// its own heavy neighbours) and the short one (every heavy neighbour).
// Carbon and nitrogen put one pair of parentheses around a neighbour's
// whole second level, oxygen one around each second-level atom.
std::vector<std::string> Nonbond::opls_long_short(int i, const std::string& centre, bool each)
{
    int count = 0;
    std::vector<int> atoms, numbers, classes;
    get_first_level(i, &count, atoms, numbers, classes);
    std::string longer = centre;
    std::string shorter = centre;
    std::vector<int> second, second_numbers, orders;
    for (int k = 0; k < count; ++k) {
        shorter += opls_symbol(atoms[k]);
        if (k >= MAX_LONG_NEIGHBOURS)
            continue;
        longer += opls_symbol(atoms[k]);
        int n2 = 0;
        get_second_level(i, atoms[k], &n2, second, second_numbers, orders);
        std::string level;
        for (int m = 0; m < n2; ++m) {
            const std::string a = bond_mark(orders[m]) + opls_symbol(second[m]);
            level += each ? "(" + a + ")" : a;
        }
        longer += each || level.empty() ? level : "(" + level + ")";
    }
    return {longer, shorter};
}

// The chain cases of oxygen: a double-bonded oxygen lists the neighbours of
// its partner each in parentheses of its own, without bond marks.
std::vector<std::string> Nonbond::opls_oxygen(int i)
{
    int count = 0;
    std::vector<int> atoms, numbers, classes;
    get_first_level(i, &count, atoms, numbers, classes);
    const std::string centre = opls_symbol(i);
    if (has_class(classes, 3))
        return opls_chain(i, centre);
    if (has_class(classes, 2)) {
        std::string s = centre + "=";
        for (int k = 0; k < count; ++k)
            if (classes[k] == 2)
                s += opls_symbol(atoms[k]);
        // The partner in the oxygen's first filled bond slot.
        int partner = -1;
        for (const Partner p : atom->partners(i)) {
            partner = p.atom;
            break;
        }
        int n2 = 0;
        std::vector<int> second, second_numbers, orders;
        get_second_level(i, partner, &n2, second, second_numbers, orders);
        for (int m = 0; m < n2; ++m)
            s += "(" + opls_symbol(second[m]) + ")";
        return {s};
    }
    return opls_long_short(i, centre, true);
}

// One description: "H", its partner X and X's surroundings.
std::string Nonbond::opls_hydrogen(int h)
{
    const int x = atom->get_iat(h, 0);
    std::string s = "H" + opls_symbol(x);
    const int size = opls_ring_size(x, true);
    if (size > 0)
        return s + opls_ring(x, size);
    int count = 0;
    std::vector<int> atoms, numbers, classes;
    get_first_level(x, &count, atoms, numbers, classes);
    if (has_class(classes, 3))
        return s + "#" + get_element_name(numbers[0]);
    if (has_class(classes, 2)) {
        s += "=";
        for (int k = 0; k < count; ++k)
            if (classes[k] == 2)
                s += opls_symbol(atoms[k]);
        for (int k = 0; k < count; ++k)
            if (classes[k] != 2)
                s += opls_symbol(atoms[k]);
        return s;
    }
    for (int k = 0; k < count; ++k)
        s += opls_symbol(atoms[k]);
    return s;
}

std::vector<std::string> Nonbond::opls_descriptions(int i)
{
    const int z = atom->get_atomnum(i);
    switch (z) {
    case 1:
        return {opls_hydrogen(i)};
    case 6:
    case 7:
    case 8: {
        const int size = opls_ring_size(i, z == 6);
        if (size > 0)
            return {opls_symbol(i) + opls_ring(i, size)};
        return z == 8 ? opls_oxygen(i) : opls_chain(i, opls_symbol(i));
    }
    case 14:
    case 15:
    case 16: {
        std::string s = get_element_name(z);
        int count = 0;
        std::vector<int> atoms, numbers, classes;
        get_first_level(i, &count, atoms, numbers, classes);
        for (int k = 0; k < count; ++k)
            s += get_element_name(numbers[k]);
        return {s};
    }
    default:
        return {};
    }
}

void Nonbond::compute_opls()
{
    const int n = atom->get_natom();
    // The pi flags are perceived afresh for the descriptions and given back
    // as they were afterwards.
    std::vector<int> saved(n);
    for (int i = 0; i < n; ++i)
        saved[i] = atom->get_flags(i);
    atom->bbchk(false);
    index_opls_rows();
    for (int i = 0; i < n; ++i) {
        if (atom->get_atomnum(i) == 1 && atom->get_iat(i, 0) < 0)
            continue;
        const int type = atom->get_type(i);
        bool found = false;
        for (const std::string& d : opls_descriptions(i))
            if (get_oplsconst(i, type, d)) {
                found = true;
                break;
            }
        if (!found)
            get_oplsconst(i, type, "ALL");
    }
    opls_charged_groups();
    for (int i = 0; i < n; ++i)
        atom->set_flags(i, saved[i]);
}

namespace {

// OPLS-AA types of the typer that mark a charged group.
constexpr int OPLS_OXO_O = 50;      // carboxylate, nitro, sulfonyl and phosphoryl oxygens
constexpr int OPLS_OXIDE_O = 52;    // alkoxide O-
constexpr int OPLS_AMMONIUM_N = 56;

// Published charges of the ammonium nitrogen and its hydrogens by the number
// of hydrogens (types 231, 770/771, 252/253, 230/233, 229/232).
constexpr double AMMONIUM_N[5] = {0.0, -0.10, -0.20, -0.30, -0.40};
constexpr double AMMONIUM_H[5] = {0.0, 0.29, 0.31, 0.33, 0.35};
// Carboxylate C and O (213, 214), nitroalkane N and O (701, 702), methoxide O (362).
constexpr double CARBOXYLATE_C = 0.70, CARBOXYLATE_O = -0.80;
constexpr double NITRO_N = 0.54, NITRO_O = -0.37;
constexpr double ALKOXIDE_O = -0.98;

}  // namespace

void Nonbond::opls_charged_groups()
{
    const int n = atom->get_natom();
    // Sets the group's charges and gives what it lacks of `formal` in equal
    // shares to its bonded heavy atoms outside it (to the centre without any).
    auto settle = [this](int centre, const std::vector<std::pair<int, double>>& group,
                         double formal) {
        double sum = 0.0;
        for (const auto& [a, q] : group) {
            atom->set_charge(a, q);
            sum += q;
        }
        std::vector<int> outside;
        for (const Partner p : atom->partners(centre)) {
            const bool member = std::any_of(group.begin(), group.end(),
                                            [&](const auto& g) { return g.first == p.atom; });
            if (!member && atom->get_atomnum(p.atom) != 1)
                outside.push_back(p.atom);
        }
        if (outside.empty())
            outside.push_back(centre);
        for (int a : outside)
            atom->set_charge(a, atom->get_charge(a) + (formal - sum) / outside.size());
    };
    auto oxo_oxygens = [this](int centre) {
        std::vector<int> oxygens;
        for (const Partner p : atom->partners(centre))
            if (atom->get_type(p.atom) == OPLS_OXO_O)
                oxygens.push_back(p.atom);
        return oxygens;
    };
    for (int i = 0; i < n; ++i) {
        const int type = atom->get_type(i);
        const int z = atom->get_atomnum(i);
        if (type == OPLS_AMMONIUM_N) {
            std::vector<std::pair<int, double>> group;
            for (const Partner p : atom->partners(i))
                if (atom->get_atomnum(p.atom) == 1)
                    group.push_back({p.atom, 0.0});
            const int hydrogens = std::min<int>(group.size(), 4);
            for (auto& h : group)
                h.second = AMMONIUM_H[hydrogens];
            group.push_back({i, AMMONIUM_N[hydrogens]});
            settle(i, group, 1.0);
        } else if (type == OPLS_OXIDE_O && z == 8 && atom->count_attachments(i) == 1) {
            settle(i, {{i, ALKOXIDE_O}}, -1.0);
        } else if (z == 6 || z == 7) {
            const std::vector<int> oxygens = oxo_oxygens(i);
            if (oxygens.size() != 2)
                continue;
            const bool carboxylate = z == 6;
            std::vector<std::pair<int, double>> group{{i, carboxylate ? CARBOXYLATE_C : NITRO_N}};
            for (int o : oxygens)
                group.push_back({o, carboxylate ? CARBOXYLATE_O : NITRO_O});
            settle(i, group, carboxylate ? -1.0 : 0.0);
        }
    }
}
