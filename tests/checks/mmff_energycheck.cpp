// Computes the MMFF94 single-point energy of every molecule of the published
// MMFF94 validation suite at its given geometry and compares it, term by
// term, with the suite's reference listing.
//
// Usage: mmff_energycheck [suite folder] [--reference-types] [--parameters]
//                         [--dative] [--charge-sums MAX] [--min N]
// The folder (default ../shared/ref/mmff94-suite) holds
// MMFF94_hypervalent.sdf, energies.tsv, types.tsv and MMFF94_reference.log.
// Every molecule gets one line: our total, the reference total and our
// difference in each term (bond, angle, stretch-bend, out-of-plane, torsion,
// van der Waals, electrostatic), and a molecule that misses a line naming the
// terms that miss. A molecule agrees when its total and each of its terms are
// within 0.01 kcal/mol of the reference's; the last line is "within 0.01
// kcal/mol: N of M". The
// non-bonded cut-offs are lifted, as the reference energies have none. With --reference-types the atoms take the suite's types instead of
// our own typing. With --parameters every bond, angle, stretch-bend,
// out-of-plane and torsion interaction of the listing is compared with the
// parameters our look-ups find instead, and the last line is "parameters as
// listed: N of M interactions". With --dative the molecules come from
// MMFF94_dative.sdf, where sulfonyl, nitro and like groups are drawn with
// charge-separated bonds; they must give the same energies. With
// --charge-sums MAX every molecule's MMFF94 partial charges (with our typing)
// must also sum to its formal charge, the sum of the charges its file states,
// within 1e-6 (the suite's files state charges on some neutral groups drawn
// with double bonds, so only files whose stated charges are the molecules'
// take it): a molecule that misses is listed, and the line "charges summing
// to the formal charge: K of M" follows. Exits 1 when N is below the --min
// level or more than MAX molecules' charges miss, 77 when the suite is absent.

#include "compute/compute.h"
#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/torsions.h"
#include "model/fixed.h"
#include "tests/checks/mmff_suite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr int SKIPPED = 77;
constexpr double TOLERANCE = 0.01;
constexpr double CHARGE_TOLERANCE = 1e-6;
// The listing prints parameters with three decimals.
constexpr double PARAMETER_TOLERANCE = 0.0006;
const char* const TERM_NAMES[SUITE_NTERMS] = {"bond", "angle", "stretch-bend", "out-of-plane",
                                              "torsion"};

struct Options {
    std::string folder = "../shared/ref/mmff94-suite";
    bool reference_types = false;
    bool parameters = false;
    bool charge_sums = false;
    int charge_misses = 0;
    std::string molecules = "MMFF94_hypervalent.sdf";
    int minimum = 0;
};

// Our energies in the order of the listing's terms, then van der Waals and
// electrostatics.
struct Energies {
    double terms[SUITE_NTERMS] = {};
    double vdw = 0.0;
    double electrostatic = 0.0;
    double total = 0.0;
};

// Interactions keyed by term, atoms and types; each key holds the parameter
// tuples of the interactions that share it (bonds and angles with their
// MMFF94 bond or angle type first).
using Key = std::vector<int>;
using ParameterSets = std::map<Key, std::vector<std::vector<double>>>;

int whole(double v) { return static_cast<int>(std::lround(v)); }

// The key of a torsion: the centre bond by serials, lower serial first, with
// the types of the ends in that direction.
Key torsion_key(int sj, int sk, int ti, int tl)
{
    return sj <= sk ? Key{SUITE_TORSION, sj, sk, ti, tl} : Key{SUITE_TORSION, sk, sj, tl, ti};
}

// The listing's interactions by key (rows too short to be interactions are
// headings).
ParameterSets listed_parameters(const SuiteMolecule& m)
{
    ParameterSets sets;
    for (const SuiteRow& r : m.rows[SUITE_BOND])
        if (r.serials.size() == 2 && r.numbers.size() == 8)
            sets[{SUITE_BOND, std::min(r.serials[0], r.serials[1]),
                  std::max(r.serials[0], r.serials[1])}]
                .push_back({r.numbers[2], r.numbers[7], r.numbers[4]});
    for (const SuiteRow& r : m.rows[SUITE_ANGLE])
        if (r.serials.size() == 1 && r.numbers.size() == 9) {
            const int ti = whole(r.numbers[0]), tk = whole(r.numbers[2]);
            sets[{SUITE_ANGLE, r.serials[0], std::min(ti, tk), std::max(ti, tk)}].push_back(
                {r.numbers[3], r.numbers[8], r.numbers[5]});
        }
    for (const SuiteRow& r : m.rows[SUITE_STRBND])
        if (r.serials.size() == 1 && r.numbers.size() == 9)
            sets[{SUITE_STRBND, r.serials[0], whole(r.numbers[0]), whole(r.numbers[2])}].push_back(
                {r.numbers[8]});
    for (const SuiteRow& r : m.rows[SUITE_OPBEND])
        if (r.serials.size() == 1 && r.numbers.size() == 7) {
            const int ti = whole(r.numbers[0]), tk = whole(r.numbers[2]);
            sets[{SUITE_OPBEND, r.serials[0], whole(r.numbers[1]), std::min(ti, tk),
                  std::max(ti, tk), whole(r.numbers[3])}]
                .push_back({r.numbers[6]});
        }
    for (const SuiteRow& r : m.rows[SUITE_TORSION])
        if (r.serials.size() == 2 && r.numbers.size() == 10)
            sets[torsion_key(r.serials[0], r.serials[1], whole(r.numbers[0]), whole(r.numbers[3]))]
                .push_back({r.numbers[7], r.numbers[8], r.numbers[9]});
    return sets;
}

// The same interactions as our parameter assignment made them.
ParameterSets assigned_parameters(const Compute& compute, const Atom& m)
{
    ParameterSets sets;
    auto t = [&m](int i) { return m.get_type(i); };
    const Bonds& bonds = *compute.get_bonds();
    for (int n = 0; n < bonds.get_nbnd(); ++n) {
        const PAIR p = bonds.get_i12(n);
        sets[{SUITE_BOND, std::min(p.a, p.b) + 1, std::max(p.a, p.b) + 1}].push_back(
            {static_cast<double>(bonds.get_index(n)), bonds.get_bk(n), bonds.get_bl(n)});
    }
    const Angles& angles = *compute.get_angles();
    for (int n = 0; n < angles.get_nang(); ++n) {
        const QUAD q = angles.get_i13(n);
        sets[{SUITE_ANGLE, q.b + 1, std::min(t(q.a), t(q.c)), std::max(t(q.a), t(q.c))}].push_back(
            {static_cast<double>(angles.get_angle_kind(n)), angles.get_acon(n),
             angles.get_anat(n)});
        if (q.d >= 0 && angles.get_angin(n) == 1)
            sets[{SUITE_OPBEND, q.d + 1, t(q.b), std::min(t(q.a), t(q.c)), std::max(t(q.a), t(q.c)),
                  t(q.d)}]
                .push_back({angles.get_copb(n)});
    }
    for (int e = 0; e < angles.get_nstrbnd(); ++e) {
        const QUAD q = angles.get_i13(angles.get_isb(e).a);
        sets[{SUITE_STRBND, q.b + 1, t(q.a), t(q.c)}].push_back({angles.get_ksb1(e)});
        sets[{SUITE_STRBND, q.b + 1, t(q.c), t(q.a)}].push_back({angles.get_ksb2(e)});
    }
    const Torsions& torsions = *compute.get_torsions();
    for (int n = 0; n < torsions.get_ntor(); ++n) {
        const QUAD q = torsions.get_i14(n);
        sets[torsion_key(q.b + 1, q.c + 1, t(q.a), t(q.d))].push_back(
            {torsions.get_v1(n), torsions.get_v2(n), torsions.get_v3(n)});
    }
    return sets;
}

std::string tuple_text(const std::vector<double>& v)
{
    std::string text;
    char number[32];
    for (double x : v) {
        std::snprintf(number, sizeof number, "%s%.3f", text.empty() ? "" : " ", x);
        text += number;
    }
    return text;
}

bool same_tuple(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k] - b[k]) > PARAMETER_TOLERANCE)
            return false;
    return true;
}

// Prints every listed interaction that our look-ups give other parameters
// (or none) and every interaction of ours that is not listed and not
// zero; returns the
// number that agree and adds the number compared to *listed.
int compare_parameters(const std::string& name, const ParameterSets& reference,
                       ParameterSets ours, int* listed)
{
    int agreed = 0;
    for (const auto& entry : reference) {
        std::vector<std::vector<double>>& mine = ours[entry.first];
        for (const std::vector<double>& want : entry.second) {
            ++*listed;
            const auto found = std::find_if(mine.begin(), mine.end(),
                                            [&](const std::vector<double>& v) {
                                                return same_tuple(v, want);
                                            });
            if (found != mine.end()) {
                mine.erase(found);
                ++agreed;
                continue;
            }
            const Key& k = entry.first;
            std::cout << name << " " << TERM_NAMES[k[0]] << " at";
            for (size_t a = 1; a < k.size(); ++a)
                std::cout << " " << k[a];
            std::cout << ": listed " << tuple_text(want) << ", ours "
                      << (mine.empty() ? std::string("none") : tuple_text(mine.front())) << "\n";
            if (!mine.empty())
                mine.erase(mine.begin());
        }
    }
    // Interactions of ours that the listing does not have count against us,
    // unless all their constants are zero.
    for (const auto& entry : ours)
        for (const std::vector<double>& extra : entry.second) {
            if (std::all_of(extra.begin(), extra.end(), [](double v) { return v == 0.0; }))
                continue;
            ++*listed;
            std::cout << name << " " << TERM_NAMES[entry.first[0]] << " at";
            for (size_t a = 1; a < entry.first.size(); ++a)
                std::cout << " " << entry.first[a];
            std::cout << ": not listed, ours " << tuple_text(extra) << "\n";
        }
    return agreed;
}

// Whether the molecule's partial charges sum to the charges its file states;
// prints the molecule when they do not.
bool charges_sum_to_formal_charge(const std::string& name, const Atom& m)
{
    double charges = 0.0;
    int formal = 0;
    for (int i = 0; i < m.get_natom(); ++i) {
        charges += m.get_charge(i);
        formal += m.get_formal_charge(i);
    }
    if (std::fabs(charges - formal) <= CHARGE_TOLERANCE)
        return true;
    std::printf("%s charges sum to %.6f, formal charge %d\n", name.c_str(), charges, formal);
    return false;
}

Energies energies_of(const Derivs& d)
{
    Energies e;
    e.terms[SUITE_BOND] = d.e_bond;
    e.terms[SUITE_ANGLE] = d.e_angle;
    e.terms[SUITE_STRBND] = d.e_strbnd;
    e.terms[SUITE_OPBEND] = d.e_opbend;
    e.terms[SUITE_TORSION] = d.e_torsion;
    e.vdw = d.e_vdw + d.e_vdw14;
    e.electrostatic = d.e_elec;
    e.total = d.e_total;
    return e;
}

void print_energies(const std::string& name, const Energies& e, const SuiteMolecule& r)
{
    std::printf("%-10s ours %12.5f reference %12.5f  differences:", name.c_str(), e.total, r.total);
    for (int t = 0; t < SUITE_NTERMS; ++t)
        std::printf(" %s %.5f", TERM_NAMES[t], e.terms[t] - r.terms[t]);
    std::printf(" van-der-Waals %.5f electrostatic %.5f\n", e.vdw - r.vdw,
                e.electrostatic - r.electrostatic);
}

// The terms of a molecule off by the tolerance or more; empty when every
// term agrees. With `spread`, a molecule whose total misses while no term
// does names the term furthest off.
std::string missing_terms(const Energies& e, const SuiteMolecule& r, bool spread)
{
    std::vector<std::pair<std::string, double>> off;
    for (int t = 0; t < SUITE_NTERMS; ++t)
        off.push_back({TERM_NAMES[t], e.terms[t] - r.terms[t]});
    off.push_back({"van-der-Waals", e.vdw - r.vdw});
    off.push_back({"electrostatic", e.electrostatic - r.electrostatic});
    std::string text;
    for (const auto& [name, d] : off)
        if (std::fabs(d) >= TOLERANCE)
            text += (text.empty() ? "" : " ") + name;
    if (text.empty() && spread)
        text = std::max_element(off.begin(), off.end(), [](const auto& a, const auto& b) {
                   return std::fabs(a.second) < std::fabs(b.second);
               })->first;
    return text;
}

Options parse_options(int argc, char** argv)
{
    Options o;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--reference-types")
            o.reference_types = true;
        else if (arg == "--parameters")
            o.parameters = true;
        else if (arg == "--charge-sums" && a + 1 < argc) {
            o.charge_sums = true;
            o.charge_misses = std::atoi(argv[++a]);
        }
        else if (arg == "--dative")
            o.molecules = "MMFF94_dative.sdf";
        else if (arg == "--min" && a + 1 < argc)
            o.minimum = std::atoi(argv[++a]);
        else
            o.folder = arg;
    }
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parse_options(argc, argv);
    std::map<std::string, SuiteMolecule> reference;
    ReferenceTypes types;
    std::ifstream sdf(options.folder + "/" + options.molecules);
    if (!sdf || !read_suite_log(options.folder + "/MMFF94_reference.log", &reference) ||
        (options.reference_types && !read_suite_types(options.folder + "/types.tsv", &types))) {
        std::cout << "no MMFF94 suite in " << options.folder << ": skipped" << std::endl;
        return SKIPPED;
    }

    int matched = 0;
    int compared = 0;
    int summed = 0;
    int molecules = 0;
    auto wanted = [&](const std::string& name) { return reference.count(name) > 0; };
    for_each_suite_molecule(sdf, wanted, [&](const std::string& name, TestModel& model) {
        Atom& m = model.atom;
        const SuiteMolecule& ref = reference.at(name);
        if (options.reference_types)
            for (const auto& [serial, type] : types[name])
                if (serial <= m.get_natom())
                    m.set_mmff_type(serial - 1, type);
        Fixed fixed;
        Compute compute(&m, &model.forcefield, &model.parameters, &fixed, nullptr, nullptr);
        // The published energies count every pair, however far apart.
        compute.set_cutoffs_lifted(true);
        bool ready = false;
        {
            ready = compute.setup_calculation();
        }
        if (ready && options.charge_sums) {
            ++molecules;
            summed += charges_sum_to_formal_charge(name, m);
        }
        if (!ready) {
            std::cout << name << ": no parameters\n";
            ++compared;
        } else if (options.parameters) {
            matched += compare_parameters(name, listed_parameters(ref),
                                          assigned_parameters(compute, m), &compared);
        } else {
            ++compared;
            compute.energy();
            const Energies e = energies_of(*compute.get_derivs());
            print_energies(name, e, ref);
            const bool total = std::fabs(e.total - ref.total) < TOLERANCE;
            const std::string off = missing_terms(e, ref, !total);
            if (off.empty())
                ++matched;
            else
                std::cout << name << " misses in: " << off << "\n";
        }
        compute.end_calculation();
    });
    if (options.parameters)
        std::cout << "parameters as listed: " << matched << " of " << compared << " interactions"
                  << std::endl;
    else
        std::cout << "within 0.01 kcal/mol: " << matched << " of " << compared << std::endl;
    if (options.charge_sums)
        std::cout << "charges summing to the formal charge: " << summed << " of " << molecules << std::endl;
    return matched < options.minimum || molecules - summed > options.charge_misses ? 1 : 0;
}
