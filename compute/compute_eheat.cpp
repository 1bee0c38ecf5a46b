// The heats of formation of MMX and MM3: the steric energy of the final
// geometry plus group increments of the bond types and structural
// features, the pi electronic energy and a partition-function constant.

#include "compute/compute.h"

#include "compute/heat_uncertainty.h"
#include "compute/internal_rotors.h"
#include "compute/pi_terms.h"
#include "compute/picalc.h"
#include "compute/picalcmm3.h"
#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/torsions.h"
#include "energy/typekey.h"
#include "forcefield/eheat_k.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "perception/rings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <utility>

namespace {

constexpr int LONE_PAIR = 20;
constexpr int COORDINATION_BOND = 9;
constexpr int CARBON = 6;
// The class of the sp3 carbons in the type-class table.
constexpr int SP3_CARBON = 1;
// The centre code of the internal-rotor rows, which, like the ring rows,
// take the structure's count whatever their key.
constexpr int ROTOR_CENTER = -1;
constexpr double PARTITION_FUNCTION = 2.4;
// A smaller electronic energy is not listed on its own.
constexpr double ELECTRONIC_THRESHOLD = 0.1;

// Four-coordinate centres and their neighbours count by type class.
int heat_class(int type)
{
    switch (type) {
    case 22:
    case 56: return 1;
    case 38:
    case 50:
    case 57: return 2;
    case 58:
    case 67: return 3;
    default: return type;
    }
}

std::string sorted_key(int a, int b, int c, int d)
{
    Compute::esort(&a, &b, &c, &d);
    return type_key({a, b, c, d});
}

bool is_pi(const Atom& m, int i) { return (m.get_flags(i) & PI_ATOM) != 0; }

// The features whose increments a value cannot do without, besides the bond
// types, small rings and rotors: an sp3 carbon branched on three or four sp3
// carbons with hydrogens for the rest (iso and neo branching), and a pi
// heteroatom with three neighbours, whose share of the electronic energy is
// the atom's own and not its bonds'. Branching next to a heteroatom and the
// other centres and angles are corrections that add nothing where a row is
// missing.
bool branched_carbon(int center, int saturated, int hydrogens)
{
    return center == SP3_CARBON && saturated >= 3 && saturated + hydrogens == 4;
}

std::string type_list(const int* types, int n)
{
    std::string out;
    for (int k = 0; k < n; ++k)
        out += (k ? "," : "") + std::to_string(types[k]);
    return out;
}

// Sums of the sigma-bond terms (hartree) and pi energies over the fragments.
template <class P>
void fragment_sums(const P& pi, double& s, double& p)
{
    for (int f = 0; f < pi.get_nfrag(); ++f) {
        s += pi.get_totsb(f);
        p += pi.get_tepi(f);
    }
}

// Counts one more bond of type key into list, appending a new entry for a type first met.
void count_bond(std::vector<Compute::HOF_BOND>& list, int a, int b, int key)
{
    for (Compute::HOF_BOND& e : list)
        if (e.nn == key) {
            ++e.count;
            return;
        }
    list.push_back({a, b, key, 1, 0.0, 0.0, std::string()});
}

}  // namespace

void Compute::esort(int* a, int* b, int* c, int* d)
{
    int* v[4] = {a, b, c, d};
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int k = 0; k < 3; ++k)
            if (*v[k] > *v[k + 1]) {
                std::swap(*v[k], *v[k + 1]);
                exchanged = true;
            }
    }
}

void Compute::eheat() { heat_of_formation(false); }

void Compute::eheatMM3() { heat_of_formation(true); }

bool Compute::count_feature(int center, const std::string& key, bool pi)
{
    const Eheat_k& table = *parameters->eheat_k;
    const int rows = pi ? table.get_eheat_nevhfpi() : table.get_eheat_nevhf();
    bool matched = false;
    for (int r = 0; r < rows; ++r) {
        const int c = pi ? table.get_eheat_centerpi(r) : table.get_eheat_center(r);
        if (c != center || (pi ? table.get_eheat_khpi(r) : table.get_eheat_kheat(r)) != key)
            continue;
        matched = true;
        const auto entry = std::find_if(hof_centers.begin(), hof_centers.end(), [&](const HOF_CENTER& e) {
            return e.center == center && e.kheat == key;
        });
        if (entry != hof_centers.end())
            ++entry->count;
        else if (pi)
            hof_centers.push_back({center, key, 1, table.get_eheat_sspi(r), table.get_eheat_sslespi(r),
                                   table.get_eheat_mmpi(r)});
        else
            hof_centers.push_back({center, key, 1, table.get_eheat_ss(r), table.get_eheat_ssles(r),
                                   table.get_eheat_mm(r)});
    }
    return matched;
}

bool Compute::count_whole_structure(int center, int count)
{
    const Eheat_k& table = *parameters->eheat_k;
    bool matched = false;
    for (int r = 0; r < table.get_eheat_nevhf(); ++r)
        if (table.get_eheat_center(r) == center) {
            hof_centers.push_back({center, std::string(), count, table.get_eheat_ss(r),
                                   table.get_eheat_ssles(r), table.get_eheat_mm(r)});
            matched = true;
        }
    return matched;
}

void Compute::heat_of_formation(bool mm3)
{
    hof_bonds.clear();
    hof_pibonds.clear();
    hof_centers.clear();
    hof_missing.clear();
    hof_uncertain = heat_uncertainty(*atom);
    const Eheat_k& table = *parameters->eheat_k;
    const auto label = [&](int type) {
        return parameters->atom_k->get_symbol(type) + "(" + std::to_string(type) + ")";
    };
    // Each missing bond type or feature is named once, however often it occurs.
    const auto missing = [&](const std::string& name) {
        if (std::find(hof_missing.begin(), hof_missing.end(), name) == hof_missing.end())
            hof_missing.push_back(name);
    };

    for (int b = 0; b < bonds->get_nbnd(); ++b) {
        const PAIR ij = bonds->get_i12(b);
        const int ta = atom->get_type(ij.a);
        const int tb = atom->get_type(ij.b);
        const int key = std::min(ta, tb) * 1000 + std::max(ta, tb);
        if (is_pi(*atom, ij.a) && is_pi(*atom, ij.b))
            count_bond(hof_pibonds, ij.a, ij.b, key);
        else if (mm3 || (ta != LONE_PAIR && tb != LONE_PAIR))
            count_bond(hof_bonds, ij.a, ij.b, key);
    }
    for (HOF_BOND& e : hof_bonds) {
        e.name = mm3 ? "" : "Parameters Unavailable";
        bool found = false;
        for (int r = 0; r < table.get_eheat_neheat() && !found; ++r)
            if (table.get_eheat_nn(r) == e.nn) {
                e.ee = table.get_eheat_ee(r);
                e.estr = table.get_eheat_estr(r);
                e.name = table.get_eheat_name(r);
                found = true;
            }
        if (!found)
            missing(label(e.nn / 1000) + "-" + label(e.nn % 1000));
    }
    for (HOF_BOND& e : hof_pibonds) {
        bool found = false;
        for (int r = 0; r < table.get_eheat_npihf() && !found; ++r)
            if (table.get_eheat_nnpi(r) == e.nn) {
                e.ee = table.get_eheat_eepi(r);
                e.estr = table.get_eheat_estrpi(r);
                e.name = table.get_eheat_namepi(r);
                found = true;
            }
        if (!found)
            missing("PI " + label(e.nn / 1000) + "-" + label(e.nn % 1000));
    }
    // No row holds a coordination bond, while the steric energy holds its
    // attraction: a metal complex's value lacks the bond's share.
    for (int i = 0; i < atom->get_natom(); ++i)
        for (const Partner p : atom->partners(i))
            if (p.order == COORDINATION_BOND && i < p.atom) {
                const int ta = atom->get_type(i), tb = atom->get_type(p.atom);
                missing("COORD " + label(std::min(ta, tb)) + "-" + label(std::max(ta, tb)));
            }

    for (int i = 0; i < atom->get_natom(); ++i) {
        std::vector<int> types;
        int hydrogens = 0;
        for (const Partner p : atom->partners(i))
            if (p.order != COORDINATION_BOND) {
                types.push_back(atom->get_type(p.atom));
                hydrogens += atom->get_atomnum(p.atom) == 1;
            }
        if (types.size() == 4) {
            const int center = heat_class(atom->get_type(i));
            int c[4] = {heat_class(types[0]), heat_class(types[1]), heat_class(types[2]),
                        heat_class(types[3])};
            esort(&c[0], &c[1], &c[2], &c[3]);
            const int saturated = static_cast<int>(std::count(c, c + 4, SP3_CARBON));
            if (!count_feature(center, type_key({c[0], c[1], c[2], c[3]}), false) &&
                branched_carbon(center, saturated, hydrogens))
                missing(std::string(saturated == 4 ? "NEO " : "ISO ") + "C(" + type_list(c, 4) + ")");
        } else if (types.size() == 3) {
            const bool pi = is_pi(*atom, i);
            int c[4] = {0, types[0], types[1], types[2]};
            esort(&c[0], &c[1], &c[2], &c[3]);
            if (!count_feature(atom->get_type(i), type_key({c[0], c[1], c[2], c[3]}), pi) && pi &&
                atom->get_atomnum(i) != CARBON)
                missing("PI " + parameters->atom_k->get_symbol(atom->get_type(i)) + "(" +
                        type_list(c + 1, 3) + ")");
        }
    }
    for (int n = 0; n < angles->get_nang(); ++n) {
        const QUAD q = angles->get_i13(n);
        count_feature(0, sorted_key(0, atom->get_type(q.a), atom->get_type(q.b), atom->get_type(q.c)),
                      false);
    }
    for (int n = 0; n < torsions->get_ntor(); ++n) {
        const QUAD q = torsions->get_i14(n);
        int t[4] = {atom->get_type(q.a), atom->get_type(q.b), atom->get_type(q.c), atom->get_type(q.d)};
        // A torsion read from either end gives one key.
        if (t[1] > t[2] || (t[1] == t[2] && t[0] > t[3]))
            std::reverse(t, t + 4);
        count_feature(0, type_key({t[0], t[1], t[2], t[3]}), false);
    }
    const int rings[3][2] = {{3, atom->rings->get_nring3()},
                             {4, atom->rings->get_nring4()},
                             {5, atom->rings->get_nring5()}};
    for (const auto& [size, count] : rings)
        if (count > 0 && !count_whole_structure(-size, count))
            missing(std::to_string(size) + "-RING");
    const int rotors = static_cast<int>(internal_rotors(*atom).size());
    if (rotors > 0 && !count_whole_structure(ROTOR_CENTER, rotors))
        missing("ROTOR");

    // The minimiser's last pass moved the structure after the pi calculation
    // that preceded it: the electronic energy, and the parameters of the
    // steric energy, are those of the final geometry.
    if (forcefield->get_use_picalc())
        piseq();
    const double se = energy();
    double be = 0.0;
    for (const std::vector<HOF_BOND>* list : {&hof_bonds, &hof_pibonds})
        for (const HOF_BOND& e : *list)
            be += e.ee * e.count;
    for (const HOF_CENTER& e : hof_centers)
        be += e.ss * e.count;
    double s = 0.0;
    double p = 0.0;
    const bool has_pi = mm3 ? picalcmm3 != nullptr : picalc != nullptr;
    if (!mm3 && picalc)
        fragment_sums(*picalc, s, p);
    else if (mm3 && picalcmm3)
        fragment_sums(*picalcmm3, s, p);
    const double sigma = -HARTREE_KCAL * s;
    const double ee = sigma + p;
    hfo = se + be + ee + PARTITION_FUNCTION;
    write_heat_listing(mm3, se, be, sigma, p, has_pi && std::fabs(ee) > ELECTRONIC_THRESHOLD);
}

void Compute::write_heat_listing(bool mm3, double se, double be, double sigma, double pi,
                                 bool electronic)
{
    std::ofstream log(outname(), std::ios::app);
    if (!log)
        return;
    log << "\nHeat of Formation Calculations \n";
    if (!hof_bonds.empty())
        log << "      Bond Type                Count  Enthalpy   Sum        Strainless\n";
    // A blank before every number keeps the columns apart when one outgrows its width.
    const auto row = [&](const std::string& name, int count, double value, double strainless) {
        log << std::left << std::setw(30) << name << std::right << ' ' << std::setw(4) << count
            << std::fixed << std::setprecision(3) << ' ' << std::setw(7) << value << ' '
            << std::setw(11) << value * count << ' ' << std::setw(11) << strainless << "\n";
    };
    for (const std::vector<HOF_BOND>* list : {&hof_bonds, &hof_pibonds})
        for (const HOF_BOND& e : *list)
            row(e.name, e.count, e.ee, e.estr);
    for (const HOF_CENTER& e : hof_centers)
        row(e.name, e.count, e.ss, e.ssles);
    if (electronic)
        log << "\nElectronic Energy Contributions \n"
            << std::fixed << std::setprecision(3) << "Sigma Bond Energy :" << std::setw(10) << sigma
            << "\nPi Bond Energy    :" << std::setw(10) << pi << "\n\n";
    log << "\n";
    log << "Steric Energy " << se << "\n";
    log << "Bond Enthalphy Sum = " << be << "\n";
    log << "Electronic Energy = " << sigma + pi << "\n";
    log << "PFC               = " << PARTITION_FUNCTION << "\n";
    log << (mm3 ? "Heat of Formation (SE + BE + EE + PFC) =  " : "Heat of Formation (SE + BE + EE + PFC) = ")
        << hfo;
    // A value short of some increments, or resting on features the fit
    // hardly saw, must not pass for one as good as the fit.
    log << get_hfo_mark() << "\n";
    const auto names = [&](const char* head, const std::vector<std::string>& list) {
        if (list.empty())
            return;
        log << head;
        for (std::size_t k = 0; k < list.size(); ++k)
            log << (k ? ", " : " ") << list[k];
        log << "\n";
    };
    names("No increments for:", hof_missing);
    names("Uncertain for:", hof_uncertain);
}

std::string Compute::get_hfo_mark() const
{
    if (!hof_missing.empty())
        return " (incomplete)";
    return hof_uncertain.empty() ? std::string() : std::string(" (uncertain)");
}
