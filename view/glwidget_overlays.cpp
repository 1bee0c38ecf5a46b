// What the view marks over the drawing style: the hover highlight,
// selections, coordination and hydrogen bonds, restraints, pi atoms and the
// dipole arrow.

#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/fixed.h"
#include "view/glwidget.h"

#include <GL/glu.h>
#include <QFont>
#include <cmath>

namespace {
// These are row numbers of the palette that set_color reads through get_icolor, so they have to
// change together with its order.
constexpr int YELLOW = 5;
constexpr int GREEN = 2;
constexpr int MAGENTA = 6;
constexpr int CYAN = 3;
constexpr int BROWN = 8;
constexpr int WHITE = 11;
}  // namespace

// Hover, selection and restraint lists store plain indices, so the drawing code tests them here
// before it asks for coordinates.
bool GLWidget::atom_exists(int i) const
{
    return i >= 0 && i < atom->get_natom();
}

// Takes the complement of the background channel by channel: black gives white, and (0.2, 0.2,
// 0.2) gives (0.8, 0.8, 0.8).
void GLWidget::set_inverse_color()
{
    set_colorF(1 - backColor[0], 1 - backColor[1], 1 - backColor[2]);
}

// The marker is larger in the tube and bsStyle drawings than in the others.
double GLWidget::mark_radius() const
{
    return tubeStyle || bsStyle ? 0.12 : 0.09;
}

// Draws in the colour that is current, so the caller sets it first and also makes sure that atom i
// exists. The quadric belongs to this call and is freed here; the matrix is restored, but smooth
// shading stays on.
void GLWidget::sphere_mark(int i, int slices, int stacks)
{
    GLUquadricObj* q = new_quadric();
    glShadeModel(GL_SMOOTH);
    glPushMatrix();
    glTranslated(atom->get_x(i), atom->get_y(i), atom->get_z(i));
    gluSphere(q, mark_radius(), slices, stacks);
    glPopMatrix();
    gluDeleteQuadric(q);
}

void GLWidget::line_between(int a, int b)
{
    glBegin(GL_LINES);
    glVertex3d(atom->get_x(a), atom->get_y(a), atom->get_z(a));
    glVertex3d(atom->get_x(b), atom->get_y(b), atom->get_z(b));
    glEnd();
}

// Follows the drawing style: a cylinder of radius 0.08 between tubes, a plain line otherwise. Both
// atoms must exist.
void GLWidget::link(int a, int b)
{
    if (tubeStyle || bsStyle)
        cylinder(atom->get_x(a), atom->get_y(a), atom->get_z(a), atom->get_x(b), atom->get_y(b),
                 atom->get_z(b), 0.08, 15, 1);
    else
        line_between(a, b);
}

void GLWidget::highlight_atom()
{
    const int n = atom->get_natom();
    if (n == 0)
        return;
    set_inverse_color();
    if (atom_exists(hoverAtom)) {
        // The sphere's slices and stacks depend on the number of atoms in the model.
        const std::array<int, 2> detail = vdw_detail(n);
        sphere_mark(hoverAtom, detail[0], detail[1]);
    }
    // The hover indices date from an earlier mouse move, so they are checked again against the
    // present model at each drawing.
    if (hoverBond && atom_exists(hoverBondAtoms[0]) && atom_exists(hoverBondAtoms[1])) {
        glBegin(GL_LINE_STRIP);
        for (int a : hoverBondAtoms)
            glVertex3d(atom->get_x(a), atom->get_y(a), atom->get_z(a));
        glEnd();
    }
}

void GLWidget::show_selected_atoms()
{
    for (int k = 0; k < atom->get_nselatom(); ++k) {
        // A stale index is passed over and the rest of the selection is still drawn.
        if (atom_exists(atom->get_selatom(k)))
            mark_atom(atom->get_selatom(k));
    }
}

void GLWidget::show_selected_bonds()
{
    set_inverse_color();
    for (int k = 0; k < atom->get_nselbnd(); ++k) {
        const Atom::SelBond b = atom->get_selbnd(k);
        if (atom_exists(b.a) && atom_exists(b.b))
            link(b.a, b.b);
    }
}

void GLWidget::highlight_molecule()
{
    const int m = atom->get_selected_molecule();
    // -1 stands for no selected molecule.
    if (m == -1 || m > atom->get_nmolecule())
        return;
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (atom->get_molecule(i) == m)
            mark_atom(i);
    }
}

void GLWidget::draw_coord_bonds()
{
    set_color(YELLOW);
    for (int k = 0; k < atom->coordbonds->get_ncoord(); ++k) {
        int a, b;
        atom->coordbonds->get_coord_bond(k, &a, &b);
        if (atom_exists(a) && atom_exists(b))
            link(a, b);
    }
}

bool GLWidget::hbond_close(const Eigen::Vector3d& d, const Eigen::Vector3d& h)
{
    // The cheap box tests first; no angle is looked at.
    const double dx = std::fabs(d.x() - h.x());
    if (dx >= 2)
        return false;
    if (dx + std::fabs(d.y() - h.y()) >= 2)
        return false;
    return (d - h).norm() < 2.5;
}

// Tries each listed heavy atom against each listed hydrogen, so the cost grows with the product of
// the two lists; hence the early return when either is empty.
void GLWidget::drawHydrogenBonds()
{
    if (atom->get_nheavy() == 0 || atom->get_nhbond() == 0)
        return;
    set_color(YELLOW);
    for (int k = 0; k < atom->get_nheavy(); ++k) {
        const int d = atom->get_heavyAtom(k);
        for (int l = 0; l < atom->get_nhbond(); ++l) {
            const int e = atom->get_hydrogenAtom(l);
            // The order of the tests matters: the hydrogen must exist before its first neighbour
            // is looked up. A hydrogen whose first neighbour is this heavy atom is bonded to it
            // and gets no link.
            if (!atom_exists(d) || !atom_exists(e) || atom->get_iat(e, 0) == d)
                continue;
            if (hbond_close(atom->get_coord(d), atom->get_coord(e)))
                link(d, e);
        }
    }
}

void GLWidget::draw_fixed_atoms()
{
    // The restraints are optional, so without them nothing is drawn and no colour is set.
    if (!fixed)
        return;
    set_color(YELLOW);
    for (int k = 0; k < fixed->get_nfix_atoms(); ++k) {
        if (atom_exists(fixed->get_fixed_atoms(k)))
            sphere_mark(fixed->get_fixed_atoms(k), 25, 20);
    }
}

void GLWidget::draw_fixed_dist()
{
    if (!fixed)
        return;
    set_color(GREEN);
    int a, b;
    // The lambda captures a and b by reference, so each loop must fill them before calling it. One
    // drawing step thus serves both the temporary and the regular restraints.
    auto draw = [&] {
        if (atom_exists(a) && atom_exists(b))
            line_between(a, b);
    };
    for (int k = 0; k < fixed->get_nfix_dist_tmp(); ++k) {
        fixed->get_fixed_dist_atoms(k, &a, &b);
        draw();
    }
    for (int k = 0; k < fixed->get_nfix_dist(); ++k) {
        // The getter also returns the value and fc, but only the atoms are needed here.
        double value, fc;
        fixed->get_fixed_distance(k, &a, &b, &value, &fc);
        draw();
    }
}

void GLWidget::draw_fixed_angle()
{
    if (!fixed)
        return;
    set_color(YELLOW);
    int a, b, c;
    // An angle is shown as a line between its outer atoms a and c; the middle atom b is neither
    // drawn nor checked.
    auto draw = [&] {
        if (atom_exists(a) && atom_exists(c))
            line_between(a, c);
    };
    for (int k = 0; k < fixed->get_nfix_angle_tmp(); ++k) {
        fixed->get_fixed_angle_atoms(k, &a, &b, &c);
        draw();
    }
    for (int k = 0; k < fixed->get_nfix_angle(); ++k) {
        double value, fc;
        fixed->get_fixed_angle(k, &a, &b, &c, &value, &fc);
        draw();
    }
}

void GLWidget::draw_fixed_tor()
{
    if (!fixed)
        return;
    set_color(MAGENTA);
    int a, b, c, d;
    // A torsion is shown by its end atoms alone, joined from a to d.
    auto draw = [&] {
        if (atom_exists(a) && atom_exists(d))
            line_between(a, d);
    };
    for (int k = 0; k < fixed->get_nfix_dihed_tmp(); ++k) {
        fixed->get_fixed_tor_atoms(k, &a, &b, &c, &d);
        draw();
    }
    for (int k = 0; k < fixed->get_nfix_dihed(); ++k) {
        double angle;
        fixed->get_fixed_tor(k, &a, &b, &c, &d, &angle);
        draw();
    }
}

void GLWidget::pi_mark(int i)
{
    if (!forceField || !(atom->get_flags(i) & PI_ATOM))
        return;
    // Only the MMX and MM3 fields show the mark; under another field, or without one, flagged
    // atoms stay unmarked.
    const Field field = forceField->field();
    if (field != Field::MMX && field != Field::MM3)
        return;
    set_color(WHITE);
    renderText(atom->get_x(i) + 0.1, atom->get_y(i) + 0.1, atom->get_z(i) + 0.1, "~", QFont());
}

// Walks the straight line from P to Q: t = 0 gives P, t = 1 gives Q, and t = 0.5 the midpoint.
void GLWidget::vekx(double t, double* P, double* Q, double* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = P[k] + t * (Q[k] - P[k]);
}

// Sums charge times position over the atoms. Charges of 0.4 at x = 1 and -0.4 at x = -1 give (0.8,
// 0, 0). On false, D is left untouched and must not be read.
bool GLWidget::dipole_shown(Eigen::Vector3d* D) const
{
    const int n = atom->get_natom();
    bool charged = false;
    // Two thresholds are at work: at least one charge above 0.1 in size is needed to show the
    // arrow at all, but once shown, charges down to just above 0.01 count.
    for (int i = 0; i < n; ++i)
        charged = charged || std::fabs(atom->get_charge(i)) > 0.1;
    if (!charged)
        return false;
    D->setZero();
    for (int i = 0; i < n; ++i) {
        const double q = atom->get_charge(i);
        if (std::fabs(q) > 0.01)
            *D += q * atom->get_coord(i);
    }
    return true;
}

void GLWidget::drawDipoleVector()
{
    Eigen::Vector3d D;
    if (!dipole_shown(&D))
        return;
    // Centred on the origin, from the positive end to the negative one.
    Eigen::Vector3d plus = D / 2;
    // Measured along D, the ends lie at 0.5 and -0.5. A falls at 0.5 - 0.8 = -0.3, B at 0.34 and C
    // at 0.26, so the head is 0.2 of the arrow's length and the band 0.08.
    Eigen::Vector3d minus = -D / 2;
    Eigen::Vector3d A, B, C;
    vekx(0.8, plus.data(), minus.data(), A.data());
    vekx(0.16, plus.data(), minus.data(), B.data());
    vekx(0.24, plus.data(), minus.data(), C.data());

    set_color(CYAN);
    // The shaft is drawn in two halves that meet at the origin, so its colour tells the positive
    // side from the negative one.
    cylinder(plus.x(), plus.y(), plus.z(), 0, 0, 0, 0.06, 15, 1);
    set_color(BROWN);
    cylinder(0, 0, 0, A.x(), A.y(), A.z(), 0.06, 15, 0);

    // The head: a cone from A to the negative end, closed at its base.
    float m[4][4];
    const Eigen::Vector3d head = minus - A;
    const float headLength = buildRotationMatrix(head.x(), head.y(), head.z(), m);
    // glMultMatrixf reads the array column by column, so row 3 holds the translation that puts the
    // frame's origin at A, the base of the cone.
    m[3][0] = static_cast<float>(A.x());
    m[3][1] = static_cast<float>(A.y());
    m[3][2] = static_cast<float>(A.z());
    GLUquadricObj* q = new_quadric();
    gluQuadricTexture(q, GL_TRUE);
    glPushMatrix();
    glShadeModel(GL_SMOOTH);
    glMultMatrixf(&m[0][0]);
    gluCylinder(q, 0.12, 0.0, headLength, 15, 1);
    // A disk faces along +z by default. The base has to face back along the shaft, so its normals
    // are turned round.
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0.0, 0.12, 15, 1);

    // The cross band near the positive end, in the head's frame.
    set_color(CYAN);
    const double band = (C - B).norm();
    glTranslated(0, 0, -D.norm() + B.norm());
    // The orientation stays with the quadric, so it is set back before the band's wall, reversed
    // for the cap at its start and restored for the cap at its end.
    gluQuadricOrientation(q, GLU_OUTSIDE);
    gluCylinder(q, 0.12, 0.12, band, 15, 1);
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0.0, 0.12, 15, 1);
    glTranslated(0, 0, band);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    gluDisk(q, 0.0, 0.12, 15, 1);
    glPopMatrix();
    gluDeleteQuadric(q);
}

