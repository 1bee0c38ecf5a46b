#ifndef QUARVEX_MAINWINDOW_H
#define QUARVEX_MAINWINDOW_H

// The program's one main window. It creates and owns the long-lived objects
// (model, parameters, calculation driver, file hub, view and the tool
// panels), builds the actions, menus, the "Draw" toolbar and the "Tools"
// dock, keeps the settings and, when it closes, asks the user, saves the
// settings and deletes what it owns in a fixed order.

#include "forcefield/field.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QPrinter;
class QCloseEvent;
class QDockWidget;
class QMenu;
class QStackedLayout;
class QToolBar;

class Atom;
class Compute;
class DispLst;
class Dynam;
class Finfo;
class Fixed;
class ForceField;
class FreqData;
class GLWidget;
class OrbData;
class Parameters;
class UnitCell;
class Vorn;
class extPaths;
class gControl;
class minimWindow;
class dlgAtomTypes;
class dlgMetalTypes;
class dlgRingTypes;
class dlgAminoTypes;
class dlgSugarTypes;
class dlgNucleosides;
class dlgOrgMet;
class dlgPolymer;
class dlgVornSetup;
class dlgGridSearch;
class dlgCompare;
class dlgVornAbort;
class dlgFixAtoms;
class dlgFixDist;
class dlgFixAngle;
class dlgFixTor;
class dlgOrbControl;
class dlgFreqControl;
class dlgProperties;
class dlgSurface;
class dlgMovie;
class dlgSuperCell;
class dlgGaussControl;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // One bond of a copied atom: the atom's and its partner's model index
    // when copied, and the order of the slot (9 for a coordination bond).
    struct PasteBond {
        int atom = -1;
        int partner = -1;
        int order = 0;
    };
    // One atom of the internal copy buffer of the Edit commands; Paste sets
    // new_index to the atom it made from the record, -1 for none.
    struct PasteAtom {
        int index = -1;
        int new_index = -1;
        std::string symbol;
        double x = 0, y = 0, z = 0;
        int type = 0;
        int mmx_type = 0, mm3_type = 0, mmff_type = 0, opls_type = 0, oplsua_type = 0;
        std::vector<PasteBond> bonds;
    };

    MainWindow();
    ~MainWindow() override;

    // Shows tool page 1 to 17 of the dock; leaving the vibration panel stops
    // its animation.
    void set_active_tool(int page);

    // A command that changes the model or its files runs only while no
    // calculation is: during one, pending events are processed and the
    // calculation works on the model. True, after telling the user, when
    // the command must not run now.
    bool refuse_while_busy();
    // A movie of the movie panel is running: it processes events between frames.
    bool movieRunning = false;

    // Reads the five parameter files from dir, each into the tables of its
    // force field; a file that cannot be read gets a "ReadPRM" box and
    // leaves its field's tables empty.
    static void read_parameter_files(Parameters* parameters, const std::string& dir);

    // Compacts the batch set to the conformers whose flag is set; the set
    // stays the one every panel holds.
    void update_gaussControl(std::deque<bool> keep);

    // Prints a fresh picture of the view on one page of the printer, scaled
    // to the page; false, after telling the user, when nothing was printed.
    bool print_view(QPrinter& printer);

    Atom* atom;
    OrbData* orbdata;
    FreqData* freqdata;
    GLWidget* glwidget;
    ForceField* forcefield;
    Parameters* parameters;
    Finfo* finfo;
    Compute* compute;
    Vorn* vorn;
    Fixed* fixed;
    extPaths* extpaths;
    DispLst* displst;
    UnitCell* unitcell;
    gControl* gcontrol;
    // The dynamics of the last Dynamics dialog; it goes with the dialog.
    QPointer<Dynam> dynam;

    int activeTool = 0;
    minimWindow* minimwindow;
    dlgAtomTypes* dlgatomtypes;
    dlgMetalTypes* dlgmetaltypes;
    dlgRingTypes* dlgringtypes;
    dlgAminoTypes* dlgaminotypes;
    dlgSugarTypes* dlgsugartypes;
    dlgNucleosides* dlgnucleosides;
    dlgOrgMet* dlgorgmet;
    dlgPolymer* dlgpolymer;
    // Made for each use and deleted when closed; null once gone.
    QPointer<dlgVornSetup> dlgvornsetup;
    QPointer<dlgGridSearch> dlggridsearch;
    // The conformer search's progress panel; it answers the search's
    // progress reports while the window lives.
    dlgVornAbort* dlgvornabort;
    dlgCompare* dlgcompare;
    dlgFixAtoms* dlgfixatoms;
    dlgFixDist* dlgfixdist;
    dlgFixAngle* dlgfixangle;
    dlgFixTor* dlgfixtor;
    dlgOrbControl* dlgorbcontrol;
    dlgFreqControl* dlgfreqcontrol;
    dlgProperties* dlgproperties;
    dlgSurface* dlgsurface;
    dlgMovie* dlgmovie;
    dlgSuperCell* dlgsupercell;
    dlgGaussControl* dlggausscontrol;

    QMenu* fileMenu;
    QMenu* editMenu;
    QMenu* viewMenu;
    QMenu* computeMenu;
    QMenu* displayMenu;
    QMenu* moleculeMenu;
    QMenu* templateMenu;
    QMenu* markMenu;
    QMenu* optionsMenu;
    QMenu* forceFieldMenu;
    QMenu* helpMenu;
    QToolBar* drawToolBar;
    QDockWidget* toolDock;
    QWidget* toolWidget;
    QStackedLayout* toolLayout;

    std::array<QAction*, 5> recentFileActions{};
    QActionGroup* forceFieldGroup;
    std::vector<PasteAtom> paste_buffer;
    int drawFontSize = 0;

    // Each frame of the view lets the properties page follow the model.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void closeEvent(QCloseEvent* event) override;

    // File
    void newFile();
    void open();
    void save();
    void read_backup();
    void write_backup();
    void save_graphics();
    void print();
    void openRecentFile();
    void updateRecentFileActions();
    // Edit
    void erase();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void epimer();
    void enantiomer();
    void orientxy();
    // View
    void viewLabels();
    void drawStick();
    void drawTubes();
    void drawBallStick();
    void drawCPK();
    void drawVdwSurface();
    void drawHBonds();
    void drawBbone();
    void drawRibbon();
    void ss_Stereo();
    void rg_Stereo();
    void drawDipVect();
    void showProperty();
    void updateGlWidget();
    void updateFFMenu();
    void updateToolbar();
    void setOrbControl();
    // Compute
    void minimize_driver();
    void singlepoint();
    void normalvibmode();
    void do_vorn();
    void do_gridsearch();
    void do_batch();
    void do_dynam();
    void do_dock();
    void do_scanDist();
    void do_scanAngle();
    void do_ddrive();
    void printEnergies();
    void setupSolvation();
    void runMopac();
    void runGaussian();
    void batchSubmit();
    void batchProcess();
    // Display
    void analyze_area();
    void analyze_ptgrp();
    void analyze_compare();
    void analyze_dihedmap();
    void analyze_movie();
    void analyze_dotmap();
    void analyze_multistr();
    void analyze_orbitals();
    void analyze_spectra();
    void analyze_gauss_data();
    void analyze_plotIR();
    void analyze_plotVCD();
    void analyze_plotNMR();
    void analyze_plotUV();
    void analyze_plotCUBE();
    // Templates
    void dlg_atoms();
    void dlg_metals();
    void dlg_rings();
    void dlg_aminoacids();
    void dlg_sugars();
    void dlg_nuc();
    void dlg_orgmet();
    void dlg_heterocycles();
    void dlg_polymers();
    void dlg_crystals();
    void dlg_solvation();
    // Molecule
    void selectMolecule();
    void clearselectMolecule();
    void connectMolecule();
    void findallMolecule();
    void deleteMolecule();
    void reduceMolecule();
    // Mark
    void dlg_fixatom();
    void dlg_fixdist();
    void dlg_fixangle();
    void dlg_fixtor();
    void dlg_mark_metal();
    void dlg_mark_pi();
    void dlg_mark_hbond();
    void dlg_mark_reset();
    // ForceField
    void set_MMFF_Force();
    void set_MMX_Force();
    void set_MM3_Force();
    void set_OPLSAA_Force();
    void set_OPLSUA_Force();
    // Options
    void changeAtomColors();
    void changeBackground();
    void changeExternalPaths();
    void changeCalcThreads();
    void useAddedPar();
    void viewAtomTypes();
    void editAtomType();
    // Help
    void help();
    // Draw toolbar
    void draw_draw();
    void draw_build();
    void draw_selectA();
    void draw_selectB();
    void draw_addb();
    void draw_hadd();
    void draw_delete();
    void draw_move();
    void draw_rotb();
    void draw_query();
    void draw_update();
    void draw_restore();

private:
    // Stores the driver's energy, heat of formation and dipole in the properties panel.
    void copy_results_to_properties();
    // Runs a job of the minimisation window on a model with atoms, then
    // stores its results in the properties panel.
    void run_minimizer_job(void (Compute::*job)());
    // Writes the driver points of t torsion restraints as a text table.
    void export_dihedral_data(int t);
    void create_log_files();
    // Evaluates the highest occupied orbital on a 0.5 A grid and shows its
    // surface on the orbital page: at isovalue, or, when graded, at 65 % of
    // the way from the grid's lowest to its highest value.
    void show_homo(double isovalue, bool graded);
    // The MOPAC program, or "" after telling the user that no path is set.
    QString mopac_program();
    // Runs MOPAC on the input and waits; false, after telling the user, when
    // it could not be started.
    bool run_mopac_on(const QString& program, const QString& input);
    void createActions();
    void createToolBars();
    void createMenus();
    void createTools();
    void readSettings();
    void writeSettings();
    void delete_owned_objects();
    // Appends the copy record of atom a to the paste buffer.
    void copy_atom(int a);
    // The question whether the present structure stays before a file is
    // read: KEEP_CANCEL ends the command; with no atoms there is no question.
    enum KeepAnswer { KEEP_CANCEL, KEEP_KEEP, KEEP_DELETE };
    KeepAnswer ask_keep() const;
    // Empties the model and what names its atoms: restraints and queries.
    void discard_structure();
    // Reads structure n of the current read file, in place of the present
    // structure when replace is true. The present structure goes only once
    // the file gave atoms; a read that gives none leaves it as it was and
    // always tells the user. False when nothing was read.
    bool read_structure(int n, bool replace);
    // Shows the tool page that suits a file just read.
    void show_page_for_file_type(int code);
    // Runs the open dialog over the filters of the type codes; the file
    // chosen becomes the current read file with its structures counted, and
    // first of the recent files when it holds any. "" when the user cancelled.
    QString open_structure_file(const QString& title, std::initializer_list<int> codes);
    // Runs the save dialog and makes its choice the current write file;
    // writes the model there when write is true.
    void get_save_filename(bool write);
    // Every Draw toolbar command but "Draw" ends drawing mode first; average
    // rescales the drawn bonds to a standard length as it does.
    void leave_drawing_mode(bool average);
    void end_drawing_mode();
    // Makes field code current; its tables load with the next calculation.
    void set_force_field(Field field);
    // Sets one of the stick, tube and ball-and-stick styles; the others and
    // CPK go off, and the chosen one stays on when it was on already.
    void set_style(QAction* chosen);
    // The check marks of the View menu show what the view draws.
    void show_view_ticks();
    // The styles and drawing scale that "Draw CPK" restores, filled at its
    // first use.
    struct CpkRecord {
        bool filled = false;
        bool stick = false;
        bool tubes = false;
        bool ballStick = false;
        double scale = 1.0;
    };
    CpkRecord cpkRecord;
    // The searches run silently beside their progress panel; false, after
    // telling the user, while another calculation runs.
    bool prepare_search();
    // Shows a modeless dialog and brings it to the front.
    static void show_dialog(QWidget* dialog);

    QAction* newAct;
    QAction* openAct;
    QAction* saveAct;
    QAction* readBackupAct;
    QAction* writeBackupAct;
    QAction* saveGraphicsAct;
    QAction* printAct;
    QAction* exitAct;
    QAction* eraseAct;
    QAction* cutAct;
    QAction* copyAct;
    QAction* pasteAct;
    QAction* selectAllAct;
    QAction* epimerAct;
    QAction* enantiomerAct;
    QAction* orientXYAct;
    QAction* labelsAct;
    QAction* stickAct;
    QAction* tubesAct;
    QAction* ballStickAct;
    QAction* cpkAct;
    QAction* vdwSurfaceAct;
    QAction* hbondsAct;
    QAction* backboneAct;
    QAction* ribbonAct;
    QAction* ssStereoAct;
    QAction* rgStereoAct;
    QAction* dipoleAct;
    QAction* propertiesAct;
    QAction* minimizeAct;
    QAction* singlePointAct;
    QAction* vibModesAct;
    QAction* vornAct;
    QAction* gridSearchAct;
    QAction* batchAct;
    QAction* dynamicsAct;
    QAction* dockAct;
    QAction* scanDistAct;
    QAction* scanAngleAct;
    QAction* ddriveAct;
    QAction* printEnergiesAct;
    QAction* solvationAct;
    QAction* mopacAct;
    QAction* gaussianAct;
    QAction* batchSubmitAct;
    QAction* batchProcessAct;
    std::vector<QAction*> displayActions;
    std::vector<QAction*> templateActions;
    std::vector<QAction*> moleculeActions;
    std::vector<QAction*> markActions;
    QAction* mmffAct;
    QAction* mmxAct;
    QAction* mm3Act;
    QAction* oplsaaAct;
    QAction* oplsuaAct;
    QAction* atomColorsAct;
    QAction* backgroundAct;
    QAction* externalPathsAct;
    QAction* calcThreadsAct;
    QAction* addedParAct;
    QAction* viewAtomTypesAct;
    QAction* editAtomTypeAct;
    QAction* helpAct;
    std::vector<QAction*> drawActions;
};

#endif
