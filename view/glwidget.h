#ifndef QUARVEX_GLWIDGET_H
#define QUARVEX_GLWIDGET_H

// The interactive 3D view of the molecule: display options, mouse and hover
// state, the on-screen measurements, the background, and the camera. Every
// frame is drawn in immediate mode from paintEvent.

#include "model/viewupdater.h"
#include "view/query_text.h"
#include "model/surfacepolygons.h"

#include <Eigen/Core>
#include <QColor>
#include <QImage>
#include <QGLWidget>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Atom;
class Camera;
class Fixed;
class ForceField;
class Parameters;
class QSettings;
struct GLUquadric;

class GLWidget : public QGLWidget, public ViewUpdater {
    Q_OBJECT

public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int MAXQUERY = 50;

    GLWidget(QWidget* parent, Atom* atom, Parameters* parameters, Fixed* fixed,
             IsosurfaceSource* dispLst, ForceField* forceField);
    ~GLWidget() override;

    QSize sizeHint() const override;
    virtual void readSettings(QSettings& settings);
    virtual void writeSettings(QSettings& settings);
    void update_view() override { update(); }

    void glwidget_reset();
    void reset_flags();
    void init_query();
    // The query table and the restraints follow the model's last renumbering.
    void follow_renumbering();
    // The surface panel registers itself; no van der Waals surface is drawn before.
    void set_surface_info(VdwSurfaceSource* info) { surfaceInfo = info; }
    Eigen::Matrix4d get_modelview() const;
    int get_XRange() const { return xRange; }
    int get_YRange() const { return yRange; }
    Atom* get_atom() const { return atom; }
    Camera* get_camera() const { return camera; }

    void set_ss_stereo(int v) { ssStereo = v; }
    int get_ss_stereo() const { return ssStereo; }
    void set_rg_stereo(int v) { rgStereo = v; }
    int get_rg_stereo() const { return rgStereo; }
    void set_stickStyle(bool v) { stickStyle = v; }
    bool get_stickStyle() const { return stickStyle; }
    void set_tubeStyle(bool v) { tubeStyle = v; }
    bool get_tubeStyle() const { return tubeStyle; }
    void set_bsStyle(bool v) { bsStyle = v; }
    bool get_bsStyle() const { return bsStyle; }
    void set_cpkStyle(bool v) { cpkStyle = v; }
    bool get_cpkStyle() const { return cpkStyle; }
    void set_drawOrbitals(bool v) { showOrbitals = v; }
    bool get_drawOrbitals() const { return showOrbitals; }
    void set_drawBbone(bool v) { showBbone = v; }
    bool get_drawBbone() const { return showBbone; }
    void set_drawRibbon(bool v) { showRibbon = v; }
    bool get_drawRibbon() const { return showRibbon; }
    void set_drawDipole(bool v) { showDipole = v; }
    bool get_drawDipole() const { return showDipole; }
    void set_drawVdwSurf(bool v) { showVdwSurf = v; }
    bool get_drawVdwSurf() const { return showVdwSurf; }
    void set_drawHBond(bool v) { showHBond = v; }
    bool get_drawHBond() const { return showHBond; }
    void set_screenScale(double s) { screenScale = static_cast<float>(s); }
    double get_screenScale() const { return screenScale; }
    void set_labelStyle(int v) { labelStyle = v; }
    int get_labelStyle() const { return labelStyle; }
    void set_labelSelect(int v) { labelSelect = v; }
    int get_labelSelect() const { return labelSelect; }
    void clear_selections();
    void add_selString(const std::string& s) { selStrings.push_back(s); }
    void add_selItem(int v) { selItems.push_back(v); }
    int get_nquery() const { return nquery; }
    // The query being picked takes atom `atom` into place 0 to 3; nothing
    // happens when every place of the table is taken.
    void set_query_atom(int place, int atom);
    // Places the query being picked with its label at model point p; 0 when
    // every place of the table is taken.
    int place_query(const Eigen::Vector3d& p);

    // While the check answers true a calculation runs: clicks and drags that
    // would change the model do nothing, the camera still moves.
    void set_busy_check(std::function<bool()> check) { busyCheck = std::move(check); }
    bool busy() const { return busyCheck && busyCheck(); }
    const QueryAtoms& get_query_atoms(int k) const { return queryAtoms[k]; }
    const Eigen::Vector3d& get_query_pos(int k) const { return queryPos[k]; }
    const Eigen::Vector3d& get_refPoint() const { return refPoint; }
    int get_hoverAtom() const { return hoverAtom; }
    int get_hoverBond() const { return hoverBond; }
    std::array<int, 2> get_hoverBondAtoms() const { return {hoverBondAtoms[0], hoverBondAtoms[1]}; }
    double get_dial(int k) const { return dials[k]; }

    // Picking: 1 for an atom (its index in out[0]), 2 for a bond (its atoms
    // in out[0] and out[1]), -1 for nothing under the pixel.
    int pick_all(int x, int y, int* out);
    int pick_atoms(int x, int y, int* out);
    int pick_bonds(int x, int y, int* out);
    // Appends the atoms seen inside the rectangle, in the order a scan column
    // by column from the left and top down meets them; false if none.
    bool select_region(int x0, int y0, int x1, int y1, std::vector<int>& out);
    void region_draw();
    // The colour that names atom i in the region pass (red, green, blue).
    static std::array<unsigned char, 3> code_color(int i);

    // Mouse motion and the view.
    void MouseMove(int dx, int dy, QMouseEvent* event);
    void computeRefPoint();
    void rotate_modelView(int ax, int ay, int az);
    void translate_modelView(QPoint now, QPoint before);
    void WrapDial(int index, double delta);

    // Clicks and drags that edit the model.
    void dispatchmouse(int x, int y);
    void update_str();
    void PrepareTransform();
    void ResetTransform();
    void transform(double tx, double ty, double tz, double sx, double sy, double sz);
    void translate_selected_molecule(QPoint now, QPoint before);
    void translate_selected_atom(QPoint now, QPoint before);

    // Colours.
    void set_color(int index);
    void set_colorF(double r, double g, double b);
    static void get_icolor(int index, double* r, double* g, double* b);
    void set_default_atom_colors();
    static QColor get_default_atom_color(int k);
    // The colour of slot k of the model as chosen; invalid where none is set.
    static QColor atom_qcolor(const Atom& atom, int k);
    void restore_background(QColor c);
    void chooseBackgroundColor();
    int choose_atom_colors();
    void get_backColor(double* r, double* g, double* b) const;
    QColor get_background() const { return background; }

    // One frame and its parts.
    void drawFrame();
    void display_now(int pass);
    void draw_rg_stereo();
    void stereo_rotate(int which);
    // Viewport of side-by-side image 1 or 2 in a view of width x height pixels.
    static QRect stereo_viewport(int image, int width, int height);

    // Drawing styles and their primitives.
    void draw_molecule();
    void draw_tubes(int mode);
    void draw_vdw();
    void draw_bond(int a, int b, int order, int colour1, int colour2, bool usePalette);
    void cylinder(double x1, double y1, double z1, double x2, double y2, double z2, double radius,
                  int slices, unsigned caps);
    static float buildRotationMatrix(double a, double b, double c, float m[4][4]);
    // Slices and stacks of the balls and of the space-filling spheres for n atoms.
    static std::array<int, 2> ball_detail(int n);
    static std::array<int, 2> vdw_detail(int n);

    // Overlays and layers drawn around the styles.
    void highlight_atom();
    void show_selected_atoms();
    void show_selected_bonds();
    void highlight_molecule();
    void draw_coord_bonds();
    void drawHydrogenBonds();
    void draw_fixed_atoms();
    void draw_fixed_dist();
    void draw_fixed_angle();
    void draw_fixed_tor();
    void drawDipoleVector();
    // The dipole the arrow shows, summed over the charges above 0.01 in
    // size; false when no charge exceeds 0.1 in size.
    bool dipole_shown(Eigen::Vector3d* D) const;
    static void vekx(double t, double* P, double* Q, double* out);
    // Whether hydrogen h lies close enough to acceptor d to be linked.
    static bool hbond_close(const Eigen::Vector3d& d, const Eigen::Vector3d& h);
    void label_atoms();
    void label_atom(int atom, int kind);
    void mark_atom(int atom);
    // The atoms that the label selection picks, in index order.
    std::vector<int> labelled_atoms() const;
    // The label of the given kind for one atom; empty outside kinds 1 to 11.
    QString label_text(int atom, int kind) const;
    void draw_query();
    void draw_orbitals();
    void add_surface();
    void add_contours();
    void drawVdwSurface();
    void drawBbone();
    void drawRibbonMesh();
    // Whether a surface belongs to the structure the model holds now; one
    // that does not is left out of the frame.
    bool fits_model(const SurfacePolygons& surface) const;
    void drawRubberBand();

    // Export. A fresh frame, drawn and read back in one call, without the
    // rubber band; a null picture without a usable context.
    QImage grab_frame();
    // Saves grab_frame() in the given image format (the name keeps its
    // extension whatever the format); false, after telling the user, when
    // the picture could not be drawn or written.
    bool save_picture(const std::string& path, const char* format);
    // The Asymptote scene of the molecule in its own coordinates.
    void write_asy_file(const std::string& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The switches saved in the settings store.
    struct BoolSetting;
    static const BoolSetting boolSettings[10];

    static QGLFormat viewFormat();
    void depth_and_blending();
    // A quadric for one sphere or cylinder: filled, normals outwards and smooth.
    static GLUquadric* new_quadric();
    // False, after saying so once, while there is no usable GL context.
    bool context_usable();
    // Palette colour n, the molecule colour of atom i, or its element colour.
    void set_molecule_color(int i);
    void set_element_color(int i);
    // Every bond of a shown molecule: mode 1 red, 2 green, else as the labels say.
    void draw_bonds(int mode);
    bool is_lone_pair(int i) const;
    bool molecule_shown(int i);
    // Overlays hold atom indices that a deletion may leave behind.
    bool atom_exists(int i) const;
    void set_inverse_color();
    double mark_radius() const;
    void sphere_mark(int i, int slices, int stacks);
    void line_between(int a, int b);
    // A line with sticks, a capped cylinder with tubes or ball and stick.
    void link(int a, int b);
    void pi_mark(int i);
    // The point under a pixel at the depth of the reference point.
    Eigen::Vector3d point_under(QPoint pixel) const;
    // screenScale moved by 0.1 per step, never below 0.01.
    void zoom_by(int step);
    void click_draw(int x, int y);
    void click_build(int x, int y);
    void click_delete(int x, int y);
    void click_query(int x, int y);
    void click_set_type(int x, int y);
    // Before a frame: the backbone lists and the ribbon are made again when
    // the model no longer holds the structure they were made for.
    void follow_backbone();

    Atom* atom;
    Camera* camera;
    Parameters* parameters;
    Fixed* fixed;
    IsosurfaceSource* dispLst;
    VdwSurfaceSource* surfaceInfo;
    ForceField* forceField;
    std::string asyFile;
    bool rubberBand;
    float screenScale;
    int zoomStep;
    bool rotating;
    bool zooming;
    bool translating;
    int pickedAtom;
    Eigen::Vector3d refPoint;
    QPoint lastPos;
    QPoint pressPos;
    QPoint bandCorner;
    int mouseX;
    int mouseY;
    int pressX;
    int pressY;
    int buttonDown;
    int hoverAtom;
    int hoverBond;
    int hoverBondAtoms[2];
    double dials[8];
    int dialFlags;
    double molRotation[9];
    double molRotationPrev[9];
    double lastDial[3];
    int xRange;
    int yRange;
    double defaultBack[3];
    double backColor[3];
    QColor background;
    int nquery;
    std::vector<QueryAtoms> queryAtoms;     // MAXQUERY entries
    std::vector<Eigen::Vector3d> queryPos;  // label points, MAXQUERY entries
    int ssStereo;
    int rgStereo;
    bool stickStyle;
    bool tubeStyle;
    bool bsStyle;
    bool cpkStyle;
    int labelStyle;
    int labelSelect;
    std::vector<std::string> selStrings;
    std::vector<int> selItems;
    bool showOrbitals;
    bool showBbone;
    bool showRibbon;
    bool showDipole;
    bool showVdwSurf;
    bool showHBond;
    std::optional<StructureStamp> backboneSought;
    // Decided once per frame, before stereo turns the atoms.
    bool orbitalsFit = true;
    bool vdwSurfaceFits = true;
    bool badContextSaid;
    std::function<bool()> busyCheck;
};

#endif
