/*
 * Puts one PlotSpectrum above a row of buttons and sends the same drawing to the screen, a printer
 * or a PNG image. Both picture exports borrow the live widget: paint_on gives it the extent of the
 * target, lets it paint and restores the screen values. The CSV export passes the file name to the
 * plot, which writes its stored grid. Pointers to the dialog or its plot must not be used after
 * closing, since the plot is a child and goes with the dialog.
 */
#include "spectra/plotspec_dialog.h"

#include "io/save_image.h"
#include "model/messages.h"
#include "spectra/plotspectrum.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Lays the plot out on the painter's viewport, draws it and puts the
// screen extent back.
void paint_on(PlotSpectrum* plot, QPainter* painter)
{
    const QRect viewport = painter->viewport();
    // The widget refreshes these fields in its resizeEvent, not at each paint. Without the saved
    // copies the next screen paint would still use the size of the page or image.
    const int xmax = plot->plot_xmax, ymax = plot->plot_ymax;
    const int width = plot->plot_width, height = plot->plot_height;
    plot->plot_xmax = viewport.width() - 1;
    plot->plot_ymax = viewport.height();
    plot->plot_width = plot->plot_xmax - plot->plot_xmin;
    plot->plot_height = plot->plot_ymax - plot->plot_ymin;
    plot->paint_window(painter);
    plot->plot_xmax = xmax;
    plot->plot_ymax = ymax;
    plot->plot_width = width;
    plot->plot_height = height;
}

// Callers treat an empty name as no file chosen and return without writing.
std::string ask_file(const QString& title, const QString& filter)
{
    return file_dialog(FileDialogRequest{FILE_SAVE, title.toStdString(), "", filter.toStdString(), ""}).fileName;
}
}  // namespace

// The parent argument is not used: the dialog is created without an owner, so WA_DeleteOnClose is
// what frees it.
plotSpec_dialog::plotSpec_dialog(QWidget*, FreqData* freqdata, int spectrum_type)
    : QDialog(nullptr), spectrum_type(spectrum_type), freqdata(freqdata)
{
    setAttribute(Qt::WA_DeleteOnClose);
    plot = new PlotSpectrum(this, freqdata, spectrum_type);
    close_button = new QPushButton(tr("Close"), this);
    print_button = new QPushButton(tr("Print"), this);
    image_button = new QPushButton(tr("Save PNG image"), this);
    csv_button = new QPushButton(tr("Write CSV File"), this);

    QVBoxLayout* box = new QVBoxLayout(this);
    box->addWidget(plot);
    QHBoxLayout* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(image_button);
    row->addWidget(print_button);
    row->addWidget(csv_button);
    row->addWidget(close_button);
    row->addStretch();
    box->addLayout(row);

    connect(image_button, &QPushButton::clicked, this, &plotSpec_dialog::imageSpec);
    connect(print_button, &QPushButton::clicked, this, &plotSpec_dialog::printSpec);
    connect(csv_button, &QPushButton::clicked, this, &plotSpec_dialog::writeCSV);
    connect(close_button, &QPushButton::clicked, this, &plotSpec_dialog::finish);
}

void plotSpec_dialog::update_dialog()
{
    // The grid must be rebuilt before the repaint, which draws the stored values and computes
    // none.
    plot->prepare_spectrum();
    plot->update();
}

void plotSpec_dialog::finish()
{
    // done() hides the dialog, sets the result to 1 and, through WA_DeleteOnClose, has it deleted.
    done(1);
}

void plotSpec_dialog::closeEvent(QCloseEvent* event)
{
    // Closing by the window frame gives the same result code as the Close button.
    done(1);
    event->accept();
}

void plotSpec_dialog::printSpec()
{
    // Screen resolution keeps the plot's fixed pixel offsets in proportion to its text on paper.
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == 0)
        return;
    QPainter painter(&printer);
    QFont font;
    font.setPointSize(10);
    setFont(font);
    paint_on(plot, &painter);
}

void plotSpec_dialog::imageSpec()
{
    const std::string name = ask_file(tr("Save as PNG Image"), tr("PNG file (*.png)"));
    if (name.empty())
        return;
    QImage image(plot->plot_xmax, plot->plot_ymax, QImage::Format_ARGB32);
    // A new QImage starts with undefined pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved; a painter should not be
        // active on an image that is being read.
        QPainter painter(&image);
        QFont font;
        font.setPointSize(10);
        setFont(font);
        paint_on(plot, &painter);
    }
    // The name is held as UTF-8 and is converted here to the local 8-bit encoding.
    save_image(QString::fromStdString(name).toLocal8Bit().toStdString(), image, "PNG");
}

void plotSpec_dialog::writeCSV()
{
    const std::string name = ask_file(tr("Write CSV File"), tr("CSV file (*.csv)"));
    if (name.empty())
        return;
    plot->write_csv_file(QString::fromStdString(name).toLocal8Bit().toStdString());
}
