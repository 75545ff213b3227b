// Placeholder drawings; replaced by the real artwork.
#include "art.h"

namespace art {
static QImage blank(int w, int h) { QImage i(w, h, QImage::Format_RGB32); i.fill(Qt::white); return i; }
QImage switchPlate(bool) { return blank(103, 103); }
QImage lamp() { return blank(123, 138); }
QImage unlitLamp() { return blank(59, 71); }
QImage battery() { return blank(166, 146); }
} // namespace art
