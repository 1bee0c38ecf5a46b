// The OPLS-AA and OPLS united-atom parameter files of the data directory: they load at
// start-up without a message, every type the typers give has an atom record, the energy
// terms' look-ups find rows over a corpus of common molecules typed under each field, and
// a few energies from the tables agree with the published OPLS-AA values worked out by hand.

#include "tests/forcefield/opls_corpus.h"
#include "tests/forcefield/opls_lookup.h"
#include "tests/forcefield/param_key.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/datadir.h"
#include "perception/atomtyper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <tuple>

namespace {

struct OplsModel : TestModel {
    explicit OplsModel(Field field) : TestModel(field) { load_opls(*this, field); }
};

struct CorpusMolecule {
    std::string name;
    std::vector<std::string> missing;
    std::vector<std::string> typing_faults;
};

// The look-ups of every molecule of the corpus typed under the field.
std::vector<CorpusMolecule> type_corpus(Field field)
{
    std::vector<CorpusMolecule> out;
    for (const TypedMolecule& typed : opls_corpus(field)) {
        OplsLookup lookup(typed.model->atom, typed.model->parameters);
        out.push_back({typed.name, lookup.missing(), lookup.typing_faults()});
    }
    return out;
}

// Lists the look-ups without a row and, apart, the atoms that the typers leave without a
// type of their element (their look-ups are not made); returns the number of the former.
int report_missing(const std::vector<CorpusMolecule>& corpus, const char* field)
{
    int count = 0;
    int faults = 0;
    for (const CorpusMolecule& mol : corpus) {
        for (const std::string& line : mol.missing) {
            std::cout << field << " " << mol.name << ": no row for " << line << "\n";
            ++count;
        }
        for (const std::string& line : mol.typing_faults) {
            std::cout << field << " " << mol.name << ": typing: " << line << "\n";
            ++faults;
        }
    }
    std::cout << field << ": " << corpus.size() << " molecules, " << count << " look-ups without a row, "
              << faults << " atoms without a type of their element\n";
    return count;
}

}  // namespace

TEST(OplsFiles, StartUpReadsBothFilesWithoutAMessage)
{
    MessageRecorder recorder;
    ForceField ff;
    Parameters params(&ff);
    params.read_startup_files(data_directory());
    EXPECT_FALSE(recorder.saw_text("oplsaa.prm"));
    EXPECT_FALSE(recorder.saw_text("oplsua.prm"));
    params.get_parameters(OPLSAA);
    EXPECT_EQ(params.atom_k->get_symbol(1), "C");
    params.get_parameters(OPLSUA);
    EXPECT_EQ(params.atom_k->get_symbol(25), "Cl");
}

// The numbers the typing rules and the type conversions give, with their elements.
TEST(OplsFiles, EveryTypeTheTypersGiveHasAnAtomRecord)
{
    struct Expected {
        Field field;
        std::vector<int> types;
        const char* symbol;
    };
    const std::vector<Expected> cases = {
        {OPLSAA, {1, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15, 18, 19, 21, 22, 24, 25, 26, 27, 28}, "C"},
        {OPLSAA, {29, 30, 31, 32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 43}, "H"},
        {OPLSAA, {44, 46, 47, 48, 49, 50, 51, 52, 89}, "O"},
        {OPLSAA, {53, 54, 55, 56, 57, 58, 59, 60, 61}, "N"},
        {OPLSAA, {62}, "F"}, {OPLSAA, {63}, "Cl"}, {OPLSAA, {64}, "Br"}, {OPLSAA, {65}, "I"},
        {OPLSAA, {66, 67}, "P"}, {OPLSAA, {68, 69}, "S"}, {OPLSAA, {88}, "Si"},
        {OPLSAA, {312}, "Fe"}, {OPLSAA, {301}, "Li"}, {OPLSAA, {303}, "Na"},
        {OPLSUA, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "C"}, {OPLSUA, {11, 12, 13}, "O"},
        {OPLSUA, {14, 15, 17}, "N"}, {OPLSUA, {18, 19}, "S"}, {OPLSUA, {21, 22, 23}, "H"},
        {OPLSUA, {24}, "F"}, {OPLSUA, {25}, "Cl"}, {OPLSUA, {26}, "Br"}, {OPLSUA, {27}, "I"},
    };
    OplsModel model(OPLSAA);
    for (const Expected& c : cases) {
        model.parameters.get_parameters(c.field);
        for (int t : c.types) {
            EXPECT_EQ(model.parameters.atom_k->get_symbol(t), c.symbol) << "field " << c.field << " type " << t;
            EXPECT_TRUE(model.parameters.vdw_k->find_vdw(t)) << "field " << c.field << " type " << t;
        }
    }
}

TEST(OplsFiles, FirstRecordOfAnElementIsItsDefaultType)
{
    OplsModel model(OPLSAA);
    const Atom_k& k = *model.parameters.atom_k;
    const std::vector<std::tuple<const char*, int, int>> cases = {
        {"C", 1, 1}, {"H", 29, 21}, {"N", 53, 14}, {"O", 44, 11}, {"S", 68, 18}, {"Cl", 63, 25}};
    for (const auto& [symbol, aa, ua] : cases) {
        EXPECT_EQ(k.get_default_opls_type(symbol), aa) << symbol;
        EXPECT_EQ(k.get_default_oplsua_type(symbol), ua) << symbol;
    }
}

TEST(OplsFiles, CorpusUnderOplsAaFindsEveryLookup)
{
    EXPECT_EQ(report_missing(type_corpus(OPLSAA), "OPLS-AA"), 0);
}

TEST(OplsFiles, CorpusUnderOplsUaFindsEveryLookup)
{
    EXPECT_EQ(report_missing(type_corpus(OPLSUA), "OPLS-UA"), 0);
}

// Published OPLS-AA values (oplsaa.prm): CT sigma 3.50, epsilon 0.066; HC 2.50, 0.030;
// bond CT-CT 268.0, 1.529; angle CT-CT-CT 58.35, 112.7; torsion CT-CT-CT-CT V1 1.300,
// V2 -0.050, V3 0.200 and HC-CT-CT-HC V3 0.300, with E = 1/2 sum Vn (1 +- cos n phi).
TEST(OplsFiles, TablesGiveThePublishedMethanePairEnergy)
{
    OplsModel model(OPLSAA);
    const Vdw_k& v = *model.parameters.vdw_k;
    // The pair rules of the file: SIGMA, DIAMETER, GEOMETRIC radius and well depth.
    auto pair_energy = [&](int x, int y, double r) {
        const double rx = v.get_rad(x) * 1.122462048 / 2, ry = v.get_rad(y) * 1.122462048 / 2;
        const double radius = 2 * std::sqrt(rx) * std::sqrt(ry);
        const double eps = std::sqrt(v.get_eps(x) * v.get_eps(y));
        const double p6 = std::pow(radius * radius / (r * r), 3);
        return eps * (p6 * p6 - 2 * p6);
    };
    auto published = [](double sigma, double eps, double r) {
        const double s6 = std::pow(sigma / r, 6);
        return 4 * eps * (s6 * s6 - s6);
    };
    for (double r : {3.5, 3.9, 4.5}) {
        EXPECT_NEAR(pair_energy(1, 1, r), published(3.5, 0.066, r), 1e-6) << r;
        EXPECT_NEAR(pair_energy(1, 29, r), published(std::sqrt(3.5 * 2.5), std::sqrt(0.066 * 0.030), r), 1e-6) << r;
    }
    // At 4.0 A by hand: 4 * 0.066 * (0.875^12 - 0.875^6).
    EXPECT_NEAR(pair_energy(1, 1, 4.0), -0.0653078, 1e-6);
}

TEST(OplsFiles, TablesGiveThePublishedButaneTerms)
{
    auto model = build_model({{"C"}, {"C"}, {"C"}, {"C"}}, {{0, 1}, {1, 2}, {2, 3}}, OPLSAA);
    fill_hydrogens(model->atom);
    load_opls(*model, OPLSAA);
    model->atom.atomtyper->type();
    Atom& m = model->atom;
    const Parameters& p = model->parameters;
    const ForceField& ff = model->forcefield;
    ASSERT_EQ(m.get_opls_type(0), 1);
    const int c = p.atom_k->get_tclass(1), h = p.atom_k->get_tclass(29);
    auto torsion = [&](const std::string& key) {
        for (int r = 0; r < p.torsion_k->get_ntor(); ++r)
            if (p.torsion_k->get_kv(r) == key)
                return r;
        return -1;
    };
    const int cccc = torsion(param_key({c, c, c, c}));
    const int hcch = torsion(param_key({h, c, c, h}));
    ASSERT_GE(cccc, 0);
    ASSERT_GE(hcch, 0);
    const double unit = ff.torsionunit;
    auto energy = [&](int r, double phi) {
        const double x = phi * M_PI / 180;
        const Torsion_k& t = *p.torsion_k;
        return unit * (t.get_tv1(r) * (1 + t.get_phase1(r) * std::cos(x)) + t.get_tv2(r) * (1 + t.get_phase2(r) * std::cos(2 * x))
                       + t.get_tv3(r) * (1 + t.get_phase3(r) * std::cos(3 * x)));
    };
    // Gauche by hand: 0.5 (1.300 * 1.5 - 0.050 * 1.5 + 0.200 * 0) = 0.9375; anti: 0;
    // eclipsed: 0.5 (1.300 * 2 + 0.200 * 2) = 1.5.
    EXPECT_NEAR(energy(cccc, 60), 0.9375, 1e-9);
    EXPECT_NEAR(energy(cccc, 180), 0.0, 1e-9);
    EXPECT_NEAR(energy(cccc, 0), 1.5, 1e-9);
    EXPECT_NEAR(energy(hcch, 0), 0.300, 1e-9);
    EXPECT_NEAR(energy(hcch, 60), 0.0, 1e-9);

    auto bond = [&](const std::string& key, double* k, double* r0) {
        for (int r = 0; r < p.bond_k->get_nbnd(); ++r)
            if (p.bond_k->get_kb(r) == key) {
                *k = p.bond_k->get_s(r);
                *r0 = p.bond_k->get_t(r);
                return true;
            }
        return false;
    };
    double k = 0, r0 = 0;
    ASSERT_TRUE(bond(param_key({1, 1}), &k, &r0));
    // E = bondunit k (r - r0)^2: 268 * 0.01^2 = 0.0268 at 1.539 A.
    EXPECT_NEAR(ff.bondunit * k * std::pow(1.539 - r0, 2), 0.0268, 1e-9);
    for (int r = 0; r < p.angle_k->get_nang(); ++r)
        if (p.angle_k->get_ktype(r) == param_key({c, 1, c})) {
            // E = angleunit k (theta - theta0)^2, degrees: 58.35 at 10 degrees off gives
            // 58.35 * (10 pi / 180)^2 = 1.777443.
            EXPECT_NEAR(ff.angleunit * p.angle_k->get_con(r) * 100.0, 1.777443, 1e-6);
            EXPECT_NEAR(p.angle_k->get_ang(r).first, 112.7, 1e-9);
            return;
        }
    ADD_FAILURE() << "no CT-CT-CT angle row";
}
