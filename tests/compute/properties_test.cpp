// Dipole moment, molecular weight and formula.

#include "compute/compute.h"
#include "model/fixed.h"
#include "tests/support/model_builder.h"

#include <Eigen/Core>
#include <gtest/gtest.h>

namespace {

// Builds a model from bare atoms and bonds and hangs a Compute on its atom, forcefield and
// parameters, so that a test can change charges, coordinates or the field through model and then
// ask compute for the result. The last two constructor arguments are null: the properties tested
// here are asked for without them.
struct Props {
    explicit Props(const std::vector<ModelAtom>& atoms, const std::vector<ModelBond>& bonds = {})
        : model(build_model(atoms, bonds)),
          compute(&model->atom, &model->forcefield, &model->parameters, &fixed, nullptr, nullptr)
    {
    }
    // The order of these members matters: compute's initialiser dereferences model and takes the
    // address of fixed, so both stand before it, and being destroyed in reverse order they also
    // outlive it.
    std::unique_ptr<TestModel> model;
    Fixed fixed;
    Compute compute;
};

struct FormulaCase {
    std::vector<std::string> symbols;
    std::string formula;
};

}  // namespace

TEST(MolecularFormula, CarbonFirstThenHydrogenThenTheOthersByCharacterCode)
{
    // A count of one is written after C and H but left out for other elements: C1H1Cl3, yet C1O
    // and ClNa. Hydrogen leads when there is no carbon, B sorts before Br, and lone pairs (LP) do
    // not appear, so a model of nothing else gives an empty string.
    const FormulaCase cases[] = {
        {{"C", "H", "H", "H", "H"}, "C1H4"},
        {{"C", "O"}, "C1O"},
        {{"Cl", "C", "Cl", "H", "Cl"}, "C1H1Cl3"},
        {{"O", "H", "H"}, "H2O"},
        {{"N", "H", "H", "H"}, "H3N"},
        {{"Na", "Cl"}, "ClNa"},
        {{"B", "Br", "C", "C"}, "C2BBr"},
        {{"LP", "LP"}, ""},
        {{}, ""},
    };
    for (const FormulaCase& c : cases) {
        Props p(atoms_of(c.symbols));
        EXPECT_EQ(p.compute.molecular_formula(), c.formula) << testing::PrintToString(c.symbols);
    }
}

TEST(MolecularWeight, SumsTheAtomMasses)
{
    // 15.999 + 2 x 1.008 = 18.015.
    Props water(atoms_of({"O", "H", "H"}));
    EXPECT_NEAR(water.compute.molecular_weight(), 18.015, 0.002);
    Props none(atoms_of({}));
    EXPECT_EQ(none.compute.molecular_weight(), 0.0);
}

// A neutral molecule's charge dipole is the same about any origin; an ion
// alone is measured about its own centre of mass.
TEST(ChargeDipole, NeutralDoesNotDependOnTheOriginAndIonsAreMeasuredAboutTheirMass)
{
    Props water({{"O", 0.0, 0.0, 0.0}, {"H", 0.96, 0.0, 0.0}, {"H", -0.24, 0.93, 0.0}});
    const double q[] = {-0.8, 0.4, 0.4};
    for (int i = 0; i < 3; ++i)
        water.model->atom.set_charge(i, q[i]);
    water.model->forcefield.set_field(Field::MMX);  // MMX: point charges
    const double moment = water.compute.compute_dipolemoment();
    const Eigen::Vector3d d(water.compute.get_xdipole(), water.compute.get_ydipole(),
                            water.compute.get_zdipole());
    // The oxygen sits at the origin and adds nothing; the hydrogens give 0.4 x (0.96 - 0.24, 0.93,
    // 0), and 4.8033324 turns electron-angstroms into debye, about 2.26 D in all.
    const Eigen::Vector3d expected = 4.8033324 * 0.4 * Eigen::Vector3d(0.72, 0.93, 0.0);
    EXPECT_NEAR((d - expected).norm(), 0.0, 1e-12);
    EXPECT_NEAR(moment, expected.norm(), 1e-12);
    // A shift adds the total charge times the shift, which is zero here.
    for (int i = 0; i < 3; ++i)
        water.model->atom.set_coord(i, water.model->atom.get_coord(i) + Eigen::Vector3d(7, -3, 11));
    EXPECT_NEAR(water.compute.compute_dipolemoment(), moment, 1e-12);

    // Off the origin on purpose: measured from there, the unit charge would give about 18 D
    // instead of zero.
    Props ion({{"Na", 3.0, -2.0, 1.0}});
    ion.model->atom.set_charge(0, 1.0);
    ion.model->forcefield.set_field(Field::MMX);
    EXPECT_NEAR(ion.compute.compute_dipolemoment(), 0.0, 1e-12);
}

TEST(ChargeDipole, FieldWithoutChargesOrBondDipolesGivesZero)
{
    Props water({{"O", 0.0, 0.0, 0.0}, {"H", 0.96, 0.0, 0.0}, {"H", -0.24, 0.93, 0.0}});
    // One charge is set so that the zero must come from the field, not from an uncharged model.
    water.model->atom.set_charge(1, 0.4);
    water.model->forcefield.set_field(Field::UNKNOWN);
    EXPECT_EQ(water.compute.compute_dipolemoment(), 0.0);
    EXPECT_EQ(water.compute.get_xdipole(), 0.0);
}

// The vibrational dipole of the atoms' own coordinates is the charge
// dipole; the second moment is symmetric and has no unit factor.
TEST(VibchargeDipole, MatchesTheChargeDipoleAndGivesASymmetricSecondMoment)
{
    Props water({{"O", 0.1, 0.2, 0.3}, {"H", 1.06, 0.2, 0.3}, {"H", -0.14, 1.13, 0.5}});
    const double q[] = {-0.8, 0.4, 0.4};
    for (int i = 0; i < 3; ++i)
        water.model->atom.set_charge(i, q[i]);
    water.compute.charge_dipole();
    // Copied now, because the same getters are read again after vibcharge_dipole.
    const Eigen::Vector3d d(water.compute.get_xdipole(), water.compute.get_ydipole(),
                            water.compute.get_zdipole());
    std::vector<std::array<double, 3>> r;
    for (int i = 0; i < 3; ++i) {
        const Eigen::Vector3d c = water.model->atom.get_coord(i);
        r.push_back({c.x(), c.y(), c.z()});
    }
    water.compute.vibcharge_dipole(r);
    EXPECT_NEAR(water.compute.get_xdipole(), d.x(), 1e-12);
    EXPECT_NEAR(water.compute.get_ydipole(), d.y(), 1e-12);
    EXPECT_NEAR(water.compute.get_zdipole(), d.z(), 1e-12);
    const auto& quad = water.compute.get_quadrupole();
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(quad[a][b], quad[b][a]);
    // A matrix of zeros would pass the symmetry check too.
    EXPECT_NE(quad[0][0], 0.0);
}
