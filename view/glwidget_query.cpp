// The measurement query table: picking and placing queries, and drawing
// them over the molecule.

#include "model/atom.h"
#include "view/glwidget.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace {
constexpr int MAGENTA = 6;

// A label point near the x = 0 or y = 0 plane counts as not yet placed.
bool off_axes(const Eigen::Vector3d& p)
{
    return std::fabs(p.x()) > 0.01 && std::fabs(p.y()) > 0.01;
}

bool being_picked(const Eigen::Vector3d& p)
{
    return std::fabs(p.x()) < 0.01 && std::fabs(p.y()) < 0.01;
}
}  // namespace

void GLWidget::set_query_atom(int place, int a)
{
    if (nquery < MAXQUERY && place >= 0 && place < 4)
        queryAtoms[nquery][place] = a;
}

int GLWidget::place_query(const Eigen::Vector3d& p)
{
    if (nquery >= MAXQUERY)
        return 0;
    queryPos[nquery] = p;
    ++nquery;
    return 1;
}

void GLWidget::draw_query()
{
    glShadeModel(GL_FLAT);
    glLineWidth(2);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    // The entry being picked follows the placed ones, unless the table is full.
    const int last = std::min(nquery, MAXQUERY - 1);
    for (int k = 0; k <= last; ++k) {
        const QueryAtoms& a = queryAtoms[k];
        const Eigen::Vector3d& p = queryPos[k];
        const int n = query_atom_count(a, atom->get_natom());
        if (n <= 0)
            continue;
        if (being_picked(p)) {
            for (int place = 0; place < n; ++place)
                mark_atom(a[place]);
            continue;
        }
        if (!off_axes(p))
            continue;
        set_color(MAGENTA);
        // Lines from the first and the last atom to the label point.
        glBegin(GL_LINES);
        for (int end : {a[0], a[n - 1]}) {
            glVertex3d(atom->get_x(end), atom->get_y(end), atom->get_z(end));
            glVertex3d(p.x(), p.y(), p.z());
            if (n == 1)
                break;
        }
        glEnd();
        const bool above = p.y() > atom->get_y(a[0]);
        const Eigen::Vector3d t = p + (above ? Eigen::Vector3d(0.1, 0.1, 0.1)
                                             : Eigen::Vector3d(0.1, -0.1, -0.1));
        renderText(t.x(), t.y(), t.z(), query_text(a, *atom, above), QFont());
    }
}
