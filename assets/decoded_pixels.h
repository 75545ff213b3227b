#pragma once

// A picture decoded ahead of time: a small header, then its scan lines as
// QImage holds them, so that an image can be laid over them where they lie.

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

// Only formats without a colour table: the decoders give 32-bit images here.
inline bool storableFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

inline QByteArray encodePixels(const QImage &image)
{
    if (image.isNull() || !storableFormat(image.format()))
        return {};
    PixelsHeader header{};
    std::memcpy(header.magic, kPixelsMagic, sizeof header.magic);
    header.width = std::uint32_t(image.width());
    header.height = std::uint32_t(image.height());
    header.format = std::uint32_t(image.format());
    header.bytesPerLine = std::uint32_t(image.bytesPerLine());
    QByteArray out(reinterpret_cast<const char *>(&header), sizeof header);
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
        || header.width > 32767 || header.height > 32767 || header.bytesPerLine < header.width * 4
        || qsizetype(header.bytesPerLine) * qsizetype(header.height) != size - qsizetype(sizeof header))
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
    const uchar *bits = data + sizeof(PixelsHeader);
    if (reinterpret_cast<quintptr>(bits) % alignof(std::uint32_t) != 0 || header->bytesPerLine % 4 != 0)
        return {};
    return QImage(bits, int(header->width), int(header->height), qsizetype(header->bytesPerLine),
                  QImage::Format(header->format));
}

} // namespace assets
