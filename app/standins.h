#ifndef QUARVEX_STANDINS_H
#define QUARVEX_STANDINS_H

// Objects of the conformer search, the orbital panels, spectra and batch runs
// that the main window creates and owns. For now
// each keeps only its constructor, its signals and the calls the window
// makes; the panels are empty pages of the tool dock.

#include "build/dlgaminotypes.h"
#include "build/dlgatomtypes.h"
#include "build/dlgorgmet.h"
#include "build/dlgringtypes.h"
#include "build/dlgsugartypes.h"
#include "view/surfacepolygons.h"

#include <QObject>
#include <QWidget>

class Atom;
class Compute;
class Finfo;
class ForceField;
class FreqData;
class gControl;
class GLWidget;
class OrbData;
class Parameters;
class minimWindow;


// An empty tool page; the panels that repaint the view emit updateScreen().
class ToolPage : public QWidget {
    Q_OBJECT
public:
    explicit ToolPage(QWidget* parent) : QWidget(parent) {}
signals:
    void updateScreen();
};

#endif
