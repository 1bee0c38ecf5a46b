#include "tests/compute/compute_job.h"

#include "energy/derivs.h"
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Ions whose SD file states the charge of one atom (tools/make_ion_fixtures.py):
// typing keeps the ion type of that atom, and a field that carries charges
// gives the molecule the charge the file states.

namespace {

struct Ion {
    const char* file;
    int mmx;  // the ion's MMX type
    int charge;
};

const Ion ions[] = {{"nma_anion", 77, -1},  {"dimethylamide", 77, -1}, {"anilide", 77, -1},
                    {"methoxide", 42, -1},  {"phenoxide", 42, -1},     {"ethyl_anion", 48, -1},
                    {"isopropyl_cation", 30, 1}};

int charged_atom(const Job& job)
{
    for (int i = 0; i < job.n(); ++i)
        if (job.atom.get_formal_charge(i) != 0)
            return i;
    return -1;
}

class IonTypes : public testing::TestWithParam<std::tuple<Ion, Field>> {};

std::string ion_name(const testing::TestParamInfo<std::tuple<Ion, Field>>& info)
{
    return std::string(std::get<0>(info.param).file) + "_field" +
           std::to_string(field_code(std::get<1>(info.param)));
}

}  // namespace

TEST_P(IonTypes, TheChargedAtomKeepsItsTypeAndTheMoleculeItsCharge)
{
    const Ion& ion = std::get<0>(GetParam());
    const Field field = std::get<1>(GetParam());
    Job job;
    job.read(std::string("ions/") + ion.file + ".sdf");
    ASSERT_TRUE(job.setup(field));
    const int i = charged_atom(job);
    ASSERT_GE(i, 0);
    EXPECT_EQ(job.atom.get_formal_charge(i), ion.charge);
    EXPECT_EQ(job.atom.get_mmx_type(i), ion.mmx);
    EXPECT_NE(job.atom.get_type(i), 0);
    const double e = job.compute.energy();
    EXPECT_TRUE(std::isfinite(e));
    double net = 0.0;
    for (int k = 0; k < job.n(); ++k)
        net += job.atom.get_charge(k);
    // MMFF94 has no carbanion or carbocation type: the carbon takes type 2,
    // which carries no charge, and keeps the charge its file states.
    EXPECT_NEAR(net, ion.charge, 1e-6);
    // No amine angles on an amide anion: the bends stay those of a molecule.
    if (field == Field::MM3) {
        EXPECT_LT(job.compute.get_derivs()->e_angle, 10.0);
    }
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(EveryField, IonTypes,
                         testing::Combine(testing::ValuesIn(ions), testing::Values(Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSUA, Field::OPLSAA)),
                         ion_name);

namespace {

// The five type columns of every atom, sorted, and the energy of the field.
struct Typed {
    std::vector<std::array<int, 5>> columns;
    double energy = 0.0;
};

Typed typed(Job& job, Field field)
{
    Typed t;
    EXPECT_TRUE(job.setup(field));
    t.energy = job.compute.energy();
    job.compute.end_calculation();
    for (int i = 0; i < job.n(); ++i)
        t.columns.push_back({job.atom.get_mmx_type(i), job.atom.get_mm3_type(i), job.atom.get_mmff_type(i),
                             job.atom.get_opls_type(i), job.atom.get_oplsua_type(i)});
    std::sort(t.columns.begin(), t.columns.end());
    return t;
}

}  // namespace

// The amide anion numbered backwards, and typed a second time, gives the
// same types and energies.
TEST(IonTypes, RenumberedOrTypedAgainTheAmideAnionIsTheSame)
{
    for (const Field field : {Field::MMX, Field::MM3, Field::OPLSAA}) {
        Job job;
        job.read("ions/nma_anion.sdf");
        const Typed first = typed(job, field);
        job.atom.atomtyper->type();
        const Typed again = typed(job, field);
        Job backwards;
        backwards.read("ions/nma_anion_backwards.sdf");
        const Typed reversed = typed(backwards, field);
        EXPECT_EQ(again.columns, first.columns) << "field " << field;
        EXPECT_EQ(reversed.columns, first.columns) << "field " << field;
        EXPECT_NEAR(again.energy, first.energy, 1e-6) << "field " << field;
        EXPECT_NEAR(reversed.energy, first.energy, 1e-6) << "field " << field;
    }
}

namespace {

// The lines of captured notes that tell of a drawing outside MMFF94's rules.
int drawing_notes(const std::string& notes)
{
    int n = 0;
    for (size_t at = notes.find("outside the typing rules"); at != std::string::npos;
         at = notes.find("outside the typing rules", at + 1))
        ++n;
    return n;
}

}  // namespace

// MMFF94 has no carbocation type: setting up the isopropyl cation tells the
// chemist once, naming the atom, and the other fields and an ordinary anion
// say nothing of it.
TEST(IonTypes, AnMmff94SetUpTellsOnceOfACarbocation)
{
    for (const Field field : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSUA, Field::OPLSAA}) {
        Job job;
        job.read("ions/isopropyl_cation.sdf");
        NoteCapture notes;
        ASSERT_TRUE(job.setup(field));
        job.compute.end_calculation();
        if (field == Field::MMFF94) {
            EXPECT_EQ(drawing_notes(notes.text()), 1) << notes.text();
            EXPECT_NE(notes.text().find("MMFF94: atom 2 (C) is drawn outside the typing rules (a carbocation"),
                      std::string::npos)
                << notes.text();
        } else {
            EXPECT_EQ(drawing_notes(notes.text()), 0) << "field " << field << ": " << notes.text();
        }
    }
    Job job;
    job.read("ions/nma_anion.sdf");
    NoteCapture notes;
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.end_calculation();
    EXPECT_EQ(drawing_notes(notes.text()), 0) << notes.text();
}

// A search sets the same structure up again and again: the note comes with
// the first set-up only, and again once the structure drawn has changed.
TEST(IonTypes, RepeatedSetUpsOfOneDrawingTellOnce)
{
    Job job;
    job.read("ions/isopropyl_cation.sdf");
    NoteCapture notes;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(job.setup(Field::MMFF94));
        job.compute.end_calculation();
    }
    EXPECT_EQ(drawing_notes(notes.text()), 1) << notes.text();
    job.atom.init();
    job.read("ions/nma_anion.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.end_calculation();
    job.atom.init();
    job.read("ions/isopropyl_cation.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.end_calculation();
    EXPECT_EQ(drawing_notes(notes.text()), 2) << notes.text();
}

namespace {

// The published OPLS-AA rows of some types: sigma, epsilon, charge.
struct PublishedRow {
    double sigma = 0.0, epsilon = 0.0, charge = 0.0;
};

std::map<int, PublishedRow> published_opls_rows(const std::vector<int>& types)
{
    std::map<int, PublishedRow> rows;
    std::ifstream in(reference_data_dir() + "/tinker-params/oplsaa.prm");
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string keyword;
        int type = 0;
        if (!(f >> keyword >> type) || std::find(types.begin(), types.end(), type) == types.end())
            continue;
        if (keyword == "vdw")
            f >> rows[type].sigma >> rows[type].epsilon;
        else if (keyword == "charge")
            f >> rows[type].charge;
    }
    return rows;
}

// The energy of two atoms of published types r apart, bonded to nothing:
// Coulomb and Lennard-Jones with geometric means of sigma and epsilon.
double published_pair(const PublishedRow& a, const PublishedRow& b, double r)
{
    const double s6 = std::pow(std::sqrt(a.sigma * b.sigma) / r, 6);
    return 332.05382372751603 * a.charge * b.charge / r +
           4.0 * std::sqrt(a.epsilon * b.epsilon) * (s6 * s6 - s6);
}

double opls_aa_energy(Job& job, const std::string& salts, int record)
{
    job.read(salts, record);
    EXPECT_TRUE(job.setup(Field::OPLSAA));
    const double e = job.compute.energy();
    job.compute.end_calculation();
    return e;
}

}  // namespace

// Under OPLS-AA a free ion (bound to nothing, drawn with the charge of a
// published ion) takes the published ion's type: sodium, potassium and
// magnesium chloride give the published ions' Coulomb and Lennard-Jones
// energy, each ion carrying its charge and no note of a metal centre, and a
// sodium ion beside acetate adds to the acetate's energy the published
// sodium's pairs with the published carboxylate's atoms. A metal centre
// carried no charge: the sodium chloride pair had no Coulomb energy.
TEST(IonTypes, OplsAaFreeIonsTakeThePublishedIonRows)
{
    // Published types: Na+ 349, K+ 350, Mg2+ 353, Cl- 344; acetate's CH3 C
    // 215, COO- C 213 and O 214, its H 85.
    const std::map<int, PublishedRow> rows =
        published_opls_rows({349, 350, 353, 344, 215, 213, 214, 85});
    if (rows.size() < 8)
        GTEST_SKIP() << "the published OPLS-AA set is not in " << reference_data_dir();
    const struct {
        int record;
        std::vector<int> published;
    } salts[] = {{1, {349, 344}}, {2, {350, 344}}, {3, {344, 353, 344}},
                 {4, {215, 213, 214, 214, 85, 85, 85, 349}}};
    Job acetate;
    const double acetate_energy = opls_aa_energy(acetate, "ions/salts.sdf", 5);
    for (const auto& salt : salts) {
        SCOPED_TRACE(salt.record);
        Job job;
        NoteCapture notes;
        const double e = opls_aa_energy(job, "ions/salts.sdf", salt.record);
        EXPECT_EQ(notes.text().find("metal-centre"), std::string::npos) << notes.text();
        ASSERT_EQ(job.n(), static_cast<int>(salt.published.size()));
        // Every pair with a free ion; the acetate's own energy from the
        // acetate alone.
        double expected = salt.record == 4 ? acetate_energy : 0.0;
        double net = 0.0;
        for (int i = 0; i < job.n(); ++i) {
            net += job.atom.get_charge(i);
            const PublishedRow& a = rows.at(salt.published[i]);
            if (job.atom.count_attachments(i) == 0) {
                EXPECT_DOUBLE_EQ(job.atom.get_charge(i), a.charge) << "atom " << i + 1;
            }
            for (int k = i + 1; k < job.n(); ++k)
                if (job.atom.count_attachments(i) == 0 || job.atom.count_attachments(k) == 0)
                    expected += published_pair(a, rows.at(salt.published[k]),
                                               (job.atom.get_coord(i) - job.atom.get_coord(k)).norm());
        }
        EXPECT_NEAR(net, 0.0, 1e-9);
        EXPECT_NEAR(e, expected, 1e-6);
    }
}
