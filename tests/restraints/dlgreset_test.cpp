// The reset dialog: the click sequences of its boxes as one table, each
// checked against what is left of restraints, coordination bonds and marks.

#include "model/atomflags.h"
#include "model/coordbonds.h"
#include "model/fixed.h"
#include "restraints/dlgreset.h"
#include "tests/support/model_builder.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Finds a box by its visible text and uses click() rather than setChecked(), so that the clicked
// signal goes out as for a user.
void click(dlgReset& dialog, const QString& text)
{
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == text) {
            box->click();
            return;
        }
    // A text that matches no box fails the test; otherwise a renamed box would turn a case into
    // one without clicks.
    ADD_FAILURE() << "no box " << text.toStdString();
}

// What is left after a reset: five counts, then three flags that are true while all four carbons
// still carry the mark.
struct State {
    int fixed_atoms, distances, angles, torsions, coord;
    bool pi, hbond, aromatic;
    bool operator==(const State& o) const
    {
        return fixed_atoms == o.fixed_atoms && distances == o.distances && angles == o.angles &&
               torsions == o.torsions && coord == o.coord && pi == o.pi && hbond == o.hbond && aromatic == o.aromatic;
    }
};

// Lets a failed EXPECT_EQ print the state as bare digits in field order; the full state reads
// 11121111.
std::ostream& operator<<(std::ostream& out, const State& s)
{
    return out << s.fixed_atoms << s.distances << s.angles << s.torsions << s.coord << s.pi << s.hbond << s.aromatic;
}

}  // namespace

TEST(ResetDialog, ClickSequencesResetWhatTheirFlagsSay)
{
    // Matches the setup in the loop below. The two torsions are a plain one and a driven one.
    const State full{1, 1, 1, 2, 1, true, true, true};
    struct Case {
        const char* name;
        std::vector<QString> clicks;
        State after;
    };
    // The numbers are fixed atoms, distances, angles, torsions and coordination bonds. After Reset
    // All, unticking Pi Atoms spares the pi marks, while unticking Fixed Atoms still clears the
    // fixed atoms. The aromatic mark stays set in all the rows.
    const Case cases[] = {
        {"nothing ticked", {}, full},
        {"Reset All", {"Reset All"}, {0, 0, 0, 0, 0, false, false, true}},
        {"Reset All, Pi Atoms unticked", {"Reset All", "Reset Pi Atoms"}, {0, 0, 0, 0, 0, true, false, true}},
        {"Reset All, Fixed Atoms unticked", {"Reset All", "Reset Fixed Atoms"}, {0, 0, 0, 0, 0, false, false, true}},
        {"Reset All off again", {"Reset All", "Reset All"}, full},
        {"Fixed Torsions drops the driver's", {"Reset Fixed Torsions"}, {1, 1, 1, 0, 1, true, true, true}},
        {"Pi Atoms alone", {"Reset Pi Atoms"}, {1, 1, 1, 2, 1, false, true, true}},
        {"HBonding alone", {"Reset HBonding for MMX"}, {1, 1, 1, 2, 1, true, false, true}},
        {"Metal Data", {"Reset Metal Data"}, {1, 1, 1, 2, 0, true, true, true}},
        {"Distances and Angles", {"Reset Fixed Distances", "Reset Fixed Angles"}, {1, 0, 0, 2, 1, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The iron is atom 4 and has no ordinary bond; it is joined to carbon 3 by the
        // coordination bond made below.
        auto model = build_model(atoms_of({"C", "C", "C", "C", "Fe"}), {{0, 1}, {1, 2}, {2, 3}});
        Atom& atom = model->atom;
        Fixed fixed;
        fixed.set_fixed_atoms(4);
        fixed.set_fixed_dist(0, 3, 3.0, 10.0);
        fixed.set_fixed_angle(0, 1, 2, 110.0, 10.0);
        fixed.set_fixed_tor_atoms(3, 2, 1, 0, 60.0);
        // set_fixed_tor_atoms fills the pending list, so without this copy the torsion would not
        // count as committed.
        fixed.copy_temp_to_fixtor();
        fixed.set_fixed_tor_data(0, 1, 2, 3, -180, 180, 30);  // a driven torsion
        ASSERT_EQ(fixed.get_nfix_dihed(), 2);
        atom.coordbonds->make_new_coord_bond(3, 4);
        for (int i = 0; i < 4; ++i)
            atom.set_flags(i, PI_ATOM | HBOND_MARK | AROMATIC_ATOM);

        dlgReset dialog(nullptr, &atom, &fixed);
        for (const QString& box : c.clicks)
            click(dialog, box);
        // The clicks just set the boxes; the reset itself happens here, from the state they are in
        // at this moment.
        dialog.reset_data();
        EXPECT_EQ(dialog.result(), 1);
        // One carbon without the bit makes the answer false, so a mark that should survive must
        // survive on all four.
        auto all_set = [&](int bit) {
            for (int i = 0; i < 4; ++i)
                if (!(atom.get_flags(i) & bit))
                    return false;
            return true;
        };
        const State after{fixed.get_nfix_atoms(),     fixed.get_nfix_dist(),      fixed.get_nfix_angle(),
                          fixed.get_nfix_dihed(),     atom.coordbonds->get_ncoord(), all_set(PI_ATOM),
                          all_set(HBOND_MARK),        all_set(AROMATIC_ATOM)};
        EXPECT_EQ(after, c.after);
    }
}

TEST(ResetDialog, UntickingResetAllUnticksEveryBox)
{
    auto model = build_model(atoms_of({"C"}));
    Fixed fixed;
    dlgReset dialog(nullptr, &model->atom, &fixed);
    click(dialog, "Reset All");
    // The search also returns the Reset All box itself, so its own state is checked along with the
    // others.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    click(dialog, "Reset All");
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
}
