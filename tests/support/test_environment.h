#ifndef QUARVEX_TEST_ENVIRONMENT_H
#define QUARVEX_TEST_ENVIRONMENT_H

// Points the temporary directory and the settings store at a fresh folder of
// this test process, and selects the offscreen platform unless a display is
// asked for. Call before the application object is created.
void prepare_test_environment();

// Installs the recorder of message boxes and runs every test.
int run_all_tests(int argc, char** argv);

#endif
