#ifndef QUARVEX_DLGMOVIE_H
#define QUARVEX_DLGMOVIE_H

// The movie panel (tool page 14): plays the structures of a multi-structure
// file, a reaction path or a LAMMPS dump one after another in the 3D view,
// once, stepwise or in a loop, shows the energy along a path, and makes AVI
// movies from snapshots of the view or from POV-Ray renderings.
//
// While a run goes, only Stop works and the main window is told that the
// program is busy: a run processes events after every frame, and nothing may
// start a second run or replace the frames under it.

#include "spectra/movie_encoder.h"
#include "spectra/reaction_path.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class Atom;
class Finfo;
class PlotArea;
class QCheckBox;
class QGLWidget;
class QLabel;
class QProgressBar;
class QPushButton;

class dlgMovie : public QWidget {
    Q_OBJECT

public:
    // Writes the POV-Ray scene of the model and view as they are to a path.
    using SceneWriter = std::function<void(const std::string& path)>;
    // Runs the view's POV-Ray scene dialog; the writer of the chosen settings,
    // or an empty one when the user cancelled.
    using SceneDialog = std::function<SceneWriter(const QString& fileName)>;

    // grab captures each frame of an AVI movie from the view.
    dlgMovie(QWidget* parent, Atom* atom, QGLWidget* view, FrameGrabber grab);
    ~dlgMovie() override;

    void set_file_info(Finfo* info) { finfo = info; }
    void set_scene_dialog(SceneDialog dialog) { sceneDialog = std::move(dialog); }
    // Told true when a run starts and false when it ends.
    void set_busy_hook(std::function<void(bool)> hook) { busyHook = std::move(hook); }

    bool do_gauss_irc(int frame) { return path.gauss_frame(frame); }
    bool do_mopac_irc(int frame) { return path.mopac_frame(frame); }
    bool is_running() const { return running; }
    const ReactionPath& get_path() const { return path; }
    bool has_gauss_path() const { return gauss_path; }
    bool has_mopac_path() const { return mopac_path; }
    int get_current_frame() const { return current_frame; }
    int get_last_frame() const { return last_frame; }
    PlotArea* get_plot() const { return plot; }

public slots:
    void read_file();
    void init();
    void play_movie();
    void stop_movie();
    void step_movie();
    void loop_movie();
    void make_movie();
    void make_povray();
    void update_dialog();
    void printIRC();
    void keepMovieFiles();

private:
    // The common step of every run: frame f into the model, re-centred and
    // repainted, and the progress bar at f. False ends the run.
    bool show_frame(int f, bool step = false);
    // "Structure frame/last" above the progress bar.
    void show_counter(int frame);
    // After each frame of a run: events are processed, Stop may be pressed.
    void pump();
    // Shows the frames first_frame .. last_frame as one run: each frame is
    // shown, handed to made, events are processed, Stop is looked at, and the
    // frame is handed to then; a callback that returns false ends the run.
    // False when a LAMMPS dump cannot be opened.
    bool run_frames(const std::function<bool(int)>& made, const std::function<bool(int)>& then);
    void begin_run();
    void end_run();
    // LAMMPS dumps are read frame by frame from a file kept open during a run.
    bool is_dump() const;
    bool open_dump();
    void close_dump();
    // Makes the chosen file the current read file and the newest recent one.
    void remember_file(const QString& name, const QString& full, int code);
    // Asks for the movie file; its path without the extension, or an empty string.
    QString ask_movie(const QString& title, const QString& filter, const QString& extension, QString* movie);
    static QString frame_name(int f);

    Atom* atom;              // not owned
    QGLWidget* view;         // not owned
    FrameGrabber grab;
    Finfo* finfo = nullptr;  // not owned
    SceneDialog sceneDialog;
    std::function<void(bool)> busyHook;
    ReactionPath path;

    QPushButton* printButton;
    QPushButton* openButton;
    QPushButton* playButton;
    QPushButton* stopButton;
    QPushButton* stepButton;
    QPushButton* loopButton;
    QPushButton* povrayButton;
    QPushButton* aviButton;
    QCheckBox* reverseBox;
    QCheckBox* orientBox;
    QCheckBox* keepBox;
    QLabel* label;
    QProgressBar* progress;
    PlotArea* plot;

    int first_frame = 1;
    int current_frame = 1;
    int last_frame = 1;
    int stop_requested = 0;
    bool gauss_path = false;
    bool mopac_path = false;
    bool keep_files = false;
    bool running = false;
    QString pov_file_name;
};

#endif
