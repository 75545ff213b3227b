#include "bench/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <memory>

namespace bench {

std::optional<QRgb> gifKeyColour(const QByteArray &gif)
{
    const auto *d = reinterpret_cast<const unsigned char *>(gif.constData());
    const qsizetype n = gif.size();
    if (n < 13 || gif.left(3) != "GIF")
        return std::nullopt;
    qsizetype pos = 13;
    const unsigned char screenFlags = d[10];
    const unsigned char *globalTable = nullptr;
    int globalCount = 0;
    if (screenFlags & 0x80) {
        globalCount = 1 << ((screenFlags & 7) + 1);
        globalTable = d + pos;
        pos += 3 * globalCount;
    }
    std::optional<int> transparentIndex;
    while (pos < n) {
        const unsigned char block = d[pos++];
        if (block == 0x21) { // extension
            if (pos >= n)
                return std::nullopt;
            const unsigned char label = d[pos++];
            bool first = true;
            while (pos < n) {
                const int len = d[pos++];
                if (len == 0)
                    break;
                if (pos + len > n)
                    return std::nullopt;
                if (label == 0xF9 && first && len >= 4 && (d[pos] & 1))
                    transparentIndex = d[pos + 3];
                first = false;
                pos += len;
            }
        } else if (block == 0x2C) { // image descriptor: the one image of the file
            if (pos + 9 > n || !transparentIndex)
                return std::nullopt;
            const unsigned char flags = d[pos + 8];
            const unsigned char *table = globalTable;
            int count = globalCount;
            if (flags & 0x80) {
                table = d + pos + 9;
                count = 1 << ((flags & 7) + 1);
            }
            if (!table || *transparentIndex >= count || table + 3 * (*transparentIndex + 1) > d + n)
                return std::nullopt;
            const unsigned char *c = table + 3 * *transparentIndex;
            return qRgb(c[0], c[1], c[2]);
        } else {
            return std::nullopt; // trailer or damage
        }
    }
    return std::nullopt;
}

Picture::Picture(QByteArray bytes, Coding coding)
    : m_data(std::make_shared<Data>())
{
    m_data->bytes = std::move(bytes);
    m_data->coding = coding;
    if (coding == Coding::Gif)
        m_data->key = gifKeyColour(m_data->bytes);
}

Picture Picture::fromResource(const PictureInfo &info)
{
    QFile f(QString::fromLatin1(info.resource.data(), qsizetype(info.resource.size())));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return Picture(f.readAll(), info.coding);
}

const QByteArray &Picture::bytes() const
{
    static const QByteArray none;
    return m_data ? m_data->bytes : none;
}

QSize Picture::size() const
{
    return isEmpty() ? QSize() : bitmap(false).size();
}

QImage applyKey(const QImage &image, std::optional<QRgb> key)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb rgb = line[x] & 0x00FFFFFFu;
            line[x] = (key && rgb == (*key & 0x00FFFFFFu)) ? rgb : (0xFF000000u | rgb);
        }
    }
    return out;
}

const QImage &Picture::bitmap(bool transparent) const
{
    static const QImage none;
    if (isEmpty())
        return none;
    Data &d = *m_data;
    if (d.opaque.isNull()) {
        QBuffer buffer(&d.bytes);
        QImageReader reader(&buffer, d.coding == Coding::Gif ? "gif" : "jpeg");
        const QImage decoded = reader.read();
        // A see-through pixel of the file keeps its palette RGB; the control's
        // flag, not the file, decides whether it is left out.
        d.opaque = applyKey(decoded, std::nullopt).convertToFormat(QImage::Format_RGB32);
        if (d.coding == Coding::Gif && d.key)
            d.keyed = applyKey(decoded, d.key).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return (transparent && d.key && !d.keyed.isNull()) ? d.keyed : d.opaque;
}

void Picture::draw(QPainter &painter, QPoint at, bool transparent) const
{
    if (isEmpty())
        return;
    painter.drawImage(at, bitmap(transparent));
}

QImage keyedByBottomLeft(const QImage &canvas)
{
    if (canvas.isNull())
        return canvas;
    return applyKey(canvas, canvas.pixel(0, canvas.height() - 1))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace bench
