/*
 * Sets up the environment before QApplication is constructed, since Qt picks its platform plugin
 * there, then runs the tests.
 */
#include "model/c_numbers.h"
#include "tests/support/test_environment.h"

#include <QApplication>

int main(int argc, char** argv)
{
    prepare_test_environment();
    QApplication app(argc, argv);
    keep_c_numbers();
    return run_all_tests(argc, argv);
}
