#pragma once

// Drawing functions of the artwork generator. Each returns the picture at its
// final size, uncoded (Format_RGB32 or Format_ARGB32 with every pixel opaque).
// Drawn with scale 2, the same drawing comes out at twice the size (device-
// pixel ratio 2: the drawing code works in the picture's own pixels, and each
// of them becomes 2 x 2), for screens of more than one device pixel per
// layout pixel.
// Pixels that must be see-through are exactly (0,0,0); ink that must stay
// visible is never (0,0,0) or (1,1,1) but at least (2,2,2). The coder
// (gif/jpeg writers in this folder) keeps that distinction.

#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QStringList>

namespace art {

// Bench devices (art_bench.cpp)
QImage ammeter(int scale = 1);            // Img_amp  197 x 159
QImage voltmeter(int scale = 1);          // Img_volt 197 x 159
QImage needle(int scale = 1);             // Img_str  10 x 42
QImage rheostatBox(int scale = 1);        // Img_reo  142 x 120
QImage litButton(int scale = 1);          // Img_kn   16 x 16
QImage digit(int value, int scale = 1);     // Img_c<value> 19 x 33, value in {0,1,2,3,4,8,9}

// Bench devices (art_devices.cpp)
QImage switchPlate(bool on, int scale = 1); // Img_vk0 / Img_vk1 103 x 103
QImage lamp(int scale = 1);               // Img_lamp 123 x 138
QImage unlitLamp(int scale = 1);          // Img_l    59 x 71
QImage battery(int scale = 1);            // Img_akum 166 x 146

// Pages (art_pages.cpp)
QImage titleLettering(int scale = 1);     // Image1  491 x 125
QImage photograph(int scale = 1);         // Image2  211 x 212
QImage procedureSheet(int scale = 1);     // Image3  716 x 478
QImage circuitDiagram(int scale = 1);     // Img_sh1 293 x 174

// The window icon (art_icon.cpp), one drawing at every size.
QImage icon();               // icon.ico 48 x 48
QImage iconAt(int size);     // the same drawing size x size
QByteArray iconSvg();        // the same drawing as SVG, 48 x 48 user units
// The sizes a desktop icon theme gets as PNG, next to the SVG.
inline constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};
// Writes "<size>x<size>.png" for each of those sizes and "scalable.svg" into
// dir (created if needed); returns the files written, or nothing with error set.
QStringList writeDesktopIcons(const QDir &dir, QString *error);

// Fonts loaded from Debian's font packages by file, so the output does not
// depend on the machine's fontconfig set-up. Returns the family name.
// fileName is a file of /usr/share/fonts/truetype/dejavu/ or
// /usr/share/fonts/truetype/liberation2/ ("DejaVuSans.ttf",
// "LiberationSerif-Regular.ttf") or an absolute path; a missing font stops
// the generator.
QString fontFamily(const char *fileName);

// A font of a file at a pixel size for the pages and the icon (art_pages.cpp),
// unhinted; every Liberation face is registered first, so that which face a
// request resolves to does not depend on what was drawn before.
QFont pixelFont(const char *fileName, int pixelSize, bool italic = false, bool bold = false);

// A glyph outline moved so that its ink box is centred on the point (art_pages.cpp).
QPainterPath centredText(const QFont &font, const QString &text, QPointF centre);

// Shared drawing functions (art_common.cpp)

// A font of the given file at a pixel size, unhinted so that the outlines are
// the same on every machine.
QFont makeFont(const char *fileName, qreal pixelSize, bool bold = false);

// The outline of a text set on the baseline y = 0, starting at x = 0.
QPainterPath outlineText(const QFont &font, const QString &text);

// Moves and scales a path uniformly so that its bounding box spans rows
// top..bottom (pixel rows, both included) and is centred on the column
// centreX (pixel column: its centre is centreX + 0.5).
QPainterPath fitOutline(const QPainterPath &path, qreal centreX, int top, int bottom);

// Sets one pixel of a 32-bit image, fully opaque. x and y count the
// picture's own pixels: on an image of device-pixel ratio 2 the pixel is
// 2 x 2 of the image's.
void setOpaquePixel(QImage &image, int x, int y, QColor colour);

// The same for an image of any 32-bit format, with the value as given.
void setScaledPixel(QImage &image, int x, int y, QRgb value);

// An image of width x height picture pixels at the scale (its device-pixel
// ratio), not filled.
QImage scaledImage(int width, int height, QImage::Format format, int scale);

// An image of the size filled with the colour, Format_RGB32.
QImage solidImage(int width, int height, QColor colour, int scale = 1);

} // namespace art
