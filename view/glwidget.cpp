/*
 * Sets up the OpenGL molecule view: its start state, the GL state for lighting, depth and
 * blending, and the reading and writing of its saved settings. The constructor fills the members
 * first; initializeGL and resizeGL then work only with a valid context. glwidget_reset clears view
 * and mouse state and reset_flags the drawing choices, so either can be reset without the other.
 * The POV-Ray export also asks this class for the label style and camera matrix.
 */
#include "view/glwidget.h"

#include "model/atom.h"
#include "model/messages.h"
#include "view/camera.h"

#include <QSettings>

GLWidget::GLWidget(QWidget* parent, Atom* atom, Parameters* parameters, Fixed* fixed,
                   IsosurfaceSource* dispLst, ForceField* forceField)
    : QGLWidget(viewFormat(), parent), atom(atom), camera(nullptr), parameters(parameters),
      fixed(fixed), dispLst(dispLst), surfaceInfo(nullptr), forceField(forceField),
      rubberBand(false), badContextSaid(false)
{
    // Small enough for the window to be narrowed with the dock beside it; the
    // size hint keeps the first window as large as before.
    setMinimumSize(200, 200);
    xRange = 800;
    yRange = 600;
    setMouseTracking(true);
    // Must come before glwidget_reset, which calls the camera. It is the one object the destructor
    // deletes; the pointers passed in are not owned.
    camera = new Camera(this);
    std::fill(std::begin(molRotation), std::end(molRotation), 0.0);
    std::fill(std::begin(molRotationPrev), std::end(molRotationPrev), 0.0);
    glwidget_reset();
    reset_flags();
    defaultBack[0] = defaultBack[1] = defaultBack[2] = 0.0;
    std::copy(std::begin(defaultBack), std::end(defaultBack), std::begin(backColor));
    set_default_atom_colors();
    init_query();
    atom->initialTransform();
    std::fill(std::begin(dials), std::end(dials), 0.0);
    setAutoFillBackground(false);
    setWindowTitle(tr("Quarvex Graphics"));
}

GLWidget::~GLWidget()
{
    delete camera;
}

// Runs while the base class is being constructed, so it must not touch members.
QGLFormat GLWidget::viewFormat()
{
    QGLFormat format;
    format.setDoubleBuffer(true);
    format.setDepth(true);
    format.setRgba(true);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setSampleBuffers(false);
    return format;
}

QSize GLWidget::sizeHint() const
{
    return {800, 600};
}

void GLWidget::showEvent(QShowEvent*)
{
}

// The message appears once per widget, though each call with a bad context still returns false.
bool GLWidget::context_usable()
{
    if (context() && context()->isValid())
        return true;
    if (!badContextSaid) {
        message_note("Bad OpenGl context");
        badContextSaid = true;
    }
    return false;
}

void GLWidget::initializeGL()
{
    if (!context_usable())
        return;
    glClearColor(static_cast<GLfloat>(backColor[0]), static_cast<GLfloat>(backColor[1]),
                 static_cast<GLfloat>(backColor[2]), 1.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);

    // Back faces are dropped, so with GL's default front face a shape must be wound
    // counterclockwise seen from outside, or its near side vanishes.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_AUTO_NORMAL);
    // Brings normals back to unit length; without it a scaling model-view matrix would change the
    // brightness.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);

    depth_and_blending();

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat diffuse[] = {1, 1, 1, 1};
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
    const GLfloat specular[] = {1, 1, 1, 1};
    // Directional, given under the identity model-view: fixed to the viewer.
    const GLfloat position[] = {0.8f, 0.7f, 1.0f, 0.0f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

// The painter that presents each frame turns blending and the depth test
// off and resets the depth function; every frame sets them again.
void GLWidget::depth_and_blending()
{
    // LEQUAL lets a later shape at the same depth replace an earlier one. With this blend, alpha
    // 0.25 mixes a quarter of the new colour with three quarters of what is there, so draw
    // see-through shapes after those behind them.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GLWidget::resizeGL(int w, int h)
{
    if (!context_usable())
        return;
    xRange = w;
    yRange = h;
    glViewport(0, 0, w, h);
}

// Atom indices start at 0, so -1 stands for no atom. Styles, labels and colours are left alone.
void GLWidget::glwidget_reset()
{
    zoomStep = 0;
    screenScale = 1.0f;
    rotating = zooming = translating = false;
    pickedAtom = -1;
    refPoint.setZero();
    mouseX = mouseY = pressX = pressY = 0;
    buttonDown = 0;
    hoverAtom = -1;
    hoverBond = 0;
    hoverBondAtoms[0] = hoverBondAtoms[1] = -1;
    dialFlags = 0;
    std::fill(std::begin(lastDial), std::end(lastDial), 0.0);
    camera->reset();
}

void GLWidget::reset_flags()
{
    ssStereo = rgStereo = 0;
    stickStyle = true;
    tubeStyle = bsStyle = cpkStyle = false;
    labelStyle = labelSelect = 0;
    clear_selections();
    showOrbitals = showBbone = showRibbon = showDipole = showVdwSurf = showHBond = false;
}

// Fills MAXQUERY slots at once, replacing old contents, so a query can be stored by index; -1
// marks an atom place as empty.
void GLWidget::init_query()
{
    nquery = 0;
    queryAtoms.assign(MAXQUERY, {-1, -1, -1, -1});
    queryPos.assign(MAXQUERY, Eigen::Vector3d::Zero());
}

void GLWidget::clear_selections()
{
    selStrings.clear();
    selItems.clear();
}

Eigen::Matrix4d GLWidget::get_modelview() const
{
    return camera->getModelview();
}

// Pairs a stored key with a member pointer, so reading and writing share one table. Changing a key
// string loses the value saved under the old one, and the fallback applies.
struct GLWidget::BoolSetting {
    const char* key;
    bool GLWidget::*field;
    bool fallback;
};

// The switches of the store, in the order they are read and written.
const GLWidget::BoolSetting GLWidget::boolSettings[] = {
    {"stickStyle", &GLWidget::stickStyle, true},
    {"tubeStyle", &GLWidget::tubeStyle, false},
    {"bsStyle", &GLWidget::bsStyle, false},
    {"cpkStyle", &GLWidget::cpkStyle, false},
    {"drawOrbital", &GLWidget::showOrbitals, false},
    {"drawBackBone", &GLWidget::showBbone, false},
    {"drawRibbon", &GLWidget::showRibbon, false},
    {"drawDipole", &GLWidget::showDipole, false},
    {"drawVdwSurf", &GLWidget::showVdwSurf, false},
    {"drawHBond", &GLWidget::showHBond, false},
};

void GLWidget::readSettings(QSettings& settings)
{
    labelStyle = settings.value("labelStyle", 0).toInt();
    for (const BoolSetting& b : boolSettings)
        this->*b.field = settings.value(b.key, b.fallback).toBool();
    // The label kind is saved but the program always starts without labels.
    labelStyle = 0;
    labelSelect = 0;
    restore_background(settings.value("background", QColor(0, 0, 0)).value<QColor>());
    // With nothing saved the count is 0 and the present atom colours stay.
    const int n = settings.beginReadArray("atomColors");
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        const QColor c = settings.value("QColor", get_default_atom_color(i)).value<QColor>();
        atom->restore_atom_color(i, c.redF(), c.greenF(), c.blueF());
    }
    settings.endArray();
    // cpkStyle does not count here: if it alone was saved, sticks are switched on as well.
    if (!stickStyle && !tubeStyle && !bsStyle)
        stickStyle = true;
}

void GLWidget::writeSettings(QSettings& settings)
{
    settings.setValue("labelStyle", labelStyle);
    for (const BoolSetting& b : boolSettings)
        settings.setValue(b.key, this->*b.field);
    settings.setValue("background", background);
    settings.beginWriteArray("atomColors");
    settings.remove("");
    // beginWriteArray got no size, so QSettings derives it from the highest index: 0 to 103 gives
    // the 104 that readSettings gets back.
    for (int i = 0; i < 104; ++i) {
        settings.setArrayIndex(i);
        settings.setValue("QColor", atom_qcolor(*atom, i));
    }
    settings.endArray();
}
