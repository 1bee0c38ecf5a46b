// The incomplete factor taken molecule by molecule: each molecule's share
// of a preconditioned vector is what its own block alone gives, whatever
// the other molecules hold, however the variables are numbered and on any
// number of threads; the molecules of a calculation are its bonded sets.

#include "compute/molecule_factors.h"

#include "tests/compute/compute_job.h"
#include "energy/energy_threads.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

namespace {

// A symmetric matrix of atoms * 3 variables: every atom coupled to a few
// others in its molecule (about four in a large one) and, weakly, to atoms
// of other molecules; each
// molecule's diagonal is raised by `lift[m]` times its size (a small lift
// leaves the block indefinite, so its factor needs a shift).
struct Model {
    std::vector<int> molecule;    // of each variable
    Eigen::MatrixXd dense;
};

Model random_model(const std::vector<int>& atom_molecule, const std::vector<double>& lift,
                   unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0), pick(0.0, 1.0);
    const int atoms = static_cast<int>(atom_molecule.size());
    Model m;
    for (int a = 0; a < atoms; ++a)
        m.molecule.insert(m.molecule.end(), 3, atom_molecule[a]);
    const int n = 3 * atoms;
    std::vector<int> size(lift.size(), 0);
    for (int mol : atom_molecule)
        ++size[mol];
    m.dense = Eigen::MatrixXd::Zero(n, n);
    for (int a = 0; a < atoms; ++a)
        for (int b = a; b < atoms; ++b) {
            const bool same = atom_molecule[a] == atom_molecule[b];
            const double chance =
                same ? std::min(0.4, 4.0 / size[atom_molecule[a]]) : std::min(0.15, 10.0 / atoms);
            if (a != b && pick(rng) > chance)
                continue;
            const double size = same ? 1.0 : 0.1;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (3 * a + i < 3 * b + j || (a == b && i == j))
                        m.dense(3 * a + i, 3 * b + j) = m.dense(3 * b + j, 3 * a + i) =
                            size * u(rng);
        }
    for (int v = 0; v < n; ++v)
        m.dense(v, v) += lift[m.molecule[v]] * 3.0;
    return m;
}

// The upper triangle of d in sparse rows, every nonzero entry kept, whole
// 3x3 blocks stored wherever two atoms couple.
SparseHessian sparse(const Eigen::MatrixXd& d)
{
    SparseHessian s;
    const int n = static_cast<int>(d.rows());
    for (int i = 0; i < n; ++i) {
        s.hdiag.push_back(d(i, i));
        s.hinit.push_back(static_cast<int>(s.h.size()));
        for (int j = i + 1; j < n; ++j) {
            const bool coupled = d.block(3 * (i / 3), 3 * (j / 3), 3, 3).cwiseAbs().sum() > 0.0;
            if (coupled) {
                s.hindex.push_back(j);
                s.h.push_back(d(i, j));
            }
        }
        s.hstop.push_back(static_cast<int>(s.h.size()));
    }
    return s;
}

std::vector<double> probe(int n)
{
    std::vector<double> r(n);
    for (int i = 0; i < n; ++i)
        r[i] = std::sin(0.37 * i) + 0.1;
    return r;
}

std::vector<double> preconditioned(const Eigen::MatrixXd& d, const std::vector<int>& molecule,
                                   const std::vector<double>& r)
{
    SparseHessian s = sparse(d);
    const int n = static_cast<int>(d.rows());
    MoleculeFactors f;
    f.prepare(s, n, molecule);
    std::vector<double> z(n, 0.0);
    f.apply(r, z);
    return z;
}

// The molecules of each case's atoms, in the order of the atoms, with the
// lift of each molecule's diagonal, and whether a molecule needs its
// diagonal shifted.
struct Case {
    const char* name;
    std::vector<int> atoms;
    std::vector<double> lift;
    bool shifted;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A molecule of 520 atoms, large enough to try its shifts several at a
// time, beside two small ones.
std::vector<int> one_large()
{
    std::vector<int> atoms(520, 0);
    atoms.insert(atoms.begin() + 100, {1, 1, 2});
    return atoms;
}

std::vector<Case> cases()
{
    return {
        {"TwoContiguous", {0, 0, 0, 0, 0, 1, 1, 1, 1}, {4.0, 4.0}, false},
        {"ThreeInterleaved", {0, 1, 2, 0, 1, 2, 0, 1, 2, 2, 0}, {4.0, 4.0, 4.0}, false},
        {"OneNeedsShift", {0, 0, 1, 1, 0, 1, 0, 1, 1}, {0.6, 4.0}, true},
        {"LoneAtoms", {2, 0, 1, 0, 0, 3}, {4.0, 0.6, 4.0, 4.0}, true},
        {"OneLarge", one_large(), {4.0, 4.0, 4.0}, false},
    };
}

// d without the couplings between molecules.
Eigen::MatrixXd uncoupled(const Eigen::MatrixXd& d, const std::vector<int>& molecule)
{
    Eigen::MatrixXd u = d;
    for (int i = 0; i < d.rows(); ++i)
        for (int j = 0; j < d.cols(); ++j)
            if (molecule[i] != molecule[j])
                u(i, j) = 0.0;
    return u;
}

class MoleculeFactorCases : public testing::TestWithParam<Case> {};

// The one factor of the whole Hessian without the couplings between
// molecules is the molecules' factors with its one shift.
TEST_P(MoleculeFactorCases, SameAsTheWholeFactorWithoutTheCouplings)
{
    const Case& c = GetParam();
    const Model m = random_model(c.atoms, c.lift, 11);
    const int n = static_cast<int>(m.molecule.size());
    const std::vector<double> r = probe(n);
    SparseHessian s = sparse(uncoupled(m.dense, m.molecule));
    Preconditioner whole;
    whole.prepare(Preconditioner::Kind::IncompleteCholesky, s, n);
    ASSERT_TRUE(whole.factored());
    EXPECT_EQ(whole.rung() > 0, c.shifted) << "rung " << whole.rung();
    std::vector<double> z(n);
    whole.apply(r, z);
    EXPECT_EQ(preconditioned(m.dense, m.molecule, r), z);
}

TEST_P(MoleculeFactorCases, ThreadsChangeNothing)
{
    const Case& c = GetParam();
    const Model m = random_model(c.atoms, c.lift, 11);
    const int n = static_cast<int>(m.molecule.size());
    const std::vector<double> r = probe(n);
    const std::vector<double> z = preconditioned(m.dense, m.molecule, r);
    const int threads = fixed_energy_threads();
    for (const int t : {1, 2, 8}) {
        set_energy_threads(t);
        EXPECT_EQ(preconditioned(m.dense, m.molecule, r), z) << t << " threads";
    }
    set_energy_threads(threads);
}

TEST_P(MoleculeFactorCases, MoleculesInAnotherOrderGiveTheSameValues)
{
    const Case& c = GetParam();
    const Model m = random_model(c.atoms, c.lift, 11);
    const int atoms = static_cast<int>(c.atoms.size());
    const int n = 3 * atoms;
    // The molecules gathered in reverse order, each keeping the order of its
    // own atoms (an incomplete factor depends on that). New atom k is old
    // atom order[k].
    std::vector<int> order(atoms);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return c.atoms[a] > c.atoms[b]; });
    Eigen::MatrixXd d(n, n);
    std::vector<int> molecule(n);
    std::vector<double> r = probe(n), r_new(n);
    for (int a = 0; a < atoms; ++a)
        for (int i = 0; i < 3; ++i) {
            const int v = 3 * a + i, old = 3 * order[a] + i;
            molecule[v] = m.molecule[old];
            r_new[v] = r[old];
            for (int b = 0; b < atoms; ++b)
                for (int j = 0; j < 3; ++j)
                    d(v, 3 * b + j) = m.dense(old, 3 * order[b] + j);
        }
    const std::vector<double> z = preconditioned(m.dense, m.molecule, r);
    const std::vector<double> z_new = preconditioned(d, molecule, r_new);
    for (int a = 0; a < atoms; ++a)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(z_new[3 * a + i], z[3 * order[a] + i]) << "atom " << order[a];
}

INSTANTIATE_TEST_SUITE_P(Molecules, MoleculeFactorCases, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A molecule whose block no shift steadies takes its diagonal; the others
// keep their factors, as if it were not there.
TEST(MoleculeFactors, AMoleculeNoShiftSteadiesTakesItsDiagonal)
{
    const std::vector<int> atoms = {0, 1, 1, 0, 1, 2, 2};
    const Model m = random_model(atoms, {4.0, -3.0, 0.6}, 7);
    const int n = static_cast<int>(m.molecule.size());
    const std::vector<double> r = probe(n);
    const std::vector<double> z = preconditioned(m.dense, m.molecule, r);
    std::vector<int> rest, rest_molecule;
    for (int v = 0; v < n; ++v)
        if (m.molecule[v] != 1) {
            rest.push_back(v);
            rest_molecule.push_back(m.molecule[v] / 2);
        } else {
            EXPECT_EQ(z[v], r[v] / std::fabs(m.dense(v, v))) << "variable " << v;
        }
    const int k = static_cast<int>(rest.size());
    Eigen::MatrixXd d(k, k);
    std::vector<double> r_rest(k);
    for (int i = 0; i < k; ++i) {
        r_rest[i] = r[rest[i]];
        for (int j = 0; j < k; ++j)
            d(i, j) = m.dense(rest[i], rest[j]);
    }
    const std::vector<double> z_rest = preconditioned(d, rest_molecule, r_rest);
    for (int i = 0; i < k; ++i)
        EXPECT_EQ(z[rest[i]], z_rest[i]) << "variable " << rest[i];
}

// The factors say whether every molecule got one: not where one molecule's
// block took its diagonal, whether among others or alone.
TEST(MoleculeFactors, SayWhetherEveryMoleculeHasAFactor)
{
    struct Case {
        std::vector<int> atoms;
        std::vector<double> lift;
        bool factored;
    };
    for (const Case& c : {Case{{0, 1, 1, 0, 1, 2, 2}, {4.0, -3.0, 0.6}, false},
                          Case{{0, 1, 1, 0, 1}, {4.0, 0.6}, true},
                          Case{{0, 0, 0}, {-3.0}, false},
                          Case{{0, 0, 0}, {4.0}, true}}) {
        const Model m = random_model(c.atoms, c.lift, 7);
        const int n = static_cast<int>(m.molecule.size());
        SparseHessian s = sparse(m.dense);
        MoleculeFactors f;
        f.prepare(s, n, m.molecule);
        EXPECT_EQ(f.factored(), c.factored) << c.atoms.size() << " atoms, lift " << c.lift[0];
    }
}

TEST(MoleculeFactors, OneMoleculeIsTheWholeFactor)
{
    const Model m = random_model({0, 0, 0, 0, 0, 0}, {4.0}, 5);
    const int n = static_cast<int>(m.molecule.size());
    const std::vector<double> r = probe(n);
    SparseHessian s = sparse(m.dense);
    Preconditioner whole;
    whole.prepare(Preconditioner::Kind::IncompleteCholesky, s, n);
    std::vector<double> z(n);
    whole.apply(r, z);
    EXPECT_EQ(preconditioned(m.dense, {}, r), z);
    EXPECT_EQ(preconditioned(m.dense, m.molecule, r), z);
}

// The molecules of a calculation: the peptide three times over, and a
// chain whose middle atom is held fixed, still one molecule.
TEST(MoleculeFactors, CalculationMoleculesAreItsBondedSets)
{
    Job job;
    job.read("peptide.sdf");
    const int one = job.n();
    repeat_model(job.atom, 2);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    std::vector<int> expected;
    for (int c = 0; c < 3; ++c)
        expected.insert(expected.end(), 3 * one, c);
    EXPECT_EQ(job.compute.molecules(), expected);
    // An atom of the first copy held fixed where it joins two parts: its
    // variables go, the rest of its copy stays one molecule.
    int joint = -1;
    for (int i = 0; i < one && joint < 0; ++i) {
        int bonds = 0;
        for (const Partner b : job.atom.partners(i))
            bonds += b.atom >= 0 ? 1 : 0;
        if (job.atom.get_atomnum(i) == 6 && bonds >= 3)
            joint = i;
    }
    ASSERT_GE(joint, 0);
    job.atom.set_use(joint, false);
    expected.erase(expected.begin() + 3 * joint, expected.begin() + 3 * joint + 3);
    EXPECT_EQ(job.compute.molecules(), expected);
    job.compute.end_calculation();
}

}  // namespace
