// Types common organic molecules under MMX and MM3 and looks up every bond,
// angle, torsion and van der Waals parameter in the tables that the shipped
// parameter files give, with the keys that the parameter assignment builds:
// type keys with the smaller type first, class keys, wild cards, and the
// ring tables only where the atoms lie in such a ring. Under MMX the lone
// pairs are added first, as the calculation set-up adds them.
//
// Usage: param_coverage [data folder] [molecules.sdf] [--max N]
// Prints every interaction without a row and, last, "uncovered: N of M".
// Exits 1 when more than --max N (default 0) remain uncovered.

#include "forcefield/angle_k.h"
#include "forcefield/atom_k.h"
#include "forcefield/bond_k.h"
#include "forcefield/torsion_k.h"
#include "forcefield/vdw_k.h"
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"
#include "tests/checks/v2000_reader.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The padding gives each type three characters, so 6 becomes "006". Keys are joined without
// separators, and equal widths keep a pair such as 1 and 40 apart from 14 and 0.
std::string text(int n)
{
    std::ostringstream s;
    s << std::setw(3) << std::setfill('0') << n;
    return s.str();
}

// Joins the types in the order given and does no sorting; 1, 2, 5 gives "001002005". Callers must
// put the types in table order first, with 0 as the wild card.
std::string key(std::initializer_list<int> types)
{
    std::string k;
    for (int t : types)
        k += text(t);
    return k;
}

// Holds references to the molecule and its parameters, so both must outlive it, and the parameters
// pointer must be set. The atoms must already be typed, since each key is built from their types.
class Coverage {
public:
    Coverage(Atom& m, Field field) : m(m), field(field), p(*m.parameters) {}

    // Types of the current field with the MMX stand-ins of the look-ups.
    int type(int i) const { return m.get_type(i); }
    // Types from 300 up share class 300 without a look-up in the atom table.
    int tclass(int t) const { return t >= 300 ? 300 : p.atom_k->get_tclass(t); }

    // Goes through all MAXBOND slots, since a negative entry is passed over and does not end the
    // list. Bonds of order 9 are left out, so check() forms no interaction through them.
    std::vector<int> neighbours(int i) const
    {
        std::vector<int> list;
        for (int k = 0; k < MAXBOND; ++k) {
            const int j = m.get_iat(i, k);
            if (j >= 0 && m.get_bo(i, k) != 9)
                list.push_back(j);
        }
        return list;
    }

    // Under MMX, type 40 keeps its own rows only beside 2, 3, 4 or 40. Next to type 1 it counts as
    // 2 and the key is "001002"; next to type 2 the key stays "002040".
    bool bond(int i, int j) const
    {
        int ti = type(i), tj = type(j);
        if (field == Field::MMX) {
            const auto conjugated = [](int t) { return t == 2 || t == 3 || t == 4 || t == 40; };
            if (ti == 40 && !conjugated(tj))
                ti = 2;
            if (tj == 40 && !conjugated(ti))
                tj = 2;
        }
        if (ti >= 300 || tj >= 300)
            return true;  // the metal rule always gives constants
        const std::string k = key({std::min(ti, tj), std::max(ti, tj)});
        const int ci = tclass(type(i)), cj = tclass(type(j));
        const std::string kc = key({std::min(ci, cj), std::max(ci, cj)});
        const Rings& r = *m.rings;
        // The first two ring tables need both atoms in such a ring, the third only one of them. A
        // miss there falls through to the general table, the only one tried with the class key.
        return (r.is_ring31(i) && r.is_ring31(j) && p.bond_k->find_bond3(k)) ||
               (r.is_ring41(i) && r.is_ring41(j) && p.bond_k->find_bond4(k)) ||
               ((r.is_ring51(i) || r.is_ring51(j)) && p.bond_k->find_bond5(k)) ||
               p.bond_k->find_bond(k) || p.bond_k->find_bond(kc);
    }

    // Unlike in bond(), type 40 becomes 2 here whatever its neighbours are; angle() and torsion()
    // both rely on this.
    int adjusted(int t) const { return field == Field::MMX && t == 40 ? 2 : t; }

    // The centre b stays in the middle and the smaller end goes first. Types 5, 2, 1 give
    // "001002005", then the class key, then "000002005", "000002001" and "000002000", with wild
    // cards for one or both ends.
    bool angle(int a, int b, int c) const
    {
        const int ta = adjusted(type(a)), tb = adjusted(type(b)), tc = adjusted(type(c));
        const int ca = tclass(type(a)), cc = tclass(type(c));
        const std::vector<std::string> keys = {
            key({std::min(ta, tc), tb, std::max(ta, tc)}),
            key({std::min(ca, cc), tb, std::max(ca, cc)}),
            key({0, tb, ta}), key({0, tb, tc}), key({0, tb, 0})};
        const Rings& r = *m.rings;
        // Taking the look-up as a member pointer lets the same keys be tried in each angle table.
        const auto any = [&](bool (Angle_k::*find)(const std::string&) const) {
            for (const std::string& k : keys) {
                if ((p.angle_k->*find)(k))
                    return true;
            }
            return false;
        };
        // A bond between the two ends closes a three-membered ring, so no ring query is needed for
        // that table.
        return (m.is_bond(a, c) && any(&Angle_k::find_angle3)) ||
               (r.is_ring43(a, b, c) && any(&Angle_k::find_angle4)) ||
               (r.is_ring53(a, b, c) && any(&Angle_k::find_angle5)) || any(&Angle_k::find_angle);
    }

    bool torsion(int a, int b, int c, int d) const
    {
        int t[4] = {adjusted(type(a)), adjusted(type(b)), adjusted(type(c)), adjusted(type(d))};
        // The replacement needs all four atoms to be 56; a single other type in the chain leaves
        // every 56 as it is.
        if (field == Field::MMX && t[0] == 56 && t[1] == 56 && t[2] == 56 && t[3] == 56)
            t[0] = t[1] = t[2] = t[3] = 1;
        // The smaller middle type decides the direction, and the end types decide only when the
        // middle ones are equal. Types 5, 2, 1, 6 are therefore read backwards, as "006001002005".
        const bool forward = t[1] < t[2] || (t[1] == t[2] && t[0] < t[3]);
        const int c0 = tclass(t[0]), c1 = tclass(t[1]), c2 = tclass(t[2]), c3 = tclass(t[3]);
        const bool cforward = c1 < c2 || (c1 == c2 && c0 < c3);
        // The order matters: the ring tables below use just the first five keys, which leave at
        // most one end open. Wild-card keys are listed in both directions because they are not
        // sorted.
        const std::vector<std::string> keys = {
            forward ? key({t[0], t[1], t[2], t[3]}) : key({t[3], t[2], t[1], t[0]}),
            cforward ? key({c0, c1, c2, c3}) : key({c3, c2, c1, c0}),
            key({t[3], t[2], t[1], 0}), key({0, t[1], t[2], t[3]}), key({t[0], t[1], t[2], 0}),
            key({0, t[2], t[1], 0}), key({0, t[1], t[2], 0}), key({t[3], t[2], 0, 0}),
            key({0, 0, t[2], t[3]}), key({0, 0, t[1], t[0]}), key({t[0], t[1], 0, 0}),
            key({0, 0, t[2], 0}), key({0, t[2], 0, 0}), key({0, 0, t[1], 0}),
            key({0, t[1], 0, 0})};
        const auto any = [&](bool (Torsion_k::*find)(const std::string&) const, size_t count) {
            for (size_t n = 0; n < count && n < keys.size(); ++n) {
                if ((p.torsion_k->*find)(keys[n]))
                    return true;
            }
            return false;
        };
        // A bond from a to d closes a four-membered ring. The general table alone is tried with
        // every key, down to those naming a single middle atom.
        return (m.is_bond(a, d) && any(&Torsion_k::find_torsion4, 5)) ||
               (m.rings->is_ring54(a, b, c, d) && any(&Torsion_k::find_torsion5, 5)) ||
               any(&Torsion_k::find_torsion, keys.size());
    }

    // Every interaction of the molecule: the uncovered ones are reported.
    void check(const std::string& name, int* total, int* missing)
    {
        // Adds to the caller's counters, so the totals run on over all molecules and both fields.
        const auto report = [&](bool found, const std::string& what) {
            ++*total;
            if (!found) {
                ++*missing;
                std::cout << name << ": no " << what << "\n";
            }
        };
        const int n = m.get_natom();
        std::set<int> types;
        for (int b = 0; b < n; ++b) {
            types.insert(type(b));
            const std::vector<int> nb = neighbours(b);
            for (size_t x = 0; x < nb.size(); ++x) {
                // Both atoms list this bond; it is counted from the lower index only. Angles need
                // no such test, as y starts after x: four neighbours give six angles.
                if (b < nb[x])
                    report(bond(b, nb[x]), "bond " + describe({b, nb[x]}));
                for (size_t y = x + 1; y < nb.size(); ++y)
                    report(angle(nb[x], b, nb[y]), "angle " + describe({nb[x], b, nb[y]}));
                const int c = nb[x];
                // Each central bond is likewise taken once, from its lower-numbered atom.
                if (c < b)
                    continue;
                for (int a : nb) {
                    for (int d : neighbours(c)) {
                        // The last condition drops chains that return to their first atom, as in a
                        // three-membered ring. Ethane's central bond gives 3 x 3 = 9 torsions.
                        if (a != c && d != b && a != d)
                            report(torsion(a, b, c, d), "torsion " + describe({a, b, c, d}));
                    }
                }
            }
        }
        // A type counts once per molecule however many atoms have it, and again in the next
        // molecule.
        for (int t : types)
            report(p.vdw_k->find_vdw(t), "van der Waals row for type " + text(t));
    }

private:
    // Gives symbol, 1-based number and type, such as "C1:1-H2:5". The type is the assigned one, so
    // a 40 is printed even where the key used 2.
    std::string describe(std::initializer_list<int> atoms) const
    {
        std::string s;
        for (int i : atoms)
            s += (s.empty() ? "" : "-") + m.get_atom_symbol(i) + std::to_string(i + 1) + ":" +
                 std::to_string(type(i));
        return s;
    }

    Atom& m;
    Field field;
    Parameters& p;
};
}  // namespace

int main(int argc, char** argv)
{
    std::string data = "data";
    std::string molecules = "tests/data/params/coverage.sdf";
    int allowed = 0;
    std::vector<std::string> paths;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--max" && a + 1 < argc)
            allowed = std::atoi(argv[++a]);
        else
            paths.push_back(arg);
    }
    if (paths.size() > 0)
        data = paths[0];
    if (paths.size() > 1)
        molecules = paths[1];

    // Must exist before the parameter files are read, because the test after the loop searches the
    // messages recorded meanwhile.
    MessageRecorder boxes;
    int total = 0;
    int missing = 0;
    for (const Field field : {Field::MMX, Field::MM3}) {
        // Opened anew for each field, since the first pass uses up the stream.
        std::ifstream sdf(molecules);
        if (!sdf) {
            std::cout << "cannot open " << molecules << std::endl;
            return 1;
        }
        V2000Reader reader(sdf);
        while (true) {
            // A fresh model per record keeps atoms of earlier molecules out of the count.
            TestModel model(field);
            model.parameters.read_startup_files(data);
            model.forcefield.set_field(field);
            model.parameters.get_parameters(field);
            Atom& m = model.atom;
            m.nmolecule = 0;
            std::string name;
            if (!reader.read_record(m, &name))
                break;
            m.atomtyper->type();
            if (field == Field::MMX)
                m.hadd();
            Coverage(m, field).check(std::string(field == Field::MMX ? "MMX " : "MM3 ") + name, &total,
                                     &missing);
        }
    }
    // A recorded message naming either file fails the run, whatever --max allows.
    for (const char* file : {"mmxconst.prm", "mm3.prm"}) {
        if (boxes.saw_text(file)) {
            std::cout << "the program could not read " << file << std::endl;
            return 1;
        }
    }
    std::cout << "uncovered: " << missing << " of " << total << std::endl;
    return missing > allowed ? 1 : 0;
}
