#pragma once

#include <QImage>
#include <QString>

namespace art {

// Quality high enough that the 1-pixel scale lines and ticks stay crisp.
inline constexpr int kJpegQuality = 97;

// Writes the picture as a JPEG file, baseline or progressive. Returns false
// and fills error on failure.
bool writeJpeg(const QString &path, const QImage &picture, bool progressive, QString *error);

} // namespace art
