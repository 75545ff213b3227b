#include "picture_writer.h"

#include "bench/picture_set.h"
#include "gif_writer.h"
#include "ico_writer.h"
#include "jpeg_writer.h"
#include "quantize.h"

namespace art {

namespace {

QString fileNameOf(std::string_view resource)
{
    const QString r = QString::fromLatin1(resource.data(), qsizetype(resource.size()));
    return r.mid(r.lastIndexOf(u'/') + 1);
}

bool opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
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
    if (!info.keyed)
        return KeyLayout::None;
    if (!info.transparent)
        return KeyLayout::UnusedBlue; // the digits: a key colour that never shows
    // The needle and the lamp mark a black entry no pixel uses and draw their
    // surroundings with a second black entry, so that only keying by colour
    // leaves them out.
    if (info.resource == ":/pictures/Img_str.gif" || info.resource == ":/pictures/Img_lamp.gif")
        return KeyLayout::BlackUnused;
    return KeyLayout::Black;
}

} // namespace

QString writePicture(const QDir &dir, std::string_view control, const QImage &picture, bool dither,
                     QString *error)
{
    const bench::PictureInfo *info = bench::findPicture(control);
    const QString name = QString::fromLatin1(control.data(), qsizetype(control.size()));
    if (!info) {
        *error = QStringLiteral("%1 is not a picture of the set").arg(name);
        return {};
    }
    if (picture.width() != info->width || picture.height() != info->height) {
        *error = QStringLiteral("%1 is drawn %2 x %3 but must be %4 x %5")
                     .arg(name)
                     .arg(picture.width())
                     .arg(picture.height())
                     .arg(info->width)
                     .arg(info->height);
        return {};
    }
    if (!opaque(picture)) {
        *error = QStringLiteral("%1 has see-through pixels; draw them pure black instead").arg(name);
        return {};
    }
    const QString file = fileNameOf(info->resource);
    const QString path = dir.filePath(file);
    bool ok = false;
    if (info->coding == bench::Coding::Gif) {
        const IndexedImage indexed = quantize(picture, info->colours, keyLayoutOf(*info), dither);
        ok = writeGif(path, indexed, error);
    } else {
        // One of the seven JPEG pictures is coded progressively, so that the
        // program is seen to decode both kinds.
        ok = writeJpeg(path, picture, control == "Img_volt", error);
    }
    if (!ok) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return {};
    }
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
