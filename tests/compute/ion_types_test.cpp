#include "tests/compute/compute_job.h"

#include "energy/derivs.h"
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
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
