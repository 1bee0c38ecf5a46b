/*
 * Builds the main window's commands and places them in the menu bar and the drawing toolbar.
 * createActions() turns texts, tips and slot pointers into QAction objects, connects them and
 * stores them in members; createToolBars() and createMenus() then show what those members hold. It
 * has to run before the other two, and only once, since drawActions grows by appending. The window
 * is the parent of the actions, so a menu or toolbar does not own them and a change to an action
 * appears wherever it is shown.
 */
#include "app/mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
using Slot = void (MainWindow::*)();

// One row of a command table, handed to make() by list() or by the toolbar loop. The strings stay
// raw until the action is made.
struct Entry {
    const char* text;
    const char* tip;  // nullptr: no status tip
    Slot slot;
};
}  // namespace

// Every command is one action whose triggered() reaches one slot without
// arguments; check marks are set by the slots, never read back.
void MainWindow::createActions()
{
    // Creates an action owned by the window and connects it to its slot. The text arrives ready
    // for display, because the toolbar wants its texts untranslated, while the tip is translated
    // here. triggered() carries a bool for the check state, which Qt drops as the slots take no
    // argument.
    auto make = [this](const QString& text, const char* tip, Slot slot) {
        auto* action = new QAction(text, this);
        if (tip)
            action->setStatusTip(tr(tip));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Adds a check mark to what make() builds. The slot is already connected when setChecked(on)
    // runs, yet it is not called: setChecked() emits toggled(), not triggered(). The starting mark
    // therefore has no effect on the view by itself.
    auto toggle = [&](const char* text, const char* tip, Slot slot, bool on) {
        QAction* action = make(tr(text), tip, slot);
        action->setCheckable(true);
        action->setChecked(on);
        return action;
    };
    // Returns the actions in table order. createMenus() depends on that order, since it shows
    // these lists as they stand and places separators in displayActions by index.
    auto list = [&](std::initializer_list<Entry> entries) {
        std::vector<QAction*> actions;
        for (const Entry& e : entries)
            actions.push_back(make(tr(e.text), e.tip, e.slot));
        return actions;
    };

    newAct = make(tr("&New"), "Create a new file", &MainWindow::newFile);
    // A standard key installs the platform's whole set of bindings, possibly several;
    // setShortcut() installs exactly one.
    newAct->setShortcuts(QKeySequence::New);
    openAct = make(tr("&Open..."), "Open an existing file", &MainWindow::open);
    openAct->setShortcuts(QKeySequence::Open);
    // The loop variable is a reference to the pointer, so each new action lands in
    // recentFileActions itself. The entries start hidden and without text but still go into the
    // File menu, so showing one later needs a text and setVisible(true), not a rebuilt menu.
    for (QAction*& recent : recentFileActions) {
        recent = new QAction(this);
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, &MainWindow::openRecentFile);
    }
    saveAct = make(tr("&Save"), "Save the document to disk", &MainWindow::save);
    saveAct->setShortcuts(QKeySequence::Save);
    readBackupAct = make(tr("&Read Backup File..."), "Read the Backup File", &MainWindow::read_backup);
    writeBackupAct = make(tr("Write Backup File..."), "Write a Backup File", &MainWindow::write_backup);
    saveGraphicsAct = make(tr("&Save Graphics File"), "Save the image to disk", &MainWindow::save_graphics);
    printAct = make(tr("&Print..."), "Print the document", &MainWindow::print);
    printAct->setShortcuts(QKeySequence::Print);
    // Made by hand because QWidget::close() returns bool and so does not fit Slot.
    exitAct = new QAction(tr("E&xit"), this);
    exitAct->setShortcut(QKeySequence(tr("Ctrl+Q"), QKeySequence::NativeText));
    exitAct->setStatusTip(tr("Exit the application"));
    connect(exitAct, &QAction::triggered, this, &QWidget::close);

    eraseAct = make(tr("Erase"), "Erase current structure", &MainWindow::erase);
    cutAct = make(tr("Cu&t"), "Cut the current selection's contents to the clipboard", &MainWindow::cut);
    cutAct->setShortcuts(QKeySequence::Cut);
    copyAct = make(tr("&Copy"), "Copy the current selection's contents to the clipboard", &MainWindow::copy);
    copyAct->setShortcut(QKeySequence(tr("Ctrl+C"), QKeySequence::NativeText));
    pasteAct = make(tr("&Paste"), "Paste the clipboard's contents into the current selection", &MainWindow::paste);
    pasteAct->setShortcuts(QKeySequence::Paste);
    selectAllAct = make(tr("Select All"), nullptr, &MainWindow::selectAll);
    epimerAct = make(tr("Epimer"), "Epimerize a center. Select Center and two atoms to interchange",
                     &MainWindow::epimer);
    enantiomerAct = make(tr("Enantiomer"), "Reflect through an axis", &MainWindow::enantiomer);
    orientXYAct = make(tr("Orient XY Plane"), nullptr, &MainWindow::orientxy);

    labelsAct = make(tr("Labels"), "Change the molecule labels", &MainWindow::viewLabels);
    // The one drawing style that starts checked. These view toggles share no QActionGroup, so a
    // click flips just its own mark before the slot runs; Qt does not clear the other styles.
    stickAct = toggle("Draw Stick", "Stick figure", &MainWindow::drawStick, true);
    tubesAct = toggle("Draw Tubes", "Tube figure", &MainWindow::drawTubes, false);
    ballStickAct = toggle("Draw BallStick", "Ball and Stick figure", &MainWindow::drawBallStick, false);
    cpkAct = toggle("Draw CPK", "CPK figure", &MainWindow::drawCPK, false);
    vdwSurfaceAct = toggle("Vdw Surfaces", nullptr, &MainWindow::drawVdwSurface, false);
    hbondsAct = toggle("Draw Hydrogen Bonds", nullptr, &MainWindow::drawHBonds, false);
    backboneAct = toggle("Draw Back Bone", "Back Bone figure", &MainWindow::drawBbone, false);
    ribbonAct = toggle("Draw Ribbon", "Ribbon figure", &MainWindow::drawRibbon, false);
    ssStereoAct = toggle("Side by Side Stereo", "Side by Side Stereo", &MainWindow::ss_Stereo, false);
    rgStereoAct = toggle("Red Green Stereo", "Red Green Stereo", &MainWindow::rg_Stereo, false);
    dipoleAct = toggle("Draw Dipole Vector", "Draw Dipole", &MainWindow::drawDipVect, false);
    propertiesAct = make(tr("Properties"), "Show properties for current structure", &MainWindow::showProperty);

    minimizeAct = make(tr("Minimize"), "Minimize the energy", &MainWindow::minimize_driver);
    singlePointAct = make(tr("Single Point"), "Compute the energy", &MainWindow::singlepoint);
    vibModesAct = make(tr("Normal Vibrational Modes"), "Compute Normal Vibrational Modes", &MainWindow::normalvibmode);
    vornAct = make(tr("Conformational Search"), nullptr, &MainWindow::do_vorn);
    gridSearchAct = make(tr("Grid Search"), "Search on Rotatable Bonds", &MainWindow::do_gridsearch);
    batchAct = make(tr("Batch Optimization"), nullptr, &MainWindow::do_batch);
    dynamicsAct = make(tr("Dynamics"), nullptr, &MainWindow::do_dynam);
    dockAct = make(tr("Dock"), nullptr, &MainWindow::do_dock);
    scanDistAct = make(tr("Distance Scan"), nullptr, &MainWindow::do_scanDist);
    scanAngleAct = make(tr("Angle Scan"), nullptr, &MainWindow::do_scanAngle);
    ddriveAct = make(tr("Dihedral Driver"), nullptr, &MainWindow::do_ddrive);
    printEnergiesAct = make(tr("Full Energy Printout"), nullptr, &MainWindow::printEnergies);
    solvationAct = toggle("Use GBSA Solvation Model", nullptr, &MainWindow::setupSolvation, false);
    mopacAct = make(tr("Mopac 2012"), nullptr, &MainWindow::runMopac);
    gaussianAct = make(tr("Gaussian"), nullptr, &MainWindow::runGaussian);
    batchSubmitAct = make(tr("Batch Submit to QM"),
                          "Convert Conformational Search output to Input for Quantum Chemistry Program",
                          &MainWindow::batchSubmit);
    batchProcessAct = make(tr("Batch Process Gaussian Results"), "Convert Gaussian output to Gaussian Control file",
                           &MainWindow::batchProcess);

    // Positions matter here: createMenus() puts separators before indices 2, 7 and 10, now
    // Compare, Orbitals and Plot IR Spectrum. Adding or removing an entry above one of them shifts
    // the groups unless those numbers change too.
    displayActions = list({
        {"Surface Area and Volume", "Compute Surface Area and Molecular Volume", &MainWindow::analyze_area},
        {"Assign Point Group", "Compute Point Group and Moments of Inertia", &MainWindow::analyze_ptgrp},
        {"Compare", "Compare Multiple Structures", &MainWindow::analyze_compare},
        {"Dihedral Plot", "Show dihedral or contour plot", &MainWindow::analyze_dihedmap},
        {"Movie", "Make a movie from a file of structures", &MainWindow::analyze_movie},
        {"Dot Map", "Make a dot map from a file of conformers", &MainWindow::analyze_dotmap},
        {"MultiStr File", "View/Analyze/Extract Multiple Structure File", &MainWindow::analyze_multistr},
        {"Orbitals", "Display Orbitals and Densities from QM calculation", &MainWindow::analyze_orbitals},
        {"IR Spectra", "Display IR and NMR from QM calculation", &MainWindow::analyze_spectra},
        {"Display Gaussian Data from Batch Process", "Display IR,VCD and NMR from QM calculation",
         &MainWindow::analyze_gauss_data},
        {"Plot IR Spectrum", nullptr, &MainWindow::analyze_plotIR},
        {"Plot VCD Spectrum", nullptr, &MainWindow::analyze_plotVCD},
        {"Plot NMR Spectrum", nullptr, &MainWindow::analyze_plotNMR},
        {"Plot UV Spectrum", nullptr, &MainWindow::analyze_plotUV},
        {"Plot Cube Data", nullptr, &MainWindow::analyze_plotCUBE},
    });
    templateActions = list({
        {"Atom Types", nullptr, &MainWindow::dlg_atoms},
        {"Metals", nullptr, &MainWindow::dlg_metals},
        {"Rings", nullptr, &MainWindow::dlg_rings},
        {"Amino Acids", nullptr, &MainWindow::dlg_aminoacids},
        {"Sugars", nullptr, &MainWindow::dlg_sugars},
        {"Nucleosides", nullptr, &MainWindow::dlg_nuc},
        {"Organo-Metallics", nullptr, &MainWindow::dlg_orgmet},
        {"Heterocycles", nullptr, &MainWindow::dlg_heterocycles},
        {"Polymer Builder", nullptr, &MainWindow::dlg_polymers},
        {"Crystallography", nullptr, &MainWindow::dlg_crystals},
        {"Solvents/Solvation", nullptr, &MainWindow::dlg_solvation},
    });
    moleculeActions = list({
        {"Select Molecule", nullptr, &MainWindow::selectMolecule},
        {"Clear Selected Molecule", nullptr, &MainWindow::clearselectMolecule},
        {"Connect Molecules", nullptr, &MainWindow::connectMolecule},
        {"Find All Molecules", nullptr, &MainWindow::findallMolecule},
        {"Delete Molecule", nullptr, &MainWindow::deleteMolecule},
        {"Group Molecule Numbers", nullptr, &MainWindow::reduceMolecule},
    });
    markActions = list({
        {"Fix Atoms", nullptr, &MainWindow::dlg_fixatom},
        {"Fix Distance", nullptr, &MainWindow::dlg_fixdist},
        {"Fix Angle", nullptr, &MainWindow::dlg_fixangle},
        {"Fix Torsions", nullptr, &MainWindow::dlg_fixtor},
        {"Mark Metal Atoms", nullptr, &MainWindow::dlg_mark_metal},
        {"Mark Pi Atoms", nullptr, &MainWindow::dlg_mark_pi},
        {"Hydrogen Bonding", nullptr, &MainWindow::dlg_mark_hbond},
        {"Reset", nullptr, &MainWindow::dlg_mark_reset},
    });

    mmffAct = toggle("MMFF94", nullptr, &MainWindow::set_MMFF_Force, false);
    mmxAct = toggle("MMX", nullptr, &MainWindow::set_MMX_Force, false);
    mm3Act = toggle("MM3", nullptr, &MainWindow::set_MM3_Force, false);
    oplsaaAct = toggle("OPLSAA", nullptr, &MainWindow::set_OPLSAA_Force, false);
    oplsuaAct = toggle("United Atom", nullptr, &MainWindow::set_OPLSUA_Force, false);
    // A QActionGroup is exclusive by default: checking one force field unchecks the others, and
    // clicking the checked one does not clear it.
    forceFieldGroup = new QActionGroup(this);
    for (QAction* field : {mmffAct, mmxAct, mm3Act, oplsaaAct, oplsuaAct})
        forceFieldGroup->addAction(field);
    // Done after grouping, so the group knows the initial choice. No triggered() is emitted, so
    // set_MMFF_Force() does not run here.
    mmffAct->setChecked(true);

    atomColorsAct = make(tr("Change Atom Colors"), nullptr, &MainWindow::changeAtomColors);
    backgroundAct = make(tr("Change Background Color"), nullptr, &MainWindow::changeBackground);
    externalPathsAct = make(tr("Update/Set External Paths"), nullptr, &MainWindow::changeExternalPaths);
    calcThreadsAct = make(tr("Calculation Threads"), nullptr, &MainWindow::changeCalcThreads);
    addedParAct = toggle("Use Added Parameters", nullptr, &MainWindow::useAddedPar, false);
    viewAtomTypesAct = make(tr("View Atom Types"), nullptr, &MainWindow::viewAtomTypes);
    editAtomTypeAct = make(tr("Edit Atom Type"), nullptr, &MainWindow::editAtomType);

    helpAct = make(tr("Help"), nullptr, &MainWindow::help);

    // The toolbar's texts are fixed and never translated.
    const Entry draw[] = {
        {"Draw", "Draw", &MainWindow::draw_draw},
        {"Build", "Build", &MainWindow::draw_build},
        {"SelA", "Select Atom", &MainWindow::draw_selectA},
        {"SelB", "Select Bond", &MainWindow::draw_selectB},
        {"AddB", "AddBond", &MainWindow::draw_addb},
        {"H-A/D", "Add and Delete Hydrogens", &MainWindow::draw_hadd},
        {"Del", "Delete Atom or Bond", &MainWindow::draw_delete},
        {"MovA", "Move Atom", &MainWindow::draw_move},
        {"RotB", "Rotate Bond", &MainWindow::draw_rotb},
        {"Query", "Query Distance, Angle, Dihedral", &MainWindow::draw_query},
        {"Update", "Update Structure and Image", &MainWindow::draw_update},
        {"InitialView", nullptr, &MainWindow::draw_restore},
    };
    // Appending keeps the table order, which becomes the order of the toolbar buttons. The tips,
    // unlike the texts, still pass through tr() in make().
    for (const Entry& e : draw) {
        drawActions.push_back(make(QString(e.text), e.tip, e.slot));
        // Holds on the first pass only, given that drawActions was empty on entry, so the size is
        // taken once. pointSize() gives -1 for a font that was set in pixels.
        if (drawActions.size() == 1)
            drawFontSize = drawActions.front()->font().pointSize();
    }
}

void MainWindow::createToolBars()
{
    drawToolBar = addToolBar(tr("Draw"));
    for (QAction* action : drawActions)
        drawToolBar->addAction(action);
}

void MainWindow::createMenus()
{
    // A null entry stands for a separator.
    auto fill = [this](const char* title, const std::vector<QAction*>& entries) {
        // The menu bar owns the new menu. Titles are translated here, so callers pass plain
        // literals, and the order of the fill() calls is the order of the menus.
        QMenu* menu = menuBar()->addMenu(tr(title));
        for (QAction* entry : entries) {
            if (entry)
                menu->addAction(entry);
            else
                menu->addSeparator();
        }
        return menu;
    };
    // Assembled in steps because the recent-file actions come from their own container. While
    // those are hidden, the separators on both sides of them meet, and QMenu by default draws
    // adjacent separators as one.
    std::vector<QAction*> file{newAct, openAct, saveAct, nullptr, readBackupAct, writeBackupAct, nullptr,
                               saveGraphicsAct, printAct, nullptr};
    file.insert(file.end(), recentFileActions.begin(), recentFileActions.end());
    file.insert(file.end(), {nullptr, exitAct});
    fileMenu = fill("&File", file);
    editMenu = fill("Edit", {eraseAct, nullptr, cutAct, copyAct, pasteAct, selectAllAct, nullptr, epimerAct,
                             enantiomerAct, orientXYAct});
    viewMenu = fill("View", {labelsAct, nullptr, stickAct, tubesAct, ballStickAct, nullptr, cpkAct,
                             vdwSurfaceAct, nullptr, hbondsAct, backboneAct, ribbonAct, nullptr, ssStereoAct,
                             rgStereoAct, dipoleAct, nullptr, propertiesAct});
    computeMenu = fill("Compute", {minimizeAct, singlePointAct, vibModesAct, nullptr, vornAct, gridSearchAct,
                                   batchAct, dynamicsAct, dockAct, nullptr, scanDistAct, scanAngleAct,
                                   ddriveAct, nullptr, printEnergiesAct, nullptr, solvationAct, nullptr,
                                   mopacAct, gaussianAct, batchSubmitAct, batchProcessAct});
    // Works on a copy so that displayActions itself holds no null entries.
    std::vector<QAction*> display = displayActions;
    // Inserted from the back so that each index still counts in the unchanged part of the list.
    // Starting with 2 would move Orbitals from index 7 to 8, and the separator meant for it would
    // land before MultiStr File. The 15 actions become 18 entries.
    display.insert(display.begin() + 10, nullptr);
    display.insert(display.begin() + 7, nullptr);
    display.insert(display.begin() + 2, nullptr);
    displayMenu = fill("Display", display);
    templateMenu = fill("Templates", templateActions);
    moleculeMenu = fill("Molecule", moleculeActions);
    markMenu = fill("Mark", markActions);
    // The same five actions as in forceFieldGroup; a new force field has to be added in both
    // places, as the menu does not make the choice exclusive.
    forceFieldMenu = fill("ForceField", {mmffAct, mmxAct, mm3Act, oplsaaAct, oplsuaAct});
    optionsMenu = fill("Options", {atomColorsAct, backgroundAct, externalPathsAct, calcThreadsAct, addedParAct, nullptr,
                                   viewAtomTypesAct, editAtomTypeAct});
    helpMenu = fill("Help", {helpAct});
}
