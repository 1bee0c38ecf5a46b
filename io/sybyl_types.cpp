/*
 * Derives the atom types, bond types and charges of a Mol2 file in one pass over a private copy of
 * the written atoms. Carboxylates and nitro groups are found first, because they change bonds and
 * charges that the typing then reads. Each atom's final charge is compared with the one its type
 * implies, and a single mismatch makes charge records necessary. The model itself is not changed,
 * and the accessors only look up what the constructor stored.
 */
#include "io/sybyl_types.h"

#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/elements.h"

#include <algorithm>

namespace {
// A written atom's partners in the file, coordination bonds left out.
struct Neighbour {
    int k;      // written atom
    int order;  // bond order
};

// A working copy of one atom, indexed like the file's atoms. The nitro step rewrites its charge
// and bond orders, so later tests see the file's form and not the model's.
struct Written {
    int z = 0;
    int charge = 0;
    bool aromatic = false;
    std::vector<Neighbour> partners;

    int doubles() const
    {
        return static_cast<int>(std::count_if(partners.begin(), partners.end(),
                                               [](const Neighbour& n) { return n.order == 2; }));
    }
    bool any_order(int order) const
    {
        return std::any_of(partners.begin(), partners.end(), [order](const Neighbour& n) { return n.order == order; });
    }
};

constexpr int CARBON = 6, NITROGEN = 7, OXYGEN = 8, PHOSPHORUS = 15, SULPHUR = 16;

// The positively charged sp3 nitrogen, the only cation a type (N.4) says.
bool sp3_cation(const Written& a)
{
    // All four partners must be in the file: an ammonium nitrogen whose hydrogens are left out has
    // fewer, gets another type, and its charge counts as unsaid.
    return a.z == NITROGEN && !a.aromatic && a.charge == 1 && a.partners.size() == 4 && !a.any_order(2) &&
           !a.any_order(3);
}

std::pair<int, int> key(int k, int q)
{
    // std::minmax returns references to the parameters, and the declared return type copies them
    // before they go out of scope. Returning auto here would leave them dangling. Bond 7-3 and
    // bond 3-7 both give (3, 7).
    return std::minmax(k, q);
}
}  // namespace

SybylTypes::SybylTypes(const Atom& atom, const WrittenAtoms& written)
{
    const int n = written.count();
    std::vector<Written> w(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const int i = written.atom(k);
        w[k].z = atom.get_atomnum(i);
        w[k].charge = written.charge(k);
        w[k].aromatic = (atom.get_flags(i) & AROMATIC_ATOM) != 0;
        for (const Partner p : atom.partners(i)) {
            // A negative position marks a partner that is not written. Leaving out such partners
            // and order 9 means that every count below is of bonds in the file.
            if (const int q = written.position(p.atom); q >= 0 && p.order != 9)
                w[k].partners.push_back({q, p.order});
        }
    }
    // Terminal means one written partner, so the oxygen of an ester or of an acid with its
    // hydrogen written does not match.
    auto terminal = [&w](int k, int z) { return w[k].z == z && w[k].partners.size() == 1; };
    charges.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        charges[k] = w[k].charge;
    // The charge a reader takes from the type alone: -1 on one carboxylate oxygen, 1 on N.4,
    // otherwise 0. The N.4 entries are filled in only during typing.
    std::vector<int> implied(static_cast<std::size_t>(n), 0);
    std::vector<bool> carboxylate_o(static_cast<std::size_t>(n), false);
    std::vector<std::pair<int, int>> nitro;  // (nitrogen, its oxide)

    for (int k = 0; k < n; ++k) {
        Written& a = w[k];
        if (a.aromatic)
            continue;
        // A carboxylate: both oxygens O.co2, both bonds "ar", and the charge
        // said by the group.
        if (a.z == CARBON && a.charge == 0 && a.partners.size() == 3) {
            int single = -1, dbl = -1;
            for (const Neighbour& nb : a.partners) {
                if (!terminal(nb.k, OXYGEN))
                    continue;
                if (nb.order == 1 && w[nb.k].charge == -1)
                    single = nb.k;
                else if (nb.order == 2 && w[nb.k].charge == 0)
                    dbl = nb.k;
            }
            if (single >= 0 && dbl >= 0) {
                carboxylate_o[single] = carboxylate_o[dbl] = true;
                implied[single] = -1;
                // Both bonds become "ar" but the partner orders stay 1 and 2, so the carbon still
                // counts one double bond and is typed C.2.
                bonds[key(k, single)] = bonds[key(k, dbl)] = "ar";
            }
        }
        // A nitro group (or a nitrate): the nitrogen and the oxide that
        // Tripos writes as N.pl3 with a second double bond.
        if (a.z == NITROGEN && a.charge == 1) {
            const auto oxo = std::find_if(a.partners.begin(), a.partners.end(), [&](const Neighbour& nb) {
                return nb.order == 2 && terminal(nb.k, OXYGEN) && w[nb.k].charge == 0;
            });
            const auto oxide = std::find_if(a.partners.begin(), a.partners.end(), [&](const Neighbour& nb) {
                return nb.order == 1 && terminal(nb.k, OXYGEN) && w[nb.k].charge == -1;
            });
            if (oxo != a.partners.end() && oxide != a.partners.end())
                nitro.emplace_back(k, oxide->k);
        }
    }
    // Tripos's nitro group holds no charge, which a reader takes as it
    // stands (Open Babel keeps the five bonds of the nitrogen): where charge
    // records are written all the same, the group keeps its charges there.
    std::vector<bool> in_nitro(static_cast<std::size_t>(n), false);
    for (const auto& [k, o] : nitro)
        in_nitro[k] = in_nitro[o] = true;
    bool other_charges = false;
    for (int k = 0; k < n; ++k) {
        const Written& a = w[k];
        // Looks for a charge that forces records whatever happens to the nitro groups. N.4 is
        // tested directly because its implied charge is not set yet. Nitrobenzene has no such
        // charge and loses its +1 and -1; a nitrophenolate has one on the phenolate oxygen and
        // keeps them.
        other_charges = other_charges || (a.charge != implied[k] && !in_nitro[k] && !sp3_cation(a));
    }
    for (const auto& [k, o] : other_charges ? std::vector<std::pair<int, int>>() : nitro) {
        bonds[key(k, o)] = "2";
        charges[k] = charges[o] = 0;
        w[k].charge = w[o].charge = 0;
        // The order is changed at both ends, since each atom is typed from its own partner list:
        // the oxide becomes O.2 and the nitrogen has two double bonds.
        for (Neighbour& nb : w[k].partners)
            nb.order = nb.k == o ? 2 : nb.order;
        for (Neighbour& nb : w[o].partners)
            nb.order = 2;
    }

    types.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const Written& a = w[k];
        const int degree = static_cast<int>(a.partners.size());
        // Two double bonds count as a triple bond, which makes the middle carbon of an allene C.1.
        const bool triple = a.any_order(3) || a.doubles() >= 2;
        std::string& t = types[k];
        switch (a.z) {
        case CARBON: {
            // The central carbon of a guanidinium or amidinium ion.
            const bool cation_n = std::any_of(a.partners.begin(), a.partners.end(), [&](const Neighbour& nb) {
                return w[nb.k].z == NITROGEN && w[nb.k].charge == 1 && nb.order == 2;
            });
            const bool all_n = degree == 3 && std::all_of(a.partners.begin(), a.partners.end(), [&](const Neighbour& nb) {
                return w[nb.k].z == NITROGEN && !w[nb.k].aromatic;
            });
            t = a.aromatic ? "C.ar" : cation_n && all_n ? "C.cat" : triple ? "C.1" : a.doubles() == 1 ? "C.2"
                : a.charge == 1 && degree == 3 ? "C.2" : "C.3";
            break;
        }
        case NITROGEN: {
            // An amide nitrogen is bonded to the carbon of a C=O or C=S.
            const bool amide = std::any_of(a.partners.begin(), a.partners.end(), [&](const Neighbour& nb) {
                return w[nb.k].z == CARBON && !w[nb.k].aromatic &&
                       std::any_of(w[nb.k].partners.begin(), w[nb.k].partners.end(), [&](const Neighbour& c) {
                           return c.order == 2 && (w[c.k].z == OXYGEN || w[c.k].z == SULPHUR);
                       });
            });
            // A planar nitrogen shares its lone pair with a neighbouring pi
            // system (anilines, enamines, sulphonamides).
            const bool conjugated = std::any_of(a.partners.begin(), a.partners.end(), [&](const Neighbour& nb) {
                const Written& b = w[nb.k];
                return b.aromatic || b.doubles() > 0 || b.any_order(3);
            });
            // The order of the tests matters. Three partners with a double bond come before the
            // triple test, or a rewritten nitro nitrogen with its two double bonds would become
            // N.1. The amide test comes before the conjugated one, which a C=O carbon also meets.
            if (a.aromatic)
                t = "N.ar";
            else if (sp3_cation(a))
                t = "N.4";
            else if (degree == 3 && a.doubles() > 0)
                t = "N.pl3";  // iminium, nitro
            else if (triple)
                t = "N.1";
            else if (a.doubles() == 1)
                t = "N.2";
            else if (degree == 3 && amide && a.charge == 0)
                t = "N.am";
            else if (degree == 3 && conjugated)
                t = "N.pl3";
            else
                t = "N.3";
            if (sp3_cation(a))
                implied[k] = 1;
            break;
        }
        case OXYGEN:
            // The carboxylate test comes first, as the double-bonded oxygen of the group would
            // otherwise become O.2.
            t = carboxylate_o[k] ? "O.co2" : a.any_order(2) ? "O.2" : "O.3";
            break;
        case SULPHUR: {
            const int oxo = static_cast<int>(std::count_if(a.partners.begin(), a.partners.end(), [&](const Neighbour& nb) {
                return nb.order == 2 && terminal(nb.k, OXYGEN);
            }));
            // Only terminal oxygens count: a sulphone has two and gives S.O2, a sulphoxide has one
            // among three partners and gives S.O. A thioketone has none and falls to S.2.
            t = oxo >= 2 ? "S.O2" : oxo == 1 && degree == 3 ? "S.O" : a.any_order(2) ? "S.2" : "S.3";
            break;
        }
        case PHOSPHORUS:
            t = "P.3";
            break;
        default:
            t = a.z == 1 ? "H" : get_element_name(a.z);
        }
        // Must follow the switch, which sets the implied charge of N.4. A carboxylate oxygen
        // matches at -1, while a chloride ion has -1 against 0 and calls for records.
        unsaid = unsaid || charges[k] != implied[k];
    }
}

std::string SybylTypes::bond(int k, int q, int order) const
{
    // A stored type overrides the order passed in, so a carboxylate bond gives "ar" for order 1 or
    // 2. Other bonds give the order as text.
    const auto found = bonds.find(key(k, q));
    return found != bonds.end() ? found->second : std::to_string(order);
}
