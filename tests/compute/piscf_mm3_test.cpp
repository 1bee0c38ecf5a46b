#include "compute/picalcmm3.h"

#include "energy/bonds.h"
#include "energy/torsions.h"
#include "io/finfo.h"
#include "tests/compute/compute_job.h"
#include "tests/compute/pi_fixture.h"

#include <Eigen/Eigenvalues>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>

namespace {

template <class P>
using Mm3 = LoadedPi<P, Field::MM3>;
using Mm3Pi = Mm3<PicalcMM3>;

// The output log of a test in a directory of its own.
struct TestLog {
    TestLog()
        : files(Field::MM3),
          finfo(&files.atom(), &files.model->forcefield, &files.model->parameters, nullptr, nullptr,
                &files.fixed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
    {
        finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
    }
    std::string text() const { return read_text(finfo.get_qvxOutname()); }

    QTemporaryDir dir;
    PiJob files;
    Finfo finfo;
};

// Butadiene turned by theta degrees about its central bond.
PiMolecule twisted_butadiene(double theta)
{
    PiMolecule m = butadiene();
    const Eigen::Vector3d a(m.atoms[1].x, m.atoms[1].y, m.atoms[1].z);
    const Eigen::Vector3d b(m.atoms[2].x, m.atoms[2].y, m.atoms[2].z);
    const Eigen::AngleAxisd turn(theta * M_PI / 180.0, (b - a).normalized());
    for (int i : {3, 7, 8, 9}) {
        const Eigen::Vector3d p = a + turn * (Eigen::Vector3d(m.atoms[i].x, m.atoms[i].y, m.atoms[i].z) - a);
        m.atoms[i].x = p.x();
        m.atoms[i].y = p.y();
        m.atoms[i].z = p.z();
    }
    return m;
}

// A plain closed-shell PPP calculation on the given core Hamiltonian and
// repulsion integrals: Roothaan iterations on the density matrix until it
// no longer changes; the total energy with the core-core repulsion of q.
double plain_ppp(const PiMatrix& hcore, const PiMatrix& gamma, const std::vector<double>& q, int nocc)
{
    const int n = static_cast<int>(q.size());
    Eigen::MatrixXd h(n, n), g(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            h(i, j) = hcore[i][j];
            g(i, j) = gamma[i][j];
        }
    Eigen::MatrixXd p = Eigen::MatrixXd::Zero(n, n);
    Eigen::MatrixXd f = h;
    for (int it = 0; it < 500; ++it) {
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(f);
        const Eigen::MatrixXd c = solver.eigenvectors().leftCols(nocc);
        const Eigen::MatrixXd next = 2.0 * c * c.transpose();
        const double change = (next - p).cwiseAbs().maxCoeff();
        p = next;
        f = h;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                f(i, j) -= 0.5 * p(i, j) * g(i, j);
            for (int l = 0; l < n; ++l)
                f(i, i) += p(l, l) * g(i, l);
        }
        if (change < 1e-13)
            break;
    }
    double e = 0.5 * (p.cwiseProduct(h + f)).sum();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            e += q[i] * q[j] * g(i, j);
    return e;
}

std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t a = text.find(from);
    const std::size_t b = text.find(to, a + from.size());
    if (a == std::string::npos || b == std::string::npos)
        return "";
    return text.substr(a + from.size(), b - a - from.size());
}

}  // namespace

// Parallel p orbitals are not tilted: the second pass repeats the first.
TEST(PiscfMM3, PlanarFragmentHasTiltOneAndIdenticalPasses)
{
    TestLog log_file;
    Mm3Pi m(butadiene(), &log_file.finfo);
    m.pi->piseq();
    ASSERT_EQ(m.pi->get_tilt().size(), 3u);
    for (double t : m.pi->get_tilt())
        EXPECT_NEAR(t, 1.0, 1e-12);
    const std::vector<PIBOND>& bonds = m.pi->get_fragbond();
    for (std::size_t b = 0; b < bonds.size(); ++b) {
        const double beta = m.pi->get_hcore()[bonds[b].ia][bonds[b].ja];
        // Both passes converge the energy to 1e-8 hartree, the orders to about 1e-4.
        EXPECT_NEAR(m.pi->get_pbeta()[b] * -0.075485 / beta, m.pi->get_bondord()[b], 1e-4) << b;
    }
    const std::string log = log_file.text();
    const std::string planar = between(log, " SCF-MO for Planar System \n", "Pisystem Bond Orders");
    const std::string tilted = between(log, " SCF-MO for Non-Planar System \n", "Pisystem Bond Orders");
    ASSERT_FALSE(planar.empty());
    EXPECT_EQ(planar, tilted);
}

// Planes twisted by 90 degrees about the bond: no resonance integral left
// in the tilted pass, while the torsion factor comes from the planar pass.
TEST(PiscfMM3, PerpendicularOrbitalsHaveTiltZero)
{
    Mm3Pi flat(twisted_ethylene(0.0));
    Mm3Pi right(twisted_ethylene(90.0));
    flat.pi->piseq();
    right.pi->piseq();
    ASSERT_EQ(right.pi->get_tilt().size(), 1u);
    EXPECT_NEAR(right.pi->get_tilt()[0], 0.0, 1e-12);
    EXPECT_NEAR(right.pi->get_hcore()[0][1], 0.0, 1e-12);
    EXPECT_NEAR(right.pi->get_pbeta()[0], flat.pi->get_pbeta()[0], 1e-12);
    EXPECT_NEAR(flat.pi->get_tilt()[0], 1.0, 1e-12);
    // Tilt factors between: cos 60 for the pi part.
    Mm3Pi half(twisted_ethylene(60.0));
    half.pi->piseq();
    EXPECT_NEAR(half.pi->get_tilt()[0], 0.5, 1e-9);
}

// The MM3 pi system with the bond orders and torsion factors of its last
// fragment set by hand.
class AlterProbe : public PicalcMM3 {
public:
    using PicalcMM3::PicalcMM3;
    void set_orders(double p, double factor)
    {
        bondord.assign(bondord.size(), p);
        pbeta.assign(pbeta.size(), factor);
    }
};

// The probe after a first run of the sequence.
struct Mm3Probe : Mm3<AlterProbe> {
    explicit Mm3Probe(const PiMolecule& m, Finfo* finfo = nullptr) : Mm3<AlterProbe>(m, finfo)
    {
        pi->piseq();
    }
};

// Bond order 1 leaves the loaded constants, bond order 0 takes off the
// whole slope; no bounds apply, and the 2-fold barriers fall with pbeta in
// equal steps for equal steps of it.
TEST(PiscfMM3, PialterAtBondOrdersOneAndZero)
{
    Mm3Probe m(twisted_ethylene(30.0));
    const PIBOND& pb = m.pi->get_pibond()[0];
    ASSERT_GT(pb.sslop, 0.0);
    ASSERT_GT(pb.tslop, 0.0);
    struct Case {
        double p, factor, bk, bl;
    };
    std::vector<std::vector<double>> barriers;
    for (const Case c : {Case{1.0, 1.0, pb.bk, pb.bl}, Case{0.0, 0.5, pb.bk - pb.sslop, pb.bl + pb.tslop},
                         Case{-0.5, 0.0, pb.bk - 1.5 * pb.sslop, pb.bl + 1.5 * pb.tslop}}) {
        m.pi->set_orders(c.p, c.factor);
        m.pi->pialter();
        EXPECT_DOUBLE_EQ(m.job.bonds->get_bk(pb.ibond), c.bk) << c.p;
        EXPECT_DOUBLE_EQ(m.job.bonds->get_bl(pb.ibond), c.bl) << c.p;
        barriers.emplace_back();
        for (const PITOR& t : m.pi->get_pitor())
            barriers.back().push_back(m.job.torsions->get_v2(t.itor));
    }
    ASSERT_FALSE(barriers[0].empty());
    for (std::size_t i = 0; i < barriers[0].size(); ++i) {
        EXPECT_GT(barriers[0][i], barriers[1][i]) << i;
        EXPECT_GT(barriers[1][i], barriers[2][i]) << i;
        EXPECT_NEAR(barriers[0][i] - barriers[1][i], barriers[1][i] - barriers[2][i], 1e-12) << i;
    }
}

// The SCF is a plain PPP calculation: the same core Hamiltonian and
// repulsion integrals solved independently give the same total energy.
TEST(PiscfMM3, MatchesAnIndependentPppCalculation)
{
    const PiMolecule cases[] = {butadiene(), twisted_butadiene(40.0), acrolein(), benzene(2)};
    for (const PiMolecule& molecule : cases) {
        Mm3Pi m(molecule);
        m.pi->piseq();
        std::vector<double> q;
        for (const PIATOM3& a : m.pi->get_fragatom())
            q.push_back(a.q);
        const double e = plain_ppp(m.pi->get_hcore(), m.pi->get_gamma(), q, m.pi->get_nelec());
        EXPECT_NEAR(m.pi->get_energy(), e, 1e-7) << molecule.atoms.size();
    }
}

TEST(PiscfMM3, TwistedBondIsTiltedByItsAngle)
{
    Mm3Pi m(twisted_butadiene(40.0));
    m.pi->piseq();
    const std::vector<double>& tilt = m.pi->get_tilt();
    ASSERT_EQ(tilt.size(), 3u);
    EXPECT_NEAR(tilt[0], 1.0, 1e-9);
    EXPECT_NEAR(tilt[1], std::cos(40.0 * M_PI / 180.0), 1e-6);
    EXPECT_NEAR(tilt[2], 1.0, 1e-9);
}

TEST(PiscfMM3, RepeatingOrRenumberingGivesTheSameResults)
{
    Mm3Pi m(twisted_butadiene(30.0));
    expect_repeat_unchanged(m);
    const double tepi = m.pi->get_tepi(0);
    const double totsb = m.pi->get_totsb(0);
    EXPECT_LT(tepi, 0.0);

    const std::vector<int> order = {7, 3, 9, 0, 5, 1, 8, 2, 4, 6};
    Mm3Pi r(renumbered(twisted_butadiene(30.0), order));
    r.pi->piseq();
    expect_same_bond_constants(*m.job.bonds, *r.job.bonds, order, 1e-7);
    EXPECT_NEAR(r.pi->get_tepi(0), tepi, 1e-6);
    EXPECT_NEAR(r.pi->get_totsb(0), totsb, 1e-12);
}

// MM3 has no open shell: three electrons fill one orbital pair.
TEST(PiscfMM3, OddElectronCountFillsTheLowerPairs)
{
    Mm3Pi m(allyl(2));
    m.pi->piseq();
    EXPECT_EQ(m.pi->get_nelec(), 1);
    double electrons = 0.0;
    for (int i = 0; i < 3; ++i)
        electrons += m.pi->get_dens()[i][i];
    EXPECT_NEAR(electrons, 2.0, 1e-9);
}

// The alteration listing: bonds in the stream's default notation, then the
// torsions in fixed notation.
TEST(PiscfMM3, AlterationListing)
{
    TestLog log_file;
    Mm3Probe m(twisted_ethylene(90.0), &log_file.finfo);
    m.pi->set_orders(0.0, 0.75);
    m.pi->pialter();
    const PIBOND& pb = m.pi->get_pibond()[0];
    std::ostringstream bond;
    bond << "Bond  " << std::setw(6) << 0 << std::setw(6) << 1 << std::setprecision(3)
         << std::setw(9) << pb.bk << std::setprecision(4) << std::setw(8) << pb.bl
         << std::setprecision(3) << std::setw(9) << pb.bk - pb.sslop << std::setprecision(4)
         << std::setw(8) << pb.bl + pb.tslop << "\n";
    const PITOR& t = m.pi->get_pitor()[0];
    std::ostringstream torsion;
    torsion << "Torsion " << std::setw(6) << 0 << std::setw(6) << 1 << std::fixed
            << std::setprecision(3) << std::setw(8) << t.v2tor << std::setw(8)
            << (t.v2off + 0.75) * t.v2tor << "\n";
    const std::string log = log_file.text();
    EXPECT_NE(log.find("SCF 1 "), std::string::npos);
    EXPECT_NE(log.find("\nAltered Bond Stretching Parameters \n Atom Numbers         Initial          "
                       "Final \n" + bond.str() + "\nAltered 2-Fold Torsional Parameters \n"
                       "Atom Numbers      Initial      Final \n" + torsion.str()),
              std::string::npos)
        << log.substr(log.find("Altered"));
    EXPECT_EQ(log.find("PISCF failed"), std::string::npos);
}

// The pi orders of a few atoms alone: two like atoms make a full double
// bond, a carbonyl less, and an oxygen giving its lone pair to the carbonyl
// carbon (an acid's) less again; the order of the atoms does not matter.
TEST(PiscfMM3, GroupOrdersOfABondInItsOwnGroup)
{
    const double hartree = 27.21138583;
    const PiCentre carbon{6, 1.0, -11.160 / hartree, 11.134 / hartree, {0.0, 0.0, 0.0}};
    const PiCentre carbon2{6, 1.0, -11.160 / hartree, 11.134 / hartree, {1.34, 0.0, 0.0}};
    const PiCentre oxo{8, 1.0, -16.646 / hartree, 14.520 / hartree, {1.21, 0.0, 0.0}};
    const PiCentre hydroxy{8, 2.0, -14.533 / hartree, 19.342 / hartree, {-0.68, 1.17, 0.0}};
    EXPECT_NEAR(group_orders({carbon, carbon2}, {{0, 1}})[0], 1.0, 1e-9);
    const double ketone = group_orders({carbon, oxo}, {{0, 1}})[0];
    const std::vector<double> acid = group_orders({carbon, oxo, hydroxy}, {{0, 1}, {0, 2}});
    const std::vector<double> turned = group_orders({hydroxy, oxo, carbon}, {{2, 1}, {2, 0}});
    EXPECT_GT(ketone, 0.85);
    EXPECT_LT(ketone, 0.97);
    EXPECT_LT(acid[0], ketone - 0.03);
    EXPECT_GT(acid[1], 0.1);
    EXPECT_NEAR(turned[0], acid[0], 1e-9);
    EXPECT_NEAR(turned[1], acid[1], 1e-9);
}
