#include "model/c_numbers.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>

// No window is ever awaited here; the test environment forgets the waits of
// each test all the same.
void forget_modal_waits() {}

// A plain core application: what runs here must need no window.
int main(int argc, char** argv)
{
    prepare_test_environment();
    QCoreApplication app(argc, argv);
    keep_c_numbers();
    return run_all_tests(argc, argv);
}
