#ifndef QUARVEX_SAVE_IMAGE_H
#define QUARVEX_SAVE_IMAGE_H

// The binary sibling of save_text for pictures, apart from it because
// encoding a picture needs the GUI module, which reading and writing
// structures never do: the image is encoded in the given format in memory,
// then saved as save_text saves; a picture that cannot be encoded leaves
// the file alone too.

#include <string>

class QImage;

bool save_image(const std::string& path, const QImage& image, const char* format);

#endif
