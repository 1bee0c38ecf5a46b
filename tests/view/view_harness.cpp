/*
 * Shows a GLWidget on a freshly built model so that a test can draw it, read its pixels and send
 * it input. The constructor pumps events until the window is up at the requested size or the wait
 * runs out; frame() then renders on demand, outside paint events. The input helpers deliver Qt
 * events with sendEvent, so the view's handlers have run when they return.
 */
#include "tests/view/view_harness.h"

#include "view/camera.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

ViewHarness::ViewHarness(const std::vector<ModelAtom>& atoms, const std::vector<ModelBond>& bonds,
                         int width, int height, IsosurfaceSource* isosurface)
    : model(build_model(atoms, bonds))
{
    view = std::make_unique<GLWidget>(nullptr, &model->atom, &model->parameters, &fixed, isosurface,
                                      &model->forcefield);
    // A larger minimum size would override a small requested one, and the wait below would never
    // see it reached.
    view->setMinimumSize(1, 1);
    view->resize(width, height);
    view->show();
    QElapsedTimer waited;
    waited.start();
    auto ready = [this, width, height] {
        return view->windowHandle() && view->windowHandle()->isExposed()
               && view->get_XRange() == width && view->get_YRange() == height;
    };
    // Exposure and resizing arrive as events, so they are pumped here. After 5 s the constructor
    // goes on regardless; frame() reports a missing context.
    while (!ready() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One presented frame lets the drawable take the window's size.
    view->repaint();
    QCoreApplication::processEvents();
}

QImage ViewHarness::frame()
{
    // A view without a usable context fails the test: it must never pass unseen.
    EXPECT_TRUE(view->context() && view->context()->isValid()) << "no OpenGL context";
    // Outside a paint event this view's context need not be the current one, and the GL calls
    // below act on whichever is.
    view->makeCurrent();
    view->drawFrame();
    glFinish();
    const int w = view->get_XRange();
    const int h = view->get_YRange();
    // The window may have no alpha channel: read colours only.
    QImage image(w, h, QImage::Format_RGBX8888);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // glReadPixels delivers the bottom row first, while QImage keeps the top row first.
    image = image.mirrored();
    const QByteArray folder = qgetenv("QUARVEX_VIEW_PICTURES");
    if (!folder.isEmpty()) {
        // The picture is named after the running test, so a later frame of the same test
        // overwrites it, and frame() must be called inside a test.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        image.save(QString(folder) + "/" + test->test_suite_name() + "." + test->name() + ".png");
    }
    return image;
}

QPoint ViewHarness::pixel_of(const Eigen::Vector3d& p) const
{
    // The projection dates from the last frame, so draw one after a resize. The cast below drops
    // fractions: 412.8 becomes 412.
    const Eigen::Vector3d w = view->get_camera()->project(p);
    return {static_cast<int>(w.x()), static_cast<int>(w.y())};
}

void ViewHarness::press(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, button, button, mods);
    QCoreApplication::sendEvent(view.get(), &e);
}

void ViewHarness::move(QPoint to, Qt::MouseButtons held, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(QEvent::MouseMove, to, Qt::NoButton, held, mods);
    QCoreApplication::sendEvent(view.get(), &e);
}

void ViewHarness::release(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // The button state describes the moment after the event, so the released button is no longer
    // in it, whereas press() lists its button as held.
    QMouseEvent e(QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
    QCoreApplication::sendEvent(view.get(), &e);
}

void ViewHarness::double_click(QPoint at)
{
    QMouseEvent e(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &e);
}

void ViewHarness::wheel(int delta)
{
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QWheelEvent e(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.get(), &e);
}

void ViewHarness::click(QPoint at)
{
    frame();
    press(at);
    release(at);
}

std::vector<ModelAtom> formaldehyde_atoms()
{
    return {{"C", 0, 0, 0}, {"O", 1.2, 0, 0}, {"H", -0.6, 0.94, 0}, {"H", -0.6, -0.94, 0}};
}

std::vector<ModelBond> formaldehyde_bonds()
{
    return {{0, 1, 2}, {0, 2, 1}, {0, 3, 1}};
}

std::vector<ModelAtom> methane_atoms()
{
    // Puts each hydrogen 0.63 * sqrt(3), about 1.09, from the carbon.
    const double d = 0.63;
    return {{"C", 0, 0, 0}, {"H", d, d, d}, {"H", -d, -d, d}, {"H", -d, d, -d}, {"H", d, -d, -d}};
}

std::vector<ModelBond> methane_bonds()
{
    return {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}};
}

std::string file_contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}
