#ifndef QUARVEX_TEST_PARAM_FILE_H
#define QUARVEX_TEST_PARAM_FILE_H

#include <string>

// Writes `text` to a new file in the test's temporary folder; returns its path.
std::string write_param_file(const std::string& text);

// The parameter fixtures (tests/data/params/<name>).
std::string param_fixture(const std::string& name);

#endif
