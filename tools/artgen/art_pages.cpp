// Placeholder drawings; replaced by the real artwork.
#include "art.h"

namespace art {
static QImage blank(int w, int h) { QImage i(w, h, QImage::Format_RGB32); i.fill(Qt::white); return i; }
QImage titleLettering() { return blank(491, 125); }
QImage photograph() { return blank(211, 212); }
QImage procedureSheet() { return blank(716, 478); }
QImage circuitDiagram() { return blank(293, 174); }
QImage icon() { return blank(48, 48); }
} // namespace art
