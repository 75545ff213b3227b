#pragma once

// A picture decoded ahead of time: a small header, for a picture of few
// colours its colour table, then its scan lines as QImage holds them, so that
// an image can be laid over them where they lie.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <optional>

namespace assets {

struct PixelsHeader {
    char magic[4];             // "OHMP"
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t format;      // QImage::Format
    std::uint32_t bytesPerLine;
};

inline constexpr char kPixelsMagic[4] = {'O', 'H', 'M', 'P'};

// An indexed picture's colour table always has this many entries (the unused
// ones 0), so that the scan lines after it start on a word.
inline constexpr qsizetype kTableColours = 256;

inline bool storableFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_Indexed8;
}

inline qsizetype tableBytes(QImage::Format format)
{
    return format == QImage::Format_Indexed8 ? kTableColours * qsizetype(sizeof(QRgb)) : 0;
}

inline std::uint32_t pixelBytes(QImage::Format format) { return format == QImage::Format_Indexed8 ? 1 : 4; }

inline QByteArray encodePixels(const QImage &image)
{
    if (image.isNull() || !storableFormat(image.format()) || image.colorCount() > kTableColours)
        return {};
    PixelsHeader header{};
    std::memcpy(header.magic, kPixelsMagic, sizeof header.magic);
    header.width = std::uint32_t(image.width());
    header.height = std::uint32_t(image.height());
    header.format = std::uint32_t(image.format());
    header.bytesPerLine = std::uint32_t(image.bytesPerLine());
    QByteArray out(reinterpret_cast<const char *>(&header), sizeof header);
    if (const qsizetype table = tableBytes(image.format())) {
        QList<QRgb> colours = image.colorTable();
        colours.resize(kTableColours, 0);
        out.append(reinterpret_cast<const char *>(colours.constData()), table);
    }
    out.append(reinterpret_cast<const char *>(image.constBits()), qsizetype(image.sizeInBytes()));
    return out;
}

// The header of a whole picture of this kind; nothing where the data is not one.
inline std::optional<PixelsHeader> pixelsHeader(const uchar *data, qsizetype size)
{
    PixelsHeader header{};
    if (data == nullptr || size < qsizetype(sizeof header))
        return std::nullopt;
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.magic, kPixelsMagic, sizeof header.magic) != 0
        || !storableFormat(QImage::Format(header.format)) || header.width == 0 || header.height == 0
        || header.width > 32767 || header.height > 32767
        || header.bytesPerLine < header.width * pixelBytes(QImage::Format(header.format))
        || qsizetype(header.bytesPerLine) * qsizetype(header.height)
               != size - qsizetype(sizeof header) - tableBytes(QImage::Format(header.format)))
        return std::nullopt;
    return header;
}

// The image over the data itself, which has to outlive it; a null one where
// the data is not such a picture whole, or does not lie as an image must.
inline QImage viewPixels(const uchar *data, qsizetype size)
{
    const std::optional<PixelsHeader> header = pixelsHeader(data, size);
    if (!header)
        return {};
    const auto format = QImage::Format(header->format);
    const uchar *table = data + sizeof(PixelsHeader);
    const uchar *bits = table + tableBytes(format);
    if (reinterpret_cast<quintptr>(bits) % alignof(std::uint32_t) != 0 || header->bytesPerLine % 4 != 0)
        return {};
    QImage image(bits, int(header->width), int(header->height), qsizetype(header->bytesPerLine), format);
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> colours(kTableColours);
        std::memcpy(colours.data(), table, size_t(tableBytes(format)));
        image.setColorTable(colours);
    }
    return image;
}

} // namespace assets
