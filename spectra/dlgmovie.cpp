/*
 * Loads a reaction path or a file with several structures and shows its frames one at a time in
 * the view. read_file sorts the chosen file into a Gaussian path, a MOPAC path or an ordinary
 * file, sets gauss_path and mopac_path to match and calls update_dialog; show_frame later uses
 * these two flags to decide where a frame comes from. Playing and looping put begin_run and
 * end_run around a series of show_frame and pump calls, while a single step does without them.
 * Stop merely sets stop_requested, which a run looks at after pump has let the click through.
 */
#include "spectra/dlgmovie.h"

#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "spectra/plotarea.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGLWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <iostream>

dlgMovie::dlgMovie(QWidget* parent, Atom* atom, QGLWidget* view, FrameGrabber grab)
    : QWidget(parent), atom(atom), view(view), grab(std::move(grab)), path(atom)
{
    // Each widget is created as a child of the panel, so Qt deletes it together with the panel and
    // the destructor has nothing to do.
    printButton = new QPushButton(tr("Print IRC"), this);
    openButton = new QPushButton(tr("Open Structure File"), this);
    playButton = new QPushButton(tr("Play"), this);
    stopButton = new QPushButton(tr("Stop"), this);
    stepButton = new QPushButton(tr("Step"), this);
    loopButton = new QPushButton(tr("Loop"), this);
    povrayButton = new QPushButton(tr("Create POV_Ray Movie"), this);
    aviButton = new QPushButton(tr("Create AVI Movie"), this);
    reverseBox = new QCheckBox(tr("Reverse IRC"), this);
    orientBox = new QCheckBox(tr("Orient Structure"), this);
    keepBox = new QCheckBox(tr("Keep Movie Intermediate Files"), this);
    label = new QLabel(tr("Structure #/#"), this);
    progress = new QProgressBar(this);
    plot = new PlotArea(this);

    QVBoxLayout* box = new QVBoxLayout(this);
    box->addWidget(label);
    box->addWidget(progress);
    QGridLayout* grid = new QGridLayout;
    grid->addWidget(playButton, 0, 0);
    grid->addWidget(stopButton, 0, 1);
    grid->addWidget(loopButton, 1, 0);
    grid->addWidget(stepButton, 1, 1);
    grid->addWidget(aviButton, 2, 0);
    grid->addWidget(povrayButton, 2, 1);
    box->addLayout(grid);
    box->addWidget(keepBox);
    box->addWidget(reverseBox);
    box->addWidget(orientBox);
    QHBoxLayout* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(openButton);
    row->addStretch();
    box->addLayout(row);
    box->addWidget(plot);
    box->addWidget(printButton);
    box->addStretch();
    // The plot and its print button stay hidden until update_dialog has a reaction path to draw.
    plot->hide();
    printButton->hide();

    connect(openButton, &QPushButton::clicked, this, &dlgMovie::read_file);
    connect(playButton, &QPushButton::clicked, this, &dlgMovie::play_movie);
    connect(stopButton, &QPushButton::clicked, this, &dlgMovie::stop_movie);
    connect(stepButton, &QPushButton::clicked, this, &dlgMovie::step_movie);
    connect(loopButton, &QPushButton::clicked, this, &dlgMovie::loop_movie);
    connect(printButton, &QPushButton::clicked, this, &dlgMovie::printIRC);
    connect(aviButton, &QPushButton::clicked, this, &dlgMovie::make_movie);
    connect(povrayButton, &QPushButton::clicked, this, &dlgMovie::make_povray);
    connect(keepBox, &QCheckBox::clicked, this, &dlgMovie::keepMovieFiles);
}

dlgMovie::~dlgMovie() = default;

void dlgMovie::keepMovieFiles()
{
    // The flag is flipped, not read from the box, so it matches the box only as long as both start
    // out equal; init resets the two together for that reason.
    keep_files = !keep_files;
}

void dlgMovie::init()
{
    first_frame = current_frame = last_frame = 1;
    gauss_path = mopac_path = keep_files = false;
    stop_requested = 0;
    // setChecked does not emit clicked, so keepMovieFiles is not called here and keep_files stays
    // false.
    keepBox->setChecked(false);
    reverseBox->setEnabled(false);
    plot->hide();
    printButton->hide();
    progress->setRange(first_frame, last_frame);
    show_counter(current_frame);
}

void dlgMovie::show_counter(int frame)
{
    label->setText(QString("Structure %1/%2").arg(frame).arg(last_frame));
}

void dlgMovie::remember_file(const QString& name, const QString& full, int code)
{
    finfo->set_read_file(name, full, code);
    finfo->set_recent_file(name, full, code);
    // The window's list of recent files follows at once.
    emit finfo->updateReadFile();
}

void dlgMovie::read_file()
{
    // finfo is null until set_file_info is called, and a new file during a run would replace the
    // frames being shown.
    if (!finfo || running)
        return;
    QStringList filters;
    for (int c : {1, 2, 5, 3, 7, 15, 16, 13, 20, 28})
        filters << finfo->ftype_to_filter(c);
    int code = -1;
    const QString full = finfo->get_readfileName(tr("Read Structure File"), filters, &code);
    if (full.isEmpty())
        return;
    const std::string bytes = full.toLocal8Bit().toStdString();
    // Code 13 is narrowed down by the file's content: a result of 1 makes it 31, read as an IRC,
    // and 2 makes it 32, read as a DRC. With any other result it stays 13 and takes the route of
    // an ordinary file below.
    if (code == 13) {
        const int run = ReactionPath::check_mopac_file(bytes);
        code = run == 1 ? 31 : run == 2 ? 32 : 13;
    }
    const QString name = QFileInfo(full).fileName();
    if (code == 16 || code == 31 || code == 32) {
        // The store and the model change only when the whole path was read.
        const bool read = code == 16   ? path.read_irc(bytes)
                          : code == 31 ? path.read_mopac_irc(bytes)
                                       : path.read_mopac_drc(bytes);
        if (!read)
            return;
        remember_file(name, full, code);
        // The frame count and the two path flags must be set before update_dialog, which takes
        // last_frame from finfo and picks the plot data by the flags.
        finfo->set_numstr(path.frames());
        gauss_path = code == 16;
        mopac_path = code != 16;
        update_dialog();
        if (code != 32)
            reverseBox->setEnabled(true);
        return;
    }
    remember_file(name, full, code);
    // check_numstr gets no file name, so the file has to be made the current one first.
    finfo->check_numstr();
    if (finfo->get_numstr() <= 1) {
        message_box(MSG_INFORMATION, tr("Movie Setup").toStdString(),
                    tr("There appears to be only one structure in this file.").toStdString());
        return;
    }
    // A path read earlier no longer belongs to what is shown.
    gauss_path = mopac_path = false;
    plot->hide();
    printButton->hide();
    // A reader that refuses the file names what is missing itself.
    const unsigned long boxes = message_count();
    update_dialog();
    // If the reader has already put up a message box, message_count() has grown past boxes and
    // this general message is left out, so the user does not get two for one failure.
    if (atom->get_natom() == 0 && !is_dump() && message_count() == boxes)
        message_box(MSG_INFORMATION, tr("Movie Setup").toStdString(),
                    tr("No structure could be read from this file: reading files of this type may not be "
                       "available yet.")
                        .toStdString());
}

void dlgMovie::update_dialog()
{
    last_frame = finfo ? finfo->get_numstr() : 0;
    progress->setRange(first_frame, last_frame);
    // The first frame is shown, and a step goes on from it.
    current_frame = first_frame;
    show_counter(current_frame);
    if (gauss_path || mopac_path) {
        // The number of points comes from a different member for each kind of path, while energies
        // and coordinates share the same two arrays.
        if (gauss_path)
            plot->set_data(path.n_points, path.path_energy, path.path_coord);
        else
            plot->set_data(path.mopac_points, path.path_energy, path.path_coord);
        plot->set_point(1);
        plot->show();
        printButton->show();
        if (gauss_path)
            do_gauss_irc(1);
        else
            do_mopac_irc(1);
    } else if (finfo) {
        // An ordinary file has no path in memory: the model is emptied and structure 1 is read
        // from disk.
        atom->init();
        finfo->readfile(1);
    }
    view->update();
}

bool dlgMovie::is_dump() const
{
    return finfo && finfo->get_input_file_type() == 28;
}

bool dlgMovie::open_dump()
{
    // The last argument of read_lammp_movie selects the action: -1 opens the dump, 0 reads a frame
    // and 1 closes it. Files of other types need no opening and count as opened.
    return !is_dump() || finfo->read_lammp_movie(finfo->get_full_read_name().toLocal8Bit().toStdString(), -1) != 0;
}

void dlgMovie::close_dump()
{
    if (is_dump())
        finfo->read_lammp_movie(finfo->get_full_read_name().toLocal8Bit().toStdString(), 1);
}

bool dlgMovie::show_frame(int f, bool step)
{
    if (gauss_path || mopac_path) {
        if (!(gauss_path ? do_gauss_irc(f) : do_mopac_irc(f))) {
            // Edited since the path was read: its coordinates fit no longer.
            message_box(MSG_INFORMATION, tr("Movie").toStdString(),
                        tr("The structure no longer holds the atoms of the reaction path; open the path again.")
                            .toStdString());
            return false;
        }
        plot->update_point(f);
    } else if (is_dump() && !step) {
        // The reader is given no frame number here, so a run must ask for the frames in file
        // order, starting right after open_dump.
        if (finfo->read_lammp_movie(finfo->get_full_read_name().toLocal8Bit().toStdString(), 0) == 0)
            return false;
    } else {
        // A single step through a dump also comes this way: readfile takes the frame number, so
        // step_movie needs no open_dump before it.
        current_frame = f;
        finfo->clear_atom_data();
        finfo->readfile(f);
    }
    atom->initialTransform();
    // update() only schedules the repaint; it is carried out when events are processed, which is
    // why callers follow up with pump.
    view->update();
    progress->setValue(f);
    // The counter names the frame the view shows.
    show_counter(f);
    return true;
}

void dlgMovie::pump()
{
    // User input is included, so a click on Stop runs stop_movie inside this call, in the middle
    // of the run's loop.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void dlgMovie::begin_run()
{
    running = true;
    // Stop is left out of the list on purpose, as it is the way to end a run early. end_run must
    // name the same widgets, or one would stay disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{openButton, playButton, stepButton, loopButton, povrayButton,
                                                      aviButton, printButton})
        w->setEnabled(false);
    if (busyHook)
        busyHook(true);
}

void dlgMovie::end_run()
{
    running = false;
    for (QWidget* w : std::initializer_list<QWidget*>{openButton, playButton, stepButton, loopButton, povrayButton,
                                                      aviButton, printButton})
        w->setEnabled(true);
    if (busyHook)
        busyHook(false);
}

bool dlgMovie::run_frames(const std::function<bool(int)>& made, const std::function<bool(int)>& then)
{
    stop_requested = 0;
    // The count is fetched again because finfo, not the panel, holds the number of structures.
    last_frame = finfo->get_numstr();
    if (!open_dump())
        return false;
    begin_run();
    for (int f = first_frame; f <= last_frame; ++f) {
        // made runs before events are processed, so no user action can change the model between
        // showing a frame and saving it. then runs after the check for Stop, so slow work is not
        // begun for a run that is to end.
        if (!show_frame(f) || (made && !made(f)))
            break;
        pump();
        if (stop_requested || (then && !then(f)))
            break;
    }
    close_dump();
    end_run();
    // True means only that the run took place: it is also returned after Stop, a failed frame or a
    // callback that returned false.
    return true;
}

void dlgMovie::play_movie()
{
    if (finfo && !running)
        run_frames({}, {});
}

void dlgMovie::stop_movie()
{
    stop_requested = 1;
}

void dlgMovie::step_movie()
{
    if (!finfo || running)
        return;
    stop_requested = 0;
    ++current_frame;
    // Stepping wraps around: with 3 frames, a step from frame 3 gives 4, which is past the end and
    // becomes 1.
    if (current_frame > last_frame)
        current_frame = first_frame;
    if (show_frame(current_frame, true))
        pump();
}

void dlgMovie::loop_movie()
{
    if (!finfo || running || !open_dump())
        return;
    stop_requested = 0;
    int f = last_frame < 1 ? first_frame : 1;
    begin_run();
    while (show_frame(f)) {
        pump();
        if (stop_requested)
            break;
        if (++f > last_frame) {
            f = first_frame;
            // A dump is read forwards only, so starting over at the first frame means closing and
            // reopening it.
            close_dump();
            if (!open_dump())
                break;
        }
    }
    close_dump();
    end_run();
}

void dlgMovie::printIRC()
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    QFont font;
    font.setPointSize(10);
    setFont(font);
    // The plot draws to the limits in area_right and area_bottom. They are set to the last pixel
    // of the page, 799 for a width of 800, and put back afterwards so that the window is again
    // drawn at its own size.
    const int right = plot->area_right, bottom = plot->area_bottom;
    plot->area_right = painter.viewport().width() - 1;
    plot->area_bottom = painter.viewport().height() - 1;
    plot->paint_window(&painter);
    plot->area_right = right;
    plot->area_bottom = bottom;
}
