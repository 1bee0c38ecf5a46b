#ifndef QUARVEX_VIEW_HARNESS_H
#define QUARVEX_VIEW_HARNESS_H

// A shown 3D view of a test model, and the pixels of the frame it draws.

#include "model/fixed.h"
#include "tests/support/model_builder.h"
#include "view/glwidget.h"

#include <Eigen/Core>
#include <QImage>
#include <memory>

struct ViewHarness {
    explicit ViewHarness(const std::vector<ModelAtom>& atoms, const std::vector<ModelBond>& bonds = {},
                         int width = 800, int height = 600, IsosurfaceSource* isosurface = nullptr);
    // Draws one frame into the back buffer and reads it, top row first.
    QImage frame();
    // Pixel position of model point p in the last frame, from the top left.
    QPoint pixel_of(const Eigen::Vector3d& p) const;

    // Mouse events sent straight to the view, as the window system would.
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
    void move(QPoint to, Qt::MouseButtons held = Qt::NoButton,
              Qt::KeyboardModifiers mods = Qt::NoModifier);
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier);
    void double_click(QPoint at);
    void wheel(int delta);
    // A press and release at one point, with a fresh frame first so that
    // picking sees the model as it is now.
    void click(QPoint at);
    void click_at(const Eigen::Vector3d& p) { click(pixel_of(p)); }

    std::unique_ptr<TestModel> model;
    Fixed fixed;
    std::unique_ptr<GLWidget> view;
};

// The bytes of a file; empty when it cannot be read.
std::string file_contents(const QString& path);

// Formaldehyde in the xy plane, C at the origin and C=O along x.
std::vector<ModelAtom> formaldehyde_atoms();
std::vector<ModelBond> formaldehyde_bonds();
// Methane: C at the origin, the hydrogens at the corners of a tetrahedron.
std::vector<ModelAtom> methane_atoms();
std::vector<ModelBond> methane_bonds();

#endif
