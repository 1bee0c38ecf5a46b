/*
 * Draws the molecule in its line, tube, ball-and-stick and space-filling styles with
 * immediate-mode OpenGL and GLU quadrics. draw_molecule and draw_tubes both send their bonds
 * through draw_bonds, which filters hidden molecules and picks the colouring, and on to draw_bond,
 * which draws lines or cylinders according to the style flags. Highlights, selections and labels
 * follow the bonds. draw_vdw stands apart and draws spheres alone. The current colour, shading and
 * lighting are shared OpenGL state that these methods set and do not restore, so each colour must
 * be set before the geometry it applies to.
 */
#include "model/atom.h"
#include "model/elements.h"
#include "view/glwidget.h"

#include <GL/glu.h>
#include <cmath>

namespace {
constexpr int LONE_PAIR = 20;
constexpr int COORDINATION = 9;
constexpr int MOLECULE_COLOR = 12;

// Sets state that stays in force after the return; whatever draws lines next must choose its own
// shading and lighting.
void lit_solids()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}
}  // namespace

// The caller owns the quadric and must release it with gluDeleteQuadric. Smooth normals and
// outside orientation are what lighting needs to shade the outer faces.
GLUquadric* GLWidget::new_quadric()
{
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    gluQuadricNormals(q, GLU_SMOOTH);
    return q;
}

bool GLWidget::is_lone_pair(int i) const
{
    return atom->get_mmx_type(i) == LONE_PAIR;
}

bool GLWidget::molecule_shown(int i)
{
    return atom->get_molecule_visible(atom->get_molecule(i));
}

void GLWidget::set_molecule_color(int i)
{
    // Palette entries 1 to 10 repeat: molecule 0 takes 1, molecule 9 takes 10 and molecule 10
    // takes 1 again. draw_bonds uses the same formula, so bonds match their atoms.
    set_color(atom->get_molecule(i) % 10 + 1);
}

void GLWidget::set_element_color(int i)
{
    double r, g, b;
    // The colour lookup counts from 0 while atomic numbers count from 1, so carbon, 6, reads entry
    // 5.
    atom->get_atom_colorF(atom->get_atomnum(i) - 1, &r, &g, &b);
    set_colorF(r, g, b);
}

// Slices and stacks for one ball, made coarser as the atom count grows to limit the polygons per
// frame. The bounds are exclusive: 50 atoms still get 85 by 75, and 300 still get 25 by 20.
std::array<int, 2> GLWidget::ball_detail(int n)
{
    if (n > 300)
        return {15, 10};
    if (n > 50)
        return {25, 20};
    return {85, 75};
}

// The steps differ from ball_detail: 50 atoms already drop to 25 by 20 here, 400 keep that, 401
// get 25 by 15 and 801 get 10 by 5.
std::array<int, 2> GLWidget::vdw_detail(int n)
{
    if (n < 50)
        return {85, 75};
    if (n <= 400)
        return {25, 20};
    if (n <= 800)
        return {25, 15};
    return {10, 5};
}

// A bond is drawn only if the molecules of both its ends are shown. Modes 1 and 2 force one
// palette colour and win over molecule colouring; otherwise each half takes its own atom's element
// colour. Colours 4 and 2 match those draw_tubes gives its tube atoms.
void GLWidget::draw_bonds(int mode)
{
    for (int k = 0; k < atom->get_nbond(); ++k) {
        const BondList bond = atom->get_bond(k);
        if (!molecule_shown(bond.i) || !molecule_shown(bond.j))
            continue;
        if (mode == 1)
            draw_bond(bond.i, bond.j, bond.order, 4, 4, true);
        else if (mode == 2)
            draw_bond(bond.i, bond.j, bond.order, 2, 2, true);
        else if (labelStyle == MOLECULE_COLOR) {
            const int c = atom->get_molecule(bond.i) % 10 + 1;
            draw_bond(bond.i, bond.j, bond.order, c, c, true);
        } else
            draw_bond(bond.i, bond.j, bond.order, 0, 0, false);
    }
}

void GLWidget::draw_molecule()
{
    const int n = atom->get_natom();
    if (n == 0)
        return;
    glLineWidth(2);
    glShadeModel(GL_FLAT);
    draw_bonds(0);
    if (hoverAtom != -1 || hoverBond)
        highlight_atom();
    for (int i = 0; i < n; ++i) {
        if (atom->get_type(i) >= 300)
            label_atom(i, 1);
        // An atom with no first neighbour has no bond line to show where it is, so it gets a mark
        // of its own.
        if (atom->get_iat(i, 0) == -1)
            mark_atom(i);
        pi_mark(i);
    }
    // Style 12 is the molecule colouring, already applied by draw_bonds, so it adds no label text
    // here.
    if (labelStyle != 0 && labelStyle != 12 && labelStyle != 13)
        label_atoms();
    show_selected_atoms();
    show_selected_bonds();
    highlight_molecule();
    draw_coord_bonds();
    draw_fixed_atoms();
    draw_fixed_dist();
    draw_fixed_angle();
    draw_fixed_tor();
    if (showHBond)
        drawHydrogenBonds();
}

// Draws one, two or three parallel strokes for the bond order; any other order gets one, and
// coordination bonds are left out. The two colours are palette indices that count only when
// usePalette is true. With differing elements the stroke is split at its midpoint, even if both
// colours are equal.
void GLWidget::draw_bond(int a, int b, int order, int colour1, int colour2, bool usePalette)
{
    if (is_lone_pair(a) || is_lone_pair(b) || order == COORDINATION)
        return;
    static const double offsets[3][3] = {{0, 0, 0}, {0.06, -0.06, 0}, {0.12, -0.12, 0}};
    const int lines = order == 2 || order == 3 ? order : 1;
    const double* off = offsets[lines - 1];

    const Eigen::Vector3d pa = atom->get_coord(a);
    const Eigen::Vector3d pb = atom->get_coord(b);
    // Perpendicular to the bond's projection on xy, as long as half of it.
    const double dy = (pb.y() - pa.y()) / 2;
    const double dx = -(pb.x() - pa.x()) / 2;
    const bool sameElement = atom->get_atomnum(a) == atom->get_atomnum(b);
    auto first_colour = [&] { usePalette ? set_color(colour1) : set_element_color(a); };
    auto second_colour = [&] { usePalette ? set_color(colour2) : set_element_color(b); };

    if (stickStyle) {
        glShadeModel(GL_FLAT);
        glDisable(GL_LIGHTING);
    }
    if (tubeStyle || bsStyle)
        lit_solids();
    for (int k = 0; k < lines; ++k) {
        // For a double bond from (0,0,0) to (1.5,0,0), dy is 0 and dx is -0.75, so the strokes
        // shift by -0.045 and +0.045 in y. The shift scales with the projected bond length.
        const Eigen::Vector3d shift(dy * off[k], dx * off[k], 0);
        const Eigen::Vector3d S = pa + shift;
        const Eigen::Vector3d E = pb + shift;
        const Eigen::Vector3d M = (S + E) / 2;
        if (stickStyle) {
            first_colour();
            if (sameElement) {
                glBegin(GL_LINES);
                glVertex3d(S.x(), S.y(), S.z());
                glVertex3d(E.x(), E.y(), E.z());
            } else {
                // Flat shading colours each segment by its last vertex.
                glBegin(GL_LINE_STRIP);
                glVertex3d(S.x(), S.y(), S.z());
                glVertex3d(M.x(), M.y(), M.z());
                second_colour();
                glVertex3d(E.x(), E.y(), E.z());
            }
            glEnd();
        } else {
            // A single bond gives 0, no end spheres. Double and triple bonds ask for them, since
            // their shifted ends lie off the atom's centre and need their own rounding.
            const unsigned caps = static_cast<unsigned>(order - 1);
            first_colour();
            if (sameElement) {
                cylinder(S.x(), S.y(), S.z(), E.x(), E.y(), E.z(), 0.08, 15, caps);
            } else {
                cylinder(S.x(), S.y(), S.z(), M.x(), M.y(), M.z(), 0.08, 15, caps);
                second_colour();
                cylinder(M.x(), M.y(), M.z(), E.x(), E.y(), E.z(), 0.08, 15, caps);
            }
        }
    }
}

// Fills m with a rotation taking the z axis onto (a, b, c) and returns that vector's length.
// OpenGL reads each m[i] as a column, and m[2] is the unit direction: (3, 4, 0) gives r = 5, g =
// 1, h = 0 and m[2] = (0.6, 0.8, 0). The fallbacks for zero r or L avoid dividing by zero; a zero
// vector yields the identity and length 0.
float GLWidget::buildRotationMatrix(double a, double b, double c, float m[4][4])
{
    const double r = std::sqrt(a * a + b * b);
    const double e = r > 0 ? a / r : 0.0;
    const double f = r > 0 ? b / r : 1.0;
    const double L = std::sqrt(a * a + b * b + c * c);
    const double g = L > 0 ? r / L : 0.0;
    const double h = L > 0 ? c / L : 1.0;
    const double columns[4][4] = {
        {f, -e, 0, 0}, {e * h, f * h, -g, 0}, {e * g, f * g, h, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = static_cast<float>(columns[i][j]);
    return static_cast<float>(L);
}

void GLWidget::cylinder(double x1, double y1, double z1, double x2, double y2, double z2,
                        double radius, int slices, unsigned caps)
{
    float m[4][4];
    const float length = buildRotationMatrix(x2 - x1, y2 - y1, z2 - z1, m);
    // The fourth column holds the translation, which moves the rotated cylinder's base to the
    // first end.
    m[3][0] = static_cast<float>(x1);
    m[3][1] = static_cast<float>(y1);
    m[3][2] = static_cast<float>(z1);

    GLUquadricObj* q = new_quadric();
    gluQuadricTexture(q, GL_TRUE);
    glPushMatrix();
    glShadeModel(GL_SMOOTH);
    // The end spheres are placed in model coordinates, so they must come before glMultMatrixf,
    // which switches to the cylinder's own axes.
    if (caps >= 1) {
        glPushMatrix();
        glTranslated(x1, y1, z1);
        gluSphere(q, radius, 10, 5);
        glPopMatrix();
        glPushMatrix();
        glTranslated(x2, y2, z2);
        gluSphere(q, radius, 10, 5);
        glPopMatrix();
    }
    // gluCylinder runs along z from 0 to length; the matrix turns and moves that onto the line
    // between the two points.
    glMultMatrixf(&m[0][0]);
    gluCylinder(q, radius, radius, length, slices, 10);
    glPopMatrix();
    gluDeleteQuadric(q);
}

void GLWidget::draw_tubes(int mode)
{
    lit_solids();
    const int n = atom->get_natom();
    auto sphere_at = [&](int i, double radius, int slices, int stacks) {
        GLUquadricObj* q = new_quadric();
        glPushMatrix();
        glTranslated(atom->get_x(i), atom->get_y(i), atom->get_z(i));
        gluSphere(q, radius, slices, stacks);
        glPopMatrix();
        gluDeleteQuadric(q);
    };
    if (tubeStyle) {
        for (int i = 0; i < n; ++i) {
            if (is_lone_pair(i) || !molecule_shown(i))
                continue;
            if (mode == 1)
                set_color(4);
            else if (mode == 2)
                set_color(2);
            else if (labelStyle == MOLECULE_COLOR)
                set_molecule_color(i);
            else
                set_element_color(i);
            // The radius equals that of the bond cylinders, so the sphere closes the joint where
            // tubes meet.
            sphere_at(i, 0.08, 15, 5);
        }
    }
    if (bsStyle) {
        const std::array<int, 2> detail = ball_detail(n);
        for (int i = 0; i < n; ++i) {
            if (is_lone_pair(i) || !molecule_shown(i))
                continue;
            if (labelStyle == MOLECULE_COLOR)
                set_molecule_color(i);
            else
                set_element_color(i);
            const float radius = static_cast<float>(0.2 * get_element_vdwradius(atom->get_atomnum(i)));
            sphere_at(i, radius, detail[0], detail[1]);
        }
    }
    draw_bonds(mode);
    if (hoverAtom != -1 || hoverBond)
        highlight_atom();
    draw_coord_bonds();
    show_selected_atoms();
    show_selected_bonds();
    highlight_molecule();
    if (labelStyle != 0 && labelStyle != 12 && labelStyle != 13)
        label_atoms();
    if (showHBond)
        drawHydrogenBonds();
}

void GLWidget::draw_vdw()
{
    const int n = atom->get_natom();
    if (n < 2)
        return;
    const std::array<int, 2> detail = vdw_detail(n);
    lit_solids();
    // One quadric serves all atoms, so it is deleted only after the loop.
    GLUquadricObj* q = new_quadric();
    for (int i = 0; i < n; ++i) {
        if (is_lone_pair(i))
            continue;
        set_element_color(i);
        glPushMatrix();
        // Twice the coordinates and radius: the view scales space filling by 0.6.
        glTranslated(atom->get_x(i), atom->get_y(i), atom->get_z(i));
        glTranslated(atom->get_x(i), atom->get_y(i), atom->get_z(i));
        // Centres and radii must grow by the same factor to keep the overlap: atoms 1.5 apart end
        // up 3.0 apart, and a radius of 1.7 becomes 3.4.
        const float radius = static_cast<float>(2 * get_element_vdwradius(atom->get_atomnum(i)));
        gluSphere(q, radius, detail[0], detail[1]);
        glPopMatrix();
    }
    gluDeleteQuadric(q);
}
