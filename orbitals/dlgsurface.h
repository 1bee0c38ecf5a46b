#ifndef QUARVEX_DLGSURFACE_H
#define QUARVEX_DLGSURFACE_H

// The van der Waals surface panel (tool page 13): a surface lying
// isovalue^2 angstrom outside the atoms' van der Waals spheres, built on a
// grid over the molecule as it is now, coloured plain, by the nearest atom
// or by the atomic charges, and drawn by the view as a mesh or solid.

#include "orbitals/vdwgrid.h"
#include "model/surfacepolygons.h"

#include <QWidget>
#include <vector>

class Atom;
class GLWidget;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class dlgSurface : public QWidget, public VdwSurfaceSource {
    Q_OBJECT

public:
    // Registers itself with the view (when one is given).
    dlgSurface(QWidget* parent, Atom* atom, GLWidget* glwidget);

    // Isovalue 0, plain colour, mesh, "Medium (0.5A)", no surface.
    void init();
    int get_surface_type() const override { return surface_type; }
    const SurfacePolygons& surface_polygons() const override { return polygons; }
    // The per-vertex potential of the last charge colouring.
    const std::vector<double>& get_values() const { return value; }
    double get_isovalue() const { return isovalue; }
    double get_step() const { return step; }
    int get_color_by() const { return color_by; }

    void map_nothing_colors();
    void map_atom_colors();
    void map_charge_colors();

signals:
    void updateScreen();

public slots:
    void set_mesh();
    void set_surf();
    void set_Resolution(int index);
    void set_ColorBy(int index);
    void calcSurface();

private:
    void generate_display_list();

    SurfacePolygons polygons;
    std::vector<double> value;
    Atom* atom;          // not owned
    GLWidget* glwidget;  // not owned
    int surface_type = 0;
    int color_by = 0;
    double isovalue = 0.0;
    double step = 0.5;
    VdwGrid grid;
    QComboBox* resolution_box;
    QComboBox* colorby_box;
    QRadioButton* mesh_button;
    QRadioButton* solid_button;
    QLineEdit* isovalue_edit;
    QPushButton* calculate_button;
};

#endif
