/*
 * Draws a frame of the molecule and shows it. A paint event runs drawFrame, which settles whether
 * the surfaces fit the model, clears the buffers and sets up projection and camera, once for a
 * single picture or twice for side by side images; display_now then draws the styles that are
 * switched on. The stereo pictures come from turning the atom model itself, so the turns within a
 * frame have to cancel out. A rubber band is laid over the finished picture in pixel coordinates.
 */
#include "model/atom.h"
#include "model/matrix.h"
#include "view/camera.h"
#include "view/glwidget.h"

#include <QPainter>

void GLWidget::paintEvent(QPaintEvent*)
{
    // Without a context there is nothing to draw into.
    if (!context_usable())
        return;
    makeCurrent();
    drawFrame();
    if (rubberBand) {
        // With both matrices reset, the glOrtho below makes one unit one pixel, y counted upwards;
        // drawRubberBand flips the mouse's y to match. Depth test and lighting go off so that the
        // model neither hides nor shades the outline.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glPushMatrix();
        glOrtho(0, xRange, 0, yRange, -1, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        drawRubberBand();
        glPopMatrix();
    }
    // Ending the painter presents the finished frame.
    QPainter painter(this);
    painter.end();
}

// Fits a square into each half of the window. At 1000 by 400 the halves are 500 wide, so squares
// of 400 start at x = 50 and x = 550. At 800 by 600 the squares are 400 wide and start at y = 200,
// the top of the window, since OpenGL counts y from the bottom.
QRect GLWidget::stereo_viewport(int image, int width, int height)
{
    const double half = width / 2.0;
    const double H = height;
    if (half > H) {
        const double x = (half - H) / 2 + (image == 2 ? half : 0.0);
        return {static_cast<int>(x), 0, static_cast<int>(H), static_cast<int>(H)};
    }
    const double x = image == 2 ? half : 0.0;
    return {static_cast<int>(x), static_cast<int>(H - half), static_cast<int>(half),
            static_cast<int>(half)};
}

void GLWidget::drawFrame()
{
    follow_backbone();
    // Both flags are settled before drawing because display_now reads them. A surface that is
    // switched off or absent counts as fitting.
    orbitalsFit = !showOrbitals || !dispLst || fits_model(dispLst->surface_polygons());
    vdwSurfaceFits = !showVdwSurf || !surfaceInfo || fits_model(surfaceInfo->surface_polygons());
    const GLfloat s = screenScale;
    depth_and_blending();
    glClearColor(static_cast<GLfloat>(backColor[0]), static_cast<GLfloat>(backColor[1]),
                 static_cast<GLfloat>(backColor[2]), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (!ssStereo) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The scale comes before the projection in the matrix product, so it enlarges the
        // projected picture about its centre and leaves the camera alone.
        glScalef(s, s, s);
        camera->applyProjection();
        glViewport(0, 0, xRange, yRange);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera->applyModelview();
        display_now(0);
    } else {
        for (int image = 1; image <= 2; ++image) {
            // Each image is square: its box keeps the picture's proportions.
            const QRect port = stereo_viewport(image, xRange, yRange);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glScalef(s, s, s);
            camera->applyProjection(port.width(), port.height());
            glViewport(port.x(), port.y(), port.width(), port.height());
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            camera->applyModelview();
            display_now(image);
        }
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Pass 0 is the single picture; 1 and 2 are the stereo images, which leave out the query and the
// orbitals. The overlays after the branch are drawn in each pass, while the model is still turned
// for it.
void GLWidget::display_now(int pass)
{
    if (pass == 0) {
        // This runs first because it may switch cpkStyle off and tubeStyle on, and the tests below
        // must see the change.
        if (rgStereo)
            draw_rg_stereo();
        if (stickStyle && !rgStereo)
            draw_molecule();
        if ((tubeStyle || bsStyle) && !rgStereo)
            draw_tubes(0);
        if (cpkStyle)
            draw_vdw();
        draw_query();
        if (showOrbitals && orbitalsFit)
            draw_orbitals();
    } else {
        stereo_rotate(pass);
        if (stickStyle)
            draw_molecule();
        if (tubeStyle || bsStyle)
            draw_tubes(0);
        if (cpkStyle)
            draw_vdw();
    }
    if (showBbone)
        drawBbone();
    if (showRibbon)
        drawRibbonMesh();
    if (showDipole)
        drawDipoleVector();
    if (showVdwSurf && vdwSurfaceFits)
        drawVdwSurface();
    // Closes the sequence +3, -6, +3, which brings the model back to where it started.
    if (pass == 2)
        stereo_rotate(1);
}

// Each turn is relative to the one before: 1 and then 2 show the model at +3 and at -3. The turn
// is applied to atom and not to the OpenGL matrices, so it lasts until another call undoes it.
void GLWidget::stereo_rotate(int which)
{
    const double angle = which == 2 ? -6.0 : 3.0;
    Matrix<double> m(4, 4, 0.0);
    matrotat(m, 2, angle);
    matxform(m, -1, atom);
}

void GLWidget::draw_rg_stereo()
{
    // Spheres cannot be shown in two colours: space filling gives way to tubes.
    if (cpkStyle) {
        cpkStyle = false;
        tubeStyle = true;
    }
    // This block and the tube block each make the full round 1, 2, 1, so either can run alone or
    // both in turn without leaving the model rotated.
    if (stickStyle) {
        glLineWidth(2);
        glShadeModel(GL_FLAT);
        stereo_rotate(1);
        for (int k = 0; k < atom->get_nbond(); ++k) {
            const BondList bond = atom->get_bond(k);
            draw_bond(bond.i, bond.j, bond.order, 4, 4, true);
        }
        stereo_rotate(2);
        for (int k = 0; k < atom->get_nbond(); ++k) {
            const BondList bond = atom->get_bond(k);
            draw_bond(bond.i, bond.j, bond.order, 2, 2, true);
        }
        stereo_rotate(1);
    }
    if (tubeStyle) {
        stereo_rotate(1);
        draw_tubes(1);
        stereo_rotate(2);
        draw_tubes(2);
        stereo_rotate(1);
    }
}
