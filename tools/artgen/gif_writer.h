#pragma once

#include "quantize.h"

#include <QString>

namespace art {

// Writes a single-image, non-animated GIF89a with a global palette of the
// image's palette size and, when the image names one, a graphics-control
// block with its transparent index. Returns false and fills error on failure.
bool writeGif(const QString &path, const IndexedImage &image, QString *error);

} // namespace art
