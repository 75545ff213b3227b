#pragma once

// Small readers the picture tests share: the embedded files, their headers
// and pixel classes that tolerate JPEG softness.

#include "tests/support/layout_table.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>

#include <algorithm>
#include <functional>

namespace probe {

// The resource of a control's picture; scale 2: of its double-size drawing.
inline QString resourceOf(std::string_view control, int scale = 1)
{
    const layout::Control *row = testing_support::layoutRow(control);
    const bench::PictureInfo *info = row ? row->picture : nullptr;
    if (!info)
        return {};
    const QString path = QString::fromLatin1(info->resource.data(), qsizetype(info->resource.size()));
    if (scale == 1)
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    return path.left(slash) + QStringLiteral("/2x") + path.mid(slash);
}

inline QByteArray embeddedBytes(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The decoded picture of a control, ARGB32 (GIF key pixels come back with alpha 0).
inline QImage embeddedPicture(std::string_view control, int scale = 1)
{
    QImageReader reader(resourceOf(control, scale));
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

inline int grey(QRgb p) { return qGray(p); }

// Ink that is clearly darker than the light grey face.
inline bool ink(QRgb p) { return qGray(p) < 150; }

// The bounding box of the pixels in area that satisfy test (null if none).
inline QRect bounds(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// What a GIF file says about itself, read from its blocks.
struct GifHeader {
    bool valid = false;
    QByteArray version;
    int width = 0;
    int height = 0;
    QList<QRgb> palette;       // the global colour table
    int transparentIndex = -1; // from the graphics-control block, -1 if none
    int images = 0;
    bool applicationBlock = false; // e.g. NETSCAPE2.0, which makes an animation
};

inline GifHeader readGifHeader(const QByteArray &d)
{
    GifHeader h;
    auto byte = [&](qsizetype i) { return i < d.size() ? static_cast<unsigned char>(d.at(i)) : 0u; };
    if (d.size() < 13 || !d.startsWith("GIF"))
        return h;
    h.version = d.left(6);
    h.width = int(byte(6) | byte(7) << 8);
    h.height = int(byte(8) | byte(9) << 8);
    const unsigned packed = byte(10);
    qsizetype i = 13;
    if (packed & 0x80) {
        const int n = 2 << (packed & 7);
        for (int k = 0; k < n; ++k, i += 3)
            h.palette.append(qRgb(int(byte(i)), int(byte(i + 1)), int(byte(i + 2))));
    }
    auto skipSubBlocks = [&] {
        while (i < d.size() && byte(i) != 0)
            i += byte(i) + 1;
        ++i;
    };
    while (i < d.size()) {
        const unsigned tag = byte(i++);
        if (tag == 0x3B) {
            h.valid = true;
            break;
        }
        if (tag == 0x21) {
            const unsigned label = byte(i++);
            if (label == 0xF9 && byte(i) == 4 && (byte(i + 1) & 1))
                h.transparentIndex = int(byte(i + 4));
            if (label == 0xFF)
                h.applicationBlock = true;
            skipSubBlocks();
        } else if (tag == 0x2C) {
            const unsigned local = byte(i + 8);
            i += 9;
            if (local & 0x80)
                i += 3 * (2 << (local & 7));
            ++i; // LZW code size
            skipSubBlocks();
            ++h.images;
        } else {
            break;
        }
    }
    return h;
}

// The first start-of-frame marker of a JPEG file (0xC0 baseline, 0xC2
// progressive), or 0 if none is found.
inline int jpegFrameMarker(const QByteArray &d)
{
    auto byte = [&](qsizetype i) { return i < d.size() ? static_cast<unsigned char>(d.at(i)) : 0u; };
    if (byte(0) != 0xFF || byte(1) != 0xD8)
        return 0;
    qsizetype i = 2;
    while (i + 4 <= d.size() && byte(i) == 0xFF) {
        const unsigned m = byte(i + 1);
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
            return int(m);
        if (m == 0xDA)
            return 0;
        i += 2 + (byte(i + 2) << 8 | byte(i + 3));
    }
    return 0;
}

} // namespace probe
