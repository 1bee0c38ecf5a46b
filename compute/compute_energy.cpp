#include "compute/compute.h"

#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/cbond.h"
#include "energy/derivs.h"
#include "energy/hbond.h"
#include "energy/nonbond.h"
#include "energy/solvation.h"
#include "energy/torsions.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <algorithm>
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
    case SLOT_BUCK_MMX: return f.get_use_buck() && f.get_type() == 1;
    case SLOT_BUCK_MM3: return f.get_use_buck() && f.get_type() == 3;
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
    derivs->zero_energies();
    derivs->zero_gradient();
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->set_energy(i, 0.0);
    sweep(E1);
    derivs->compute_total_gradient();
}

void Compute::hessian(SparseHessian& s, double cutoff, double charge_reach)
{
    std::vector<double>& h = s.h;
    std::vector<int>& hindex = s.hindex;
    std::vector<int>& hinit = s.hinit;
    std::vector<int>& hstop = s.hstop;
    std::vector<double>& hdiag = s.hdiag;
    const int n = atom->get_natom();
    if (nonbond)
        nonbond->begin_rows(charge_reach);
    if (bonds)
        bonds->begin_rows(charge_reach);
    const std::array<double, 3> zero{0.0, 0.0, 0.0};
    hinit.assign(3 * n, 0);
    hstop.assign(3 * n, 0);
    hdiag.assign(3 * n, 0.0);
    std::size_t p = 0;
    auto store = [&](int column, double value) {
        if (p >= h.size())
            h.resize(std::max<std::size_t>(2 * h.size(), 64));
        if (p >= hindex.size())
            hindex.resize(h.size());
        h[p] = value;
        hindex[p] = column;
        ++p;
    };
    HessianRows* rows[3] = {&derivs->hess_x, &derivs->hess_y, &derivs->hess_z};
    for (HessianRows* r : rows)
        r->assign(n, zero);
    // The later atoms whose blocks of a row are kept, in ascending order;
    // only the atoms a row wrote can have a block with an entry.
    std::vector<int> kept;
    std::vector<char> listed(n, 0);
    for (int i = 0; i < n; ++i) {
        if (!atom->get_use(i))
            continue;
        sweep(E2, i);
        const HessianRows& rx = *rows[0];
        const HessianRows& ry = *rows[1];
        const HessianRows& rz = *rows[2];
        for (int a = 0; a < 3; ++a)
            hdiag[3 * i + a] += (*rows[a])[i][a];
        kept.clear();
        for (const HessianRows* r : rows)
            for (const int j : r->written()) {
                if (j <= i || listed[j] || !atom->get_use(j))
                    continue;
                listed[j] = 1;
                double largest = 0.0;
                for (const HessianRows* q : {&rx, &ry, &rz})
                    for (double value : (*q)[j])
                        largest = std::max(largest, std::fabs(value));
                // A block without an entry is never stored: under a cut-off
                // of 0 a large structure would otherwise store every pair.
                if (largest > 0.0 && largest >= cutoff)
                    kept.push_back(j);
            }
        for (const HessianRows* r : rows)
            for (const int j : r->written())
                listed[j] = 0;
        std::sort(kept.begin(), kept.end());
        for (int a = 0; a < 3; ++a) {
            const HessianRows& r = *rows[a];
            hinit[3 * i + a] = static_cast<int>(p);
            for (int b = a + 1; b < 3; ++b)
                store(3 * i + b, r[i][b]);
            for (const int j : kept)
                for (int b = 0; b < 3; ++b)
                    store(3 * j + b, r[j][b]);
            hstop[3 * i + a] = static_cast<int>(p);
        }
        for (HessianRows* r : rows)
            r->clear_written();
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
