#ifndef QUARVEX_TEST_PARAM_KEY_H
#define QUARVEX_TEST_PARAM_KEY_H

#include <initializer_list>
#include <string>

// Types joined by the parameter-key rule: three digits each, zero-filled.
std::string param_key(std::initializer_list<int> types);

#endif
