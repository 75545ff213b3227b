#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include "bench/picture_set.h"

#include <string_view>

namespace art {

// Codes a drawn picture of the set the way the program carries it and writes
// it into dir under the file name of its resource, and its
// double-size drawing under the same name into dir's 2x folder: the coding,
// palette size and key colour come from that table. A picture with
// see-through pixels, or a double-size drawing that is not exactly twice the
// picture's size, is refused. Returns the file name written, or an empty
// string with error filled.
QString writePicture(const QDir &dir, const bench::PictureInfo *info, const QImage &picture,
                     const QImage &doubleSize, bool dither, QString *error);

// Writes the window icon (icon.ico).
QString writeIcon(const QDir &dir, const QImage &picture, QString *error);

} // namespace art
