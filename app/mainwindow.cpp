/*
 * Builds the program's objects in the order they depend on one another, links them and takes them
 * down again on closing. The constructor makes force field and parameters, the model, the view and
 * calculation drivers, then the panels and the file hub, and then restores the settings.
 * closeEvent refuses while work is running, asks the user, saves the settings and deletes the
 * objects; the destructor does the deleting for a window that was never closed. A null atom marks
 * that this has happened. Paints of the view pass through eventFilter, which keeps the properties
 * page up to date.
 */
#include "app/mainwindow.h"
#include "builders/dlgaminotypes.h"
#include "builders/dlgatomtypes.h"
#include "builders/dlgorgmet.h"
#include "builders/dlgringtypes.h"
#include "builders/dlgsugartypes.h"
#include "orbitals/connolly.h"

#include "app/dlgproperties.h"
#include "app/extpaths.h"
#include "app/helpbrowser.h"
#include "app/mydlgexit.h"
#include "orbitals/dlgorbcontrol.h"
#include "orbitals/dlgsurface.h"
#include "builders/dlgmetaltypes.h"
#include "builders/dlgnucleosides.h"
#include "builders/dlgpolymer.h"
#include "builders/smiles_embedding.h"
#include "model/gcontrol.h"
#include "compute/compute.h"
#include "compute/compute_window.h"
#include "energy/energy_threads.h"
#include "confsearch/dlgcompare.h"
#include "confsearch/dlgvornabort.h"
#include "confsearch/vorn.h"
#include "crystal/dlgsupercell.h"
#include "crystal/unitcell.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/datadir.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "model/orbdata.h"
#include "orbitals/displst.h"
#include "spectra/dlgfreqcontrol.h"
#include "spectra/dlggausscontrol.h"
#include "spectra/dlgmovie.h"
#include "view/glwidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QSettings>
#include <QTemporaryFile>
#include <cstdlib>

namespace {
struct ParameterFile {
    const char* name;
    Field field;
};
// Read in this order; each fills the tables of its force field.
constexpr ParameterFile parameter_files[] = {
    {"mmxconst.prm", Field::MMX}, {"mm3.prm", Field::MM3},       {"mmff94.prm", Field::MMFF94},
    {"oplsaa.prm", Field::OPLSAA}, {"oplsua.prm", Field::OPLSUA}};

// What a quantum-chemistry reader found, into the properties panel.
void show_property(dlgProperties* panel, Finfo::PanelItem item, double value)
{
    if (!panel)
        return;
    // The six box items ignore value and only tick; the rest store it, which marks the page's
    // results as pending until its next update.
    switch (item) {
    case Finfo::PANEL_IR: panel->setIR(true); break;
    case Finfo::PANEL_VCD: panel->setVCD(true); break;
    case Finfo::PANEL_NMR: panel->setNMR(true); break;
    case Finfo::PANEL_UV: panel->setUV(true); break;
    case Finfo::PANEL_MO: panel->setMO(true); break;
    case Finfo::PANEL_CUBE: panel->setCUBE(true); break;
    case Finfo::PANEL_QM_ENERGY: panel->setQMEnergy(value); break;
    case Finfo::PANEL_DIP_X: panel->setDipX(value); break;
    case Finfo::PANEL_DIP_Y: panel->setDipY(value); break;
    case Finfo::PANEL_DIP_Z: panel->setDipZ(value); break;
    case Finfo::PANEL_HEAT_FORMATION: panel->setHeatFormation(value); break;
    case Finfo::PANEL_DIPOLE: panel->setDipMom(value); break;
    }
}
}  // namespace

MainWindow::MainWindow() : QMainWindow(nullptr)
{
    set_surface_function([](Atom* molecule, double& area, double& volume) {
        return Connolly(molecule, 1, 1.4, &area, &volume).complete();
    });
    const std::string dir = data_directory();
    forcefield = new ForceField();
    parameters = new Parameters(forcefield);
    read_parameter_files(parameters, dir);
    // The files were read with OPLSUA last, so the starting field is chosen explicitly, before the
    // model is created with the parameters and the force field.
    forcefield->set_field(Field::MMFF94);
    parameters->get_parameters(Field::MMFF94);

    atom = new Atom(parameters, forcefield);
    atom->init();
    install_smiles_embedder();
    fixed = new Fixed();
    fixed->init_fixed();
    orbdata = new OrbData(atom);
    displst = new DispLst(atom, orbdata);
    freqdata = new FreqData(atom);
    // The view needs a native window of its own for OpenGL. Its siblings do not:
    // made native too, the dock and its pages would paint as separate windows,
    // without their background, over stale pixels of the view.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    glwidget = new GLWidget(this, atom, parameters, fixed, displst, forcefield);
    atom->set_clickmode(4);
    minimwindow = new minimWindow(this);
    compute = new Compute(atom, forcefield, parameters, fixed, minimwindow, freqdata);
    // delete_owned_objects deletes compute before the view, so the check has to accept a null
    // compute.
    glwidget->set_busy_check([this] { return movieRunning || (compute && compute->is_busy()); });
    vorn = new Vorn(atom, compute, minimwindow);
    unitcell = new UnitCell();
    gcontrol = new gControl(atom);

    setCentralWidget(glwidget);
    dlgatomtypes = nullptr;
    dlgmetaltypes = nullptr;
    dlgringtypes = nullptr;
    dlgaminotypes = nullptr;
    dlgsugartypes = nullptr;
    dlgnucleosides = nullptr;
    dlgorgmet = nullptr;
    dlgpolymer = nullptr;
    dlgcompare = nullptr;
    dlgfixatoms = nullptr;
    dlgfixdist = nullptr;
    dlgfixangle = nullptr;
    dlgfixtor = nullptr;
    dlgorbcontrol = nullptr;
    dlgfreqcontrol = nullptr;
    dlgproperties = nullptr;
    dlgsurface = nullptr;
    dlgmovie = nullptr;
    dlgsupercell = nullptr;
    dlggausscontrol = nullptr;

    createActions();
    createToolBars();
    createMenus();
    createTools();

    // These functions let Finfo reach other objects, which they get as arguments; none of them
    // captures this window.
    Finfo::links.compute = [](Compute* c, Finfo* f) { c->set_file_info(f); };
    Finfo::links.vorn = [](Vorn* v, Finfo* f) { v->set_file_info(f); };
    Finfo::links.conformers_found = [](Vorn* v) { return v->get_nfound(); };
    Finfo::links.conformer_energy = [](Vorn* v) { return v->get_ecurrent(); };
    Finfo::links.orbcontrol = [](dlgOrbControl* o, Finfo* f) { o->set_file_info(f); };
    Finfo::links.lammps_topology = [](Compute* c, LammpsTopology* t) { return c->lammps_topology(t); };
    Finfo::links.properties = show_property;
    finfo = new Finfo(atom, forcefield, parameters, compute, vorn, fixed, orbdata, freqdata, dlgorbcontrol,
                      dlgproperties, unitcell, gcontrol);
    finfo->set_quarvexDir(QString::fromStdString(dir));
    // These four are used without a test, so the create calls above must have made them.
    dlgcompare->set_file_info(finfo);
    dlgmovie->set_file_info(finfo);
    dlgpolymer->set_file_info(finfo);
    dlgfreqcontrol->set_file_info(finfo);

    create_log_files();

    connect(finfo, &Finfo::updateReadFile, this, &MainWindow::updateRecentFileActions);
    connect(finfo, &Finfo::hasOrbitalData, this, &MainWindow::setOrbControl);
    connect(compute, &Compute::updateScreen, this, &MainWindow::updateGlWidget);
    connect(vorn, &Vorn::updateScreen, this, &MainWindow::updateGlWidget);
    connect(vorn, &Vorn::updateForceField, this, &MainWindow::updateFFMenu);
    connect(dlgatomtypes, &dlgAtomTypes::updateToolBar, this, &MainWindow::updateToolbar);

    // Every change of the model ends in a frame of the view.
    glwidget->installEventFilter(this);

    extpaths = new extPaths();
    // The restored values go straight into the view, finfo and extpaths, so all three must exist
    // by now.
    readSettings();
    set_active_tool(2);
    setWindowTitle(QString::fromStdString(atom->get_struct_title()));
    setWindowIcon(QIcon(":/images/qvx_48x48x32.png"));
}

// The close handler deletes the long-lived objects; a window destroyed
// without being closed releases them here.
MainWindow::~MainWindow()
{
    if (atom)
        delete_owned_objects();
}

void MainWindow::read_parameter_files(Parameters* parameters, const std::string& dir)
{
    for (const ParameterFile& file : parameter_files) {
        // A failed file does not end the loop, so the remaining force fields still get their
        // tables.
        if (parameters->readfile(dir + "/" + file.name) == 0)
            message_box(MSG_INFORMATION, "ReadPRM", std::string("Unable to read ") + file.name + "!", MSG_YES);
        parameters->save_parameters(file.field);
    }
}

// The output log and the backup go into a folder of this process that no
// other user can enter; the log starts empty.
void MainWindow::create_log_files()
{
    // The probe shows whether a temporary file can be made at all, and it is removed on leaving
    // the function. If it fails, or no private names can be set, the program goes on without
    // touching a log.
    QTemporaryFile probe;
    if (!probe.open() || !finfo->set_private_names())
        return;
    QFile log(QFile::decodeName(finfo->get_qvxOutname().c_str()));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        message_box(MSG_INFORMATION, "Quarvex", "Unable to open temporary log file. Quarvex will now exit",
                    MSG_YES);
        std::exit(0);
    }
}

void MainWindow::readSettings()
{
    QSettings settings("TalvenWorks", "Quarvex10");
    if (settings.contains("geometry"))
        restoreGeometry(settings.value("geometry").toByteArray());
    glwidget->readSettings(settings);
    finfo->readSettings(settings);
    updateRecentFileActions();
    extpaths->readSettings(settings);
    set_energy_threads(settings.value("calcThreads", 0).toInt());
    // Backbone, ribbons and orbitals never survive a restart.
    glwidget->set_drawBbone(false);
    glwidget->set_drawRibbon(false);
    glwidget->set_drawOrbitals(false);
    // Comes after the three switches above, so that the menu's ticks match what is drawn.
    show_view_ticks();
}

void MainWindow::writeSettings()
{
    QSettings settings("TalvenWorks", "Quarvex10");
    settings.setValue("geometry", saveGeometry());
    glwidget->writeSettings(settings);
    finfo->writeSettings(settings);
    extpaths->writeSettings(settings);
    settings.setValue("calcThreads", fixed_energy_threads());
}

bool MainWindow::refuse_while_busy()
{
    // The special cases come first, so the box names what the user has to stop; the first match
    // returns, so at most one box appears. vorn and compute are tested for null because they are
    // cleared on closing.
    if (movieRunning) {
        message_box(MSG_INFORMATION, "Quarvex", "A movie is running. Stop it first, then try again.", MSG_YES);
        return true;
    }
    if (vorn && vorn->is_running()) {
        message_box(MSG_INFORMATION, "Quarvex", "A conformational search is running. Stop it first, then try again.",
                    MSG_YES);
        return true;
    }
    if (!compute || !compute->is_busy())
        return false;
    message_box(MSG_INFORMATION, "Quarvex", "A calculation is running. Stop it first, then try again.", MSG_YES);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Another close event may arrive after the objects are gone; then there is nothing left to ask
    // about or save.
    if (!atom) {
        event->accept();
        return;
    }
    // A calculation processes events while it runs, so a close can arrive in the middle of one;
    // deleting the model then would pull it from under the running code.
    if (refuse_while_busy()) {
        event->ignore();
        return;
    }
    MydlgExit exitDialog(this, atom, finfo);
    if (exitDialog.exec() != QDialog::Accepted) {
        event->ignore();
        return;
    }
    writeSettings();
    // Help windows and dialogs left open would outlive the objects they use
    // and keep the event loop running: close them first.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The list is a copy, so closing windows does not disturb the loop. One that refuses to
        // close is hidden instead.
        if (w != this && w->isVisible() && !w->close())
            w->hide();
    }
    delete_owned_objects();
    event->accept();
    QCoreApplication::quit();
}

// Takes the pointer by reference, so that the member itself becomes null. closeEvent, eventFilter,
// updateGlWidget and refuse_while_busy rely on that to tell that an object is gone.
template <class T>
static void delete_and_clear(T*& p)
{
    // Deleting a type known only by name would skip its destructor.
    static_assert(sizeof(T) > 0, "delete_and_clear needs the complete type");
    delete p;
    p = nullptr;
}

void MainWindow::delete_owned_objects()
{
    // Users go before what they use: panels first, then the file hub and the drivers, then the
    // view, and the model, parameters and force field last. displst, for one, was made from atom
    // and orbdata and so goes before both.
    delete_and_clear(dlggausscontrol);
    delete_and_clear(dlgsupercell);
    delete_and_clear(dlgmovie);
    delete_and_clear(dlgsurface);
    delete_and_clear(dlgproperties);
    delete_and_clear(dlgfreqcontrol);
    delete_and_clear(dlgorbcontrol);
    delete_and_clear(dlgcompare);
    // The search's progress panel answers progress reports, so the handler is removed before the
    // panel goes; a later report would reach a deleted object.
    set_progress_handler(nullptr);
    delete_and_clear(dlgvornabort);
    delete_and_clear(dlgpolymer);
    delete_and_clear(dlgorgmet);
    delete_and_clear(dlgnucleosides);
    delete_and_clear(dlgsugartypes);
    delete_and_clear(dlgaminotypes);
    delete_and_clear(dlgatomtypes);
    delete_and_clear(dlgringtypes);
    delete_and_clear(dlgmetaltypes);
    delete_and_clear(finfo);
    delete_and_clear(gcontrol);
    delete_and_clear(unitcell);
    delete_and_clear(vorn);
    delete_and_clear(compute);
    delete_and_clear(minimwindow);
    delete_and_clear(glwidget);
    delete_and_clear(freqdata);
    delete_and_clear(displst);
    delete_and_clear(orbdata);
    delete_and_clear(fixed);
    delete_and_clear(atom);
    delete_and_clear(parameters);
    delete_and_clear(forcefield);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // dlgproperties is deleted before the view, so a late paint can find it null. The paint itself
    // is only observed: the base class lets it go on to the view.
    if (watched == glwidget && event->type() == QEvent::Paint && dlgproperties)
        dlgproperties->follow_model();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::help()
{
    HelpBrowser::showPage("index.html");
}

void MainWindow::updateGlWidget()
{
    // update only queues a paint, so several signals in a row can share one frame; that paint also
    // passes through eventFilter.
    if (glwidget)
        glwidget->update();
}

// Area and volume of the van der Waals surface of the current molecule.
void MainWindow::analyze_area()
{
    double area = 0.0, volume = 0.0;
    // The constructor does the computation and writes area and volume through the pointers;
    // complete tells whether they count.
    const Connolly surface(atom, 1, 1.4, &area, &volume);
    if (!surface.complete()) {
        message_box(MSG_INFORMATION, "Area/Volume Results", "The molecular surface could not be built.",
                    MSG_YES);
        return;
    }
    // arg prints six significant digits by default, so an area of 1234.567 appears as 1234.57.
    const QString text = QString("Area: %1 sq A\n Volume: %2 cu A").arg(area).arg(volume);
    message_box(MSG_INFORMATION, "Area/Volume Results", text.toStdString(), MSG_YES);
}
