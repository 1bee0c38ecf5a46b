/*
 * Changes only the number format; other locale categories stay as set.
 */
#include "model/c_numbers.h"

#include <clocale>

void keep_c_numbers()
{
    std::setlocale(LC_NUMERIC, "C");
}
