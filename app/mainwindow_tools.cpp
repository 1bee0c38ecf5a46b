/*
 * Creates the tool panels, stacks them in one dock and switches between them. Panels are addressed
 * by page number throughout, so their order in the page list must match the numbers used in calls
 * to set_active_tool(). activeTool records the page in front, and the switch uses it to tidy up
 * the panel being left. The handler installed for progress reports uses the same switch to bring
 * its panel forward and to give the former one its place back.
 */
#include "app/dlgproperties.h"
#include "app/mainwindow.h"
#include "builders/dlgaminotypes.h"
#include "builders/dlgatomtypes.h"
#include "builders/dlgorgmet.h"
#include "builders/dlgringtypes.h"
#include "builders/dlgsugartypes.h"
#include "builders/dlgnucleosides.h"
#include "builders/dlgpolymer.h"
#include "crystal/dlgsupercell.h"
#include "orbitals/dlgorbcontrol.h"
#include "orbitals/dlgsurface.h"
#include "compute/compute_window.h"
#include "confsearch/dlgcompare.h"
#include "confsearch/dlgvornabort.h"
#include "model/messages.h"
#include "confsearch/vorn.h"
#include "spectra/dlgfreqcontrol.h"
#include "spectra/dlggausscontrol.h"
#include "spectra/dlgmovie.h"
#include "view/dlgpovray.h"
#include "view/glwidget.h"

#include <QDockWidget>
#include <QStackedLayout>
#include <memory>

// The "Tools" dock: the panels lie on one another as pages 0 to 17 of a
// stacked layout; page 0 is an empty page seen only during start-up.
void MainWindow::createTools()
{
    dlgringtypes = new dlgRingTypes(this, atom, glwidget);
    dlgatomtypes = new dlgAtomTypes(this, atom);
    dlgaminotypes = new dlgAminoTypes(this, atom, glwidget, forcefield);
    dlgsugartypes = new dlgSugarTypes(this, atom, glwidget);
    dlgnucleosides = new dlgNucleosides(this, atom, glwidget);
    dlgorgmet = new dlgOrgMet(this, atom, glwidget, parameters);
    dlgpolymer = new dlgPolymer(this, atom, glwidget);
    dlgvornabort = new dlgVornAbort(this);
    // The panel stands in the tools dock while a computation runs; one started
    // beside another panel (a double strand from the nucleic-acid panel)
    // gives that panel its place back at its end.
    set_progress_handler([this, back = 0](const ProgressReport& r) mutable {
        // back keeps its value between calls. A start from page 5 stores 5 and shows 8, and the
        // end brings 5 back; if 8 was already in front, it stays.
        if (r.stage == PROGRESS_START) {
            back = activeTool;
            set_active_tool(8);
        }
        // The panel gets the end report before the page changes, and its answer is returned to the
        // sender of the report.
        const int answer = dlgvornabort->show_progress(r);
        if (r.stage == PROGRESS_END && back != 8)
            set_active_tool(back);
        return answer;
    });
    dlgcompare = new dlgCompare(this, atom, glwidget);
    dlgorbcontrol = new dlgOrbControl(this, atom, orbdata, displst);
    connect(dlgorbcontrol, &dlgOrbControl::updateScreen, this, &MainWindow::updateGlWidget);
    // Movie frames are read as the picture export reads the view.
    const auto grab = [this] { return glwidget->grab_frame(); };
    dlgfreqcontrol = new dlgFreqControl(this, atom, freqdata, glwidget, grab);
    dlgproperties = new dlgProperties(this, atom, compute);
    dlgsurface = new dlgSurface(this, atom, glwidget);
    connect(dlgsurface, &dlgSurface::updateScreen, this, &MainWindow::updateGlWidget);
    dlgmovie = new dlgMovie(this, atom, glwidget, grab);
    dlgmovie->set_busy_hook([this](bool on) { movieRunning = on; });
    dlgmovie->set_scene_dialog([this](const QString& name) -> dlgMovie::SceneWriter {
        // The dialog must outlive this call, since the returned writer uses its settings for each
        // path it is given. The shared pointer held in the writer keeps it alive; after a cancel
        // the writer is empty.
        auto dialog = std::make_shared<dlgPovRay>(nullptr, atom, glwidget, name);
        if (dialog->exec() != QDialog::Accepted)
            return {};
        return [dialog](const std::string& path) { dialog->write_pov(path); };
    });
    dlgsupercell = new dlgSuperCell(this, atom, unitcell);
    connect(dlgsupercell, &dlgSuperCell::updateScreen, this, &MainWindow::updateGlWidget);
    dlggausscontrol = new dlgGaussControl(this, gcontrol);
    connect(dlggausscontrol, &dlgGaussControl::updateScreen, this, &MainWindow::updateGlWidget);

    toolDock = new QDockWidget(tr("Tools"));
    toolDock->setObjectName("toolDock");
    toolDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // No features means that the user cannot close, move or float the dock.
    toolDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    toolWidget = new QWidget(toolDock);
    toolWidget->setObjectName("toolWidget");
    toolDock->setWidget(toolWidget);
    toolLayout = new QStackedLayout(toolWidget);
    // The position is the page number: dlgvornabort is the ninth entry and so page 8. minimwindow
    // is not created here and must exist by now. A new panel belongs at the end, or the later
    // numbers shift.
    const std::initializer_list<QWidget*> pages = {
        new QWidget,   dlgringtypes,  dlgatomtypes,   dlgaminotypes,     dlgsugartypes, dlgnucleosides,
        dlgorgmet,     minimwindow,   dlgvornabort, dlgcompare,    dlgorbcontrol, dlgfreqcontrol,
        dlgproperties, dlgsurface,    dlgmovie,       dlgsupercell,      dlggausscontrol, dlgpolymer};
    // Adding a page to the layout makes toolWidget its parent.
    for (QWidget* page : pages)
        toolLayout->addWidget(page);
    addDockWidget(Qt::RightDockWidgetArea, toolDock);
    // Page 2 is recorded although the empty page is shown, so a computation started before any
    // choice returns to page 2.
    activeTool = 2;
    toolLayout->setCurrentIndex(0);
}

void MainWindow::set_active_tool(int page)
{
    // Stands before the range check, so even a refused page number or a repeated 11 stops the
    // timer.
    if (activeTool == 11 && dlgfreqcontrol)
        dlgfreqcontrol->stop_timer();
    // Page 0 is refused too, so the empty page cannot come back through here.
    if (page < 1 || page > 17)
        return;
    // The colours are put back only when the compare page is really left, not when it is chosen
    // again.
    if (activeTool == 9 && page != 9 && dlgcompare)
        dlgcompare->restore_colours();
    toolLayout->setCurrentIndex(page);
    activeTool = page;
}
