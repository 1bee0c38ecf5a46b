/*
 * Animates a vibration by displacing the atoms about a saved rest geometry on each timer tick.
 * take_rest_geometry and load_mode must run before the first tick; redraw then moves the atoms and
 * steps the phase, and stopping puts the saved coordinates back. While recording, the same tick
 * also saves an image, until there are enough frames to encode the movie. vmd_output drives the
 * same steps in its own loop with the timer stopped. The selected mode is held by the plot, and
 * load_mode reads it from there.
 */
#include "spectra/dlgfreqcontrol.h"

#include "io/finfo.h"
#include "model/atom.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "spectra/movie_encoder.h"
#include "spectra/plotir.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGLWidget>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

dlgFreqControl::dlgFreqControl(QWidget* parent, Atom* atom, FreqData* freqdata, QGLWidget* glwidget,
                               FrameGrabber grab)
    : QWidget(parent), atom(atom), freqdata(freqdata), glwidget(glwidget), grab(std::move(grab))
{
    plot = new plotIr(this, freqdata);
    startButton = new QPushButton(tr("Start Animation"), this);
    stopButton = new QPushButton(tr("Stop Animation"), this);
    movieButton = new QPushButton(tr("Make Movie of Animation"), this);
    vmdButton = new QPushButton(tr("Output Files for VMD"), this);
    freqLabel = new QLabel(" ", this);
    ampSpin = new QDoubleSpinBox(this);
    ampSpin->setDecimals(2);
    ampSpin->setMinimum(0.1);
    ampSpin->setMaximum(1.0);
    ampSpin->setSingleStep(0.1);
    // The signals are connected further down, so this does not reach changeAmp; the amplitude
    // member starts at the same 0.1, and the two must agree.
    ampSpin->setValue(0.1);
    timer = new QTimer(this);
    freqCombo = new QComboBox(this);

    QVBoxLayout* box = new QVBoxLayout(this);
    box->addWidget(plot, 0);
    QGridLayout* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Selected Freq"), this), 0, 0);
    grid->addWidget(freqLabel, 0, 1);
    grid->addWidget(new QLabel(tr("SelFreq"), this), 1, 0);
    grid->addWidget(freqCombo, 1, 1);
    grid->addWidget(startButton, 2, 0);
    grid->addWidget(stopButton, 2, 1);
    grid->addWidget(new QLabel(tr("Amplitude"), this), 3, 0);
    grid->addWidget(ampSpin, 3, 1);
    grid->addWidget(movieButton, 4, 0);
    grid->addWidget(vmdButton, 4, 1);
    box->addLayout(grid);

    connect(startButton, &QPushButton::clicked, this, &dlgFreqControl::start_animation);
    connect(stopButton, &QPushButton::clicked, this, &dlgFreqControl::stop_animation);
    connect(movieButton, &QPushButton::clicked, this, &dlgFreqControl::make_movie);
    connect(vmdButton, &QPushButton::clicked, this, &dlgFreqControl::vmd_output);
    connect(timer, &QTimer::timeout, this, &dlgFreqControl::redraw);
    connect(ampSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &dlgFreqControl::changeAmp);
    connect(freqCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &dlgFreqControl::selFreqChanged);
    connect(plot, &plotIr::changeFrequency, this, &dlgFreqControl::update_freq);
}

dlgFreqControl::~dlgFreqControl() = default;

// Also true while a movie is recorded, since both run on the same timer.
bool dlgFreqControl::is_animating() const
{
    return timer->isActive();
}

QString dlgFreqControl::frequency_text(int mode) const
{
    if (mode < 0 || mode >= freqdata->get_nvib())
        return " ";
    // A negative wavenumber is an imaginary frequency: the structure is not
    // a minimum along that mode.
    const double f = freqdata->get_frequency(mode);
    // Six significant digits: 1234.567 shows as 1234.57, and -45.2 as "-45.2 (imaginary)".
    const QString text = QString::number(f, 'g', 6);
    return f < 0.0 ? text + tr(" (imaginary)") : text;
}

// The running timer is the sign that the atoms are displaced, so a caller must call this before it
// stops the timer.
void dlgFreqControl::take_rest_geometry()
{
    const std::size_t n = static_cast<std::size_t>(atom->get_natom());
    // Displaced coordinates must never become the rest geometry.
    if (timer->isActive() && xsave.size() == n)
        return;
    xsave.resize(n);
    ysave.resize(n);
    zsave.resize(n);
    atom->save_coordinates(xsave, ysave, zsave);
}

void dlgFreqControl::load_mode()
{
    const int n = atom->get_natom();
    // Zeros come first, so that a missing mode, or one with fewer components than the atoms need,
    // leaves the atoms concerned at rest.
    xmode.assign(n, 0.0);
    ymode.assign(n, 0.0);
    zmode.assign(n, 0.0);
    const int s = plot->get_selectFreq();
    if (s < 0 || s >= freqdata->get_nvib())
        return;
    const int components = std::min(3 * n, freqdata->get_mode_size(s));
    std::vector<double>* axis[3] = {&xmode, &ymode, &zmode};
    // The components run x, y, z atom by atom: component 7 is the y shift (7 % 3 = 1) of atom 2 (7
    // / 3 = 2).
    for (int i = 0; i < components; ++i)
        (*axis[i % 3])[i / 3] = freqdata->get_normal_mode(s, i);
}

bool dlgFreqControl::move_atoms()
{
    const std::size_t n = static_cast<std::size_t>(atom->get_natom());
    // The saved coordinates belong to a structure with another atom count, so they are dropped and
    // not put back. A recording in progress ends here without a movie.
    if (xsave.size() != n || xmode.size() != n) {
        message_note("Vibration panel: the structure has " + std::to_string(n) + " atoms, the animated one had " +
                     std::to_string(xsave.size()) + "; the animation stops");
        timer->stop();
        recording = false;
        xsave.clear();
        ysave.clear();
        zsave.clear();
        return false;
    }
    const double s = std::sin(phase);
    // Each pose is computed from the saved coordinates, not from the current ones, so the shifts
    // do not pile up from tick to tick. The shift is added twice: amplitude 0.1, component 0.5 and
    // a sine of 1 move the atom by 0.05 + 0.05 = 0.1.
    for (std::size_t k = 0; k < n; ++k) {
        const double dx = (amplitude * xmode[k]) * s;
        const double dy = (amplitude * ymode[k]) * s;
        const double dz = (amplitude * zmode[k]) * s;
        atom->set_x(k, xsave[k] + dx + dx);
        atom->set_y(k, ysave[k] + dy + dy);
        atom->set_z(k, zsave[k] + dz + dz);
    }
    glwidget->update();
    return true;
}

void dlgFreqControl::advance_phase()
{
    // One step is a twentieth of a cycle, so with a tick every 100 ms a full swing takes about two
    // seconds.
    phase += 0.314159265;
    if (phase > 6.2831853)
        phase = 0.0;
}

void dlgFreqControl::restore_rest_geometry()
{
    // Nothing saved, or saved for another structure: nothing to put back.
    if (!xsave.empty() && xsave.size() == static_cast<std::size_t>(atom->get_natom()))
        atom->restore_coordinates(xsave, ysave, zsave);
    // Clearing marks the geometry as put back: has_rest_geometry turns false, and a second call
    // changes nothing.
    xsave.clear();
    ysave.clear();
    zsave.clear();
}

void dlgFreqControl::initialize()
{
    plot->init();
    freqLabel->setText(frequency_text(plot->get_selectFreq()));
    const int n = atom->get_natom();
    xmode.resize(n);
    ymode.resize(n);
    zmode.resize(n);
    // Emptying and refilling the list fires selFreqChanged on the way, with -1 if a mode was
    // selected and with 0 for the first item added. frequency_text answers -1 with a blank.
    freqCombo->clear();
    for (int i = 0; i < freqdata->get_nvib(); ++i)
        freqCombo->addItem(frequency_text(i));
    freqCombo->setCurrentIndex(0);
}

void dlgFreqControl::selFreqChanged(int i)
{
    // The plot must learn of the choice first, because its repaint and load_mode both work from
    // the mode it holds.
    plot->set_selectFreq(i);
    freqLabel->setText(frequency_text(i));
    plot->update();
}

// Runs when the mode is changed in the plot. The phase and the rest geometry stay as they are, so
// a running animation takes up the new mode at its next tick.
void dlgFreqControl::update_freq()
{
    freqLabel->setText(frequency_text(plot->get_selectFreq()));
    load_mode();
}

void dlgFreqControl::changeAmp(double x)
{
    // A value outside the range of the spin box keeps the old amplitude. A new one shows at the
    // next tick, as move_atoms multiplies by it every time.
    if (x >= 0.1 && x <= 1.0)
        amplitude = x;
}

void dlgFreqControl::start_animation()
{
    // move_atoms stops the animation unless the saved and the mode vectors match the atom count,
    // so both are filled before the timer starts. The phase is not reset and goes on from where it
    // last stood.
    take_rest_geometry();
    load_mode();
    timer->start(100);
}

void dlgFreqControl::stop_animation()
{
    timer->stop();
    restore_rest_geometry();
    // The last displaced pose must not stay on screen.
    glwidget->update();
}

// Any change of tool page: the model must not stay displaced while other
// tools save, minimise or edit it.
void dlgFreqControl::stop_timer()
{
    stop_animation();
}

void dlgFreqControl::redraw()
{
    if (!move_atoms())
        return;
    advance_phase();
    if (!recording)
        return;
    // Padding to five digits makes the names sort in frame order: frame 7 is test00007.png.
    const QString name = QString("test%1").arg(frameCount, 5, 10, QChar('0'));
    grab().save(QString::fromStdString(movieDir) + "/" + name + ".png", "PNG");
    ++frameCount;
    // Frames 0 to 100 are saved, 101 images or about five cycles.
    if (frameCount > 100)
        finish_recording();
}

void dlgFreqControl::finish_recording()
{
    timer->stop();
    recording = false;
    restore_rest_geometry();
    glwidget->update();
    encode_movie(finfo ? finfo->get_quarvexDir() : QString(), QString::fromStdString(movieDir),
                 QString::fromStdString(movieFile));
    // The frames stay in their own folder.
    if (movieFrames)
        movieFrames->setAutoRemove(false);
    // Destroying a QTemporaryDir deletes its folder unless automatic removal was switched off
    // first, so these two steps must keep their order.
    movieFrames.reset();
}

void dlgFreqControl::make_movie()
{
    movieFile.clear();
    if (!finfo)
        return;
    // Until the frame folder exists, each way out leaves the atoms and the timer alone, so
    // cancelling does not disturb a running animation.
    int code = 0;
    const QString name = finfo->get_writefileName(tr("Save Movie File"), {tr("Save Movie File (*.avi)")}, &code);
    if (name.isEmpty())
        return;
    if (!name.endsWith(".avi")) {
        message_box(MSG_WARNING, "Quarvex", tr("Must specify a valid .avi filename").toStdString());
        return;
    }
    const int p = name.lastIndexOf('/');
    if (p < 0) {
        message_box(MSG_WARNING, "Quarvex", tr("Invalid filename. Must have full path").toStdString());
        return;
    }
    movieFrames = make_frame_folder(name);
    if (!movieFrames)
        return;
    movieDir = movieFrames->path().toStdString();
    movieFile = name.toStdString();
    // This comes before the timer is stopped: during an animation the atoms are displaced, and
    // only the active timer keeps the saved rest geometry from being overwritten.
    take_rest_geometry();
    timer->stop();
    load_mode();
    recording = true;
    frameCount = 0;
    timer->start(100);
}

void dlgFreqControl::vmd_output()
{
    if (!finfo)
        return;
    QSettings settings("TalvenWorks", "Quarvex10");
    const std::string start = settings.value("Save Molecule Path").toString().toStdString();
    const std::string pdb = tr("PDB (*.pdb)").toStdString();
    const FileDialogAnswer answer =
        file_dialog(FileDialogRequest{FILE_SAVE, tr("Save Vibration Structures for VMD").toStdString(), start,
                                      pdb + ";;" + tr("XYZ (*.xyz)").toStdString(), pdb});
    if (answer.fileName.empty())
        return;
    const QString path = QString::fromStdString(answer.fileName);
    // The filter is compared with the very string that was offered, so the test also holds when
    // tr() translates it.
    const int type = answer.selectedFilter == pdb ? 4 : 3;
    settings.setValue("Save Image Filter", QString::fromStdString(answer.selectedFilter));
    settings.setValue("Save Image Path", QFileInfo(path).absolutePath());
    finfo->set_write_file(QFileInfo(path).fileName(), path, type);

    take_rest_geometry();
    timer->stop();
    load_mode();
    const std::string bytes = path.toLocal8Bit().toStdString();
    // Twenty steps take the phase through one full cycle.
    for (int j = 0; j < 20; ++j) {
        // A failed move has already dropped the rest geometry, so there is nothing to put back
        // before leaving.
        if (!move_atoms())
            return;
        advance_phase();
        // Appending is off for the first structure and on for the other 19, so that they follow it
        // in the same file.
        finfo->set_append(j != 0);
        if (type == 4)
            finfo->write_pdb(bytes);
        else
            finfo->write_xyz(bytes);
    }
    restore_rest_geometry();
}
