/*
 * Carries one drawing from QImage to its coded files, at its own size and at double size. The
 * table entry selects the coding: GIF pictures pass through quantize and then writeGif, JPEG
 * pictures go straight to writeJpeg. The checks on size and opacity run before any folder or file
 * is made. Errors travel up through the shared error string, which gains the file path on the way.
 */
#include "picture_writer.h"

#include "bench/picture_set.h"
#include "gif_writer.h"
#include "ico_writer.h"
#include "jpeg_writer.h"
#include "quantize.h"

namespace art {

namespace {

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole name is kept.
QString fileNameOf(std::string_view resource)
{
    const QString r = QString::fromLatin1(resource.data(), qsizetype(resource.size()));
    return r.mid(r.lastIndexOf(u'/') + 1);
}

// Stops at the first pixel whose alpha is below 255. An image that has an alpha channel but uses
// it nowhere still counts as opaque.
bool opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    // One known layout lets the rows be read as QRgb, whatever format the drawing came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

KeyLayout keyLayoutOf(const bench::PictureInfo &info)
{
    switch (info.key) {
    case bench::Key::None: return KeyLayout::None;
    case bench::Key::Black: return KeyLayout::Black;
    case bench::Key::BlackUnused: return KeyLayout::BlackUnused;
    case bench::Key::UnusedBlue: return KeyLayout::UnusedBlue;
    }
    // Reached only if the key holds a value outside the enumeration.
    return KeyLayout::None;
}

// For a GIF, info.colours must be a power of two from 4 to 256: quantize ends the process outside
// that range and writeGif refuses the other counts. The dither flag has no effect on a JPEG, nor
// the progressive flag on a GIF.
bool writeCoded(const QString &path, const bench::PictureInfo &info, const QImage &picture, bool dither,
                QString *error)
{
    const bool ok = info.coding == bench::Coding::Gif
                        ? writeGif(path, quantize(picture, info.colours, keyLayoutOf(info), dither), error)
                        : writeJpeg(path, picture, info.progressive, error);
    if (!ok)
        *error = QStringLiteral("%1: %2").arg(path, *error);
    return ok;
}

} // namespace

QString writePicture(const QDir &dir, const bench::PictureInfo *info, const QImage &picture,
                     const QImage &doubleSize, bool dither, QString *error)
{
    if (!info) {
        *error = QStringLiteral("no picture of the set given");
        return {};
    }
    const QString name = fileNameOf(info->resource);
    // Both sides must double exactly: a 48 x 20 picture needs a 96 x 40 drawing.
    if (picture.isNull() || doubleSize.size() != picture.size() * 2) {
        *error = QStringLiteral("%1 is drawn %2 x %3 at twice the size, but %4 x %5 at its own")
                     .arg(name)
                     .arg(doubleSize.width())
                     .arg(doubleSize.height())
                     .arg(picture.width())
                     .arg(picture.height());
        return {};
    }
    // quantize drops alpha and recognises the key by pure black alone, so transparency has to be
    // drawn that way beforehand.
    if (!opaque(picture) || !opaque(doubleSize)) {
        *error = QStringLiteral("%1 has see-through pixels; draw them pure black instead").arg(name);
        return {};
    }
    const QString folder = QString::fromLatin1(bench::kDoubleSizeFolder.data(), qsizetype(bench::kDoubleSizeFolder.size()));
    if (!dir.exists(folder) && !dir.mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(dir.filePath(folder));
        return {};
    }
    const QString file = fileNameOf(info->resource);
    // The double-size file is attempted only after the normal one succeeds; if it then fails, the
    // normal one stays on disk.
    if (!writeCoded(dir.filePath(file), *info, picture, dither, error)
        || !writeCoded(QDir(dir.filePath(folder)).filePath(file), *info, doubleSize, dither, error))
        return {};
    return file;
}

QString writeIcon(const QDir &dir, const QImage &picture, QString *error)
{
    const QString file = fileNameOf(bench::kIconResource);
    if (!writeIco(dir.filePath(file), picture, error)) {
        *error = QStringLiteral("%1: %2").arg(dir.filePath(file), *error);
        return {};
    }
    return file;
}

} // namespace art
