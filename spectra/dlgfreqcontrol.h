#ifndef QUARVEX_DLGFREQCONTROL_H
#define QUARVEX_DLGFREQCONTROL_H

// The vibration panel (tool page 11): the list of modes under the IR plot,
// an animation of the selected mode in the 3D view, a movie of that
// animation, and 20 displaced structures of it for trajectory viewers.
// While it moves the atoms it keeps their coordinates at rest and puts them
// back whenever the animation stops.

#include "spectra/movie_encoder.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class Atom;
class Finfo;
class FreqData;
class QComboBox;
class QDoubleSpinBox;
class QGLWidget;
class QLabel;
class QPushButton;
class QTimer;
class plotIr;

class dlgFreqControl : public QWidget {
    Q_OBJECT

public:
    // grab captures each frame of the movie of the animation from the view.
    dlgFreqControl(QWidget* parent, Atom* atom, FreqData* freqdata, QGLWidget* glwidget, FrameGrabber grab);
    ~dlgFreqControl() override;

    void set_file_info(Finfo* f) { finfo = f; }

    plotIr* get_plot() const { return plot; }
    bool is_animating() const;
    bool is_recording() const { return recording; }
    bool has_rest_geometry() const { return !xsave.empty(); }
    double get_phase() const { return phase; }
    int get_frameCount() const { return frameCount; }
    const std::string& get_movieDir() const { return movieDir; }

public slots:
    void initialize();
    void start_animation();
    void stop_animation();
    void stop_timer();
    void make_movie();
    void vmd_output();
    void redraw();
    void changeAmp(double x);
    void selFreqChanged(int i);
    void update_freq();
    void set_frequency() {}

private:
    QString frequency_text(int mode) const;
    // Keeps the rest geometry that a running animation saved; otherwise saves
    // the atoms' coordinates as the new one.
    void take_rest_geometry();
    void load_mode();
    // Moves the atoms to the current phase; false, with the animation stopped
    // and the rest geometry dropped, when the atom count no longer matches.
    bool move_atoms();
    void advance_phase();
    void restore_rest_geometry();
    void finish_recording();

    Atom* atom;            // not owned
    FreqData* freqdata;    // not owned
    QGLWidget* glwidget;   // not owned
    FrameGrabber grab;
    Finfo* finfo = nullptr;  // not owned
    plotIr* plot;
    QPushButton* startButton;
    QPushButton* stopButton;
    QPushButton* movieButton;
    QPushButton* vmdButton;
    QLabel* freqLabel;
    QDoubleSpinBox* ampSpin;
    QTimer* timer;
    QComboBox* freqCombo;
    std::string movieDir;
    std::string movieFile;
    std::unique_ptr<QTemporaryDir> movieFrames;  // the frames of the movie being recorded
    bool recording = false;
    int frameCount = 0;
    double phase = 0.0;
    double amplitude = 0.1;
    std::vector<double> xsave, ysave, zsave;
    std::vector<double> xmode, ymode, zmode;
};

#endif
