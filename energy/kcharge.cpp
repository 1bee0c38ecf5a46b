// Partial charges of the current force field: MMFF94 formal charges and
// bond charge increments, MMX charges from bond dipoles with the ionic and
// type-66 rules, per-type charges for any other field; the OPLS fields have
// paths of their own (kcharge_opls.cpp, kcharge_gasteiger.cpp).

#include "energy/bonds.h"
#include "energy/geminal_halogens.h"
#include "energy/partial_charges.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "perception/rings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace {

constexpr int METAL_TYPE = 300;
constexpr int LONE_PAIR = 20;
constexpr int NITROGEN = 7;
constexpr int COORDINATION = 9;
constexpr int DIAZONIUM_N = 61;    // also the nitrogen of an isonitrile
constexpr int TERMINAL_NSP = 42;
constexpr int RING_ANION_N = 76;   // nitrogen of an azolate ring
constexpr int YLIDE_N = 62;
constexpr int AMIDINIUM_N = 55;
constexpr int GUANIDINIUM_N = 56;
constexpr int AMIDINIUM_C = 57;

// The first increment of every key, so that each bond is one look-up.
std::unordered_map<int, double> first_increments(const Charge_k& c, bool delocalised)
{
    std::unordered_map<int, double> first;
    const int n = delocalised ? c.get_nbndchrgdel() : c.get_nbndchrg();
    first.reserve(n);
    for (int k = 0; k < n; ++k) {
        if (delocalised)
            first.emplace(c.get_btypedel(k), c.get_bchargedel(k));
        else
            first.emplace(c.get_btype(k), c.get_bcharge(k));
    }
    return first;
}

// Three digits each, smaller type first: types 2 and 40 give "002040".
std::string dipole_key(int ta, int tb)
{
    char key[32];
    std::snprintf(key, sizeof key, "%03d%03d", std::min(ta, tb), std::max(ta, tb));
    return key;
}

// The type of atom a in the MMX dipole key: metals as 300, type 40 (an
// aromatic carbon) as 2 unless its partner is a carbon of type 2, 3, 4 or 40.
int mmx_key_type(int type, int other)
{
    if (type >= METAL_TYPE)
        return METAL_TYPE;
    if (type == 40 && other != 2 && other != 3 && other != 4 && other != 40)
        return 2;
    return type;
}

}  // namespace

PartialCharges::PartialCharges(Atom* a, Parameters* p, ForceField* f, Bonds* b)
    : atom(a), parameters(p), forcefield(f), bonds(b)
{
    formal_charge.assign(atom->get_natom(), 0.0);
    sigma_charge.assign(atom->get_natom(), 0.0);
}

void PartialCharges::kcharge()
{
    const int n = atom->get_natom();
    dipole_units.clear();
    for (int i = 0; i < n; ++i) {
        sigma_charge[i] = 0.0;
        formal_charge[i] = 0.0;
        atom->set_charge(i, 0.0);
    }
    for (int k = 0; k < atom->get_nuser_charge(); ++k) {
        const PAIR u = atom->get_user_charge(k);
        if (u.a >= 0 && u.a < n)
            atom->set_charge(u.a, u.b);
    }
    switch (forcefield->field()) {
    case Field::MMFF94: mmff_charges(); break;
    case Field::MMX: mmx_charges(); break;
    case Field::OPLSAA: compute_opls(); break;
    case Field::OPLSUA: assign_gast_charge(); break;
    default: type_charges(); break;
    }
    // MMFF94's formal charges are those of its types, which know every ion.
    if (forcefield->field() != Field::MMFF94)
        settle_stated_charge();
    for (int i = 0; i < n; ++i)
        sigma_charge[i] = atom->get_charge(i);
}

// The charges of a field's types need not add up to the charge that the
// structure file states for its ions (an amide anion has the charges of an
// amine): the difference goes to the atoms the file states charged, so that
// the molecule carries its charge. Metals and charges the user set stand; a
// free metal ion whose type carries its charge counts it among those stated.
void PartialCharges::settle_stated_charge()
{
    if (atom->get_nuser_charge() > 0)
        return;
    // Under MMX the pi calculation gives the atoms of a pi system their charge.
    const bool mmx = forcefield->field() == Field::MMX;
    std::vector<int> charged;
    double stated = 0.0;
    double sum = 0.0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        sum += atom->get_charge(i);
        const int q = atom->get_formal_charge(i);
        if (q != 0 && atom->get_mmx_type(i) >= METAL_TYPE) {
            if (atom->get_charge(i) != 0.0)
                stated += q;
        } else if (q != 0 && !(mmx && (atom->get_flags(i) & PI_ATOM))) {
            charged.push_back(i);
            stated += q;
        }
    }
    const double rest = stated - sum;
    if (charged.empty() || std::fabs(rest) < 1e-9)
        return;
    for (const int i : charged)
        atom->set_charge(i, atom->get_charge(i) + rest / static_cast<double>(charged.size()));
}

void PartialCharges::mmff_charges()
{
    const int n = atom->get_natom();
    const Charge_k& c = *parameters->charge_k;
    auto add = [this](int i, double q) { atom->set_charge(i, atom->get_charge(i) + q); };

    compute_fcharge();

    if (bonds) {
        const std::unordered_map<int, double> plain = first_increments(c, false);
        const std::unordered_map<int, double> deloc = first_increments(c, true);
        for (int b = 0; b < bonds->get_nbnd(); ++b) {
            const PAIR p = bonds->get_i12(b);
            const int ta = atom->get_type(p.a);
            const int tb = atom->get_type(p.b);
            const std::unordered_map<int, double>& rows = bonds->get_index(b) == 1 ? deloc : plain;
            const auto row = rows.find(std::min(ta, tb) * 1000 + std::max(ta, tb));
            if (row == rows.end())
                continue;
            // The atom of the smaller type passes the increment to the other.
            const double w = row->second;
            const int giver = ta < tb ? p.a : p.b;
            const int taker = ta < tb ? p.b : p.a;
            add(giver, -w);
            add(taker, w);
        }
    }

    for (int i = 0; i < n; ++i) {
        const int z = atom->get_atomnum(i);
        if ((z == 15 || z == 16) && atom->get_type(i) != 72)
            formal_charge[i] = 0.0;
    }
    keep_untyped_ions();

    for (int i = 0; i < n; ++i) {
        const int t = atom->get_type(i);
        if (t >= METAL_TYPE) {
            add(i, formal_charge[i]);
            continue;
        }
        const double u = c.get_formchrg(t);
        const int m = parameters->atom_k->get_ligands(t);
        double q = (1.0 - m * u) * formal_charge[i];
        for (const Partner p : atom->partners(i))
            if (formal_charge[p.atom] < 0.0)
                q += c.get_formchrg(atom->get_type(p.atom)) * formal_charge[p.atom];
        add(i, q);
    }
}

// MMFF94 has no type for a carbocation or carbanion, a sulfonium or
// phosphonium, or an anion on a nitrogen it types as an amine's (the end of
// a ketenimine). When the types' formal charges miss the charge the structure
// states, such an atom keeps the charge stated on it, so that the molecule
// carries its charge. Groups drawn with separated charges (an N+ with its
// O-, a sulfonyl as S2+ with two O-) are not ions, and their types carry them.
void PartialCharges::keep_untyped_ions()
{
    const int n = atom->get_natom();
    double stated = 0.0;
    double typed = 0.0;
    for (int i = 0; i < n; ++i) {
        stated += atom->get_formal_charge(i);
        typed += formal_charge[i];
    }
    if (std::fabs(stated - typed) < 1e-9)
        return;
    for (int i = 0; i < n; ++i)
        if (atom->get_formal_charge(i) != 0 && formal_charge[i] == 0.0 && untyped_ion(i))
            formal_charge[i] = atom->get_formal_charge(i);
    // An ylide's N- (62) drawn without its charge, as N=S or N=P, has the
    // balancing S+ or P+ on the partner of its double bond, as when drawn
    // with separated charges.
    for (int i = 0; i < n; ++i) {
        if (atom->get_type(i) != YLIDE_N || atom->get_formal_charge(i) != 0 || formal_charge[i] >= 0.0)
            continue;
        for (const Partner p : atom->partners(i)) {
            const int z = atom->get_atomnum(p.atom);
            if (p.order == 2 && (z == 15 || z == 16) && atom->get_formal_charge(p.atom) == 0)
                formal_charge[p.atom] -= formal_charge[i];
        }
    }
}

bool PartialCharges::untyped_ion(int i) const
{
    const int charge = atom->get_formal_charge(i);
    switch (atom->get_atomnum(i)) {
    case 6:
        // A charged carbon triple bound to a nitrogen of type 61 is an
        // isonitrile's, balanced by it, unless that nitrogen carries a charge
        // of its own (a fulminate's, beside its oxide).
        for (const Partner p : atom->partners(i))
            if (p.order == 3 && atom->get_type(p.atom) == DIAZONIUM_N && formal_charge[p.atom] == 0.0)
                return false;
        return true;
    case 7:
        // An anion on an amine's nitrogen (a ketenimine's end), or a cation
        // without an anion beside it that its type balances (a protonated
        // nitro group, an N+=O drawn for a nitrone).
        if (atom->get_type(i) == 8)
            return true;
        if (charge < 0)
            return false;
        for (const Partner p : atom->partners(i))
            if (atom->get_formal_charge(p.atom) < 0)
                return false;
        return true;
    case 15:
    case 16:
        // A sulfonium, phosphonium or thiopyrylium-like ring cation, not the
        // centre of an oxo, thioxo or imino group drawn charge-separated or
        // with double bonds.
        if (charge != 1)
            return false;
        for (const Partner p : atom->partners(i)) {
            const int z = atom->get_atomnum(p.atom);
            if ((z == 7 || z == 8 || z == 16) && atom->count_attachments_nolp(p.atom) == 1)
                return false;
        }
        return true;
    default:
        return false;
    }
}

void PartialCharges::compute_fcharge()
{
    const int n = atom->get_natom();
    const Charge_k& c = *parameters->charge_k;
    const Atom_k& ak = *parameters->atom_k;
    std::vector<char> handled(n, 0);
    for (int i = 0; i < n; ++i) {
        formal_charge[i] = c.get_typechrg(atom->get_type(i));
        // Type 61 carries the charge of a diazonium group (with its terminal
        // nitrogen) and of a nitrile oxide (with its oxide oxygen), none in an
        // isonitrile.
        if (atom->get_type(i) == DIAZONIUM_N) {
            formal_charge[i] = 0.0;
            for (const Partner p : atom->partners(i))
                if (atom->get_type(p.atom) == TERMINAL_NSP || atom->get_atomnum(p.atom) == 8)
                    formal_charge[i] = 1.0;
        }
    }

    // Like atoms on the centre z: the type-t atoms bonded to it other than by
    // coordination bonds, in slot order.
    auto group_on = [this](int z, int t) {
        std::vector<int> g;
        for (const Partner p : atom->partners(z))
            if (p.order != COORDINATION && atom->get_type(p.atom) == t)
                g.push_back(p.atom);
        return g;
    };
    // Atoms of valency 3 two bonds from s over a valency-3 neighbour (types
    // 109 and 110: a charge spread over an allylic system).
    auto allylic = [&](int s) {
        std::vector<int> g;
        for (const Partner po : atom->partners(s)) {
            if (po.order == COORDINATION || ak.get_valency(atom->get_type(po.atom)) != 3)
                continue;
            for (const Partner pw : atom->partners(po.atom))
                if (pw.order != COORDINATION && pw.atom != s &&
                    ak.get_valency(atom->get_type(pw.atom)) == 3)
                    g.push_back(pw.atom);
        }
        return g;
    };
    auto share = [&](const std::vector<int>& g, double q) {
        for (int k : g) {
            formal_charge[k] = q;
            handled[k] = 1;
        }
    };

    // The pair of oxygens on a nitrogen or a sulfinate's sulfur carries the
    // charge stated on the group: none for a nitro group or a sulfonyl
    // radical drawn S(=O)=O, -1/2 each for a nitronate or a sulfinate,
    // however drawn.
    auto stated_share = [this](int z, const std::vector<int>& g) {
        int stated = atom->get_formal_charge(z);
        for (const int k : g)
            stated += atom->get_formal_charge(k);
        return std::min(0.0, static_cast<double>(stated)) / static_cast<double>(g.size());
    };

    // A type-32 or type-72 atom without a centre in its first bond slot, or
    // whose group comes out empty, keeps its type's formal charge.
    for (int s = 0; s < n; ++s) {
        if (handled[s] || formal_charge[s] == 0.0)
            continue;
        const int t = atom->get_type(s);
        const int z = atom->get_iat(s, 0);
        if (t == 32 && z >= 0) {
            const std::vector<int> g = group_on(z, 32);
            int single = 0;
            for (const Partner p : atom->partners(z))
                if (p.order == 1 && atom->get_type(p.atom) == 32)
                    ++single;
            // A centre drawn with charge-separated bonds (a sulfonyl as S2+
            // with two O-) balances that many of its singly bonded oxygens:
            // they are no anions, and a neutral molecule stays neutral.
            single = std::max(0, single - std::max(0, atom->get_formal_charge(z)));
            const int size = static_cast<int>(g.size());
            const double part = size > 0 ? -static_cast<double>(single) / size : 0.0;
            const int zn = atom->get_atomnum(z);
            if (size == 1) {
                formal_charge[s] = atom->get_type(z) == 7 ? -1.0 : 0.0;
            } else if (size == 2) {
                if (atom->get_type(z) == 73 || zn == 7)
                    share(g, stated_share(z, g));
                else if (zn == 15)
                    share(g, -0.5);
                else
                    share(g, part);
            } else if (size == 3 || size == 4) {
                share(g, part);
            }
        } else if (t == AMIDINIUM_N || t == GUANIDINIUM_N) {
            // Amidinium and guanidinium units that share a nitrogen share
            // their charges: one per nitrogen drawn as N+=C, spread evenly
            // over every nitrogen of the joined units (a bis-amidinium's
            // three carry 2/3 each; an amidine beside a nitrone none).
            std::vector<int> g{s};
            int charges = 0;
            for (size_t k = 0; k < g.size(); ++k) {
                charges += atom->count_bond_order(g[k]) == 4;
                for (const Partner pc : atom->partners(g[k])) {
                    if (pc.order == COORDINATION || atom->get_type(pc.atom) != AMIDINIUM_C)
                        continue;
                    for (const Partner pn : atom->partners(pc.atom)) {
                        const int tn = atom->get_type(pn.atom);
                        if ((tn == AMIDINIUM_N || tn == GUANIDINIUM_N) &&
                            std::find(g.begin(), g.end(), pn.atom) == g.end())
                            g.push_back(pn.atom);
                    }
                }
            }
            share(g, static_cast<double>(charges) / static_cast<double>(g.size()));
        } else if (t == 72 && z >= 0) {
            std::vector<int> g = group_on(z, 72);
            if (atom->get_atomnum(z) == 15) {
                // A thiophosphate's terminal sulfurs and oxygens (type 32)
                // share its charge as a phosphate's oxygens do: one fewer
                // anion than there are of them.
                const std::vector<int> oxygens = group_on(z, 32);
                g.insert(g.end(), oxygens.begin(), oxygens.end());
                const double size = static_cast<double>(g.size());
                share(g, -(size - 1.0) / size);
            } else if (atom->get_atomnum(z) == 16) {
                // The terminal sulfurs and oxygens of a sulfur centre share
                // the anions among them, those bound singly less the
                // centre's own positive charge: S=S and S=O carry none.
                const std::vector<int> oxygens = group_on(z, 32);
                g.insert(g.end(), oxygens.begin(), oxygens.end());
                int single = 0;
                for (const int k : g)
                    single += atom->bond_order(z, k) == 1;
                single = std::max(0, single - std::max(0, atom->get_formal_charge(z)));
                share(g, -static_cast<double>(single) / static_cast<double>(g.size()));
            } else if (g.size() == 1) {
                formal_charge[s] = atom->get_atomnum(z) == 15 ? 0.0 : -1.0;
            } else if (g.size() >= 2) {
                g.resize(2);
                share(g, -0.5);
            }
        } else if (t == RING_ANION_N) {
            // The charge of an azolate spreads over the ring nitrogens of
            // the type: -1/4 in a tetrazolate, -1/3 and -1/2 in triazolates
            // and imidazolates.
            std::vector<int> g;
            for (int r = 0; r < atom->rings->get_nring5() && g.empty(); ++r) {
                int ring[5];
                atom->rings->get_ring5(r, ring);
                if (std::find(ring, ring + 5, s) == ring + 5)
                    continue;
                for (int k : ring)
                    if (atom->get_type(k) == RING_ANION_N)
                        g.push_back(k);
            }
            if (!g.empty())
                share(g, -1.0 / static_cast<double>(g.size()));
        } else if (t == 81) {
            std::vector<int> g;
            for (const Partner pm : atom->partners(s)) {
                if (atom->get_type(pm.atom) != 80)
                    continue;
                // The azolium's own nitrogens and an amidinium's beside it,
                // not a fused ring's.
                for (const Partner pn : atom->partners(pm.atom)) {
                    const int tn = atom->get_type(pn.atom);
                    if (pn.order != COORDINATION && (tn == 81 || tn == AMIDINIUM_N || tn == GUANIDINIUM_N))
                        g.push_back(pn.atom);
                }
            }
            // Without a CIM+ carbon between them (a pyrazolium, a
            // tetrazolium) the charge stays on the nitrogen drawn with it,
            // the one of bond order sum 4: a cation's two N5+ carry +1, not +2.
            if (g.empty())
                formal_charge[s] = atom->count_bond_order(s) == 4 ? 1.0 : 0.0;
            else
                share(g, 1.0 / static_cast<double>(g.size()));
        } else if (t == 110 || t == 109) {
            std::vector<int> g = allylic(s);
            if (!g.empty()) {
                const double q = (t == 110 ? -1.0 : 1.0) / static_cast<double>(g.size() + 1);
                g.push_back(s);
                share(g, q);
            }
        }
    }
}

void PartialCharges::mmx_charges()
{
    const int n = atom->get_natom();
    const Bond_k& bk = *parameters->bond_k;
    auto add = [this](int i, double q) { atom->set_charge(i, atom->get_charge(i) + q); };
    auto pi = [this](int i) { return (atom->get_flags(i) & PI_ATOM) != 0; };

    for (int b = 0; bonds && b < bonds->get_nbnd(); ++b) {
        const PAIR p = bonds->get_i12(b);
        const int ta = atom->get_mmx_type(p.a);
        const int tb = atom->get_mmx_type(p.b);
        // The bond dipole of an oxygen's or sulfur's lone pair stays out of
        // the charges: its charges, half an electron on a point 0.6 A from
        // the oxygen, bound water dimers by 9 kcal/mol (5 in fact) at 1.66 A
        // from H to O (1.96) and pushed 1-4 neighbours apart; the
        // hydrogen-bond term carries what those lone pairs add. A nitrogen's
        // smaller one stays: without it water bound methylamine and pyridine
        // 1.4-2.6 kcal/mol too weakly, and a ring nitrogen kept its whole pi
        // charge on the atom, whose full 1-4 pairs across the ring set the
        // steric energy of pyrazine 59 kcal/mol above pyrimidine's.
        if ((ta == LONE_PAIR && atom->get_atomnum(p.b) != NITROGEN) ||
            (tb == LONE_PAIR && atom->get_atomnum(p.a) != NITROGEN))
            continue;
        const int ka = mmx_key_type(ta, tb);
        const int kb = mmx_key_type(tb, ta);
        const std::string key = dipole_key(ka, kb);
        double mu = 0.0;
        if (pi(p.a) && pi(p.b)) {
            for (int k = 0; k < bk.get_npibond(); ++k)
                if (bk.get_kbpi(k) == key) {
                    mu = bk.get_bmompi(k);
                    break;
                }
        } else {
            for (int k = 0; k < bk.get_ndipole(); ++k)
                if (bk.get_kbdip(k) == key) {
                    mu = bk.get_bmom(k);
                    break;
                }
        }
        mu *= geminal_halogen_factor(*atom, p.a, p.b);
        const double length = bonds->get_bl(b);
        if (mu != 0.0 && length > 0.0) {
            const double q = 0.42 * mu / length;
            const int gainer = kb < ka ? p.b : p.a;
            const int loser = kb < ka ? p.a : p.b;
            add(gainer, q / 2.0);
            add(loser, -q / 2.0);
            dipole_units.push_back({gainer, loser, q / 2.0, -q / 2.0});
        }
        for (const auto& [x, tx, ty] : {std::make_tuple(p.a, ta, tb), std::make_tuple(p.b, tb, ta)}) {
            if (tx == 66 && ty == 3)
                add(x, -0.5);
            else if (tx == 66 && ty == 18)
                add(x, -0.33);
        }
    }

    auto has_partner = [this](int i, std::initializer_list<int> types) {
        for (const Partner p : atom->partners(i))
            if (std::find(types.begin(), types.end(), atom->get_mmx_type(p.atom)) != types.end())
                return true;
        return false;
    };
    auto has_triple = [this](int i) {
        for (const Partner p : atom->partners(i))
            if (p.order == 3)
                return true;
        return false;
    };
    for (int i = 0; i < n; ++i) {
        if (pi(i))
            continue;
        const int t = atom->get_mmx_type(i);
        switch (t) {
        case 16: case 30: case 58: add(i, 1.0); break;
        case 41: if (!has_partner(i, {42, 4, 66})) add(i, 1.0); break;
        case 46: if (!has_triple(i)) add(i, 1.0); break;
        case 27: case 42: case 48: case 81: case 82: case 83: case 84: add(i, -1.0); break;
        case 11: case 12: case 13: case 14: if (atom->count_attachments(i) == 0) add(i, -1.0); break;
        case 25: case 47: if (atom->count_attachments(i) == 6) add(i, -1.0); break;
        default: break;
        }
    }
    type_charges();
}

// Every atom whose type has a charge row takes the first row's charge.
void PartialCharges::type_charges()
{
    const Charge_k& c = *parameters->charge_k;
    std::unordered_map<int, double> first;
    for (int k = 0; k < c.get_ncharge(); ++k)
        first.emplace(c.get_type(k), c.get_charge(k));
    for (int i = 0; i < atom->get_natom(); ++i) {
        const auto row = first.find(atom->get_type(i));
        if (row != first.end())
            atom->set_charge(i, row->second);
    }
}
