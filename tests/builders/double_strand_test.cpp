#include "builders/dlgnucleosides.h"
#include "builders/duplex_relaxation.h"

#include "io/finfo.h"
#include "model/atom.h"
#include "tests/builders/template_geometry.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <sstream>
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <tuple>

namespace {

using Vec = std::vector<double>;

struct Panel {
    std::unique_ptr<TestModel> model = empty_model();
    dlgNucleosides panel{nullptr, &model->atom, nullptr};
    Atom& atom() { return model->atom; }
    void type(const QString& sequence, int form = 2)
    {
        panel.setNuc_connect();
        for (QChar c : sequence) {
            if (c == 'A') panel.nucReadA();
            if (c == 'C') panel.nucReadC();
            if (c == 'G') panel.nucReadG();
            if (c == 'T') panel.nucReadT();
            if (c == 'U') panel.nucReadU();
        }
        if (form == 1) panel.setNuc_alpha();
        if (form == 3) panel.setNuc_zed();
    }
};

double dist(const Atom& m, int a, int b) { return (m.get_coord(a) - m.get_coord(b)).norm(); }

QString reverse_complement(const QString& sequence)
{
    QString out;
    for (QChar c : sequence)
        out.prepend(c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'G' ? 'C' : 'G');
    return out;
}

std::vector<int> atoms_of_molecule(const Atom& m, int mol)
{
    std::vector<int> out;
    for (int i = 0; i < m.get_natom(); ++i)
        if (m.get_molecule(i) == mol)
            out.push_back(i);
    return out;
}

std::vector<std::tuple<int, int, int>> bonds_of(const Atom& m, const std::vector<int>& atoms)
{
    std::vector<std::tuple<int, int, int>> out;
    for (int i : atoms)
        for (const Partner p : m.partners(i))
            if (p.atom > i)
                out.emplace_back(i - atoms[0], p.atom - atoms[0], p.order);
    std::sort(out.begin(), out.end());
    return out;
}

Vec parameters_of(const NucleicAcidBuilder& p)
{
    Vec x(12);
    for (int b = 0; b < 2; ++b)
        for (int q = 0; q < 6; ++q)
            x[6 * b + q] = p.rigid[q][b];
    return x;
}

// An independent minimiser for the oracle: BFGS with a backtracking line
// search on the same objective.
double bfgs(NucleicAcidBuilder& panel, Vec x)
{
    const int n = 12;
    Vec g(n), gt(n);
    double f = panel.watson1(x, g);
    Eigen::MatrixXd h = Eigen::MatrixXd::Identity(n, n) * 0.01;
    for (int iter = 0; iter < 3000; ++iter) {
        const Eigen::Map<Eigen::VectorXd> gv(g.data(), n);
        if (gv.norm() < 1e-7)
            break;
        Eigen::VectorXd dir = -h * gv;
        if (dir.dot(gv) >= 0) {
            h = Eigen::MatrixXd::Identity(n, n) * 0.01;
            dir = -h * gv;
        }
        double step = 1.0, ft = 0;
        Vec xt(n);
        for (int k = 0; k < 60; ++k, step *= 0.5) {
            for (int i = 0; i < n; ++i)
                xt[i] = x[i] + step * dir[i];
            ft = panel.watson1(xt, gt);
            if (ft <= f + 1e-4 * step * dir.dot(gv))
                break;
        }
        if (!(ft < f))
            break;
        const Eigen::VectorXd s = step * dir;
        const Eigen::VectorXd y = Eigen::Map<Eigen::VectorXd>(gt.data(), n) - gv;
        const double sy = s.dot(y);
        if (sy > 1e-12) {
            const Eigen::MatrixXd i = Eigen::MatrixXd::Identity(n, n);
            h = (i - s * y.transpose() / sy) * h * (i - y * s.transpose() / sy) + s * s.transpose() / sy;
        }
        x = xt;
        g = gt;
        f = ft;
    }
    return f;
}

// What a build says beyond MMFF94's note on the strands' open 3' oxygens,
// which the builder leaves without a hydrogen.
std::string beyond_open_ends(const std::string& notes)
{
    std::istringstream in(notes);
    std::string line, rest;
    while (std::getline(in, line))
        if (line.rfind("MMFF94: atom ", 0) != 0 ||
            line.find("bond orders summing to 1 with a charge of 0") == std::string::npos)
            rest += line + "\n";
    return rest;
}

TEST(DoubleStrand, AcInFormBPairsBothBases)
{
    Panel p;
    MessageRecorder messages;
    p.type("AC");
    NoteCapture out;
    p.panel.nucBuildDouble();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(beyond_open_ends(out.text()), "");
    // The fit moves the strands as rigid bodies; evaluated again, its
    // parameters give back its placement from before the relaxation.
    Vec g;
    p.panel.builder.watson1(parameters_of(p.panel.builder), g);
    const Atom& m = p.atom();
    const std::vector<int> s1 = atoms_of_molecule(m, 0), s2 = atoms_of_molecule(m, 1);
    ASSERT_FALSE(s1.empty());
    ASSERT_FALSE(s2.empty());
    EXPECT_EQ(int(s1.size() + s2.size()), m.get_natom());

    // Each strand is the strand of its sequence as built, moved as a body.
    for (auto [seq, atoms] : {std::pair{QString("AC"), s1}, std::pair{QString("GT"), s2}}) {
        Panel alone;
        alone.atom().increment_molecule();
        alone.panel.builder.build_one_strand(seq.toStdString(), 1, 2);
        ASSERT_EQ(alone.atom().get_natom(), int(atoms.size())) << seq.toStdString();
        EXPECT_EQ(bonds_of(alone.atom(), atoms_of_molecule(alone.atom(), 0)), bonds_of(m, atoms));
        for (size_t i = 0; i < atoms.size(); ++i)
            for (size_t j = i + 1; j < atoms.size(); ++j)
                ASSERT_NEAR(dist(m, atoms[i], atoms[j]), dist(alone.atom(), i, j), 1e-6);
    }
    const auto b2 = bonds_of(m, s2);
    EXPECT_GE(std::count_if(b2.begin(), b2.end(), [](const auto& b) { return std::get<2>(b) == 2; }), 4);

    const NucleicAcidBuilder& d = p.panel.builder;
    ASSERT_EQ(d.nfixdis, 8);
    ASSERT_EQ(d.nfixtor, 2);
    const Vec targets = {17.46, 1.9, 1.9, 1.9, 17.46, 1.9, 1.9, 1.9};
    const Vec ks = {200, 100, 100, 100, 200, 100, 100, 100};
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(d.fixdis_target[i], targets[i]);
        EXPECT_DOUBLE_EQ(d.fixdis_k[i], ks[i]);
        const int a = d.fixdis_atoms[i][0], b = d.fixdis_atoms[i][1];
        EXPECT_EQ(m.get_molecule(a), 0);
        EXPECT_EQ(m.get_molecule(b), 1);
        if (targets[i] > 2) {
            EXPECT_EQ(m.get_atomnum(a), 15);
            EXPECT_EQ(m.get_atomnum(b), 15);
            EXPECT_NEAR(dist(m, a, b), 17.0, 0.6);
        } else {
            const bool one_h = (m.get_atomnum(a) == 1) != (m.get_atomnum(b) == 1);
            EXPECT_TRUE(one_h) << i;
            EXPECT_GT(dist(m, a, b), 1.6) << i;
            EXPECT_LT(dist(m, a, b), 2.7) << i;
        }
    }
    for (int t = 0; t < 2; ++t) {
        EXPECT_DOUBLE_EQ(d.fixtor_target[t], 5.0);
        EXPECT_DOUBLE_EQ(d.fixtor_k[t], 1.0);
        EXPECT_EQ(m.get_atomnum(d.fixtor_atoms[t][0]), 6);
        EXPECT_EQ(m.get_atomnum(d.fixtor_atoms[t][3]), 6);
    }
}

TEST(DoubleStrand, FormsChangeOnlyThePhosphorusTarget)
{
    for (auto [form, target] : {std::pair{1, 17.78}, std::pair{3, 13.2}}) {
        Panel p;
        p.type("GC", form);
        p.panel.nucBuildDouble();
        ASSERT_EQ(p.panel.builder.nfixdis, 8);
        EXPECT_DOUBLE_EQ(p.panel.builder.fixdis_target[0], target);
        EXPECT_DOUBLE_EQ(p.panel.builder.fixdis_target[4], target);
        // A G on strand 1 pulls harder on O6-H41 than a C on strand 1 does.
        EXPECT_DOUBLE_EQ(p.panel.builder.fixdis_k[1], 380);
        EXPECT_DOUBLE_EQ(p.panel.builder.fixtor_target[0], 1.0);
        EXPECT_DOUBLE_EQ(p.panel.builder.fixtor_k[0], 2.5);
        EXPECT_DOUBLE_EQ(p.panel.builder.fixdis_k[5], 100);
        EXPECT_DOUBLE_EQ(p.panel.builder.fixtor_target[1], 5.0);
        EXPECT_DOUBLE_EQ(p.panel.builder.fixtor_k[1], 1.0);
    }
}

Eigen::Vector3d centre_of(const Atom& m, const std::vector<int>& atoms, const std::vector<double>* rx = nullptr,
                          const std::vector<double>* ry = nullptr, const std::vector<double>* rz = nullptr)
{
    Eigen::Vector3d c = Eigen::Vector3d::Zero();
    double mass = 0;
    for (size_t k = 0; k < atoms.size(); ++k) {
        const int i = atoms[k];
        const Eigen::Vector3d r = rx ? Eigen::Vector3d((*rx)[i], (*ry)[i], (*rz)[i]) : m.get_coord(i);
        c += m.get_atomwt(i) * r;
        mass += m.get_atomwt(i);
    }
    return c / mass;
}

TEST(DoubleStrand, SecondStrandStartsFifteenAlongEachAxis)
{
    // The reference positions keep each strand's centre as it was before the
    // fit: strand 2's lies 15 A along each axis from where it was built.
    Panel p;
    p.type("AC");
    p.panel.nucBuildDouble();
    // The strands as build_one_strand leaves them, before the shift.
    Panel raw;
    raw.atom().increment_molecule();
    raw.panel.builder.build_one_strand("AC", 1, 2);
    raw.atom().increment_molecule();
    raw.panel.builder.build_one_strand("GT", 1, 2);
    const NucleicAcidBuilder& d = p.panel.builder;
    for (int mol : {0, 1}) {
        const Eigen::Vector3d start = centre_of(raw.atom(), atoms_of_molecule(raw.atom(), mol));
        const Eigen::Vector3d ref = centre_of(p.atom(), atoms_of_molecule(p.atom(), mol), &d.ref_x, &d.ref_y, &d.ref_z);
        const double shift = mol == 1 ? 15.0 : 0.0;
        EXPECT_LT((ref - start - Eigen::Vector3d(shift, shift, shift)).norm(), 1e-6) << mol;
    }
}

TEST(DoubleStrand, UracilGetsOnlyItsPhosphorusRestraint)
{
    Panel p;
    p.panel.setNuc_rna();
    p.type("AU");
    p.panel.setNuc_dna();
    p.panel.nucBuildDouble();
    const NucleicAcidBuilder& d = p.panel.builder;
    ASSERT_EQ(d.nfixdis, 5);
    ASSERT_EQ(d.nfixtor, 2);
    EXPECT_DOUBLE_EQ(d.fixdis_target[4], 17.46);
    EXPECT_EQ(d.fixtor_atoms[0].size(), 4u);
    EXPECT_TRUE(d.fixtor_atoms[1].empty());
}

TEST(DoubleStrand, RnaShowsTheBoxAndBuildsNothing)
{
    Panel p;
    MessageRecorder messages;
    p.panel.setNuc_rna();
    p.type("AC");
    p.panel.nucBuildDouble();
    EXPECT_EQ(p.atom().get_natom(), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Nucleosides");
    EXPECT_EQ(messages.messages[0].text, "Sorry, no rules for building double stranded RNA");
    EXPECT_EQ(messages.messages[0].buttons, MSG_YES);
}

TEST(DoubleStrand, FitEnergyIsTheLowestOfRandomRestarts)
{
    for (auto [seq, expected] : {std::pair{QString("AC"), 172.3}, std::pair{QString("ACGT"), 502.0}}) {
        Panel p;
        p.type(seq);
        p.panel.nucBuildDouble();
        NucleicAcidBuilder& d = p.panel.builder;
        Vec g;
        const Vec fitted = parameters_of(d);
        const double fit = d.watson1(fitted, g);
        EXPECT_NEAR(fit, expected, 0.01 * expected) << seq.toStdString();
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> shift(-8, 8), angle(-M_PI, M_PI);
        double best = 1e300;
        for (int r = 0; r < 20; ++r) {
            Vec x = fitted;
            for (int q = 0; q < 3; ++q)
                x[6 + q] += shift(rng);
            for (int q = 3; q < 6; ++q)
                x[6 + q] = angle(rng);
            best = std::min(best, bfgs(d, x));
        }
        EXPECT_LE(fit, best * 1.01) << seq.toStdString();
    }
}

TEST(DoubleStrand, Watson1DerivativesMatchDifferences)
{
    Panel p;
    p.type("ACG");
    p.panel.nucBuildDouble();
    NucleicAcidBuilder& d = p.panel.builder;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int trial = 0; trial < 3; ++trial) {
        Vec x = parameters_of(d), g, gp, gm;
        for (int q = 0; q < 12; ++q)
            x[q] += q % 6 < 3 ? 3 * u(rng) : u(rng);
        d.watson1(x, g);
        for (int q = 0; q < 12; ++q) {
            const double h = 1e-6;
            Vec xp = x, xm = x;
            xp[q] += h;
            xm[q] -= h;
            const double numeric = (d.watson1(xp, gp) - d.watson1(xm, gm)) / (2 * h);
            EXPECT_NEAR(g[q], numeric, 1e-4 * std::max(1.0, std::fabs(numeric))) << trial << " " << q;
        }
    }
}

// Four atoms in a model of their own, strands unused.
struct Terms {
    std::unique_ptr<TestModel> model;
    NucleicAcidBuilder panel;
    explicit Terms(const std::vector<ModelAtom>& atoms)
        : model(build_model(atoms)), panel(&model->atom)
    {
    }
};

TEST(DoubleStrand, RestraintTermCases)
{
    const double s = std::sin(1.0 * M_PI / 180), c = std::cos(1.0 * M_PI / 180);
    struct Case {
        const char* name;
        std::vector<ModelAtom> atoms;
        std::vector<std::vector<int>> dis;
        Vec dis_target;
        std::vector<std::vector<int>> tor;
        Vec tor_target;
        double energy;
        bool zero_gradient;
    };
    const std::vector<Case> cases = {
        {"at target", {{"C", 0, 0, 0}, {"C", 1.9, 0, 0}}, {{0, 1}}, {1.9}, {}, {}, 0.0, true},
        {"too close", {{"C", 0, 0, 0}, {"C", 0.05, 0, 0}}, {{0, 1}}, {1.9}, {}, {}, 100 * 1.85 * 1.85, true},
        // Torsion 179 deg against a target of -179 deg: 2 deg apart.
        {"wrapping", {{"C", 1, 0, 0}, {"C", 0, 0, 0}, {"C", 0, 1, 0}, {"C", -c, 1, -s}}, {}, {},
         {{0, 1, 2, 3}}, {-179}, 4.0, false},
        {"collinear", {{"C", 0, 0, 0}, {"C", 1, 0, 0}, {"C", 2, 0, 0}, {"C", 2, 1, 0}}, {}, {},
         {{0, 1, 2, 3}}, {5}, 0.0, true},
        {"empty", {{"C", 0, 0, 0}}, {}, {}, {}, {}, 0.0, true},
        {"torsion outside the model", {{"C", 0, 0, 0}}, {}, {}, {{0, 1, 2, 3}}, {5}, 0.0, true},
    };
    for (const Case& k : cases) {
        Terms t(k.atoms);
        NucleicAcidBuilder& d = t.panel;
        d.nfixdis = int(k.dis.size());
        d.fixdis_atoms = k.dis;
        d.fixdis_target = k.dis_target;
        d.fixdis_k.assign(k.dis.size(), 100.0);
        d.nfixtor = int(k.tor.size());
        d.fixtor_atoms = k.tor;
        d.fixtor_target = k.tor_target;
        d.fixtor_k.assign(k.tor.size(), 1.0);
        NoteCapture out;
        EXPECT_NEAR(d.ocvm_grad(), k.energy, 1e-6) << k.name;
        double sum = 0;
        for (const auto& g : d.gradient)
            sum += std::fabs(g[0]) + std::fabs(g[1]) + std::fabs(g[2]);
        EXPECT_EQ(sum == 0, k.zero_gradient) << k.name;
        if (std::string(k.name) == "torsion outside the model") {
            EXPECT_EQ(out.text(), "error in egeom1 - bad torsion0 0 1 2 3\n");
        }
    }
}

// The restraint terms against central differences: a plain geometry, and
// torsions fading out as a bond angle straightens (165 degrees) or the
// middle atoms meet (0.6 A), each alone and both at once.
TEST(DoubleStrand, RestraintGradientMatchesDifferences)
{
    const double c = std::cos(165 * M_PI / 180), s = std::sin(165 * M_PI / 180);
    const std::vector<std::vector<ModelAtom>> geometries = {
        {{"C", 0.1, 0.2, 0.3}, {"N", 1.4, 0.1, -0.2}, {"C", 2.0, 1.3, 0.4}, {"O", 3.1, 1.5, 1.6}},
        {{"C", 1.3 * c, 1.3 * s, 0.1}, {"N", 0, 0, 0}, {"C", 1.5, 0, 0}, {"O", 2.0, 1.2, 0.7}},
        {{"C", -0.5, 1.2, 0.1}, {"N", 0, 0, 0}, {"C", 0.6, 0, 0}, {"O", 1.0, 1.1, 0.8}},
        {{"C", 1.3 * c, 1.3 * s, 0.1}, {"N", 0, 0, 0}, {"C", 0.6, 0, 0}, {"O", 1.0, 1.1, 0.8}},
    };
    for (const std::vector<ModelAtom>& atoms : geometries) {
        Terms t(atoms);
        NucleicAcidBuilder& d = t.panel;
        d.nfixdis = 2;
        d.fixdis_atoms = {{0, 3}, {1, 2}};
        d.fixdis_target = {1.9, 1.0};
        d.fixdis_k = {100, 380};
        d.nfixtor = 1;
        d.fixtor_atoms = {{0, 1, 2, 3}};
        d.fixtor_target = {5};
        d.fixtor_k = {2.5};
        d.ocvm_grad();
        const auto g = d.gradient;
        Atom& m = t.model->atom;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) {
                const Eigen::Vector3d r = m.get_coord(i);
                Eigen::Vector3d e = Eigen::Vector3d::Zero();
                e[k] = 1e-6;
                m.set_coord(i, r + e);
                const double ep = d.ocvm_grad();
                m.set_coord(i, r - e);
                const double em = d.ocvm_grad();
                m.set_coord(i, r);
                EXPECT_NEAR(g[i][k], (ep - em) / 2e-6, 1e-4 * std::max(1.0, std::fabs(g[i][k])))
                    << atoms[0].x << " " << atoms[2].x << " atom " << i << " " << k;
            }
    }
}

// An atom carried straight through the line of the torsion's middle bond:
// where the angle is undefined the restraint has faded out, so the energy
// moves in small steps and the gradient stays bounded. Without the fade
// the energy jumps by nearly k 180^2 there and the gradient grows without
// bound, a wall that ended the strands' fit wherever it happened to meet it.
TEST(DoubleStrand, TorsionRestraintFadesWhereItsAngleIsUndefined)
{
    Terms t({{"C", -1.3, -0.2, -0.06}, {"N", 0, 0, 0}, {"C", 1.5, 0, 0}, {"O", 2.0, 1.2, 0.0}});
    NucleicAcidBuilder& d = t.panel;
    d.nfixdis = 0;
    d.nfixtor = 1;
    d.fixtor_atoms = {{0, 1, 2, 3}};
    d.fixtor_target = {5};
    d.fixtor_k = {1.0};
    Atom& m = t.model->atom;
    double previous = d.ocvm_grad();
    double steepest = 0;
    for (int step = 1; step <= 400; ++step) {
        const double y = -0.2 + 0.001 * step;
        m.set_coord(0, Eigen::Vector3d(-1.3, y, 0.3 * y));
        const double e = d.ocvm_grad();
        EXPECT_LT(std::fabs(e - previous), 50.0) << y;
        previous = e;
        steepest = std::max(steepest, Eigen::Vector3d(d.gradient[0][0], d.gradient[0][1], d.gradient[0][2]).norm());
    }
    EXPECT_LT(steepest, 1e4);
    // Far from the line the restraint is whole: the torsion here is -90 degrees.
    m.set_coord(0, Eigen::Vector3d(-1.3, 0, 1.0));
    EXPECT_NEAR(d.ocvm_grad(), 95.0 * 95.0, 1e-6);
}

TEST(DoubleStrand, RoteulerInvertsTheRotation)
{
    auto check = [](double phi, double theta, double psi, bool same_angles) {
        double m[3][3], back[3][3], f, t, s;
        NucleicAcidBuilder::rotation(phi, theta, psi, m);
        NucleicAcidBuilder::roteuler(m, &f, &t, &s);
        NucleicAcidBuilder::rotation(f, t, s, back);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(back[i][j], m[i][j], 1e-7) << phi << " " << theta << " " << psi;
        if (same_angles) {
            EXPECT_NEAR(f, phi, 1e-9);
            EXPECT_NEAR(t, theta, 1e-9);
            EXPECT_NEAR(s, psi, 1e-9);
        }
    };
    check(0.3, -0.2, 1.1, true);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> a(-M_PI, M_PI), b(-1.5, 1.5);
    for (int i = 0; i < 200; ++i)
        check(a(rng), b(rng), a(rng), false);
    double m[3][3], f = 1, t, s;
    NucleicAcidBuilder::rotation(0.0, M_PI / 2, 0.4, m);
    m[2][0] = -1;
    NucleicAcidBuilder::roteuler(m, &f, &t, &s);
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(NucleicAcidBuilder::SIGN(3.14159265, 0), 3.14159265);
    EXPECT_EQ(NucleicAcidBuilder::SIGN(-2, -0.5), -2);
}

TEST(DoubleStrand, FitsItsOwnStrandsBesideMoleculesPresent)
{
    Panel p;
    MessageRecorder messages;
    p.type("AC");
    // A foreign molecule first: a lone nucleotide.
    p.panel.setNuc_connect();
    p.panel.nucReadT();
    p.panel.setNuc_connect();
    const int n0 = p.atom().get_natom();
    std::vector<Eigen::Vector3d> foreign;
    for (int i = 0; i < n0; ++i)
        foreign.push_back(p.atom().get_coord(i));
    Panel clean;
    clean.type("AC");
    clean.panel.nucBuildDouble();
    const int nd = clean.atom().get_natom();

    NoteCapture out;
    p.panel.nucBuildDouble();
    EXPECT_EQ(beyond_open_ends(out.text()), "");
    ASSERT_EQ(p.atom().get_natom(), n0 + nd);
    EXPECT_EQ(p.panel.builder.strand_mol[0], 1);
    EXPECT_EQ(p.panel.builder.strand_mol[1], 2);
    // The old molecule keeps its shape and the duplex equals one built alone.
    for (int i = 0; i < n0; ++i)
        for (int j = i + 1; j < n0; ++j)
            EXPECT_NEAR(dist(p.atom(), i, j), (foreign[i] - foreign[j]).norm(), 1e-9);
    for (int i = 0; i < nd; i += 7)
        for (int j = i + 1; j < nd; ++j)
            ASSERT_NEAR(dist(p.atom(), n0 + i, n0 + j), dist(clean.atom(), i, j), 1e-6);
    double old_max = -1e9, new_min = 1e9;
    for (int i = 0; i < p.atom().get_natom(); ++i) {
        const double x = p.atom().get_coord(i).x();
        if (i < n0)
            old_max = std::max(old_max, x);
        else
            new_min = std::min(new_min, x);
    }
    EXPECT_GE(new_min - old_max, 2.5 - 1e-9);

    // A second press leaves the first duplex as it was.
    std::vector<Eigen::Vector3d> before;
    for (int i = 0; i < p.atom().get_natom(); ++i)
        before.push_back(p.atom().get_coord(i));
    p.panel.nucBuildDouble();
    ASSERT_EQ(p.atom().get_natom(), n0 + 2 * nd);
    for (int i = 0; i < n0 + nd; ++i)
        for (int j = i + 1; j < n0 + nd; j += 5)
            ASSERT_NEAR(dist(p.atom(), i, j), (before[i] - before[j]).norm(), 1e-6);
    for (int i = 0; i < nd; i += 7)
        for (int j = i + 1; j < nd; ++j)
            ASSERT_NEAR(dist(p.atom(), n0 + nd + i, n0 + nd + j), dist(clean.atom(), i, j), 1e-6);
    EXPECT_TRUE(messages.messages.empty());
}

std::vector<int> phosphorus_of_molecule(const Atom& m, int mol)
{
    std::vector<int> p;
    for (int i : atoms_of_molecule(m, mol))
        if (m.get_atomnum(i) == 15)
            p.push_back(i);
    return p;
}

// Base pair k of a duplex of n: the C1' atom and the glycosidic nitrogen
// (N9 of a purine, N1 of a pyrimidine) of residue k of the first strand
// and of residue n - 1 - k of the second, which the templates place alike
// on every residue.
Eigen::Matrix3Xd base_pair(const Atom& m, const std::vector<int>& p1, const std::vector<int>& p2, std::size_t k)
{
    const std::size_t n = p1.size();
    Eigen::Matrix3Xd pair(3, 4);
    pair.col(0) = m.get_coord(p1[k] + 8);
    pair.col(1) = m.get_coord(p1[k] + 18);
    pair.col(2) = m.get_coord(p2[n - 1 - k] + 8);
    pair.col(3) = m.get_coord(p2[n - 1 - k] + 18);
    return pair;
}

struct DuplexCase {
    std::string sequence;
    int form;
    Field field;
};

bool alternating(const std::string& sequence)
{
    auto purine = [](char c) { return c == 'A' || c == 'G'; };
    for (std::size_t i = 1; i < sequence.size(); ++i)
        if (purine(sequence[i]) == purine(sequence[i - 1]))
            return false;
    return true;
}

// The table of double strands of one field and one form, as the variables
// QUARVEX_DUPLEX_TABLE (the field's code: 1 MMX, 3 MM3, 7 MMFF94) and
// QUARVEX_DUPLEX_FORM (1 A, 2 B, 3 Z) name them; CTest runs each pair as a
// test of its own. Six base pairs show every check of a step: poly-A (poly-T
// builds the same duplex with its strands swapped), alternating A/T from
// either end, an A/T block junction each way, alternating G/C, mixed, and
// the purine-pyrimidine repeats; in the Z form those that do not alternate
// are refused.
std::vector<DuplexCase> duplex_cases()
{
    const char* field = std::getenv("QUARVEX_DUPLEX_TABLE");
    const char* form = std::getenv("QUARVEX_DUPLEX_FORM");
    if (!field || !form)
        return {};
    std::vector<DuplexCase> cases;
    for (const std::string& s : {"AAAAAA", "ATATAT", "TATATA", "AAATTT", "TTTAAA", "GCGCGC", "GCGATC", "ACGTAC",
                                 "GCATGC", "CACACA", "TGTGTG"})
        cases.push_back({s, std::atoi(form), field_from_code(std::atoi(field))});
    return cases;
}

// Each duplex is built with its pairs one screw apart (every step measured
// on the base pairs, which the relaxation moves, within 1 degree and 0.3 A
// of the form's single strand), without heavy atoms of the two strands
// closer than 2.6 A, with every Watson-Crick donor 2.8-3.1 A from its
// acceptor and every bond within 0.1 A of the strand alone, and is saved
// like a single strand. A Z form of steps that are not purine-pyrimidine is
// refused with a box.
TEST(DoubleStrand, DuplexesPairOneScrewApartWithoutClashes)
{
    // Turn and rise of the single strand per repeat of its helix.
    const double turn_of[] = {0, 33.9, 34.4, -59.7}, rise_of[] = {0, 2.09, 3.26, 8.42};
    const std::vector<DuplexCase> cases = duplex_cases();
    if (cases.empty())
        GTEST_SKIP() << "run by CTest, one field and form a test (builders.duplex_table_*)";
    double pairing[2] = {1e9, 0}, contact = 1e9, bond_miss = 0, turn_miss = 0, rise_miss = 0;
    for (const DuplexCase& c : cases) {
        SCOPED_TRACE(c.sequence + " form " + std::to_string(c.form) + " field " + std::to_string(field_code(c.field)));
        const std::size_t step = c.form == 3 ? 2 : 1;
        Panel p;
        p.model->parameters.get_parameters(c.field);
        p.model->forcefield.set_field(c.field);
        MessageRecorder messages;
        p.type(QString::fromStdString(c.sequence), c.form);
        NoteCapture out;
        p.panel.nucBuildDouble();
        const Atom& m = p.atom();
        if (c.form == 3 && !alternating(c.sequence)) {
            EXPECT_EQ(m.get_natom(), 0);
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_NE(messages.messages[0].text.find("alternating purine and pyrimidine"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;
        const std::vector<int> s1 = atoms_of_molecule(m, 0), s2 = atoms_of_molecule(m, 1);
        ASSERT_EQ(int(s1.size() + s2.size()), m.get_natom());
        double closest = 1e9;
        for (int i : s1)
            for (int j : s2)
                if (m.get_atomnum(i) > 1 && m.get_atomnum(j) > 1)
                    closest = std::min(closest, dist(m, i, j));
        EXPECT_GE(closest, 2.6);
        contact = std::min(contact, closest);
        // Every bond keeps its length: within 0.1 A of the same bond in the
        // strand as built alone, or in that strand minimised alone in the
        // same field (where the templates' lengths differ from the field's).
        const QString first = QString::fromStdString(c.sequence);
        for (auto [atoms, sequence] : {std::pair{s1, first}, std::pair{s2, reverse_complement(first)}}) {
            Panel built;
            built.model->parameters.get_parameters(c.field);
            built.model->forcefield.set_field(c.field);
            built.atom().increment_molecule();
            built.panel.builder.build_one_strand(sequence.toStdString(), 1, c.form);
            std::unique_ptr<Panel> relaxed;
            ASSERT_EQ(built.atom().get_natom(), int(atoms.size()));
            for (int i = 0; i < built.atom().get_natom(); ++i)
                for (const Partner q : built.atom().partners(i)) {
                    const double d = dist(m, atoms[i], atoms[q.atom]);
                    if (q.atom < i)
                        continue;
                    double miss = std::fabs(d - dist(built.atom(), i, q.atom));
                    // The strand minimised alone only where the strand as built differs.
                    if (miss >= 0.1 && !relaxed) {
                        relaxed = std::make_unique<Panel>();
                        relaxed->model->parameters.get_parameters(c.field);
                        relaxed->model->forcefield.set_field(c.field);
                        relaxed->type(sequence, c.form);
                        relaxed->panel.nucBuildSingle();
                        relax_atoms(relaxed->atom(), atoms_of_molecule(relaxed->atom(), 0), {}, {});
                    }
                    if (miss >= 0.1)
                        miss = std::fabs(d - dist(relaxed->atom(), i, q.atom));
                    bond_miss = std::max(bond_miss, miss);
                    EXPECT_LT(miss, 0.1) << sequence.toStdString() << " bond " << m.get_atom_symbol(atoms[i]) << i
                                         << "-" << m.get_atom_symbol(atoms[q.atom]) << q.atom << " " << d;
                }
        }
        // A hydrogen-bond restraint whose hydrogen sits on a nitrogen is a
        // Watson-Crick bond: two for A-T, three for G-C.
        const NucleicAcidBuilder& d = p.panel.builder;
        int wc = 0;
        double shortest = 1e9, longest = 0;
        for (int r = 0; r < d.nfixdis; ++r) {
            if (d.fixdis_target[r] > 2)
                continue;
            int h = d.fixdis_atoms[r][0], acceptor = d.fixdis_atoms[r][1];
            if (m.get_atomnum(h) != 1)
                std::swap(h, acceptor);
            const int donor = m.get_iat(h, 0);
            if (m.get_atomnum(donor) != 7)
                continue;
            ++wc;
            const double da = dist(m, donor, acceptor);
            shortest = std::min(shortest, da);
            longest = std::max(longest, da);
        }
        const int n = int(c.sequence.size());
        const int gc = int(std::count_if(c.sequence.begin(), c.sequence.end(),
                                         [](char b) { return b == 'G' || b == 'C'; }));
        EXPECT_EQ(wc, 3 * gc + 2 * (n - gc));
        EXPECT_GE(shortest, 2.8);
        EXPECT_LE(longest, 3.1);
        pairing[0] = std::min(pairing[0], shortest);
        pairing[1] = std::max(pairing[1], longest);
        const std::vector<int> p1 = phosphorus_of_molecule(m, 0), p2 = phosphorus_of_molecule(m, 1);
        ASSERT_EQ(int(p1.size()), n);
        ASSERT_EQ(int(p2.size()), n);
        for (std::size_t k = 0; k + step < p1.size(); ++k) {
            const auto [turn, rise] = screw_between(base_pair(m, p1, p2, k), base_pair(m, p1, p2, k + step));
            EXPECT_NEAR(turn, turn_of[c.form], 1.0) << "step " << k;
            EXPECT_NEAR(rise, rise_of[c.form], 0.3) << "step " << k;
            turn_miss = std::max(turn_miss, std::fabs(turn - turn_of[c.form]));
            rise_miss = std::max(rise_miss, std::fabs(rise - rise_of[c.form]));
        }
        // The pair stays where the strands were built, so the view centres
        // it and it can be saved as the single strands are.
        double farthest = 0;
        for (int i = 0; i < m.get_natom(); ++i)
            farthest = std::max(farthest, m.get_coord(i).norm());
        EXPECT_LT(farthest, 50.0);
        QTemporaryDir dir;
        const std::string path = dir.filePath("duplex.sdf").toStdString();
        Finfo finfo(&p.atom(), &p.model->forcefield, &p.model->parameters, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr);
        finfo.write_sdf(path);
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);
    }
    std::cout << "[ figures  ] Watson-Crick N to acceptor " << pairing[0] << "-" << pairing[1]
              << " A; closest heavy atoms across strands " << contact << " A; bonds within " << bond_miss
              << " A; steps within " << turn_miss << " degrees and " << rise_miss << " A\n";
}

// A duplex that misses its helix says where: a nucleotide moved 1.5 A along
// the helix opens its pair's Watson-Crick bonds and both steps beside it.
TEST(DoubleStrand, FaultsNameTheirBasePairs)
{
    Panel p;
    MessageRecorder messages;
    p.type("ATATATAT");
    p.panel.nucBuildDouble();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(p.panel.builder.duplex_faults(1), "");
    Atom& m = p.atom();
    const std::vector<int> p1 = phosphorus_of_molecule(m, 0), p2 = phosphorus_of_molecule(m, 1);
    // Along the helix: base pairs stand near its axis.
    const Eigen::Vector3d along = (base_pair(m, p1, p2, 7).rowwise().mean() - base_pair(m, p1, p2, 0).rowwise().mean()).normalized();
    for (int i = p1[2]; i < p1[3]; ++i)
        m.set_coord(i, m.get_coord(i) + 1.5 * along);
    const std::string faults = p.panel.builder.duplex_faults(1);
    EXPECT_NE(faults.find("Watson-Crick bonds outside 2.8-3.1 A at base pairs 3;"), std::string::npos) << faults;
    EXPECT_NE(faults.find("between base pairs 2-3, 3-4;"), std::string::npos) << faults;
}

TEST(DoubleStrand, MissingPhosphorusSkipsTheFit)
{
    Terms t({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}});
    NoteCapture out;
    t.panel.align_strands(2, {{5, 2}, {7, 6}}, 2);
    EXPECT_EQ(out.text(), "Error in finding P2 0 0\n");
    EXPECT_EQ(t.panel.nfixdis, 0);
    EXPECT_EQ(t.model->atom.get_coord(1), Eigen::Vector3d(1.5, 0, 0));
}

}  // namespace
