#ifndef QUARVEX_POVTABLES_H
#define QUARVEX_POVTABLES_H

// The colour and finish names that POV-Ray scenes use. Only the names go into
// a scene: "colors.inc", "textures.inc" and "metals.inc" give them meaning.
// Some names keep a trailing blank ("Gray05 " to "Gray95 ", "Orange "), which
// the scene and the lists show as it is.

#include <string>
#include <vector>

struct PovColor {
    std::string name;
    double red;
    double green;
    double blue;
};

// 129 rows, 0 "Aquamarine" to 128 "YellowGreen".
extern const std::vector<PovColor> Colors;
// 14 rows, 0 "Dull" to 13 "SilverFinish"; row 11 "Plastic" is declared by
// the scene itself.
extern const std::vector<std::string> Finish;

#endif
