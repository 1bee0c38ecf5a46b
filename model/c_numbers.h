#ifndef QUARVEX_C_NUMBERS_H
#define QUARVEX_C_NUMBERS_H

// Qt's application object sets the C library to the user's locale, where a
// comma may mark decimals. The files and logs written with printf, and the
// numbers read with strtod, need the point: call this right after making the
// application object to keep numbers as C writes them.
void keep_c_numbers();

#endif
