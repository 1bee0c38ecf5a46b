#include "compute/picalc.h"
#include "compute/picalcmm3.h"

#include "compute/slater.h"
#include "energy/bonds.h"
#include "energy/torsions.h"
#include "io/finfo.h"
#include "model/atomflags.h"
#include "tests/compute/compute_job.h"
#include "tests/compute/pi_fixture.h"
#include "tests/support/refdata.h"

#include <Eigen/Geometry>
#include <QTemporaryDir>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <gtest/gtest.h>
#include <numeric>

namespace {

using MmxPi = LoadedPi<Picalc, Field::MMX>;

double bond_length(const Atom& m, int a, int b)
{
    return (m.get_coord(a) - m.get_coord(b)).norm();
}

}  // namespace

TEST(Piseq, BenzeneHasBondOrdersTwoThirdsAndPopulationsOne)
{
    for (int type : {2, 40}) {
        MmxPi b(benzene(type));
        b.pi->piseq();
        ASSERT_EQ(b.pi->get_bondord().size(), 6u);
        for (double p : b.pi->get_bondord())
            EXPECT_NEAR(p, 2.0 / 3.0, 1e-7) << type;
        for (int i = 0; i < 12; ++i) {
            EXPECT_NEAR(b.pi->get_pipop()[i], i < 6 ? 1.0 : 0.0, 1e-7) << i;
            EXPECT_NEAR(b.job.atom().get_charge(i), 0.0, 1e-7) << i;
        }
        EXPECT_EQ(b.pi->get_nelec(), 6);
        EXPECT_LT(b.pi->get_tepi(0), 0.0);
        EXPECT_GT(b.pi->get_totsb(0), 0.0);
    }
}

TEST(Piseq, EthyleneOfBondOrderOneKeepsItsStretchingParameters)
{
    MmxPi e(twisted_ethylene(0.0));
    const int b = e.job.bonds->find_bond(0, 1);
    const double bk = e.job.bonds->get_bk(b);
    const double bl = e.job.bonds->get_bl(b);
    ASSERT_GT(e.pi->get_pibond()[0].sslop, 0.0);
    e.pi->piseq();
    EXPECT_NEAR(e.pi->get_bondord()[0], 1.0, 1e-12);
    EXPECT_NEAR(e.job.bonds->get_bk(b), bk, 1e-10);
    EXPECT_NEAR(e.job.bonds->get_bl(b), bl, 1e-10);
    // The barriers of a full double bond stay within a percent of the
    // loaded ones.
    ASSERT_FALSE(e.pi->get_pitor().empty());
    for (const PITOR& t : e.pi->get_pitor())
        EXPECT_NEAR(e.job.torsions->get_v2(t.itor), t.v2tor, 0.01 * t.v2tor);
}

// The non-planar pass sees the twist, the planar pass does not: bond
// lengths follow the real p-orbital overlap, 2-fold barriers the overlap the
// bond would have if planar.
TEST(Piseq, TwistChangesBondOrderButNotTheTorsionFactor)
{
    MmxPi flat(twisted_ethylene(0.0));
    MmxPi half(twisted_ethylene(60.0));
    MmxPi right(twisted_ethylene(90.0));
    for (MmxPi* m : {&flat, &half, &right})
        m->pi->piseq();
    EXPECT_NEAR(flat.pi->get_bondord()[0], 1.0, 1e-12);
    EXPECT_NEAR(half.pi->get_bondord()[0], 1.0, 1e-12);  // two electrons stay in one bonding orbital
    EXPECT_DOUBLE_EQ(half.pi->get_pbeta()[0], flat.pi->get_pbeta()[0]);
    EXPECT_DOUBLE_EQ(right.pi->get_pbeta()[0], flat.pi->get_pbeta()[0]);
    const PIBOND& pb = right.pi->get_pibond()[0];
    // At 90 degrees the bonded resonance integral vanishes: P = 0.
    EXPECT_NEAR(right.pi->get_bondord()[0], 0.0, 1e-6);
    EXPECT_NEAR(right.job.bonds->get_bl(pb.ibond), pb.bl + pb.tslop, 1e-4);
    EXPECT_NEAR(right.job.bonds->get_bk(pb.ibond), pb.bk - pb.sslop, 1e-4);
}

// At 90 degrees the two p orbitals are uncoupled and of one energy, and two
// electrons share them: no pi bond order and one electron on each carbon in
// every numbering and frame, whichever vectors the solver returns for the pair.
TEST(Piseq, PerpendicularBondKeepsNoOrderInAnyNumberingOrFrame)
{
    const std::vector<int> reversed = {5, 4, 3, 2, 1, 0};
    std::vector<PiMolecule> cases = {twisted_ethylene(90.0), twisted_ethylene(-90.0), twisted_ethylene(270.0),
                                     renumbered(twisted_ethylene(90.0), reversed)};
    for (int k = 1; k <= 4; ++k) {
        PiMolecule m = renumbered(twisted_ethylene(90.0), k % 2 ? reversed : std::vector<int>{0, 1, 2, 3, 4, 5});
        const Eigen::Matrix3d r =
            Eigen::AngleAxisd(0.3 * k, Eigen::Vector3d(1.0, -2.0, 0.5 + k).normalized()).toRotationMatrix();
        for (PiAtom& a : m.atoms) {
            const Eigen::Vector3d p = r * Eigen::Vector3d(a.x, a.y, a.z);
            a.x = p.x();
            a.y = p.y();
            a.z = p.z();
        }
        cases.push_back(m);
    }
    double tepi = 0.0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        MmxPi e(cases[c]);
        e.pi->piseq();
        EXPECT_NEAR(e.pi->get_bondord()[0], 0.0, 1e-12) << c;
        EXPECT_NEAR(e.pi->get_dens()[0][0], 1.0, 1e-12) << c;
        EXPECT_NEAR(e.pi->get_dens()[1][1], 1.0, 1e-12) << c;
        if (c == 0)
            tepi = e.pi->get_tepi(0);
        EXPECT_NEAR(e.pi->get_tepi(0), tepi, 1e-9) << c;
    }
}

TEST(Piseq, RepeatingOrRenumberingGivesTheSameResults)
{
    MmxPi m(butadiene());
    expect_repeat_unchanged(m);
    const double tepi = m.pi->get_tepi(0);
    // Butadiene: a short double and a long single bond, end atoms
    // slightly richer than the inner ones, the charges their difference.
    const std::vector<double>& p = m.pi->get_bondord();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0], p[2], 1e-9);
    EXPECT_GT(p[0], 0.9);
    EXPECT_LT(p[1], 0.4);
    EXPECT_GT(p[1], 0.15);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(m.job.atom().get_charge(i), 1.0 - m.pi->get_pipop()[i], 1e-12);

    const std::vector<int> order = {7, 3, 9, 0, 5, 1, 8, 2, 4, 6};
    MmxPi r(renumbered(butadiene(), order));
    r.pi->piseq();
    expect_same_bond_constants(*m.job.bonds, *r.job.bonds, order, 1e-7);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(r.job.atom().get_charge(order[i]), m.job.atom().get_charge(i), 1e-7) << i;
    EXPECT_NEAR(r.pi->get_tepi(0), tepi, 1e-6);
}

// MMX types that change the electron count of a fragment of three carbons
// with one electron each. Without a radical centre the orbitals are doubly
// occupied, so an odd electron is not placed.
TEST(Piseq, IonAndRadicalTypesSetTheElectronCount)
{
    struct Case {
        int mmx_type;
        int nelec;
        bool radical;
        double electrons;
    };
    for (const Case c : {Case{2, 3, false, 2.0}, Case{30, 2, false, 2.0}, Case{42, 4, false, 4.0},
                         Case{48, 4, false, 4.0}, Case{29, 3, true, 3.0}}) {
        MmxPi m(allyl(2));
        m.job.atom().set_mmx_type(2, c.mmx_type);
        m.pi->piseq();
        EXPECT_EQ(m.pi->get_nelec(), c.nelec) << c.mmx_type;
        EXPECT_EQ(m.pi->is_fragradical(), c.radical) << c.mmx_type;
        const std::vector<double>& pop = m.pi->get_pipop();
        EXPECT_NEAR(pop[0] + pop[1] + pop[2], c.electrons, 1e-6) << c.mmx_type;
        for (double p : m.pi->get_bondord())
            EXPECT_TRUE(std::isfinite(p));
    }
}

// The bonding orbital of allyl puts half of its pair on each end and the
// other half on the centre, so the cation carries its charge on the ends.
TEST(Piseq, AllylCationCarriesItsChargeOnTheEnds)
{
    MmxPi m(allyl(2));
    m.job.atom().set_mmx_type(2, 30);
    m.pi->piseq();
    const Atom& a = m.job.atom();
    EXPECT_NEAR(a.get_charge(0), 0.5, 0.1);
    EXPECT_NEAR(a.get_charge(1), 0.0, 0.1);
    EXPECT_NEAR(a.get_charge(2), 0.5, 0.1);
    EXPECT_NEAR(a.get_charge(0) + a.get_charge(1) + a.get_charge(2), 1.0, 1e-6);
}

TEST(Piseq, RadicalRunsTheOpenShellAndRepeats)
{
    MmxPi m(allyl(2));
    m.job.atom().set_mmx_type(0, 29);
    m.pi->piseq();
    const std::vector<double> first = m.parameters();
    EXPECT_TRUE(m.pi->is_fragradical());
    EXPECT_NE(m.pi->get_tepi(0), 0.0);
    const std::vector<double>& pop = m.pi->get_pipop();
    EXPECT_NEAR(pop[0], pop[2], 1e-3);
    m.pi->piseq();
    EXPECT_EQ(m.parameters(), first);
}

// The carbonyl oxygen draws pi electrons from its carbon; the pi charges
// of the fragment add up to its own charge, 0.
TEST(Piseq, AcroleinOxygenTakesElectronsFromItsCarbon)
{
    MmxPi m(acrolein());
    m.pi->piseq();
    const Atom& a = m.job.atom();
    EXPECT_LT(a.get_charge(3), -0.1);
    EXPECT_GT(a.get_charge(2), 0.05);
    EXPECT_NEAR(a.get_charge(0) + a.get_charge(1) + a.get_charge(2) + a.get_charge(3), 0.0, 1e-6);
    const std::vector<double>& p = m.pi->get_bondord();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_GT(p[0], 0.8);  // C=C
    EXPECT_LT(p[1], 0.5);  // C-C
    EXPECT_GT(p[2], 0.7);  // C=O
}

TEST(Piseq, TwoFragmentsEachGetTheirEnergies)
{
    MmxPi m(diphenylmethane(Field::MMX));
    ASSERT_EQ(m.pi->get_nfrag(), 2);
    m.pi->piseq();
    EXPECT_NEAR(m.pi->get_tepi(0), m.pi->get_tepi(1), 1e-6);
    EXPECT_NEAR(m.pi->get_totsb(0), m.pi->get_totsb(1), 1e-9);
    EXPECT_LT(m.pi->get_tepi(0), 0.0);
    for (const PIBOND& pb : m.pi->get_pibond())
        EXPECT_GT(m.job.bonds->get_bl(pb.ibond), pb.bl) << pb.iatom << " " << pb.jatom;
    EXPECT_EQ(m.pi->get_pipop()[0], 0.0);  // the CH2 carbon
}

// The non-bonded overlaps for equal exponents are the closed forms in
// p = (zeta_i + zeta_j) r; across the 4 % threshold they hardly change.
TEST(Piseq, NonbondedOverlapsMatchTheEqualExponentForms)
{
    for (double p : {2.0, 4.0, 7.5}) {
        const double zeta = 0.8125;
        double sigma = 0.0, pi = 0.0;
        Picalc::pp_overlaps(2, 2, zeta, zeta, p / (2.0 * zeta), sigma, pi);
        const double e = std::exp(-p);
        EXPECT_NEAR(sigma, e * (-1 - p - 0.2 * p * p + 2 * std::pow(p, 3) / 15 + std::pow(p, 4) / 15),
                    1e-7) << p;
        EXPECT_NEAR(pi, e * (1 + p + 0.4 * p * p + std::pow(p, 3) / 15), 1e-7) << p;
    }
    const double r = 4.5;
    double below[2], above[2];
    // t = (zi - zj) / (zi + zj) just below and just above 0.04.
    Picalc::pp_overlaps(2, 3, 0.8, 0.8 * 0.96 / 1.04 + 1e-6, r, below[0], below[1]);
    Picalc::pp_overlaps(2, 3, 0.8, 0.8 * 0.96 / 1.04 - 1e-6, r, above[0], above[1]);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(below[k], above[k], 0.03 * std::fabs(above[k])) << k;
        EXPECT_NE(below[k], above[k]) << k;
    }
}

TEST(Piseq, ListingMatchesTheGoldenText)
{
    QTemporaryDir dir;
    PiJob job(Field::MMX);
    Finfo finfo(&job.atom(), &job.model->forcefield, &job.model->parameters, nullptr, nullptr,
                &job.fixed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
    MmxPi m(twisted_ethylene(30.0), &finfo);
    m.pi->piseq();
    EXPECT_EQ(read_text(finfo.get_qvxOutname()),
              read_text(test_data_dir() + "/compute/ethylene_pi.txt"));
}

// Formaldehyde has a pi bond but no pi torsion: only the bond section is
// listed, and its numbers keep the stream's default notation.
TEST(Piseq, FragmentWithoutTorsionsListsItsBondInDefaultNotation)
{
    QTemporaryDir dir;
    PiJob job(Field::MMX);
    Finfo finfo(&job.atom(), &job.model->forcefield, &job.model->parameters, nullptr, nullptr,
                &job.fixed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
    const PiMolecule formaldehyde = {{{"C", 0.0, 0.0, 0.0, 3, true},
                                      {"O", 1.21, 0.0, 0.0, 7, true},
                                      {"H", -0.55, 0.94, 0.0, 5},
                                      {"H", -0.55, -0.94, 0.0, 5}},
                                     {{0, 1, 2}, {0, 2}, {0, 3}}};
    MmxPi m(formaldehyde, &finfo);
    ASSERT_TRUE(m.pi->get_pitor().empty());
    m.pi->piseq();
    const std::string log = read_text(finfo.get_qvxOutname());
    EXPECT_EQ(log.find("Altered 2-Fold"), std::string::npos);
    const PIBOND& b = m.pi->get_pibond()[0];
    const double p = m.pi->get_bondord()[0];
    std::ostringstream line;
    line << "Bond  " << std::setw(6) << 0 << std::setw(6) << 1 << std::setprecision(3)
         << std::setw(9) << b.bk << std::setprecision(4) << std::setw(8) << b.bl
         << std::setprecision(3) << std::setw(9) << b.bk - b.sslop + b.sslop * p
         << std::setprecision(4) << std::setw(8) << b.bl + b.tslop - b.tslop * std::pow(p, 0.6206)
         << std::setw(8) << b.sslop << std::setw(8) << b.tslop << "\n";
    EXPECT_NE(log.find("\nAltered Bond Stretching Parameters \n Atom Numbers         Initial          "
                       "Final \n" + line.str()),
              std::string::npos)
        << log.substr(log.find("Altered"));
    EXPECT_EQ(line.str().find(".000"), std::string::npos);
}

TEST(Piseq, UnwritableLogChangesNothing)
{
    MmxPi quiet(butadiene());
    quiet.pi->piseq();
    PiJob job(Field::MMX);
    Finfo finfo(&job.atom(), &job.model->forcefield, &job.model->parameters, nullptr, nullptr,
                &job.fixed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    finfo.set_qvxOutname("/nonexistent/dir/quarv.out");
    MmxPi logged(butadiene(), &finfo);
    logged.pi->piseq();
    EXPECT_EQ(logged.parameters(), quiet.parameters());
    EXPECT_EQ(logged.pi->get_tepi(0), quiet.pi->get_tepi(0));
}

// The set-up and the minimiser run the pi calculation for MMX and MM3.
namespace {

// Reads a structure, marks its pi system when asked and sets up the field.
bool start(Job& job, const std::string& name, bool mark, Field field = Field::MMX)
{
    job.read(name);
    job.parameters.get_parameters(field);
    job.forcefield.set_field(field);
    // Reading marks the conjugated atoms; the unmarked run takes them off.
    if (mark)
        job.atom.bbchk(false);
    else
        for (int i = 0; i < job.n(); ++i)
            job.atom.clear_flags(i, PI_ATOM);
    return job.setup(field);
}

bool has_pi_object(const Job& job, Field field)
{
    return field == Field::MMX ? job.compute.get_picalc() != nullptr : job.compute.get_picalcmm3() != nullptr;
}

void minimize(Job& job)
{
    job.compute.minimize();
}

}  // namespace

// Experiment (gas electron diffraction): C=C 1.343, C-C 1.467. The MMX
// length formula makes conjugated single bonds short.
TEST(PiJobs, ButadieneMinimisesWithPiPasses)
{
    struct Case {
        Field field;
        double single, tolerance;
    };
    for (const Case c : {Case{Field::MMX, 1.445, 0.03}, Case{Field::MM3, 1.467, 0.02}}) {
        Job job;
        ASSERT_TRUE(start(job, "butadiene.sdf", true, c.field));
        ASSERT_TRUE(has_pi_object(job, c.field));
        EXPECT_EQ(job.forcefield.get_use_picalc(), 1);
        minimize(job);
        const double double1 = bond_length(job.atom, 0, 1);
        EXPECT_NEAR(double1, bond_length(job.atom, 2, 3), 1e-3) << c.field;
        EXPECT_NEAR(double1, 1.343, 0.015) << c.field;
        EXPECT_NEAR(bond_length(job.atom, 1, 2), c.single, c.tolerance) << c.field;
        EXPECT_NE(job.log().find("Altered Bond Stretching Parameters"), std::string::npos);
        job.compute.end_calculation();
        EXPECT_FALSE(has_pi_object(job, c.field));
    }
}

// MMX rings come out short (1.379); MM3 stops its pi passes with under
// 0.001 angstrom of the Kekule start left (further minimisations take it
// below 1e-4).
TEST(PiJobs, BenzeneRingBondsBecomeEqual)
{
    struct Case {
        Field field;
        double tolerance, alternation;
    };
    for (const Case c : {Case{Field::MMX, 0.025, 1e-3}, Case{Field::MM3, 0.015, 2e-3}}) {
        Job job;
        ASSERT_TRUE(start(job, "benzene.sdf", true, c.field));
        minimize(job);
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(bond_length(job.atom, k, (k + 1) % 6), 1.397, c.tolerance) << k;
            EXPECT_NEAR(bond_length(job.atom, k, (k + 1) % 6), bond_length(job.atom, 0, 1),
                        c.alternation) << k;
        }
        job.compute.end_calculation();
    }
}

TEST(PiJobs, ConjugationLowersTheEnergyOfAKekuleRing)
{
    Job plain;
    ASSERT_TRUE(start(plain, "benzene.sdf", false));
    EXPECT_EQ(plain.forcefield.get_use_picalc(), 0);
    Job marked;
    ASSERT_TRUE(start(marked, "benzene.sdf", true));
    EXPECT_LT(marked.compute.energy(), plain.compute.energy() - 10.0);
    plain.compute.end_calculation();
    marked.compute.end_calculation();
}

TEST(PiJobs, MoleculeWithoutPiSystemIsUnchanged)
{
    Job plain;
    ASSERT_TRUE(start(plain, "butane.sdf", false));
    Job marked;
    ASSERT_TRUE(start(marked, "butane.sdf", true));
    EXPECT_EQ(marked.forcefield.get_use_picalc(), 0);
    EXPECT_EQ(marked.compute.energy(), plain.compute.energy());
    plain.compute.end_calculation();
    marked.compute.end_calculation();
}

namespace {

// Every torsion about a bond between two pi atoms of the one fragment is a
// pi torsion, and its 2-fold constant is altered from the one loaded at
// set-up by its bond: of two torsions with the same loaded constant and the
// same kind of atoms, the one about the bond of the higher planar bond order
// has the higher barrier, and bonds of equal order give equal barriers.
template <class P>
void expect_every_pi_torsion_altered(Job& job, const P& pi)
{
    ASSERT_EQ(pi.get_nfrag(), 1);
    const Torsions& torsions = *job.compute.get_torsions();
    int about_pi_bonds = 0;
    for (int n = 0; n < torsions.get_ntor(); ++n) {
        const QUAD q = torsions.get_i14(n);
        if ((job.atom.get_flags(q.b) & PI_ATOM) && (job.atom.get_flags(q.c) & PI_ATOM))
            ++about_pi_bonds;
    }
    EXPECT_GT(about_pi_bonds, 0);
    ASSERT_EQ(static_cast<int>(pi.get_pitor().size()), about_pi_bonds);
    struct Barrier {
        double loaded, order, v2;
        bool carbons;
    };
    std::vector<Barrier> barriers;
    for (const PITOR& t : pi.get_pitor()) {
        const QUAD q = torsions.get_i14(t.itor);
        const bool carbons = job.atom.get_type(q.a) == 2 && job.atom.get_type(q.b) == 2
                             && job.atom.get_type(q.c) == 2 && job.atom.get_type(q.d) == 2;
        barriers.push_back({t.v2tor, pi.get_pbeta()[t.ipibond], torsions.get_v2(t.itor), carbons});
        EXPECT_NE(barriers.back().v2, t.v2tor) << t.itor;
    }
    int ordered = 0;
    for (const Barrier& a : barriers)
        for (const Barrier& b : barriers) {
            if (a.loaded != b.loaded || a.carbons != b.carbons || a.loaded <= 0.0)
                continue;
            if (std::fabs(a.order - b.order) < 1e-9) {
                EXPECT_NEAR(a.v2, b.v2, 1e-9);
            } else if (a.order < b.order) {
                EXPECT_LT(a.v2, b.v2) << a.order << " " << b.order;
                ++ordered;
            }
        }
    EXPECT_GT(ordered, 0) << "bonds of different orders compared";
}

}  // namespace

// Biphenyl twists, so its bond orders change from pass to pass of the
// minimiser; each pass starts again from the loaded constants.
TEST(PiJobs, EveryTorsionAboutAPiBondIsAltered)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        SCOPED_TRACE(field);
        Job job;
        ASSERT_TRUE(start(job, "biphenyl.sdf", true, field));
        minimize(job);
        if (field == Field::MMX)
            expect_every_pi_torsion_altered(job, *job.compute.get_picalc());
        else
            expect_every_pi_torsion_altered(job, *job.compute.get_picalcmm3());
        job.compute.end_calculation();
    }
}
