#ifndef QUARVEX_REFDATA_H
#define QUARVEX_REFDATA_H

#include <string>

// The folder of published reference data beside the project (../shared/ref),
// or "" when this machine has none; tests that need it skip then.
std::string reference_data_dir();

// The project's own test fixtures (tests/data).
std::string test_data_dir();

#endif
