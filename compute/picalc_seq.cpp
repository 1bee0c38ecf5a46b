// The MMX pi calculation over all fragments, and what it writes back: the
// stretching constants, natural lengths and 2-fold torsion constants of
// the pi bonds and torsions, and the charges of the pi atoms.

#include "compute/picalc.h"

#include "energy/bonds.h"
#include "energy/nonbond.h"
#include "energy/torsions.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>

namespace {

constexpr int MMX_RADICAL = 29;
constexpr int MMX_CATION = 30;
constexpr int MMX_ANION_N = 42;
constexpr int MMX_ANION_O = 48;
constexpr int MMX_AMIDE_ANION = 77;
// Populations up to this size give no pi charge.
constexpr double MIN_POPULATION = 0.01;
// Constants and lengths that fall below 1 are taken as this.
constexpr double FLOOR_VALUE = 1.2;
constexpr double LENGTH_EXPONENT = 0.6206;

void zero(PiMatrix& m, int n) { m.assign(n, std::vector<double>(n, 0.0)); }

}  // namespace

void Picalc::count_electrons(int f)
{
    nelec = 0;
    fragradical = false;
    for (const PIATOM& a : pifrag[f].atoms) {
        nelec = static_cast<int>(nelec + a.q);
        // Corrects the neutral count: three atoms with q = 1, one of them of type 30, give 3 - 1 =
        // 2 electrons, and one of type 48 instead gives 4.
        switch (atom->get_mmx_type(a.iatom)) {
        case MMX_RADICAL: fragradical = true; break;
        case MMX_CATION: --nelec; break;
        case MMX_ANION_N:
        case MMX_ANION_O:
        case MMX_AMIDE_ANION: ++nelec; break;
        default: break;
        }
    }
    // The occupation counts in vescf are derived from this and must not be negative.
    nelec = std::max(nelec, 0);
}

void Picalc::size_arrays()
{
    // Needs npi and fragbond from select_fragment and fragradical from count_electrons. The
    // second-spin arrays are sized for radical fragments only, so code that reads them has to test
    // fragradical first.
    for (PiMatrix* m : {&fock, &coef, &hcore, &dens, &densa, &gamma})
        zero(*m, npi);
    if (fragradical) {
        for (PiMatrix* m : {&fockb, &coefb, &densb})
            zero(*m, npi);
        eorbb.assign(npi, 0.0);
    }
    eorb.assign(npi, 0.0);
    ucore.assign(npi, 0.0);
    zeta.assign(npi, 0.0);
    bondord.assign(fragbond.size(), 0.0);
    pbeta.assign(fragbond.size(), 0.0);
}

void Picalc::planar_factors()
{
    // For i < j the upper entry is the sigma factor and the lower one the pi factor. The stored
    // directions are turned to the y axis to match, replacing what dircos computed.
    for (int i = 0; i < npi; ++i)
        for (int j = i + 1; j < npi; ++j) {
            pfactor[i][j] = 0.0;
            pfactor[j][i] = 1.0;
        }
    for (auto* list : {&dc1x, &dc1z, &dc2x, &dc2z})
        std::fill(list->begin(), list->end(), 0.0);
    for (auto* list : {&dc1y, &dc2y})
        std::fill(list->begin(), list->end(), 1.0);
}

void Picalc::piseq()
{
    ipass = 1;
    fragradical = false;
    if (pifrag.empty())
        return;
    // Spans the whole molecule, since piden reads it after the last fragment; atoms outside the pi
    // system stay at 0 and keep their charge.
    pipop.assign(atom->get_natom(), 0.0);
    for (int f = 0; f < get_nfrag(); ++f) {
        pifrag[f].tepi = pifrag[f].totsb = 0.0;
        select_fragment(f);
        count_electrons(f);
        // The order is fixed. The non-planar pass needs the real factors from dircos, which
        // planar_factors then overwrites. picon needs bondord from the first pass and pbeta from
        // the second, and the energies and populations kept are those of the planar pass.
        ipass = 1;
        size_arrays();
        dircos();
        vescf();
        border(1);
        ipass = 0;
        planar_factors();
        vescf();
        border(0);
        picon();
        ipass = 2;
        pifrag[f].tepi = tepi;
        pifrag[f].totsb = totsb;
    }
    piden();
}

void Picalc::picon()
{
    std::ofstream log = open_log();
    if (log && !fragtor.empty())
        log << "\nAltered 2-Fold Torsional Parameters \n"
            << "Atom Numbers      Initial      Final   Bond Order\n";
    for (const PITOR& t : fragtor) {
        const double factor = pbeta[t.ipibond];
        // Starts from the loaded v2tor, not the current constant, so repeated calls do not
        // compound. With v2off -0.09, factor 1.0 and v2tor 15 the result is 0.91 * 15 = 13.65.
        const double v2 = (t.v2off + factor) * t.v2tor;
        torsions->set_v2(t.itor, v2);
        if (log)
            log << "Torsion " << std::setw(6) << t.jatom << std::setw(6) << t.katom << std::fixed
                << std::setprecision(3) << std::setw(8) << t.v2tor << std::setw(8) << v2
                << std::setprecision(4) << std::setw(8) << factor << "\n";
    }
    if (log && !fragbond.empty())
        write_bond_heading(log);
    for (std::size_t b = 0; b < fragbond.size(); ++b) {
        const PIBOND& pb = fragbond[b];
        const double p = bondord[b];
        // bk holds at bond order 1 and falls linearly below it: bk 10, sslop 4 and p 0.5 give 8.
        const double k = pb.bk - pb.sslop + pb.sslop * p;
        bonds->set_bk(pb.ibond, k < 1.0 ? FLOOR_VALUE : k);
        // A negative base with this fractional exponent would make pow return NaN, so a negative
        // order is replaced by a small positive one.
        const double pp = p < 0.0 ? 0.1 : p;
        // Order 1 gives bl and order 0 gives bl + tslop. With bl 1.338, tslop 0.17 and p 0.667 the
        // power is about 0.778 and the length about 1.376.
        const double l = pb.bl + pb.tslop - pb.tslop * std::pow(pp, LENGTH_EXPONENT);
        bonds->set_bl(pb.ibond, l < 1.0 ? FLOOR_VALUE : l);
        if (log)
            log << "Bond  " << std::setw(6) << pb.iatom << std::setw(6) << pb.jatom
                << std::setprecision(3) << std::setw(9) << pb.bk << std::setprecision(4)
                << std::setw(8) << pb.bl << std::setprecision(3) << std::setw(9)
                << pb.bk - pb.sslop + pb.sslop * pp << std::setprecision(4) << std::setw(8) << l
                << std::setw(8) << pb.sslop << std::setw(8) << pb.tslop << "\n";
    }
}

void Picalc::piden()
{
    // The second bound covers a pipop that is still empty because piseq has not filled it.
    for (int i = 0; i < atom->get_natom() && i < static_cast<int>(pipop.size()); ++i) {
        if (!(std::fabs(pipop[i]) > MIN_POPULATION))
            continue;
        double q = 0.0;
        for (const PIFRAG& f : pifrag)
            for (const PIATOM& a : f.atoms)
                if (a.iatom == i)
                    q = a.q;
        // Without a non-bonded object there are no sigma charges.
        const double sigma = nonbond ? nonbond->get_sigma_charge(i) : 0.0;
        // Sets the charge outright instead of adding to it, so a repeat does not accumulate. Sigma
        // -0.1, q 1 and population 0.8 give 0.1.
        atom->set_charge(i, sigma + q - pipop[i]);
    }
}
