/*
 * Builds a surface around the molecule's atoms on request and keeps it as polygons for the view.
 * The widgets mostly just store settings; calcSurface takes them up, checks the grid size, fills
 * the grid, marches it into the polygon store and then colours the vertices. The grid lives only
 * during that run, while the polygons and the charge values stay until the next calculation or
 * init. Changing between mesh and solid needs no new calculation, only a repaint through
 * updateScreen.
 */
#include "orbitals/dlgsurface.h"

#include "model/atom.h"
#include "model/messages.h"
#include "orbitals/surface_colors.h"
#include "view/glwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Grid steps in angstrom, in the order of the resolution entries.
constexpr double STEPS[] = {2.0, 1.0, 0.5, 0.35, 0.18};

}  // namespace

dlgSurface::dlgSurface(QWidget* parent, Atom* atom, GLWidget* glwidget)
    : QWidget(parent), atom(atom), glwidget(glwidget)
{
    colorby_box = new QComboBox;
    colorby_box->addItems({tr("Nothing"), tr("Atom"), tr("Charge")});
    resolution_box = new QComboBox;
    resolution_box->addItems(
        {tr("Very Low (2.0A)"), tr("Low (1.0A)"), tr("Medium (0.5A)"), tr("High (0.35A)"), tr("Very High (0.18A)")});
    isovalue_edit = new QLineEdit(QString::number(isovalue, 'g', 3));
    mesh_button = new QRadioButton(tr("Mesh"));
    solid_button = new QRadioButton(tr("Solid Surface"));
    mesh_button->setChecked(true);
    calculate_button = new QPushButton(tr("Calculate"));

    auto* grid_layout = new QGridLayout;
    grid_layout->addWidget(new QLabel(tr("ColorBy:")), 0, 0);
    grid_layout->addWidget(colorby_box, 0, 1);
    grid_layout->addWidget(new QLabel(tr("Resolution")), 1, 0);
    grid_layout->addWidget(resolution_box, 1, 1);
    grid_layout->addWidget(new QLabel(tr("Isovalue:")), 2, 0);
    grid_layout->addWidget(isovalue_edit, 2, 1);
    grid_layout->addWidget(mesh_button, 3, 0);
    grid_layout->addWidget(solid_button, 3, 1);
    auto* button_row = new QHBoxLayout;
    button_row->addStretch();
    button_row->addWidget(calculate_button);
    button_row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid_layout);
    layout->addLayout(button_row);
    layout->addStretch();

    connect(colorby_box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &dlgSurface::set_ColorBy);
    connect(resolution_box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &dlgSurface::set_Resolution);
    connect(mesh_button, &QRadioButton::clicked, this, &dlgSurface::set_mesh);
    connect(solid_button, &QRadioButton::clicked, this, &dlgSurface::set_surf);
    connect(calculate_button, &QPushButton::clicked, this, &dlgSurface::calcSurface);
    // The box stands at 0 after being filled, so this change emits its signal and set_Resolution
    // stores the step of 0.5. It has to follow the connect.
    resolution_box->setCurrentIndex(2);

    // Registration comes last, when the widgets and settings that the view may ask about exist.
    // Without a view the panel still calculates.
    if (glwidget)
        glwidget->set_surface_info(this);
}

void dlgSurface::init()
{
    isovalue = 0.0;
    color_by = 0;
    surface_type = 0;
    // The members are set directly as well as through the boxes, since a box already at the wanted
    // entry emits nothing.
    step = STEPS[2];
    resolution_box->setCurrentIndex(2);
    isovalue_edit->setText("0");
    colorby_box->setCurrentIndex(0);
    mesh_button->setChecked(true);
    polygons = SurfacePolygons();
    value.clear();
    grid.clear();
}

void dlgSurface::set_mesh()
{
    surface_type = 0;
    emit updateScreen();
}

void dlgSurface::set_surf()
{
    surface_type = 1;
    emit updateScreen();
}

void dlgSurface::set_Resolution(int index)
{
    if (index >= 0 && index < static_cast<int>(std::size(STEPS)))
        step = STEPS[index];
}

// Takes effect at the next calcSurface; the surface on show keeps its colours.
void dlgSurface::set_ColorBy(int index) { color_by = index; }

void dlgSurface::calcSurface()
{
    // A text that is no number reads as 0; values outside (-1, 10) are not taken.
    const double v = isovalue_edit->text().trimmed().toDouble();
    // A rejected value leaves the previous isovalue in force, although the field still shows the
    // typed text. The square makes the sign irrelevant: -0.5 and 0.5 both give a level of 0.25.
    if (v > -1.0 && v < 10.0)
        isovalue = v;
    const double level = isovalue * isovalue;

    // Counted before anything is built, so that a small step on a large molecule is refused before
    // the grid is filled. On refusal the former surface stays on show.
    const long long points = VdwGrid::count_points(*atom, step, level);
    if (points > VdwGrid::MAX_POINTS) {
        message_box(MSG_INFORMATION, tr("Van der Waals Surface").toStdString(),
                    tr("The surface would need a grid of %1 million points, more than %2 million. "
                       "Choose a lower resolution.")
                        .arg(points / 1000000)
                        .arg(VdwGrid::MAX_POINTS / 1000000)
                        .toStdString(),
                    MSG_OK);
        return;
    }

    setCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the build blocks the event loop.
    QApplication::processEvents();
    grid.build(*atom, step, level);
    generate_display_list();
    // The strips hold their own coordinates and the colour maps read only those and the atoms, so
    // the grid's memory can go as soon as the marching is done.
    grid.clear();
    unsetCursor();

    if (color_by == 1)
        map_atom_colors();
    else if (color_by == 2)
        map_charge_colors();
    else
        map_nothing_colors();
    // The view shows the new surface at once, not at its next repaint.
    emit updateScreen();
}

void dlgSurface::generate_display_list()
{
    polygons = SurfacePolygons();
    polygons.made_for = StructureStamp(*atom);
    value.clear();
    // Sign 1 because the low values are the enclosed ones here. Colour code 1 is the same blue
    // that map_nothing_colors writes.
    march_surface(grid.view(), isovalue * isovalue, 1, 1, &polygons);
}

void dlgSurface::map_nothing_colors()
{
    std::fill(polygons.r.begin(), polygons.r.end(), 0.0);
    std::fill(polygons.g.begin(), polygons.g.end(), 0.0);
    std::fill(polygons.b.begin(), polygons.b.end(), 1.0);
}

void dlgSurface::map_atom_colors()
{
    const std::size_t n = polygons.complete_vertices();
    for (std::size_t v = 0; v < n; ++v) {
        // This bound is on the squared distance, so atoms count up to about 31.6 angstrom away.
        // The strict comparison below lets the first of two equally near atoms win. The work grows
        // with vertices times atoms.
        double best = 1000.0;
        int nearest = -1;
        for (int a = 0; a < atom->get_natom(); ++a) {
            const double dx = polygons.x[v] - atom->get_x(a), dy = polygons.y[v] - atom->get_y(a),
                         dz = polygons.z[v] - atom->get_z(a);
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < best) {
                best = d2;
                nearest = a;
            }
        }
        // A vertex with no atom within the bound keeps its colour.
        if (nearest >= 0)
            atom->get_atom_colorF(atom->get_atomnum(nearest) - 1, &polygons.r[v], &polygons.g[v], &polygons.b[v]);
    }
}

void dlgSurface::map_charge_colors() { ::map_charge_colors(*atom, &polygons, &value); }
