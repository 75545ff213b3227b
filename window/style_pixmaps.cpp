#include "window/style_pixmaps.h"

#include "bench/picture.h"
#include "bench/picture_set.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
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

const QString kOkPictures = QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-ok-");

// The carried pixels of a picture of the style, where the toolkit still has
// the same coded picture; else none.
QImage carriedPicture(const QString &path)
{
    if (fileBytes(path) != fileBytes(kCodedFolder + path.mid(1) + kCodedSuffix))
        return {};
    return bench::pixelsAt(kStyleFolder + path.mid(1));
}

bool themeHasNoIcons()
{
    const QString theme = QIcon::themeName();
    return theme.isEmpty() || theme == QLatin1String("hicolor");
}

} // namespace

QIcon OwnIconsStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (themeHasNoIcons()) {
        if (icon == SP_MessageBoxCritical) {
            // What the style gives once the theme has no such icon: its own
            // picture, asked for without the theme's look-up first.
            const bool aware = QGuiApplication::desktopSettingsAware();
            QGuiApplication::setDesktopSettingsAware(false);
            const QPixmap own = baseStyle()->standardPixmap(icon, option, widget);
            QGuiApplication::setDesktopSettingsAware(aware);
            QIcon out;
            out.addPixmap(own);
            return out;
        }
        if (icon == SP_DialogOkButton) {
            // The style's three pictures, smallest first, as it adds them.
            QIcon out;
            for (const char *size : {"16", "32", "128"}) {
                const QImage picture = carriedPicture(kOkPictures + QLatin1String(size) + QLatin1String(".png"));
                if (picture.isNull())
                    return QProxyStyle::standardIcon(icon, option, widget);
                out.addPixmap(QPixmap::fromImage(picture));
            }
            bench::releasePixelsDecodedAtBuild();
            return out;
        }
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void useOwnIcons()
{
    if (dynamic_cast<OwnIconsStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new OwnIconsStyle(QApplication::style())); // the style it had, not a second one
}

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
        if (path.startsWith(kOkPictures))
            continue; // read into the OK button's icon only when a box needs it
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
