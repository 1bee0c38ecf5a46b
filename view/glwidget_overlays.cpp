// Overlays, labels, measurements, surfaces, ribbons and the selection
// rectangle. Each draws nothing for now; the frame already calls them in
// their places.

#include "view/glwidget.h"

// Draws no hover highlight yet.
void GLWidget::highlight_atom() {}
// Marks no selected atoms yet.
void GLWidget::show_selected_atoms() {}
// Marks no selected bonds yet.
void GLWidget::show_selected_bonds() {}
// Marks no selected molecule yet.
void GLWidget::highlight_molecule() {}
// Draws no coordination bonds yet.
void GLWidget::draw_coord_bonds() {}
// Draws no hydrogen bonds yet.
void GLWidget::drawHydrogenBonds() {}
// Marks no fixed atoms yet.
void GLWidget::draw_fixed_atoms() {}
// Draws no restrained distances yet.
void GLWidget::draw_fixed_dist() {}
// Draws no restrained angles yet.
void GLWidget::draw_fixed_angle() {}
// Draws no restrained torsions yet.
void GLWidget::draw_fixed_tor() {}
// Draws no dipole arrow yet.
void GLWidget::drawDipoleVector() {}
// Draws no atom labels yet.
void GLWidget::label_atoms() {}
// Draws no label yet.
void GLWidget::label_atom(int, int) {}
// Draws no marker sphere yet.
void GLWidget::mark_atom(int) {}
// Draws no orbital surface yet.
void GLWidget::draw_orbitals() {}
// Draws no van der Waals surface yet.
void GLWidget::drawVdwSurface() {}
// Draws no backbone yet.
void GLWidget::drawBbone() {}
// Draws no ribbon yet.
void GLWidget::drawRibbonMesh() {}
// Draws no selection rectangle yet.
void GLWidget::drawRubberBand() {}

// Draws no measurements yet, but leaves the state their drawing leaves, which
// the next frame inherits.
void GLWidget::draw_query()
{
    glShadeModel(GL_FLAT);
    glLineWidth(2);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}
