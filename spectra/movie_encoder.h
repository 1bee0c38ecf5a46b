#ifndef QUARVEX_MOVIE_ENCODER_H
#define QUARVEX_MOVIE_ENCODER_H

// Joins numbered PNG frames into an AVI movie with ffmpeg.

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// Draws the 3D view as it is now and reads that picture back, the way the
// picture export does; a null image when the view cannot be drawn. Reading
// the buffers after a repaint is not enough: a swap leaves them blank.
using FrameGrabber = std::function<QImage()>;

// A new folder for the frames of a movie, beside it and named after it
// ("run-" and six random characters for run.avi), open only to this user:
// frames never land among the user's files, and no older frame joins the
// movie. It is removed with what it holds when the object goes, unless
// kept with setAutoRemove(false). Null, after a warning box, when the
// folder cannot be made.
std::unique_ptr<QTemporaryDir> make_frame_folder(const QString& movieFile);

// The ffmpeg of the data directory when there is one, else "ffmpeg" from the
// search path.
QString ffmpeg_program(const QString& dataDir);

// Runs ffmpeg on the frames test%5d.png of frameDir (its working directory)
// and waits for it. ffmpeg writes beside the movie under a name of its own;
// the save dialog has already asked about overwriting, so once that file is
// found whole (its AVI chunks fill it and it holds every frame) it replaces
// an existing movie. True then; otherwise the old movie is as it was, a
// warning box gives the reason with the end of ffmpeg's error output, and
// false is returned. The frames are left in place.
bool encode_movie(const QString& dataDir, const QString& frameDir, const QString& movieFile);

#endif
