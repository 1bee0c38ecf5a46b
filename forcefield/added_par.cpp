/*
 * Keeps the pointer it is given and reads nothing through it.
 */
#include "forcefield/added_par.h"

Added_Par::Added_Par(Parameters* owner) : parameters(owner) {}
