// Surfaces computed elsewhere, drawn from their polygon stores: the orbital
// or density isosurface and the van der Waals surface. They are translucent
// by blending alone; nothing is sorted by depth.

#include "view/glwidget.h"

namespace {

// One primitive per polygon, the vertices taken in turn from one running
// index. A polygon that would run past the vertex lists ends the walk.
void walk_polygons(const SurfacePolygons& s, GLenum primitive, float alpha)
{
    const std::size_t available = s.complete_vertices();
    std::size_t v = 0;
    for (const int count : s.nvertex) {
        if (count < 0 || v + static_cast<std::size_t>(count) > available)
            return;
        glBegin(primitive);
        for (int k = 0; k < count; ++k, ++v) {
            glColor4f(static_cast<GLfloat>(s.r[v]), static_cast<GLfloat>(s.g[v]),
                      static_cast<GLfloat>(s.b[v]), alpha);
            glNormal3f(static_cast<GLfloat>(s.nx[v]), static_cast<GLfloat>(s.ny[v]),
                       static_cast<GLfloat>(s.nz[v]));
            glVertex3f(static_cast<GLfloat>(s.x[v]), static_cast<GLfloat>(s.y[v]),
                       static_cast<GLfloat>(s.z[v]));
        }
        glEnd();
    }
}

// The isosurface as strips or as closed contour lines.
void draw_isosurface(const SurfacePolygons& s, GLenum primitive)
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    walk_polygons(s, primitive, 0.9f);
    glPopMatrix();
}

}  // namespace

void GLWidget::draw_orbitals()
{
    if (!dispLst)
        return;
    if (dispLst->get_surface_display())
        add_surface();
    else
        add_contours();
}

void GLWidget::add_surface()
{
    if (dispLst)
        draw_isosurface(dispLst->surface_polygons(), GL_TRIANGLE_STRIP);
}

void GLWidget::add_contours()
{
    if (!dispLst)
        return;
    draw_isosurface(dispLst->surface_polygons(), GL_LINE_LOOP);
    glFrontFace(GL_CCW);
}

void GLWidget::drawVdwSurface()
{
    if (!surfaceInfo)
        return;
    const bool solid = surfaceInfo->get_surface_type() != 0;
    glShadeModel(GL_SMOOTH);
    // The solid surface is lit through its vertex normals, in front of what
    // lies behind it; the mesh stays plain lines.
    if (solid) {
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
    }
    glPushMatrix();
    walk_polygons(surfaceInfo->surface_polygons(), solid ? GL_TRIANGLE_STRIP : GL_LINE_LOOP, 0.8f);
    glPopMatrix();
    glFrontFace(GL_CCW);
}

bool GLWidget::fits_model(const SurfacePolygons& surface) const
{
    return !surface.made_for || surface.made_for->same_place(*atom);
}
