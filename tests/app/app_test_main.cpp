#include "app/myapplication.h"
#include "tests/support/test_environment.h"

// The application tests run inside the program's own application object.
int main(int argc, char** argv)
{
    prepare_test_environment();
    MyApplication app(argc, argv);
    return run_all_tests(argc, argv);
}
