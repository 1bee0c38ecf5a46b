// The view as a picture: one frame drawn and read back for saving or printing.

#include "io/save_image.h"
#include "model/messages.h"
#include "view/glwidget.h"

QImage GLWidget::grab_frame()
{
    if (!context_usable())
        return {};
    // Read what was just drawn: the buffers may still hold a region
    // selection's colour codes or whatever the driver left after a swap.
    makeCurrent();
    drawFrame();
    glFinish();
    QImage image(xRange, yRange, QImage::Format_RGBX8888);
    if (image.isNull())
        return {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, xRange, yRange, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}

bool GLWidget::save_picture(const std::string& path, const char* format)
{
    const QImage picture = grab_frame();
    if (picture.isNull()) {
        message_box(MSG_WARNING, "Save Image File",
                    "The picture could not be written to " + path + ": the view could not be drawn.");
        return false;
    }
    return save_image(path, picture, format);
}
