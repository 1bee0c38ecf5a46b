#include "tests/support/note_capture.h"
#include "tests/view/view_harness.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

// Run under the X server the view draws; run with "-platform offscreen" (a
// platform without OpenGL) it must still show and repaint, saying once that it
// has no context.
TEST(ViewWithoutGl, ShowsAndRepaintsWhateverThePlatform)
{
    NoteCapture out;
    {
        ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
        for (int k = 0; k < 3; ++k) {
            h.view->repaint();
            QCoreApplication::processEvents();
        }
        h.view->resize(900, 700);
        QCoreApplication::processEvents();
        h.view->repaint();
    }
    const bool offscreen = QGuiApplication::platformName() == "offscreen";
    EXPECT_EQ(out.text(), offscreen ? "Bad OpenGl context\n" : "");
}
