#include "compute/compute.h"

// The heats of formation are not part of the program yet: the stored value
// stays as it is and nothing is listed.
void Compute::eheat() {}
void Compute::eheatMM3() {}
