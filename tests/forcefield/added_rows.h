#ifndef QUARVEX_TEST_ADDED_ROWS_H
#define QUARVEX_TEST_ADDED_ROWS_H

#include "forcefield/added_par.h"

#include <string>
#include <vector>

// Every row of the store as one line of text: the record keyword, the key
// and the values in the order of the kind's lists ("bond 001005 4.4 1.5").
std::vector<std::string> stored_rows(const Added_Par& store);

#endif
