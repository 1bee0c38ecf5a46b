// The energy terms' loops on several threads give the bits one thread
// gives, in every force field and with GB/SA solvation, however the threads
// were scheduled, even when the passes have to run on the calling thread
// alone. The Hessian's rows and the incomplete Cholesky factor give the same
// bits on any number of threads.

#include "compute/compute.h"
#include "compute/preconditioner.h"
#include "energy/derivs.h"
#include "energy/energy_threads.h"
#include "energy/nonbond.h"
#include "energy/thread_team.h"
#include "energy/pair_list.h"
#include "energy/parallel_pass.h"
#include "tests/compute/compute_job.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Evaluation {
    std::vector<double> energies;  // the term energies and the total
    Eigen::VectorXd gradient;
    std::vector<double> atom_energies;
};

Evaluation evaluate(Job& job)
{
    Evaluation e;
    Derivs& d = *job.compute.get_derivs();
    e.gradient = job.gradient();  // clears the atom energies first
    job.compute.energy();
    for (int i = 0; i < job.n(); ++i)
        e.atom_energies.push_back(job.atom.get_energy(i));
    e.energies = {d.e_total,  d.e_bond,   d.e_angle,  d.e_strbnd, d.e_vdw14,
                  d.e_vdw,    d.e_torsion, d.e_elec,  d.e_opbend, d.e_angang,
                  d.e_strtor, d.e_hbond,  d.e_imptor, d.e_solv};
    return e;
}

struct Case {
    const char* name;
    Field field;
    bool gbsa;
};

// A test that sets the energy threads gives the machine's count back.
template <class Base>
class ThreadsRestored : public Base {
protected:
    void TearDown() override { set_energy_threads(0); }
};

class ThreadCounts : public ThreadsRestored<testing::TestWithParam<Case>> {};

// The passes cut a model into the same blocks on any number of threads and
// add them in the same order: one thread gives the bits that two, three or
// eight give, on a model just large enough for the threads and on one large
// enough that every bonded list, the bonds' too, goes on them.
TEST_P(ThreadCounts, AnyNumberOfThreadsGivesTheSameBits)
{
    for (const int copies : {3, 14}) {
        Job job;
        job.read("peptide.sdf");
        repeat_model(job.atom, copies - 1);
        ASSERT_GT(job.n(), PARALLEL_LEAST_ATOMS);
        job.forcefield.set_use_gbsa(GetParam().gbsa ? 1 : 0);
        ASSERT_TRUE(job.setup(GetParam().field));

        set_energy_threads(1);
        const Evaluation one = evaluate(job);
        ASSERT_GT(std::fabs(one.energies[0]), 1.0);
        for (const int threads : {2, 3, 8}) {
            set_energy_threads(threads);
            const Evaluation many = evaluate(job);
            EXPECT_EQ(many.energies, one.energies) << job.n() << " atoms, " << threads << " threads";
            EXPECT_EQ(many.gradient, one.gradient) << job.n() << " atoms, " << threads << " threads";
            EXPECT_EQ(many.atom_energies, one.atom_energies)
                << job.n() << " atoms, " << threads << " threads";
        }
        job.compute.end_calculation();
    }
}

TEST_P(ThreadCounts, EightThreadsGiveTheSameBitsWhereverTheyRun)
{
    Job job;
    job.read("peptide.sdf");
    repeat_model(job.atom, 13);
    job.forcefield.set_use_gbsa(GetParam().gbsa ? 1 : 0);
    ASSERT_TRUE(job.setup(GetParam().field));

    set_energy_threads(8);
    const Evaluation free = evaluate(job);
    const Evaluation again = evaluate(job);
    // Started from within another pass, the passes find the team taken and
    // run every block on this thread.
    Evaluation nested;
    run_blocks(2, [&](int b) {
        if (b == 0)
            nested = evaluate(job);
    });
    job.compute.end_calculation();

    for (const Evaluation* e : std::vector<const Evaluation*>{&again, &nested}) {
        EXPECT_EQ(e->energies, free.energies);
        EXPECT_EQ(e->gradient, free.gradient);
        EXPECT_EQ(e->atom_energies, free.atom_energies);
    }
}

// The kept pair lists found on one thread and on eight hold the same pairs
// in the same order: a calculation set up afresh under each gives the same
// bits with one thread evaluating.
TEST_P(ThreadCounts, PairListsFoundOnAnyNumberOfThreadsAreTheSame)
{
    Job job;
    job.read("peptide.sdf");
    repeat_model(job.atom, 13);
    job.forcefield.set_use_gbsa(GetParam().gbsa ? 1 : 0);
    Evaluation found[2];
    for (const int k : {0, 1}) {
        ASSERT_TRUE(job.setup(GetParam().field));
        set_energy_threads(k == 0 ? 1 : 8);
        job.gradient();
        set_energy_threads(1);
        found[k] = evaluate(job);
        job.compute.end_calculation();
    }
    EXPECT_EQ(found[1].energies, found[0].energies);
    EXPECT_EQ(found[1].gradient, found[0].gradient);
    EXPECT_EQ(found[1].atom_energies, found[0].atom_energies);
}

INSTANTIATE_TEST_SUITE_P(Fields, ThreadCounts,
                         testing::Values(Case{"Mmff94", Field::MMFF94, false}, Case{"Mmff94WithGbsa", Field::MMFF94, true},
                                         Case{"Mm3", Field::MM3, false}, Case{"Mm3WithGbsa", Field::MM3, true},
                                         Case{"Mmx", Field::MMX, false}, Case{"OplsAa", Field::OPLSAA, false}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A model large enough that its bonded lists go on the threads in blocks
// adds, copy by copy, the bonded energies and gradients that models of two
// and three copies get from the plain loops: the copies are the same
// molecule moved along x, and every copy after the first is made alike.
// (MMX adds its lone pairs after the last copy, so its copies do not line
// up.)
class BondedBlocks : public ThreadsRestored<testing::TestWithParam<Field>> {};

TEST_P(BondedBlocks, AddWhatThePlainLoopsAdd)
{
    using Terms = std::vector<std::pair<double, GradientArray>>;
    const auto bonded = [&](int copies, int threads) {
        Job job;
        job.read("peptide.sdf");
        repeat_model(job.atom, copies - 1);
        EXPECT_TRUE(job.setup(GetParam()));
        set_energy_threads(threads);
        job.gradient();
        const Derivs& d = *job.compute.get_derivs();
        Terms terms{{d.e_bond, d.g_bond},       {d.e_angle, d.g_angle},
                    {d.e_strbnd, d.g_strbnd},   {d.e_opbend, d.g_opbend},
                    {d.e_torsion, d.g_torsion}, {d.e_angang, d.g_angang},
                    {d.e_strtor, d.g_strtor},   {d.e_imptor, d.g_imptor}};
        job.compute.end_calculation();
        return terms;
    };
    const Terms two = bonded(2, 1), three = bonded(3, 1);
    constexpr int COPIES = 14;
    const Terms blocks = bonded(COPIES, 8);
    const int n = static_cast<int>(two[0].second.size()) / 2;
    for (std::size_t t = 0; t < two.size(); ++t) {
        const double copy = three[t].first - two[t].first;  // each copy after the first
        const double e = two[t].first + (COPIES - 2) * copy;
        EXPECT_NEAR(blocks[t].first, e, 1e-9 * (1.0 + std::fabs(e))) << "term " << t;
        for (int c = 0; c < COPIES; ++c)
            for (int i = 0; i < n; ++i)
                for (int m = 0; m < 3; ++m)
                    ASSERT_NEAR(blocks[t].second[c * n + i][m],
                                two[t].second[std::min(c, 1) * n + i][m], 1e-9)
                        << "term " << t << ", copy " << c << ", atom " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, BondedBlocks, testing::Values(Field::MMFF94, Field::MM3, Field::OPLSAA),
                         [](const testing::TestParamInfo<Field>& info) {
                             return field_case_name(info.param);
                         });

// The stored Hessian, rows of the whole store and the entries in use, on
// 1, 2, 3 and 8 threads: the same bits, with every block and with a
// minimiser's cut-off and charge reach. The fields cover the rows formed by
// differences of gradients (MM3's in-plane angles, MMX's out-of-plane and
// angle-angle terms) and the placed hydrogens of the exp-6 terms.
class HessianThreadCounts : public ThreadsRestored<testing::TestWithParam<Field>> {};

TEST_P(HessianThreadCounts, StoredHessianIsTheSameOnAnyNumberOfThreads)
{
    Job job;
    job.read("peptide.sdf");
    repeat_model(job.atom, 1);
    ASSERT_GT(job.n(), PairList::SMALL_ATOMS);
    ASSERT_TRUE(job.setup(GetParam()));
    for (const double cutoff : {0.0, 0.1}) {
        const double reach = cutoff > 0.0 ? 10.0 : 100.0;
        Sparse one;
        set_energy_threads(1);
        job.compute.hessian(one, cutoff, reach);
        ASSERT_GT(one.stored(), 9 * job.n());
        for (const int threads : {2, 3, 8}) {
            Sparse many;
            set_energy_threads(threads);
            job.compute.hessian(many, cutoff, reach);
            ASSERT_EQ(many.stored(), one.stored()) << threads << " threads";
            EXPECT_EQ(many.hdiag, one.hdiag) << threads << " threads";
            EXPECT_EQ(many.hinit, one.hinit) << threads << " threads";
            EXPECT_EQ(many.hstop, one.hstop) << threads << " threads";
            EXPECT_TRUE(std::equal(one.h.begin(), one.h.begin() + one.stored(), many.h.begin()))
                << threads << " threads";
            EXPECT_TRUE(std::equal(one.hindex.begin(), one.hindex.begin() + one.stored(),
                                   many.hindex.begin()))
                << threads << " threads";
        }
    }
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Fields, HessianThreadCounts, testing::Values(Field::MMFF94, Field::MM3, Field::MMX),
                         [](const testing::TestParamInfo<Field>& info) {
                             return field_case_name(info.param);
                         });

// The preconditioner of n variables applied to a fixed vector, and whether
// it used a factor.
std::pair<std::vector<double>, bool> preconditioned(SparseHessian& s, int n)
{
    Preconditioner p;
    p.prepare(Preconditioner::Kind::IncompleteCholesky, s, n);
    std::vector<double> r(n), z(n);
    for (int i = 0; i < n; ++i)
        r[i] = std::sin(0.37 * i) + 0.1;
    p.apply(r, z);
    return {z, p.factored()};
}

// The same by the plain algorithm, one shift after the other, each entry
// (i, j) of the factor walking columns i and j together, and the solves one
// row at a time: what the preconditioner must give, up to the rounding of
// its solves by atoms.
std::pair<std::vector<double>, bool> plain_preconditioned(const SparseHessian& s, int n)
{
    ColumnIndex c;
    c.build(s, n);
    std::vector<double> diag(n), value(s.h.size()), r(n), z(n);
    auto curvature = [](double d) { return d != 0.0 ? d : 1.0; };
    auto factorise = [&](double shift) {
        for (int i = 0; i < n; ++i) {
            double d = (1.0 + shift) * curvature(s.hdiag[i]);
            for (int k = c.first[i]; k <= c.last[i]; ++k)
                d -= value[c.pos[k]] * value[c.pos[k]] * diag[c.row[k]];
            if (!(d > 0.0))
                return false;
            diag[i] = 1.0 / std::max(d, 1e-7);
            for (int e = s.hinit[i]; e < s.hstop[i]; ++e) {
                const int j = s.hindex[e];
                double v = s.h[e];
                for (int a = c.first[i], b = c.first[j]; a <= c.last[i] && b <= c.last[j];) {
                    if (c.row[a] < c.row[b]) {
                        ++a;
                    } else if (c.row[b] < c.row[a]) {
                        ++b;
                    } else {
                        v -= value[c.pos[a]] * value[c.pos[b]] * diag[c.row[a]];
                        ++a;
                        ++b;
                    }
                }
                value[e] = v;
            }
        }
        return true;
    };
    bool stable = false;
    for (double shift = 0.0; shift <= 2.1 && !stable; shift = shift > 0.0 ? 2.0 * shift : 0.001)
        stable = factorise(shift);
    for (int i = 0; i < n; ++i)
        r[i] = std::sin(0.37 * i) + 0.1;
    if (!stable) {
        for (int i = 0; i < n; ++i) {
            const double d = std::fabs(s.hdiag[i]) < 1e-7 && s.hdiag[i] != 0.0 ? 1e-7 : s.hdiag[i];
            z[i] = r[i] / std::fabs(curvature(d));
        }
        return {z, false};
    }
    z = r;
    for (int i = 0; i < n; ++i) {
        z[i] *= diag[i];
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
            z[s.hindex[e]] -= value[e] * z[i];
    }
    for (int i = n - 1; i >= 0; --i) {
        z[i] /= diag[i];
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
            z[i] -= value[e] * z[s.hindex[e]];
        z[i] *= diag[i];
    }
    return {z, true};
}

// A chain of variables coupled to the next by 0.5015 against a diagonal of
// 1: the pivots of the shifts 0, 0.001 and 0.002 fall below zero within 70
// rows, and the fourth shift, 0.004, is the first whose pivots stay
// positive.
SparseHessian chain(int n)
{
    SparseHessian s;
    for (int i = 0; i < n; ++i) {
        s.hdiag.push_back(1.0);
        s.hinit.push_back(static_cast<int>(s.h.size()));
        if (i + 1 < n) {
            s.h.push_back(-0.5015);
            s.hindex.push_back(i + 1);
        }
        s.hstop.push_back(static_cast<int>(s.h.size()));
    }
    return s;
}

class FactorThreadCounts : public ThreadsRestored<testing::Test> {};

// The shifts tried at once on the threads find the factor the plain
// algorithm finds, trying the shifts one after the other (the solves agree
// to rounding), with the same bits on any number of threads: on the 4,864-atom tiles' Hessian far from a
// minimum (no shift makes it stable, the diagonal takes over), with its
// diagonal raised towards dominance, and on a chain whose fourth shift is
// the first to succeed.
TEST_F(FactorThreadCounts, FactorIsTheSameOnAnyNumberOfThreads)
{
    Job job;
    job.read("peptide.sdf");
    repeat_model(job.atom, 15);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    const int n = 3 * job.n();
    SparseHessian tiles;
    job.compute.hessian(tiles, Preconditioner::factor_cutoff(n), Nonbond::FAR_CHARGES_FROM);
    job.compute.end_calculation();
    // The diagonal raised to half the sum of the row's and column's entries
    // in size: close enough to dominant for a factor.
    SparseHessian raised = tiles;
    for (double& d : raised.hdiag)
        d = std::fabs(d);
    for (int i = 0; i < n; ++i)
        for (int e = tiles.hinit[i]; e < tiles.hstop[i]; ++e) {
            raised.hdiag[i] += 0.5 * std::fabs(tiles.h[e]);
            raised.hdiag[tiles.hindex[e]] += 0.5 * std::fabs(tiles.h[e]);
        }
    struct Case {
        const char* name;
        SparseHessian hessian;
        bool factored;
    };
    std::vector<Case> cases{
        {"tiles", tiles, false}, {"raised", raised, true}, {"chain", chain(6000), true}};
    for (Case& c : cases) {
        const int size = static_cast<int>(c.hessian.hdiag.size());
        set_energy_threads(1);
        SparseHessian s = c.hessian;
        const auto one = preconditioned(s, size);
        EXPECT_EQ(one.second, c.factored) << c.name;
        const auto plain = plain_preconditioned(c.hessian, size);
        EXPECT_EQ(one.second, plain.second) << c.name;
        ASSERT_EQ(one.first.size(), plain.first.size()) << c.name;
        double largest = 0.0;
        for (double z : plain.first)
            largest = std::max(largest, std::fabs(z));
        for (size_t i = 0; i < plain.first.size(); ++i)
            ASSERT_NEAR(one.first[i], plain.first[i], 1e-13 * largest) << c.name << ", " << i;
        for (const int threads : {2, 3, 8}) {
            set_energy_threads(threads);
            SparseHessian again = c.hessian;
            const auto many = preconditioned(again, size);
            EXPECT_EQ(many.second, one.second) << c.name << ", " << threads << " threads";
            EXPECT_EQ(many.first, one.first) << c.name << ", " << threads << " threads";
        }
    }
}

}  // namespace
