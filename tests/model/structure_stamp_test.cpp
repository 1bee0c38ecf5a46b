/*
 * Checks when a StructureStamp still fits a model that has since been changed. A stamp is taken
 * from a small bonded chain, one change is applied to the same model, and same_place and
 * same_shape are compared with the expected answers. Moving the whole chain alters its place but
 * not its shape; changes to elements, bonds or relative positions alter both.
 */
#include "model/structure_stamp.h"
#include "tests/support/model_builder.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A bent, chiral-looking chain of four heavy atoms: C-C-O-N.
std::unique_ptr<TestModel> chain()
{
    return build_model({{"C", 0.0, 0.0, 0.0}, {"C", 1.5, 0.0, 0.0}, {"O", 2.0, 1.4, 0.0}, {"N", 3.4, 1.6, 0.9}},
                       {{0, 1}, {1, 2}, {2, 3}});
}

void move_all(Atom& m, const std::function<Eigen::Vector3d(const Eigen::Vector3d&)>& f)
{
    for (int i = 0; i < m.get_natom(); ++i) {
        // The new point is complete before the first coordinate is written, so a rotation does not
        // mix old and new values.
        const Eigen::Vector3d p = f(m.get_coord(i));
        m.set_x(i, p.x());
        m.set_y(i, p.y());
        m.set_z(i, p.z());
    }
}

}  // namespace

// A picture made for a structure stands while the atoms stay where they were;
// a value of the structure stands while its shape does, wherever it is moved.
TEST(StructureStamp, PlaceAndShapeAfterEachChange)
{
    struct Case {
        const char* change;
        std::function<void(Atom&)> act;
        bool place;
        bool shape;
    };
    // The axis is normalised because AngleAxis expects a unit vector; otherwise the matrix would
    // not be a pure rotation.
    const Eigen::Matrix3d turn = Eigen::AngleAxisd(1.1, Eigen::Vector3d(1, 2, 3).normalized()).toRotationMatrix();
    // The explicit Vector3d evaluates the sum at once. A bare Eigen expression would refer to a
    // temporary that is gone after the return.
    const auto moved = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p + Eigen::Vector3d(2, -1, 0.5)); };
    const auto turned = [&turn](const Eigen::Vector3d& p) { return Eigen::Vector3d(turn * p); };
    // Mirroring keeps all distances between atoms, so same_shape does not tell mirror images
    // apart.
    const auto mirrored = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(-p.x(), p.y(), p.z()); };
    // A 5 percent stretch turns the 1.5 angstrom bond into 1.575, far above the 5e-4 that passes
    // unnoticed.
    const auto stretched = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(1.05 * p); };
    const Case cases[] = {
        {"nothing", [](Atom&) {}, true, true},
        {"below a thousandth of an angstrom", [](Atom& m) { m.set_z(3, m.get_z(3) + 5e-4); }, true, true},
        {"moved as a whole", [&](Atom& m) { move_all(m, moved); }, false, true},
        {"turned as a whole", [&](Atom& m) { move_all(m, turned); }, false, true},
        {"mirrored", [&](Atom& m) { move_all(m, mirrored); }, false, true},
        {"one atom moved", [](Atom& m) { m.set_z(3, m.get_z(3) + 0.2); }, false, false},
        {"stretched", [&](Atom& m) { move_all(m, stretched); }, false, false},
        {"an element changed", [](Atom& m) { m.set_atomnum(2, 16); }, false, false},
        {"a bond broken", [](Atom& m) { m.delete_bond(2, 3); }, false, false},
        {"a bond order changed",
         [](Atom& m) {
             // The atoms stay where they are, yet both answers turn false: the stamp also covers
             // bond orders.
             m.delete_bond(1, 2);
             m.make_bond(1, 2, 2);
         },
         false, false},
        {"an atom added", [](Atom& m) { m.make_atom("H", 9, 9, 9); }, false, false},
        {"emptied", [](Atom& m) { m.init(); }, false, false},
    };
    for (const Case& c : cases) {
        // A fresh chain for each case keeps one change from leaking into the next.
        auto model = chain();
        Atom& m = model->atom;
        // Taken before the change and compared with the same object afterwards, so the stamp must
        // hold its own record of the earlier state.
        const StructureStamp stamp(m);
        c.act(m);
        EXPECT_EQ(stamp.same_place(m), c.place) << c.change;
        EXPECT_EQ(stamp.same_shape(m), c.shape) << c.change;
    }
}

// The stamp of a default model is the empty model's.
TEST(StructureStamp, EmptyStampFitsOnlyTheEmptyModel)
{
    auto model = chain();
    EXPECT_FALSE(StructureStamp().same_place(model->atom));
    model->atom.init();
    EXPECT_TRUE(StructureStamp().same_place(model->atom));
    EXPECT_TRUE(StructureStamp().same_shape(model->atom));
}
