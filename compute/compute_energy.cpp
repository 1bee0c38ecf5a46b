#include "compute/compute.h"

#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/cbond.h"
#include "energy/derivs.h"
#include "energy/energy_threads.h"
#include "energy/thread_team.h"
#include "energy/hbond.h"
#include "energy/nonbond.h"
#include "energy/parallel_pass.h"
#include "energy/solvation.h"
#include "energy/torsions.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

// The hydrogen-bond term runs before the coordination bonds in the energy
// sweep and after the Lennard-Jones term in the others.
bool Compute::slot_on(int slot, Variant v) const
{
    const ForceField& f = *forcefield;
    switch (slot) {
    case SLOT_BOND: return f.get_use_bond();
    case SLOT_ANGLE: return f.get_use_angle();
    case SLOT_ANGANG: return f.get_use_angang();
    case SLOT_OPBEND: return f.get_use_opbend();
    case SLOT_OPBEND_WILSON: return f.get_use_opbend_wilson();
    case SLOT_TORSION: return f.get_use_tors();
    case SLOT_STRBND: return f.get_use_strbnd();
    case SLOT_STRTOR: return f.get_use_strtor();
    case SLOT_IMPTOR: return f.get_use_imptor();
    case SLOT_HIGHCOORD: return f.get_use_highcoord();
    case SLOT_HBOND_ENERGY: return v == E0 && f.get_use_hbond();
    case SLOT_COORDBOND: return f.get_use_coordb();
    case SLOT_HAL: return f.get_use_hal();
    case SLOT_BUCK_MMX: return f.get_use_buck() && f.field() == Field::MMX;
    case SLOT_BUCK_MM3: return f.get_use_buck() && f.field() == Field::MM3;
    case SLOT_LJ: return f.get_use_lj();
    case SLOT_HBOND: return v != E0 && f.get_use_hbond();
    case SLOT_BUFCHARGE: return f.get_use_bufcharge();
    case SLOT_CHARGE: return f.get_use_charge();
    case SLOT_DIPOLE: return f.get_use_dipole();
    case SLOT_CHARGE_DIPOLE: return f.get_use_dipole();
    case SLOT_SOLVATION: return f.get_use_gbsa();
    default: return false;
    }
}

namespace {

// Calls the variant of one term: energy, gradient, Hessian rows of atom i, listing.
template <class Term>
void call_variant(Term* term, int v, int i, void (Term::*e)(), void (Term::*e1)(),
                  void (Term::*e2)(int), void (Term::*e3)())
{
    switch (v) {
    case 0: (term->*e)(); break;
    case 1: (term->*e1)(); break;
    case 2: (term->*e2)(i); break;
    default: (term->*e3)(); break;
    }
}

}  // namespace

// One case per slot; a term that joins the program adds its line here.
bool Compute::run_slot(int slot, Variant v, int i)
{
    switch (slot) {
    case SLOT_BOND:
        call_variant(bonds, v, i, &Bonds::ebond, &Bonds::ebond1, &Bonds::ebond2, &Bonds::ebond3);
        return true;
    case SLOT_ANGLE:
        call_variant(angles, v, i, &Angles::eangle, &Angles::eangle1, &Angles::eangle2,
                     &Angles::eangle3);
        return true;
    case SLOT_ANGANG:
        call_variant(angles, v, i, &Angles::eangang, &Angles::eangang1, &Angles::eangang2,
                     &Angles::eangang3);
        return true;
    case SLOT_OPBEND:
        call_variant(angles, v, i, &Angles::eopbend, &Angles::eopbend1, &Angles::eopbend2,
                     &Angles::eopbend3);
        return true;
    case SLOT_OPBEND_WILSON:
        call_variant(angles, v, i, &Angles::eopbend_wilson, &Angles::eopbend_wilson1,
                     &Angles::eopbend_wilson2, &Angles::eopbend_wilson3);
        return true;
    case SLOT_TORSION:
        call_variant(torsions, v, i, &Torsions::etorsion, &Torsions::etorsion1,
                     &Torsions::etorsion2, &Torsions::etorsion3);
        return true;
    case SLOT_STRBND:
        call_variant(angles, v, i, &Angles::estrbnd, &Angles::estrbnd1, &Angles::estrbnd2,
                     &Angles::estrbnd3);
        return true;
    case SLOT_STRTOR:
        call_variant(torsions, v, i, &Torsions::estrtor, &Torsions::estrtor1,
                     &Torsions::estrtor2, &Torsions::estrtor3);
        return true;
    case SLOT_IMPTOR:
        call_variant(angles, v, i, &Angles::eimptors, &Angles::eimptors1, &Angles::eimptors2,
                     &Angles::eimptors3);
        return true;
    case SLOT_HIGHCOORD:
        call_variant(nonbond, v, i, &Nonbond::ehigh_coord, &Nonbond::ehigh_coord1,
                     &Nonbond::ehigh_coord2, &Nonbond::ehigh_coord3);
        return true;
    case SLOT_COORDBOND:
        if (!cbond)
            return false;
        call_variant(cbond, v, i, &CBond::ecoord_bond, &CBond::ecoord_bond1, &CBond::ecoord_bond2,
                     &CBond::ecoord_bond3);
        return true;
    case SLOT_BUCK_MMX:
        call_variant(nonbond, v, i, &Nonbond::ebuck, &Nonbond::ebuck1, &Nonbond::ebuck2,
                     &Nonbond::ebuck3);
        return true;
    case SLOT_HBOND_ENERGY:
        hbond->ehbond();
        return true;
    case SLOT_BUCK_MM3:
        call_variant(nonbond, v, i, &Nonbond::ebuckmm3, &Nonbond::ebuckmm31, &Nonbond::ebuckmm32,
                     &Nonbond::ebuckmm33);
        return true;
    case SLOT_HBOND:
        call_variant(hbond, v, i, &HBond::ehbond, &HBond::ehbond1, &HBond::ehbond2,
                     &HBond::ehbond3);
        return true;
    case SLOT_HAL:
        call_variant(nonbond, v, i, &Nonbond::ehal, &Nonbond::ehal1, &Nonbond::ehal2,
                     &Nonbond::ehal3);
        return true;
    case SLOT_LJ:
        call_variant(nonbond, v, i, &Nonbond::elj, &Nonbond::elj1, &Nonbond::elj2,
                     &Nonbond::elj3);
        return true;
    case SLOT_BUFCHARGE:
        call_variant(nonbond, v, i, &Nonbond::ebufcharge, &Nonbond::ebufcharge1,
                     &Nonbond::ebufcharge2, &Nonbond::ebufcharge3);
        return true;
    case SLOT_CHARGE:
        call_variant(nonbond, v, i, &Nonbond::echarge, &Nonbond::echarge1, &Nonbond::echarge2,
                     &Nonbond::echarge3);
        return true;
    case SLOT_DIPOLE:
        call_variant(bonds, v, i, &Bonds::edipole, &Bonds::edipole1, &Bonds::edipole2,
                     &Bonds::edipole3);
        return true;
    case SLOT_CHARGE_DIPOLE:
        call_variant(nonbond, v, i, &Nonbond::echrg_dipole, &Nonbond::echrg_dipole1,
                     &Nonbond::echrg_dipole2, &Nonbond::echrg_dipole3);
        return true;
    case SLOT_SOLVATION:
        if (!solvation)
            return false;
        call_variant(solvation, v, i, &Solvation::esolv, &Solvation::esolv1, &Solvation::esolv2,
                     &Solvation::esolv3);
        return true;
    default:
        return false;
    }
}

void Compute::sweep(Variant v, int i)
{
    for (int slot = 0; slot < NSLOTS; ++slot)
        if (slot_on(slot, v))
            run_slot(slot, v, i);
}

double Compute::energy()
{
    derivs->zero_energies();
    sweep(E0);
    return derivs->get_total_energy();
}

void Compute::gradient()
{
    // Between evaluations the threads have slept; they wake while the
    // arrays are cleared.
    if (atom->get_natom() >= PARALLEL_LEAST_ATOMS && energy_threads() > 1)
        wake_team();
    derivs->zero_energies();
    derivs->zero_gradient();
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->set_energy(i, 0.0);
    sweep(E1);
    derivs->compute_total_gradient();
}

namespace {

// A model of fewer atoms builds its Hessian rows on one thread.
constexpr int PARALLEL_LEAST_ROW_ATOMS = 256;
// Atoms a block takes at a time, and the chunks of a window of rows that
// are built before they are stored (per thread).
constexpr int ROW_CHUNK = 4;
constexpr int WINDOW_CHUNKS = 16;

// One atom's three rows as they will be stored: the later atoms whose
// blocks are kept, ascending, and for each of the rows its entries right of
// the diagonal, first in the atom's own block, then 3 per kept atom.
struct BuiltRow {
    double diagonal[3] = {0.0, 0.0, 0.0};
    std::vector<int> kept;
    std::vector<double> values;
};

// What one block of rows works with: its rows and the marks of the atoms
// a row has listed.
struct RowBlock {
    Derivs::RowSet set;
    std::vector<char> listed;
};

}  // namespace

void Compute::hessian(SparseHessian& s, double cutoff, double charge_reach, double dipole_reach)
{
    const int n = atom->get_natom();
    // The solvation rows fold the lone pairs' charges into the term's own
    // store as they go: they run on one thread.
    const int threads = n < PARALLEL_LEAST_ROW_ATOMS || slot_on(SLOT_SOLVATION, E2) ? 1 : energy_threads();
    if (nonbond)
        nonbond->begin_rows(charge_reach, threads);
    if (bonds)
        bonds->begin_rows(std::min(charge_reach, dipole_reach));
    s.hinit.assign(3 * n, 0);
    s.hstop.assign(3 * n, 0);
    s.hdiag.assign(3 * n, 0.0);

    // Atom i's rows, built by the terms into the rows of the calling
    // thread, taken into out and cleared again.
    auto build = [&](int i, std::vector<char>& listed, BuiltRow& out) {
        sweep(E2, i);
        const std::array<HessianRows*, 3> rows = derivs->rows();
        for (int a = 0; a < 3; ++a)
            out.diagonal[a] = (*rows[a])[i][a];
        // Only the atoms a row wrote can have a block with an entry.
        out.kept.clear();
        for (const HessianRows* r : rows)
            for (const int j : r->written()) {
                if (j <= i || listed[j] || !atom->get_use(j))
                    continue;
                listed[j] = 1;
                double largest = 0.0;
                for (const HessianRows* q : rows)
                    for (double value : (*q)[j])
                        largest = std::max(largest, std::fabs(value));
                // A block without an entry is never stored: under a cut-off
                // of 0 a large structure would otherwise store every pair.
                if (largest > 0.0 && largest >= cutoff)
                    out.kept.push_back(j);
            }
        for (const HessianRows* r : rows)
            for (const int j : r->written())
                listed[j] = 0;
        std::sort(out.kept.begin(), out.kept.end());
        out.values.clear();
        for (int a = 0; a < 3; ++a) {
            const HessianRows& r = *rows[a];
            for (int b = a + 1; b < 3; ++b)
                out.values.push_back(r[i][b]);
            for (const int j : out.kept)
                for (int b = 0; b < 3; ++b)
                    out.values.push_back(r[j][b]);
        }
        for (HessianRows* r : rows)
            r->clear_written();
    };

    std::size_t p = 0;
    auto store = [&](int i, const BuiltRow& row) {
        const std::size_t need = p + row.values.size();
        if (need > s.h.size())
            s.h.resize(std::max<std::size_t>({2 * s.h.size(), need, 64}));
        if (s.h.size() > s.hindex.size())
            s.hindex.resize(s.h.size());
        std::size_t v = 0;
        for (int a = 0; a < 3; ++a) {
            s.hdiag[3 * i + a] += row.diagonal[a];
            s.hinit[3 * i + a] = static_cast<int>(p);
            for (int b = a + 1; b < 3; ++b) {
                s.h[p] = row.values[v++];
                s.hindex[p++] = 3 * i + b;
            }
            for (const int j : row.kept)
                for (int b = 0; b < 3; ++b) {
                    s.h[p] = row.values[v++];
                    s.hindex[p++] = 3 * j + b;
                }
            s.hstop[3 * i + a] = static_cast<int>(p);
        }
    };

    const std::array<double, 3> zero{0.0, 0.0, 0.0};
    if (threads == 1) {
        for (HessianRows* r : derivs->rows())
            r->assign(n, zero);
        std::vector<char> listed(n, 0);
        BuiltRow row;
        for (int i = 0; i < n; ++i)
            if (atom->get_use(i)) {
                build(i, listed, row);
                store(i, row);
            }
    } else {
        // Each row is built whole by one thread, in the order of the terms,
        // and the rows are stored in atom order: the stored Hessian does not
        // depend on the threads. The terms make their indexes of atoms on
        // their first row: one row first, on this thread, makes them all.
        std::vector<RowBlock> blocks(threads);
        for (RowBlock& b : blocks) {
            b.set.assign(n);
            b.listed.assign(n, 0);
        }
        int first = 0;
        while (first < n && !atom->get_use(first))
            ++first;
        if (first < n) {
            const Derivs::BlockRows bind(*derivs, blocks[0].set, 0);
            BuiltRow scratch;
            build(first, blocks[0].listed, scratch);
        }
        const int window = ROW_CHUNK * WINDOW_CHUNKS * threads;
        std::vector<BuiltRow> built(window);
        for (int start = 0; start < n; start += window) {
            const int count = std::min(window, n - start);
            std::atomic<int> next{0};
            run_blocks(threads, [&](int b) {
                const Derivs::BlockRows bind(*derivs, blocks[b].set, b);
                for (int c = next.fetch_add(1); c * ROW_CHUNK < count; c = next.fetch_add(1))
                    for (int k = c * ROW_CHUNK; k < std::min(count, (c + 1) * ROW_CHUNK); ++k)
                        if (atom->get_use(start + k))
                            build(start + k, blocks[b].listed, built[k]);
            });
            for (int k = 0; k < count; ++k)
                if (atom->get_use(start + k))
                    store(start + k, built[k]);
        }
    }
    if (nonbond)
        nonbond->end_rows();
    if (bonds)
        bonds->end_rows();
}

void Compute::print_energy()
{
    derivs->zero_energies();
    sweep(E3);
}

void Compute::write_energy_block(const std::string& title)
{
    std::ofstream out(outname(), std::ios::app);
    if (!out)
        return;
    const Derivs& d = *derivs;
    out << title << d.e_total << std::endl;
    out << "Str: " << d.e_bond << " Bnd: " << d.e_angle << " Tor: " << d.e_torsion << std::endl;
    out << "StrBnd: " << d.e_strbnd << " VDW: " << d.e_vdw14 + d.e_vdw + d.e_hbond
        << " QQ: " << d.e_elec << std::endl;
    out << "OOP: " << d.e_opbend << " AA: " << d.e_angang << " Strtor: " << d.e_strtor
        << std::endl;
    if (forcefield->get_use_gbsa())
        out << "Solvation: " << d.e_solv << std::endl << std::endl;
    out << "Dielectric Const: " << forcefield->dielectric << std::endl << std::endl;
}
