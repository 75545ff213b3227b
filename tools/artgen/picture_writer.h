#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <string_view>

namespace art {

// Codes a drawn picture the way the program carries it and writes it into
// dir under the file name of its resource in bench::kPictureSet: the coding,
// size, palette size and key colour all come from that table. A picture of
// the wrong size, or one with see-through pixels, is refused. Returns the
// file name written, or an empty string with error filled.
QString writePicture(const QDir &dir, std::string_view control, const QImage &picture, bool dither,
                     QString *error);

// Writes the window icon (icon.ico).
QString writeIcon(const QDir &dir, const QImage &picture, QString *error);

} // namespace art
