#pragma once

#include <QImage>
#include <QString>

namespace art {

// Writes a Windows icon file holding one 48 x 48 image as a 24-bit bitmap
// with an AND mask that keeps every pixel (7358 bytes). Returns false and
// fills error on failure.
bool writeIco(const QString &path, const QImage &picture, QString *error);

} // namespace art
