/*
 * Checks the camera's projection box, its mapping between model points and pixels, and its
 * rotation matrix. A ViewHarness supplies a view with a current drawing context, and the tests
 * then drive the view's own camera directly. Points go through project and back through unProject,
 * and the rotations are judged by the matrix they leave behind.
 */
#include "tests/view/view_harness.h"
#include "view/camera.h"

#include <gtest/gtest.h>
#include <random>

namespace {
// A model whose fitted view radius is 5: an extent of 5 / 0.875 along x.
std::vector<ModelAtom> radius_five_atoms()
{
    return {{"C", 0, 0, 0}, {"C", 40.0 / 7.0, 0, 0}};
}

struct BoxCase {
    int width;
    int height;
    double halfX;
    double halfY;
};

// Half-extents of the projection box that the camera multiplies in.
Eigen::Vector2d applied_box(ViewHarness& h, double width, double height)
{
    // The context must be current before any GL call. The matrix is reset because applyProjection
    // multiplies into it. The first two diagonal entries are the inverse half-extents: 0.1 stands
    // for a half-width of 10.
    h.view->makeCurrent();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    h.view->get_camera()->applyProjection(width, height);
    const Eigen::Matrix4d p = h.view->get_camera()->getProjection();
    return {1 / p(0, 0), 1 / p(1, 1)};
}
}  // namespace

TEST(Camera, ProjectionBoxKeepsThePictureProportions)
{
    ViewHarness h(radius_five_atoms());
    ASSERT_NEAR(h.model->atom.get_mol_radius(), 5.0, 1e-12);
    // A tall window widens y, not x: circles stay round.
    const BoxCase cases[] = {{800, 400, 10, 5}, {400, 800, 5, 10}, {500, 500, 5, 5}};
    // The shorter side keeps the radius and the longer one grows with the ratio: 800 by 400 gives
    // 5 * 800 / 400 = 10 across and 5 up.
    for (const BoxCase& c : cases) {
        const Eigen::Vector2d box = applied_box(h, c.width, c.height);
        EXPECT_NEAR(box.x(), c.halfX, 1e-6) << c.width << " x " << c.height;
        EXPECT_NEAR(box.y(), c.halfY, 1e-6) << c.width << " x " << c.height;
        EXPECT_TRUE(Camera::boxHalfExtents(5, c.width, c.height).isApprox(Eigen::Vector2d(c.halfX, c.halfY)));
    }
}

TEST(Camera, UnprojectReturnsTheProjectedPoint)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    Camera* camera = h.view->get_camera();
    // Rotation, shift and zoom are all changed from their defaults, so a term left out of either
    // direction shows as a difference.
    camera->rotate(0.7, Eigen::Vector3d(1, 1, 0).normalized());
    camera->translate(Eigen::Vector3d(0.3, -0.2, 0.1));
    h.view->set_screenScale(0.8);
    h.frame();
    for (const Eigen::Vector3d& p : {Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(1.2, 0, 0),
                                     Eigen::Vector3d(-0.6, 0.94, 0.5)}) {
        EXPECT_LT((camera->unProject(camera->project(p)) - p).norm(), 1e-9) << p.transpose();
        // The pixel version keeps the reference's depth; a pixel is about 0.01 A here.
        const Eigen::Vector3d w = camera->project(p);
        const QPoint pixel(static_cast<int>(std::lround(w.x())), static_cast<int>(std::lround(w.y())));
        // Rounding moves the point by up to half a pixel on each axis, about 0.007 A along the
        // diagonal, which is well within 0.02.
        EXPECT_LT((camera->unProject(pixel, p) - p).norm(), 0.02) << p.transpose();
    }
}

TEST(Camera, StaysOrthonormalAfterManySmallRotations)
{
    ViewHarness h(formaldehyde_atoms());
    Camera* camera = h.view->get_camera();
    // The fixed seed repeats the same axes from run to run.
    std::mt19937 random(7);
    std::normal_distribution<double> normal;
    for (int k = 0; k < 1000; ++k)
        camera->rotate(0.01, Eigen::Vector3d(normal(random), normal(random), normal(random)).normalized());
    const Eigen::Matrix3d m = camera->getModelview().topLeftCorner<3, 3>();
    EXPECT_TRUE((m.transpose() * m).isApprox(Eigen::Matrix3d::Identity(), 1e-12));
    // A mirrored matrix would also pass the orthogonality check above; only the determinant of +1
    // rules it out.
    EXPECT_NEAR(m.determinant(), 1.0, 1e-12);
    // The screen axes in model coordinates are the rows of the rotation.
    EXPECT_TRUE(camera->backTransformedXAxis().isApprox(m.row(0).transpose(), 1e-12));
    EXPECT_TRUE(camera->backTransformedZAxis().isApprox(m.row(2).transpose(), 1e-12));

    // Starts again from the identity, so that two opposite turns about one axis must lead back to
    // it.
    camera->reset();
    camera->rotate(0.1, Eigen::Vector3d::UnitY());
    camera->rotate(-0.1, Eigen::Vector3d::UnitY());
    EXPECT_TRUE(camera->getModelview().isApprox(Eigen::Matrix4d::Identity(), 1e-12));
    camera->rotate(0.4, Eigen::Vector3d::UnitX());
    h.view->glwidget_reset();
    EXPECT_TRUE(camera->getModelview().isApprox(Eigen::Matrix4d::Identity()));
}
