#ifndef QUARVEX_TEST_ANGLE_PARAMS_H
#define QUARVEX_TEST_ANGLE_PARAMS_H

// Small parameter texts for the angle tests.

#include <string>

// MM3 with its sextic bending form: carbons of types 1 (sp3) and 2 (sp2),
// hydrogen 5, carbonyl oxygen 7; bond rows for every pair, a few angle
// rows and angle-angle rows for types 1 and 2.
std::string mm3_angle_params();

#endif
