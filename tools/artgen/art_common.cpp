/*
 * Shared drawing helpers: they turn a font file into outlines and give images a device pixel
 * ratio, so callers can work in picture pixels at any scale. Font lookup feeds font construction,
 * whose result can be turned into a path and then fitted to pixel rows. The pixel setters read the
 * scale back from the image, so the ratio must be set before they are used.
 */
#include "art.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QTransform>

#include <cstdio>
#include <cstdlib>

namespace art {

namespace {
// Debian's font packages: fonts-dejavu-core and fonts-liberation2.
const char *const kFontDirs[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/truetype/liberation2/",
};
} // namespace

QString fontFamily(const char *fileName)
{
    // Keyed by the name as passed, so a repeated request skips the disk search and does not
    // register the font again.
    static QHash<QString, QString> loaded;
    const QString name = QString::fromUtf8(fileName);
    if (const auto it = loaded.constFind(name); it != loaded.constEnd())
        return *it;

    QString path;
    if (name.startsWith(u'/')) {
        path = name;
    } else {
        for (const char *dir : kFontDirs) {
            const QString candidate = QString::fromUtf8(dir) + name;
            if (QFile::exists(candidate)) {
                path = candidate;
                break;
            }
        }
    }
    // An id of -1 stands for both a file that was not found and one Qt could not load, so both end
    // in the exit below.
    const int id = path.isEmpty() ? -1 : QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        // Without its own fonts the generator would draw different pictures
        // on every machine: stop rather than write them.
        std::fprintf(stderr, "artgen: cannot load font %s (install fonts-dejavu-core and fonts-liberation2)\n",
                     fileName);
        std::exit(2);
    }
    loaded.insert(name, families.first());
    return families.first();
}

QFont makeFont(const char *fileName, qreal pixelSize, bool bold)
{
    QFont f(fontFamily(fileName));
    // Pixel sizes are whole numbers here: 12.5 becomes 13.
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without merging, a glyph the font lacks is not borrowed from whatever other font the machine
    // has.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    f.setKerning(true);
    return f;
}

QPainterPath outlineText(const QFont &font, const QString &text)
{
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    return path;
}

QPainterPath fitOutline(const QPainterPath &path, qreal centreX, int top, int bottom)
{
    const QRectF box = path.boundingRect();
    // Blank text has no height to divide by and comes back unchanged.
    if (box.height() <= 0)
        return path;
    // Both rows are inclusive: top 10 and bottom 19 make 10 rows, so ink 20 high is scaled by 0.5.
    const qreal scale = (bottom + 1 - top) / box.height();
    QTransform t;
    // Applied to points in reverse order: the ink's top centre goes to the origin, is scaled, then
    // lands in the middle of column centreX.
    t.translate(centreX + 0.5, top);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.top());
    return t.map(path);
}

void setScaledPixel(QImage &image, int x, int y, QRgb value)
{
    const int s = qRound(image.devicePixelRatio());
    // The whole block must fit: at scale 2, x = 3 covers device columns 6 and 7 and needs a width
    // of at least 8.
    if (x < 0 || y < 0 || (x + 1) * s > image.width() || (y + 1) * s > image.height())
        return;
    // The value is stored as given, so callers drawing on a premultiplied image must premultiply
    // it first.
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < s; ++dx)
            image.setPixel(x * s + dx, y * s + dy, value);
}

void setOpaquePixel(QImage &image, int x, int y, QColor colour)
{
    setScaledPixel(image, x, y, colour.rgb() | 0xff000000u);
}

QImage scaledImage(int width, int height, QImage::Format format, int scale)
{
    // The pixels start uninitialised; the caller has to fill or overwrite them all.
    QImage image(width * scale, height * scale, format);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage solidImage(int width, int height, QColor colour, int scale)
{
    QImage image = scaledImage(width, height, QImage::Format_RGB32, scale);
    image.fill(colour.rgb());
    return image;
}

} // namespace art
