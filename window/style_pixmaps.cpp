#include "window/style_pixmaps.h"

#include "bench/picture.h"
#include "bench/picture_set.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPixmapCache>

namespace app {

namespace {

// Where the build put them: the toolkit's path under this folder, and the
// coded bytes each was decoded from under the other.
const QString kStyleFolder = bench::resourceFolder(bench::kPixelsFolder) + QStringLiteral("/style");
const QString kCodedFolder = bench::resourceFolder(bench::kPixelNotesFolder) + QStringLiteral("/style");
const QString kCodedSuffix = QStringLiteral(".coded");

// A value's bytes in memory order, each as its low then its high hex digit:
// how the cache key spells numbers.
template <typename T>
QString hexBytes(T value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    QString out;
    const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
    for (size_t i = 0; i < sizeof value; ++i) {
        out += QLatin1Char(kDigits[bytes[i] & 0xF]);
        out += QLatin1Char(kDigits[bytes[i] >> 4]);
    }
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QStringList stylePictures()
{
    QStringList out;
    QDirIterator it(kStyleFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << u':' + it.next().mid(kStyleFolder.size());
    return out;
}

QString pixmapCacheKey(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    constexpr uint kPixmapType = 0; // a pixmap, not a bitmap
    return QLatin1String("qt_pixmap") + info.absoluteFilePath()
           + hexBytes(uint(info.lastModified().toSecsSinceEpoch())) + hexBytes(quint64(info.size()))
           + hexBytes(kPixmapType);
}

void warmStylePixmaps()
{
    for (const QString &path : stylePictures()) {
        const QString key = pixmapCacheKey(path);
        if (key.isEmpty() || QPixmapCache::find(key, nullptr)
            || fileBytes(path) != fileBytes(kCodedFolder + path.mid(1) + kCodedSuffix))
            continue;
        const QImage image = bench::pixelsAt(kStyleFolder + path.mid(1));
        if (!image.isNull()) {
            QPixmapCache::insert(key, QPixmap::fromImage(image));
            bench::releasePixelsDecodedAtBuild();
        }
    }
}

} // namespace app
