// Image export and printing of the 3D view.

#include "app/mainwindow.h"
#include "model/messages.h"
#include "view/dlgpovray.h"
#include "view/glwidget.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QSettings>

// The text of the chosen filter is looked up in the filter list, and its index decides between a
// bitmap of the view, a POV-Ray scene set up in a dialog and an Asymptote file. Settings are
// written only after a file name has come back, so a cancelled dialog leaves the remembered filter
// and folder alone.
void MainWindow::save_graphics()
{
    QSettings settings("TalvenWorks", "Quarvex10");
    const QString savedFilter = settings.value("Save Image Filter").toString();
    const QString savedPath = settings.value("Save Image Path").toString();
    // The position of the chosen filter picks the output.
    const QStringList filters{tr("JPEG  (*.jpg)"), tr("PNG (*.png)"), tr("TIFF (*.tif)"), tr("POV_Ray (*.pov)"),
                              tr("Asymptote-3DPdf (*.asy)")};
    const FileDialogAnswer answer =
        file_dialog(FileDialogRequest{FILE_SAVE, "Save Image File", savedPath.toStdString(),
                                      filters.join(";;").toStdString(), savedFilter.toStdString()});
    if (answer.fileName.empty())
        return;
    const std::string path = answer.fileName;
    const QString chosen = QString::fromStdString(answer.selectedFilter);
    // A filter text that is not in the list gives -1, which falls into the default branch like
    // index 0 and writes a JPG.
    const int position = filters.indexOf(chosen);
    settings.setValue("Save Image Filter", chosen);
    // Only the folder is remembered: /tmp/a.png is stored as /tmp.
    settings.setValue("Save Image Path", QFileInfo(QString::fromStdString(path)).absolutePath());

    // The name is kept as typed: the format follows the filter.
    switch (position) {
    case 1: glwidget->save_picture(path, "PNG"); break;
    case 2: glwidget->save_picture(path, "TIFF"); break;
    case 3: {
        dlgPovRay dialog(this, atom, glwidget, QString::fromStdString(path));
        if (dialog.exec() == QDialog::Accepted)
            dialog.write_pov(path);
        break;
    }
    case 4:
        if (glwidget->get_ss_stereo())
            message_box(MSG_INFORMATION, "3D-PDF",
                        "We don't know  how to do 3D side by side stereo in a 3D PDF. Turn off side by side "
                        "stereo if you want to create a 3D PDF file!");
        else if (glwidget->get_rg_stereo())
            message_box(MSG_INFORMATION, "3D-PDF", "Red_Green stereo is not supported in 3D PDF.");
        else
            glwidget->write_asy_file(path);
        break;
    default: glwidget->save_picture(path, "JPG"); break;
    }
}

void MainWindow::print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (!print_dialog(&printer))
        return;
    print_view(printer);
}

bool MainWindow::print_view(QPrinter& printer)
{
    // The picture is taken before the painter opens the printer, so a failed grab starts no print
    // job.
    const QImage picture = glwidget->grab_frame();
    if (picture.isNull()) {
        message_box(MSG_WARNING, "Print", "The view could not be drawn; nothing was printed.");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        message_box(MSG_WARNING, "Print", "The printer could not be started; nothing was printed.");
        return false;
    }
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // Fits the picture to the page without distortion: 800 x 600 on a page of 1000 x 1400 becomes
    // 1000 x 750.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width() - 5, size.height() - 5);
    // With the window set to the picture's own size, drawing uses picture pixels and the painter
    // scales them to the viewport.
    painter.setWindow(picture.rect());
    painter.drawImage(2, 2, picture);
    return painter.end();
}
