#ifndef QUARVEX_CUBE_FILE_H
#define QUARVEX_CUBE_FILE_H

// Writes the grid of an orbital or the density as a Gaussian cube file
// through the one safe save; the reader is Finfo::read_gauss_cube.

#include <string>

class OrbData;

// False when the file could not be written: an existing file is then as it
// was and the user has been told with a box.
bool write_cube(const OrbData& orbdata, const std::string& file, int mo, bool density);

#endif
