// The protein overlays: the backbone trace of thin tubes between consecutive
// C-alpha atoms, chain by chain, and the ribbon's four strands as lines,
// chain by chain.

#include "model/atom.h"
#include "view/glwidget.h"

#include <Eigen/Core>
#include <algorithm>

// The lists are perceived again when they name atoms the model no longer
// holds or are empty, and the strands are built again whenever the atoms
// have moved, so that both follow a new structure, a movie frame or a
// minimisation.
void GLWidget::follow_backbone()
{
    if (!showBbone && !showRibbon)
        return;
    if (!atom->backbone_fits())
        atom->clear_data();
    // A structure without a backbone is searched once.
    if (atom->get_nresidue() == 0 && !(backboneSought && backboneSought->same_place(*atom))) {
        atom->find_calpha();
        backboneSought = StructureStamp(*atom);
    }
    if (showRibbon && atom->strands_stale())
        atom->make_strands();
}

// Recomputed from the current coordinates at every frame.
void GLWidget::drawBbone()
{
    if (atom->get_nresidue() == 0)
        return;
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    for (int i = 0; i < atom->get_nchain(); ++i) {
        // Palette colours from red on; from the eighth chain on all are white.
        set_color(i + 4);
        for (int j = atom->get_chain_start(i); j < atom->get_chain_end(i) - 1; ++j) {
            const int a = atom->get_calpha(j);
            const int b = atom->get_calpha(j + 1);
            // A chain range may reach beyond the C-alpha list.
            if (!atom_exists(a) || !atom_exists(b))
                continue;
            const Eigen::Vector3d A = atom->get_coord(a);
            const Eigen::Vector3d B = atom->get_coord(b);
            const Eigen::Vector3d M = (A + B) / 2;
            cylinder(A.x(), A.y(), A.z(), M.x(), M.y(), M.z(), 0.08, 15, 1);
            cylinder(M.x(), M.y(), M.z(), B.x(), B.y(), B.z(), 0.08, 15, 1);
        }
    }
}

// The strands stay as the model built them; moved atoms leave them behind.
void GLWidget::drawRibbonMesh()
{
    glLineWidth(2);
    glShadeModel(GL_FLAT);
    struct Strand {
        int colour;
        int (Atom::*size)() const;
        double (Atom::*x)(int) const;
        double (Atom::*y)(int) const;
        double (Atom::*z)(int) const;
    };
    const Strand strands[] = {
        {5, &Atom::get_strand1_size, &Atom::get_strand1_x, &Atom::get_strand1_y, &Atom::get_strand1_z},
        {4, &Atom::get_strand2_size, &Atom::get_strand2_x, &Atom::get_strand2_y, &Atom::get_strand2_z},
        {6, &Atom::get_strand3_size, &Atom::get_strand3_x, &Atom::get_strand3_y, &Atom::get_strand3_z},
        {3, &Atom::get_strand4_size, &Atom::get_strand4_x, &Atom::get_strand4_y, &Atom::get_strand4_z},
    };
    for (const Strand& s : strands) {
        const int n = (atom->*s.size)();
        if (n == 0)
            continue;
        set_color(s.colour);
        // One line per chain: no line joins the end of one chain to the next.
        for (int k = 0; k < atom->get_nribbon_piece(); ++k) {
            const int last = std::min(n, atom->get_ribbon_piece_end(k));
            glBegin(GL_LINE_STRIP);
            for (int i = atom->get_ribbon_piece_start(k); i < last; ++i)
                glVertex3f(static_cast<GLfloat>((atom->*s.x)(i)), static_cast<GLfloat>((atom->*s.y)(i)),
                           static_cast<GLfloat>((atom->*s.z)(i)));
            glEnd();
        }
    }
}
