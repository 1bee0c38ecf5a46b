#include "model/c_numbers.h"
#include "tests/support/test_environment.h"

#include <QApplication>

// The view needs OpenGL, which the offscreen platform lacks: these tests run
// on the X server (Xvfb in scripts/test.sh). "-platform offscreen" on the
// command line still wins, for the run that checks the view without OpenGL.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    prepare_test_environment();
    QApplication app(argc, argv);
    keep_c_numbers();
    return run_all_tests(argc, argv);
}
