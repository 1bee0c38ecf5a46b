/*
 * Checks the two stereo modes: side by side (ss), where two square viewports share the window, and
 * red-green (rg), where both images land in one buffer. Viewport geometry and the turn of the
 * model are tested by direct calls, the rest by drawing frames and then reading GL state, the
 * camera, coordinates or pixels. The turn changes the atoms' own coordinates, so a frame has to
 * undo it or the model would drift with repeated redraws.
 */
#include "tests/view/view_harness.h"
#include "view/camera.h"

#include <gtest/gtest.h>

TEST(Stereo, SideBySideImagesAreSquaresOfTheWindow)
{
    struct Case {
        int width, height;
        QRect first, second;
    };
    // The square's side is the smaller of half the width and the height. For 1000 x 400 that is
    // 400, centred in a 500 wide half at x = 50 and 550. For 600 x 800 it is 300 with y = 800 -
    // 300 = 500, at the top because GL counts y from the bottom. An odd 801 halves to 400, so the
    // second square starts at 400 + 50.
    const Case cases[] = {{1000, 400, {50, 0, 400, 400}, {550, 0, 400, 400}},
                          {600, 800, {0, 500, 300, 300}, {300, 500, 300, 300}},
                          {801, 300, {50, 0, 300, 300}, {450, 0, 300, 300}}};
    for (const Case& c : cases) {
        EXPECT_EQ(GLWidget::stereo_viewport(1, c.width, c.height), c.first) << c.width;
        EXPECT_EQ(GLWidget::stereo_viewport(2, c.width, c.height), c.second) << c.width;
    }
}

TEST(Stereo, EachSideBySideImageKeepsThePictureProportions)
{
    for (const QSize size : {QSize(1000, 400), QSize(600, 800)}) {
        ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds(), size.width(), size.height());
        h.view->set_ss_stereo(1);
        h.frame();
        GLint port[4];
        // The viewport left behind by the frame is that of the image drawn last, the second one.
        glGetIntegerv(GL_VIEWPORT, port);
        EXPECT_EQ(QRect(port[0], port[1], port[2], port[3]),
                  GLWidget::stereo_viewport(2, size.width(), size.height()));
        // The last image's projection: the same scale along x and y.
        const Eigen::Matrix4d p = h.view->get_camera()->getProjection();
        EXPECT_NEAR(p(0, 0), p(1, 1), 1e-12) << size.width();
    }
}

TEST(Stereo, CoordinatesComeBackAfterManyFrames)
{
    struct Case {
        int ss, rg;
        bool tubes;
    };
    const Case cases[] = {{1, 0, false}, {0, 1, false}, {0, 1, true}, {1, 1, true}};
    for (const Case& c : cases) {
        ViewHarness h(methane_atoms(), methane_bonds());
        h.view->set_ss_stereo(c.ss);
        h.view->set_rg_stereo(c.rg);
        h.view->set_tubeStyle(c.tubes);
        std::vector<Eigen::Vector3d> before;
        for (int i = 0; i < h.model->atom.get_natom(); ++i)
            before.push_back(h.model->atom.get_coord(i));
        // A 3 degree turn left in place would move an atom by about 0.05 times its distance from
        // the axis, far above the 1e-9 limit; the many frames also let small rounding errors add
        // up.
        for (int k = 0; k < 100; ++k)
            h.frame();
        for (int i = 0; i < h.model->atom.get_natom(); ++i)
            EXPECT_LT((h.model->atom.get_coord(i) - before[i]).norm(), 1e-9) << c.ss << c.rg << i;
    }
}

TEST(Stereo, FirstImageTurnsTheModelAboutItsYAxis)
{
    // Atom 0 goes from (1, 0, 0) to about (0.9986, 0, 0.0523), and atom 1 lies on the axis and
    // keeps its y. The turn is about the origin: about the pair's midpoint at x = 0.5, atom 0
    // would end at x = 0.9993 instead.
    ViewHarness h({{"C", 1, 0, 0}, {"C", 0, 1, 0}});
    h.view->stereo_rotate(1);
    const double a = 3 * M_PI / 180.0;
    EXPECT_NEAR(h.model->atom.get_x(0), std::cos(a), 1e-12);
    EXPECT_NEAR(h.model->atom.get_z(0), std::sin(a), 1e-12);
    EXPECT_NEAR(h.model->atom.get_y(1), 1.0, 1e-12);
}

TEST(Stereo, RedGreenWithSpaceFillingSwitchesToTubesForGood)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    h.view->set_stickStyle(false);
    h.view->set_cpkStyle(true);
    h.view->set_rg_stereo(1);
    h.view->set_screenScale(2.0);
    const QImage image = h.frame();
    EXPECT_FALSE(h.view->get_cpkStyle());
    EXPECT_TRUE(h.view->get_tubeStyle());
    // Both images land in one buffer, red then green, without colour masks:
    // every drawn pixel is pure red or pure green.
    int red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            EXPECT_EQ(c.blue(), 0);
            EXPECT_TRUE(c.red() == 0 || c.green() == 0) << x << "," << y;
            red += c.red() > 0;
            green += c.green() > 0;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    // Turning stereo off and drawing again does not bring space filling back, because the frame
    // changed the style flags themselves.
    h.view->set_rg_stereo(0);
    h.frame();
    EXPECT_FALSE(h.view->get_cpkStyle());
}
