/*
 * Keeps the model-view and projection matrices and converts points between model and window with
 * them. The apply methods multiply them into GL's current matrix; project and unProject work from
 * the stored copies, so they match the last projection applied. Each rotate re-orthogonalises the
 * model-view, which the axis getters rely on.
 */
#include "view/camera.h"

#include "model/atom.h"
#include "view/glwidget.h"

#include <GL/glu.h>
#include <cmath>

Camera::Camera(GLWidget* view) : view(view)
{
    reset();
}

void Camera::reset()
{
    modelview.setIdentity();
    projection.setIdentity();
}

Eigen::Vector2d Camera::boxHalfExtents(double R, double width, double height)
{
    if (width <= 0 || height <= 0)
        return {R, R};
    // With R = 3, 800 x 600 gives (4, 3) and 600 x 800 gives (3, 4).
    if (width >= height)
        return {R * width / height, R};
    return {R, R * height / width};
}

void Camera::applyProjection()
{
    applyProjection(view->get_XRange(), view->get_YRange());
}

void Camera::applyProjection(double width, double height)
{
    const Atom* atom = view->get_atom();
    const Eigen::Vector2d half = boxHalfExtents(atom->get_mol_radius(), width, height);
    // The matrix mode must be GL_PROJECTION. glOrtho rejects a box without extent, so the radius
    // must not be 0 and zmin and zmax must differ.
    glOrtho(-half.x(), half.x(), -half.y(), half.y(), 3 * atom->get_zmin(), 3 * atom->get_zmax());
    // Read back the whole matrix: it holds the zoom the frame multiplied in first,
    // which picking relies on.
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
}

void Camera::applyModelview() const
{
    glMultMatrixd(modelview.data());
}

void Camera::translate(const Eigen::Vector3d& v)
{
    // Applied on the model side: after a 90 degree turn about z, v = (1, 0, 0) moves the picture
    // along screen y.
    modelview.translate(v);
}

void Camera::rotate(const double& angle, const Eigen::Vector3d& axis)
{
    modelview.rotate(Eigen::AngleAxisd(angle, axis));
    normalize();
}

double Camera::scalingCoefficient() const
{
    return std::cbrt(std::abs(modelview.linear().determinant()));
}

void Camera::normalize()
{
    // Gram-Schmidt removes the skew that rounding builds up over many turns. The first column
    // keeps its direction, and the scale is taken beforehand so that it can be put back.
    const double s = scalingCoefficient();
    Eigen::Matrix3d m = modelview.linear();
    Eigen::Vector3d c0 = m.col(0);
    Eigen::Vector3d c1 = m.col(1);
    Eigen::Vector3d c2 = m.col(2);
    c1 -= (c1.dot(c0) / c0.dot(c0)) * c0;
    c2 -= (c2.dot(c0) / c0.dot(c0)) * c0;
    c2 -= (c2.dot(c1) / c1.dot(c1)) * c1;
    m.col(0) = c0.normalized() * s;
    m.col(1) = c1.normalized() * s;
    m.col(2) = c2.normalized() * s;
    modelview.linear() = m;
}

Eigen::Vector3d Camera::project(const Eigen::Vector3d& p) const
{
    const GLint viewport[4] = {0, 0, view->width(), view->height()};
    Eigen::Vector3d w;
    gluProject(p.x(), p.y(), p.z(), modelview.data(), projection.data(), viewport, &w.x(), &w.y(),
               &w.z());
    w.y() = view->height() - w.y();
    return w;
}

Eigen::Vector3d Camera::unProject(const Eigen::Vector3d& w) const
{
    const GLint viewport[4] = {0, 0, view->width(), view->height()};
    Eigen::Vector3d p;
    gluUnProject(w.x(), view->height() - w.y(), w.z(), modelview.data(), projection.data(),
                 viewport, &p.x(), &p.y(), &p.z());
    return p;
}

Eigen::Vector3d Camera::unProject(const QPoint& pixel, const Eigen::Vector3d& ref) const
{
    // A pixel has no depth, so ref lends its own: the result lies in the plane through ref
    // parallel to the screen.
    return unProject(Eigen::Vector3d(pixel.x(), pixel.y(), project(ref).z()));
}

Eigen::Vector3d Camera::backTransformedXAxis() const
{
    // The inverse of a scaled rotation is its transpose up to scale, so row 0 is the model
    // direction that points right on screen.
    return modelview.linear().row(0).transpose().normalized();
}

Eigen::Vector3d Camera::backTransformedYAxis() const
{
    return modelview.linear().row(1).transpose().normalized();
}

Eigen::Vector3d Camera::backTransformedZAxis() const
{
    return modelview.linear().row(2).transpose().normalized();
}
