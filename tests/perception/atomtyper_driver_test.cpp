/*
 * Tests which typer AtomTyper::type() runs for a molecule, and which type column it leaves as the
 * working one. The tests read the choice from a boron atom with known columns that is added to
 * each molecule: what typing did to those columns is translated back into a name. The first test
 * sends a table of small molecules, some short of hydrogens, through this probe. The second types
 * ethane once per force field and compares each atom's working type with that field's column.
 */
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/support/model_builder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// Types the model and tells which typers ran, from a disconnected boron probe
// of MMX type 27 with both OPLS columns 5: the quick typer gives it MM3 26
// and OPLS columns 0, the full typer MM3 27 and keeps the OPLS columns.
std::string typers_run(Atom& m)
{
    const int b = m.get_natom();
    m.make_atom("B", 0, 0, 0);
    // The MM3 column starts at 0, so a 26 or 27 read back must come from typing.
    m.set_atomtype(b, 27, 0, 0, 5, 5);
    m.atomtyper->type();
    // The quick typer empties the boron's OPLS-AA column (which the driver
    // then fills); the full typer keeps it.
    const int mm3 = m.get_mm3_type(b);
    const bool kept = m.get_opls_type(b) == 5;
    if (mm3 == 26 && !kept)
        return "quick";
    if (mm3 == 27 && kept)
        return "full";
    // The quick typer ran first and emptied the 5, then the full typer replaced MM3 26 by 27. In
    // the opposite order 26 would remain and the answer would be quick.
    if (mm3 == 27 && !kept)
        return "quick, full";
    return "unknown";
}

std::unique_ptr<TestModel> chain(int carbons)
{
    std::vector<ModelBond> bonds;
    for (int i = 1; i < carbons; ++i)
        bonds.push_back({i - 1, i});
    return build_model(std::vector<ModelAtom>(carbons, ModelAtom{"C"}), bonds);
}

// Heptane with `missing` hydrogens fewer on its first carbon.
std::unique_ptr<TestModel> heptane(int missing)
{
    auto model = chain(7);
    // The end carbons take 3 hydrogens and the five inner ones 2, so 16 hydrogens and 7 carbons
    // make the complete molecule's 23 atoms.
    for (int i = 0; i < 7; ++i)
        add_hydrogens(model->atom, i, (i == 0 || i == 6 ? 3 : 2) - (i == 0 ? missing : 0));
    return model;
}
}  // namespace

// The probe is neither carbon nor hydrogen, so it leaves both counts alone. Against 2 * carbons -
// 2, benzene has 6 hydrogens for 10 and ethane 6 for 2. Heptane short of one has 15 for 12 and is
// still expected to go to the quick typer, so reaching that number is not enough.
TEST(AtomTyperDriver, ChoosesTheTyperByCountingCarbonsAndHydrogens)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TestModel>()> build;
        const char* typers;
    };
    const Case cases[] = {
        {"benzene: few hydrogens by the count, but every carbon has four bonds",
         [] {
             auto m = build_model(std::vector<ModelAtom>(6, ModelAtom{"C"}),
                                  {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}});
             for (int i = 0; i < 6; ++i)
                 add_hydrogens(m->atom, i, 1);
             return m;
         },
         "full"},
        {"benzene short of one hydrogen",
         [] {
             auto m = build_model(std::vector<ModelAtom>(6, ModelAtom{"C"}),
                                  {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}});
             for (int i = 0; i < 5; ++i)
                 add_hydrogens(m->atom, i, 1);
             return m;
         },
         "quick"},
        {"phenyl isocyanide: the isonitrile carbon, drawn as an anion, is complete",
         [] {
             std::vector<ModelAtom> atoms(6, ModelAtom{"C"});
             // The last number presets the MMX type. Carbon 7 keeps only its triple bond, and
             // carbon 0 gets no hydrogen because its fourth bond goes to the nitrogen.
             atoms.push_back({"N", 0, 0, 0, 41});
             atoms.push_back({"C", 0, 0, 0, 48});
             auto m = build_model(atoms, {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6},
                                          {6, 7, 3}});
             for (int i = 1; i < 6; ++i)
                 add_hydrogens(m->atom, i, 1);
             return m;
         },
         "full"},
        {"carbon tetrachloride: no hydrogen, the carbon has four bonds",
         [] {
             return build_model(atoms_of({"C", "Cl", "Cl", "Cl", "Cl"}), {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
         },
         "full"},
        {"ethane",
         [] {
             auto m = chain(2);
             add_hydrogens(m->atom, 0, 3);
             add_hydrogens(m->atom, 1, 3);
             return m;
         },
         "full"},
        {"acetylene: 2 carbon hydrogens, exactly 2 * 2 - 2",
         [] {
             auto m = build_model({{"C"}, {"C"}}, {{0, 1, 3}});
             add_hydrogens(m->atom, 0, 1);
             add_hydrogens(m->atom, 1, 1);
             return m;
         },
         "full"},
        {"methanol: one carbon",
         [] {
             auto m = build_model({{"C"}, {"O"}}, {{0, 1}});
             add_hydrogens(m->atom, 0, 3);
             add_hydrogens(m->atom, 1, 1);
             return m;
         },
         "full"},
        {"water: no carbon, bonded hydrogens",
         [] {
             auto m = build_model({{"O"}});
             add_hydrogens(m->atom, 0, 2);
             return m;
         },
         "full"},
        {"lone sodium ion", [] { return build_model({{"Na"}}); }, "quick, full"},
        {"ethane skeleton without hydrogens", [] { return chain(2); }, "quick"},
        {"heptane, 23 atoms, every carbon with four bonds", [] { return heptane(0); }, "full"},
        {"heptane short of one hydrogen, 22 atoms", [] { return heptane(1); }, "quick"},
        {"hydrogen whose only bond sits in its second slot, no carbon",
         [] {
             // Bond 0-2 is listed first and takes the hydrogen's first slot, so 0-1 lands in the
             // second. Deleting 0-2 empties the first slot, and the expected result is that of the
             // lone ion, not that of water.
             auto m = build_model({{"H"}, {"O"}, {"F"}}, {{0, 2}, {0, 1}});
             m->atom.delete_bond(0, 2);
             return m;
         },
         "quick, full"},
    };
    for (const Case& c : cases) {
        auto model = c.build();
        EXPECT_EQ(typers_run(model->atom), c.typers) << c.name;
    }
}

TEST(AtomTyperDriver, TypingEndsWithTheCurrentFieldsWorkingTypes)
{
    for (Field field : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSUA, Field::OPLSAA}) {
        auto model = chain(2);
        add_hydrogens(model->atom, 0, 3);
        add_hydrogens(model->atom, 1, 3);
        Atom& m = model->atom;
        model->forcefield.set_field(field);
        m.set_atomtype(0, 1, 1, 1, 1, 2);
        m.atomtyper->type();
        for (int i = 0; i < m.get_natom(); ++i) {
            // Indexed by field_code() - 1: MMX has code 1, MM3 3, MMFF94 7 and the two OPLS fields
            // 8 and 9. The zeros fill the codes that no field in this loop has.
            const int column[] = {m.get_mmx_type(i), 0, m.get_mm3_type(i), 0, 0, 0,
                                  m.get_mmff_type(i), m.get_oplsua_type(i), m.get_opls_type(i)};
            EXPECT_EQ(m.get_type(i), column[field_code(field) - 1]) << field << " " << i;
        }
    }
}
