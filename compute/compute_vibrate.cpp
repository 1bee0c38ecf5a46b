#include "compute/compute.h"

// The vibrational analysis is not part of the program yet: the normal-mode
// job writes neither the vibration file nor a report.
void Compute::vibrate(std::string) {}
