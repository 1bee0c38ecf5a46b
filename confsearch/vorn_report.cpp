// The Boltzmann report of a search: populations at 300 K of the conformers
// of a sorted conformer file, the user's distance, angle, coupling-constant
// and dihedral queries in each conformer and their weighted averages, and
// the entropy of mixing, appended to the output log.

#include "confsearch/vorn.h"

#include "io/finfo.h"
#include "io/save_text.h"
#include "model/atom.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace {

// Fixed for this report; the boltzmann_temp setting of the restart file does not enter here.
constexpr double kTemperature = 300.0;
// In kcal/mol-K, to match the conformer energies; times 300 K it gives an RT of 0.5964 kcal/mol.
constexpr double kGasKcal = 0.001988;
// The same constant in cal/mol-K, used for the printed entropy.
constexpr double kGasCal = 1.9872;
// A query whose atoms the model no longer has is reported with this in place of its value.
const char* const kSkipped = "skipped: atom not in the model";

}  // namespace

// Works in two passes over the file. The first takes the energies alone and derives the weights
// from them; the second loads record after record into the model, measures the queries there and
// adds each value times its weight to a running sum. The text is collected in memory and saved in
// one go at the end.
void Vorn::bkboltz(std::string file)
{
    const std::vector<double> energies = record_energies(file);
    const int n = static_cast<int>(energies.size());
    const double rt = kGasKcal * kTemperature;
    double emin_file = 9999.0;
    for (double e : energies)
        emin_file = std::min(emin_file, e);
    // Energies are taken relative to the lowest one, so that conformer adds exactly 1 to the sum
    // and large absolute energies do not drive the exponentials to zero. With no records the loops
    // do not run, and nothing is divided by z.
    double z = 0.0;
    for (double e : energies)
        z += std::exp(-(e - emin_file) / rt);
    std::vector<double> w(n);
    double average = 0.0, mixing = 0.0;
    for (int i = 0; i < n; ++i) {
        // Two conformers 1 kcal/mol apart give the terms 1 and exp(-1 / 0.5964) = 0.187, so z is
        // 1.187 and the weights are 0.842 and 0.158.
        w[i] = std::exp(-(energies[i] - emin_file) / rt) / z;
        average += w[i] * energies[i];
        // Sum of w ln w, which is zero or negative; the sign is turned when the entropy is
        // printed.
        mixing += w[i] * std::log(w[i]);
    }

    const int natom = atom->get_natom();
    // True when all the given indices exist in the model. It also turns down the -1 that stands
    // for a missing partner, so the measuring calls below get valid indices.
    auto inside = [natom](std::initializer_list<int> atoms) {
        for (int a : atoms) {
            if (a < 0 || a >= natom)
                return false;
        }
        return true;
    };
    std::vector<double> dist_sum(dist_queries.size()), ang_sum(ang_queries.size());
    std::vector<double> pmr_sum(pmr_queries.size()), dihed_sum(dihed_queries.size());

    std::ostringstream out;
    // Keeps the decimal point and leaves out digit grouping, whatever the global locale is.
    out.imbue(std::locale::classic());
    out << "VORN Search Results \n"
        << "Temperature: " << kTemperature << '\n'
        << "Average Energy: " << average << '\n'
        << '\n';
    for (int i = 0; i < n; ++i) {
        const double pop = 100.0 * w[i];
        // The printed number starts at 1, while the record index passed to read_vorn starts at 0.
        // The population line is written before the record is loaded, so it appears even for a
        // record that cannot be measured.
        out << "Pop Conf: " << i + 1 << " = " << pop << "  E " << energies[i] << " DE  " << energies[i] - emin_file
            << '\n';
        // A record that does not fit the model is not measured.
        if (!read_vorn(file, i))
            continue;
        if (qdist) {
            for (size_t q = 0; q < dist_queries.size(); ++q) {
                const PAIR& p = dist_queries[q];
                out << " Distance (" << p.a << " - " << p.b << " = ";
                if (!inside({p.a, p.b})) {
                    out << kSkipped << '\n';
                    continue;
                }
                const double d = atom->distjm(p.a, p.b);
                // pop is a percentage, so 0.01 brings it back to the weight: 2.5 Ang at 84.2
                // percent adds 2.105.
                dist_sum[q] += d * pop * 0.01;
                out << d << " Ang \n";
            }
        }
        if (qang) {
            for (size_t q = 0; q < ang_queries.size(); ++q) {
                const TRIPLE& t = ang_queries[q];
                out << " Angle ( " << t.a << " - " << t.b << " - " << t.c << " ) = ";
                if (!inside({t.a, t.b, t.c})) {
                    out << kSkipped << '\n';
                    continue;
                }
                const double v = atom->angljm(t.a, t.b, t.c);
                ang_sum[q] += v * pop * 0.01;
                out << v << " Deg\n";
            }
        }
        if (qpmr) {
            for (size_t q = 0; q < pmr_queries.size(); ++q) {
                const PAIR& p = pmr_queries[q];
                // The query names the two end atoms alone; the inner atoms of the torsion are the
                // partners in slot 0 of each end. An end atom outside the model gives -1 without
                // being looked up, and the check below then skips the query.
                const int g = inside({p.a}) ? atom->get_iat(p.a, 0) : -1;
                const int k = inside({p.b}) ? atom->get_iat(p.b, 0) : -1;
                out << " Coupling Constant (" << p.a << " - " << g << " - " << k << " - " << p.b << ") = ";
                if (!inside({p.a, g, k, p.b})) {
                    out << kSkipped << '\n';
                    continue;
                }
                const double j = atom->couple(p.a, g, k, p.b);
                pmr_sum[q] += j * pop * 0.01;
                out << j << " Hz (" << atom->dihdrl(p.a, g, k, p.b) << " Deg)\n";
            }
        }
        if (qdihed) {
            for (size_t q = 0; q < dihed_queries.size(); ++q) {
                const QUAD& d = dihed_queries[q];
                out << " Dihedral ( " << d.a << " - " << d.b << " - " << d.c << " -  " << d.d << ") = ";
                if (!inside({d.a, d.b, d.c, d.d})) {
                    out << kSkipped << '\n';
                    continue;
                }
                const double v = atom->dihdrl(d.a, d.b, d.c, d.d);
                dihed_sum[q] += v * pop * 0.01;
                out << v << " Deg\n";
            }
        }
    }

    // The sums already hold weighted values, so they are printed without a further division.
    if (qdist || qang || qpmr || qdihed) {
        // Averages of skipped queries are left out with the same note.
        auto value = [](bool ok, double v, const char* unit) {
            std::ostringstream s;
            s.imbue(std::locale::classic());
            if (ok)
                s << v << unit;
            else
                s << kSkipped;
            return s.str();
        };
        if (qdist) {
            out << "\nThe Boltzmann Averaged distances are:\n";
            for (size_t q = 0; q < dist_queries.size(); ++q) {
                const PAIR& p = dist_queries[q];
                out << " Distance (" << p.a << " - " << p.b << " ) = "
                    << value(inside({p.a, p.b}), dist_sum[q], " << Ang") << '\n';
            }
        }
        if (qang) {
            out << "\nThe Boltzmann Averaged Angles are:\n";
            for (size_t q = 0; q < ang_queries.size(); ++q) {
                const TRIPLE& t = ang_queries[q];
                out << " Angle (" << t.a << " - " << t.b << " - " << t.c << ") = "
                    << value(inside({t.a, t.b, t.c}), ang_sum[q], " Deg") << '\n';
            }
        }
        if (qdihed) {
            out << "\nThe Boltzmann Averaged Dihedrals are:\n";
            for (size_t q = 0; q < dihed_queries.size(); ++q) {
                const QUAD& d = dihed_queries[q];
                out << " Angle (" << d.a << " - " << d.b << " - " << d.c << " - " << d.d << ") = "
                    << value(inside({d.a, d.b, d.c, d.d}), dihed_sum[q], "") << '\n';
            }
        }
        if (qpmr) {
            out << "\nThe Boltzmann Averaged Coupling Constants are:\n";
            for (size_t q = 0; q < pmr_queries.size(); ++q) {
                const PAIR& p = pmr_queries[q];
                // The left side has to come first: it stops the partner lookup for end atoms that
                // the model does not have.
                const bool ok = inside({p.a, p.b}) && inside({atom->get_iat(p.a, 0), atom->get_iat(p.b, 0)});
                out << "Coupling Constant {" << p.a << " - " << p.b << ") = " << value(ok, pmr_sum[q], " Hz ")
                    << '\n';
            }
        }
    }
    // Two equally populated conformers give a sum of -0.693, hence 1.377 cal/mol-K and a TdS of
    // 0.413 kcal/mol.
    out << "\nEntropy of mixing is: " << -kGasCal * mixing << " cal/mol-K\n"
        << "At " << kTemperature << " deg K,   TdS = " << -rt * mixing << " Kcal/mol\n";
    // The last argument asks for appending, so earlier log text stays. Without finfo there is no
    // output name and the report is dropped.
    if (finfo)
        save_text(finfo->get_qvxOutname(), out.str(), true);
}
