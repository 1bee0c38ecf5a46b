#include "app/myapplication.h"
#include "io/selectstrdialog.h"
#include "model/messages.h"
#include "tests/support/test_environment.h"

// The application tests run inside the program's own application object, and
// the structure list shows as the window shows it, for the tests to drive.
int main(int argc, char** argv)
{
    prepare_test_environment();
    MyApplication app(argc, argv);
    set_list_choice_handler(choose_in_list_dialog);
    return run_all_tests(argc, argv);
}
