// What lies under the mouse: a ray through the pixel against short
// cylinders around the atoms and along the bonds, and the atoms inside a
// rectangle from a pass that draws each atom in a colour naming it.

#include "model/atom.h"
#include "view/camera.h"
#include "view/glwidget.h"

#include <GL/glu.h>
#include <QGLFramebufferObject>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {
constexpr double PICK_RADIUS_SQ = 0.04;

struct Ray {
    Eigen::Vector3d p0;
    Eigen::Vector3d p1;
    Eigen::Vector3d d;
};

Ray ray_through(const Camera& camera, int x, int y)
{
    Ray r;
    r.p0 = camera.unProject(Eigen::Vector3d(x, y, 0.0));
    r.p1 = camera.unProject(Eigen::Vector3d(x, y, 1.0));
    r.d = (r.p1 - r.p0).normalized();
    return r;
}

// How far along the ray it first crosses the open cylinder from a to b:
// only the nearer crossing is tried, and it must lie between the clipping
// planes. Negative when the ray misses.
double hit_depth(const Ray& r, const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    const Eigen::Vector3d ab = b - a;
    const Eigen::Vector3d u = (r.p0 - a).cross(ab);
    const Eigen::Vector3d v = r.d.cross(ab);
    const double qa = v.dot(v);
    const double qb = 2 * v.dot(u);
    const double qc = u.dot(u) - PICK_RADIUS_SQ * ab.dot(ab);
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0 || qa == 0)
        return -1.0;
    const double root = std::sqrt(disc);
    const double t = std::min((-qb + root) / (2 * qa), (-qb - root) / (2 * qa));
    const Eigen::Vector3d I = r.p0 + t * r.d;
    if ((I - a).dot(ab) < 0 || (I - b).dot(ab) > 0)
        return -1.0;
    const double depth = (I - r.p0).dot(r.d);
    return depth >= 0 && (I - r.p1).dot(r.d) <= 0 ? depth : -1.0;
}

// The atom's cylinder runs along the model's (1, 1, 1) diagonal.
double atom_depth(const Ray& r, const Eigen::Vector3d& p, double half)
{
    const Eigen::Vector3d h(half, half, half);
    return hit_depth(r, p + h, p - h);
}

// Of the n objects, the one whose depth along the ray is least (the first of
// equals), so a click takes what the user sees and not what lies behind it;
// -1 when the ray misses them all.
template <typename Depth>
int nearest(int n, Depth depth)
{
    int found = -1;
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = depth(i);
        if (d >= 0 && (found < 0 || d < best)) {
            found = i;
            best = d;
        }
    }
    return found;
}

// The bond nearest the viewer along the ray: its two atoms, lower index
// first, and 2; -1 when the ray misses every bond.
int nearest_bond(const Atom& m, const Ray& r, int* out)
{
    const int k = nearest(m.get_nbond(), [&](int i) {
        const BondList b = m.get_bond(i);
        return hit_depth(r, m.get_coord(b.i), m.get_coord(b.j));
    });
    if (k < 0)
        return -1;
    const BondList b = m.get_bond(k);
    out[0] = b.i;
    out[1] = b.j;
    return 2;
}

unsigned color_key(const unsigned char* c)
{
    return (unsigned(c[0]) << 16) | (unsigned(c[1]) << 8) | unsigned(c[2]);
}
}  // namespace

int GLWidget::pick_all(int x, int y, int* out)
{
    const int n = atom->get_natom();
    if (n == 0)
        return -1;
    const Ray r = ray_through(*camera, x, y);
    const int a = nearest(n, [&](int i) { return atom_depth(r, atom->get_coord(i), 0.1); });
    if (a >= 0) {
        out[0] = a;
        return 1;
    }
    return nearest_bond(*atom, r, out);
}

int GLWidget::pick_atoms(int x, int y, int* out)
{
    const int n = atom->get_natom();
    if (n == 0)
        return -1;
    const Ray r = ray_through(*camera, x, y);
    const int a = nearest(n, [&](int i) { return atom_depth(r, atom->get_coord(i), 0.15); });
    if (a < 0)
        return -1;
    out[0] = a;
    return 1;
}

int GLWidget::pick_bonds(int x, int y, int* out)
{
    if (atom->get_natom() == 0)
        return -1;
    return nearest_bond(*atom, ray_through(*camera, x, y), out);
}

std::array<unsigned char, 3> GLWidget::code_color(int i)
{
    const long long k = i;
    return {static_cast<unsigned char>((255 - 5 * k) & 0xff),
            static_cast<unsigned char>((255 - 5 * (5 * k / 255)) & 0xff),
            static_cast<unsigned char>((255 - 5 * (5 * k / 65025)) & 0xff)};
}

void GLWidget::region_draw()
{
    GLUquadric* q = new_quadric();
    for (int i = 0; i < atom->get_natom(); ++i) {
        const std::array<unsigned char, 3> c = code_color(i);
        glColor3ub(c[0], c[1], c[2]);
        glPushMatrix();
        glTranslated(atom->get_x(i), atom->get_y(i), atom->get_z(i));
        gluSphere(q, 0.3, 25, 10);
        glPopMatrix();
    }
    gluDeleteQuadric(q);
}

bool GLWidget::select_region(int x0, int y0, int x1, int y1, std::vector<int>& out)
{
    const int natom = atom->get_natom();
    if (natom == 0 || !context_usable() || xRange <= 0 || yRange <= 0)
        return false;
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    // A rectangle released outside the view reads only what the view shows.
    x0 = std::clamp(x0, 0, xRange);
    x1 = std::clamp(x1, 0, xRange);
    y0 = std::clamp(y0, 0, yRange);
    y1 = std::clamp(y1, 0, yRange);
    const int h = yRange;
    // Pixel (x, y) is read at window row h - y; rows beyond the buffer hold nothing.
    const int rowLow = std::max(h - (y1 - 1), 0);
    const int rowHigh = std::min(h - y0, h - 1);
    if (x1 <= x0 || rowHigh < rowLow)
        return false;

    makeCurrent();
    // The pass goes to a buffer of its own: eight bits a channel and no
    // multisampling keep the colours exact, and the frame shown stays as it is.
    QGLFramebufferObjectFormat format;
    format.setAttachment(QGLFramebufferObject::Depth);
    format.setInternalTextureFormat(GL_RGBA8);
    format.setSamples(0);
    QGLFramebufferObject fbo(xRange, yRange, format);
    if (!fbo.isValid() || !fbo.bind())
        return false;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, xRange, yRange);
    glClearColor(static_cast<GLfloat>(backColor[0]), static_cast<GLfloat>(backColor[1]),
                 static_cast<GLfloat>(backColor[2]), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_DITHER);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    // The projection of the frame, so the spheres land where the atoms show.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glScalef(screenScale, screenScale, screenScale);
    camera->applyProjection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    camera->applyModelview();
    region_draw();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    const int w = x1 - x0;
    const int rows = rowHigh - rowLow + 1;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * rows * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, rowLow, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPopAttrib();
    fbo.release();

    std::unordered_map<unsigned, int> owner;
    for (int i = natom - 1; i >= 0; --i)
        owner[color_key(code_color(i).data())] = i;
    std::vector<char> listed(natom, 0);
    std::vector<int> found;
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            const int row = h - y;
            if (row < rowLow || row > rowHigh)
                continue;
            const unsigned char* c = &pixels[(static_cast<std::size_t>(row - rowLow) * w + (x - x0)) * 4];
            const auto it = owner.find(color_key(c));
            if (it != owner.end() && !listed[it->second]) {
                listed[it->second] = 1;
                found.push_back(it->second);
            }
        }
    }
    if (found.empty())
        return false;
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

void GLWidget::drawRubberBand()
{
    glColor3d(1 - backColor[0], 1 - backColor[1], 1 - backColor[2]);
    const int xa = std::min(pressPos.x(), lastPos.x());
    const int xb = std::max(pressPos.x(), lastPos.x());
    const int ya = yRange - pressPos.y();
    const int yb = yRange - lastPos.y();
    glBegin(GL_LINE_LOOP);
    glVertex2i(xa, ya);
    glVertex2i(xb, ya);
    glVertex2i(xb, yb);
    glVertex2i(xa, yb);
    glEnd();
}
