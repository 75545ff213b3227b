#include "bench/picture.h"

#include "assets/decoded_pixels.h"
#include "assets/pages.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QResource>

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
    m_data->coding = coding;
    m_data->natural.bytes = std::move(bytes);
    if (coding == Coding::Gif)
        m_data->natural.key = gifKeyColour(m_data->natural.bytes);
}

namespace {
// A resource's bytes where they lie (the resources last as long as the
// program); a copy only of one stored compressed.
QByteArray resourceBytes(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
}

// The span of memory that the files of a resource folder (and of its
// subfolders, where `deep`) lie in: the files of one folder are built into
// one block. Empty where any of them is stored compressed.
std::pair<const uchar *, const uchar *> blockOf(const QString &folder, bool deep)
{
    const uchar *begin = nullptr;
    const uchar *end = nullptr;
    QDirIterator it(folder, QDir::Files, deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QResource resource(it.next());
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
            return {};
        if (!begin || resource.data() < begin)
            begin = resource.data();
        if (!end || resource.data() + resource.size() > end)
            end = resource.data() + resource.size();
    }
    return {begin, end};
}

void release(const std::pair<const uchar *, const uchar *> &block)
{
    if (block.first)
        assets::releasePages(block.first, block.second - block.first);
}

QString inFolder(const QString &path, std::string_view folder)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return path.left(slash + 1) + QString::fromLatin1(folder.data(), qsizetype(folder.size())) + path.mid(slash);
}

} // namespace

Picture Picture::fromResource(const PictureInfo &info)
{
    const QString path = QString::fromLatin1(info.resource.data(), qsizetype(info.resource.size()));
    QByteArray bytes = resourceBytes(path);
    if (bytes.isEmpty())
        return {};
    Picture picture(std::move(bytes), info.coding);
    picture.m_data->largeResource = inFolder(path, kDoubleSizeFolder);
    picture.m_data->natural.pixels = path;
    return picture;
}

bool Picture::hasDoubleSize() const
{
    if (!m_data)
        return false;
    if (!m_data->largeResource.isEmpty()) {
        m_data->large.bytes = resourceBytes(m_data->largeResource);
        if (m_data->coding == Coding::Gif)
            m_data->large.key = gifKeyColour(m_data->large.bytes);
        m_data->largeResource.clear();
    }
    return !m_data->large.bytes.isEmpty();
}

const QByteArray &Picture::bytes() const
{
    static const QByteArray none;
    return m_data ? m_data->natural.bytes : none;
}

QImage applyKey(const QImage &image, std::optional<QRgb> key)
{
    // See-through pixels become 0 in premultiplied ARGB, every other pixel
    // opaque with the colour the file gives it.
    const QRgb keyRgb = key ? (*key & 0x00FFFFFFu) : 0;
    const auto keyed = [&](QRgb pixel) {
        const QRgb rgb = pixel & 0x00FFFFFFu;
        return (key && rgb == keyRgb) ? 0u : (0xFF000000u | rgb);
    };
    // Opaque pixels are drawn as they are.
    if (!key && image.format() == QImage::Format_RGB32)
        return image;
    // A picture of few colours keeps its pixels, shared, under a table of
    // the colours they are drawn in.
    if (image.format() == QImage::Format_Indexed8) {
        auto *source = new QImage(image);
        QImage out(source->constBits(), source->width(), source->height(), source->bytesPerLine(),
                   QImage::Format_Indexed8, [](void *held) { delete static_cast<QImage *>(held); }, source);
        QList<QRgb> table = source->colorTable();
        for (QRgb &colour : table)
            colour = keyed(colour);
        out.setColorTable(table);
        out.setDevicePixelRatio(image.devicePixelRatio());
        return out;
    }
    // 32-bit pixels are read as they are (RGB32 holds the same colour bits as
    // ARGB32), not copied first.
    const QImage src = (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), key ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = keyed(in[x]);
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

namespace {
QImage decode(QByteArray &bytes, Coding coding)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, coding == Coding::Gif ? "gif" : "jpeg");
    return reader.read();
}

// The sizes of the pictures decoded at build time, by file name, from the
// one small list made with them: asking a picture's own file would bring
// its pixels in too.
QSize pixelsSize(const QString &codedResource)
{
    static const QHash<QString, QSize> sizes = [] {
        QHash<QString, QSize> out;
        const QResource list(resourceFolder(kPixelNotesFolder) + QStringLiteral("/sizes"));
        if (!list.isValid() || list.compressionAlgorithm() != QResource::NoCompression)
            return out;
        const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(list.data()), list.size());
        for (const QByteArray &line : text.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            bool w = false, h = false;
            if (fields.size() == 3) {
                const QSize size(fields[1].toInt(&w), fields[2].toInt(&h));
                if (w && h && !size.isEmpty())
                    out.insert(QString::fromUtf8(fields[0]), size);
            }
        }
        return out;
    }();
    return sizes.value(codedResource.mid(codedResource.lastIndexOf(u'/') + 1));
}
} // namespace

QSize Picture::size() const
{
    if (isEmpty())
        return {};
    if (!m_data->size.isValid() && !m_data->natural.pixels.isEmpty())
        m_data->size = pixelsSize(m_data->natural.pixels);
    if (!m_data->size.isValid()) {
        // From the header: the size is known long before the first drawing.
        QBuffer buffer(&m_data->natural.bytes);
        QImageReader reader(&buffer, m_data->coding == Coding::Gif ? "gif" : "jpeg");
        m_data->size = reader.size();
        if (!m_data->size.isValid())
            m_data->size = bitmap(false).size();
    }
    return m_data->size;
}

const QImage &Picture::bitmap(bool transparent) const
{
    return bitmap(transparent, 1.0);
}

const QImage &Picture::bitmap(bool transparent, qreal ratio) const
{
    static const QImage none;
    if (isEmpty())
        return none;
    if (ratio > 1.0 && hasDoubleSize())
        return bitmapOf(m_data->large, transparent, 2.0);
    return bitmapOf(m_data->natural, transparent, 1.0);
}

const QImage &Picture::bitmapOf(Coded &coded, bool transparent, qreal ratio) const
{
    // A see-through pixel of the file keeps its palette RGB; the control's
    // flag, not the file, decides whether it is left out. Only the view a
    // control asks for is made, once.
    QImage &view = (transparent && coded.key) ? coded.keyed : coded.opaque;
    if (view.isNull()) {
        QImage decoded = coded.pixels.isEmpty() ? QImage() : pixelsDecodedAtBuild(coded.pixels);
        if (decoded.isNull())
            decoded = decode(coded.bytes, m_data->coding);
        decoded.setDevicePixelRatio(ratio);
        view = applyKey(decoded, transparent ? coded.key : std::nullopt);
        if (!coded.pixels.isEmpty() && decoded.constBits() != view.constBits())
            releasePixelsDecodedAtBuild();
    }
    return view;
}

void Picture::draw(QPainter &painter, QPoint at, bool transparent) const
{
    if (isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (ratio == 1.0) {
        painter.drawImage(at, bitmap(transparent));
        return;
    }
    const QImage &image = bitmap(transparent, ratio);
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (image.devicePixelRatio() != ratio)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(at, image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QString resourceFolder(std::string_view sub)
{
    QString out = QStringLiteral(":/pictures");
    if (!sub.empty())
        out += u'/' + QString::fromLatin1(sub.data(), qsizetype(sub.size()));
    return out;
}

QImage pixelsAt(const QString &pixelsResource)
{
    const QResource resource(pixelsResource);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    // The resources stay where they are for as long as the program runs.
    return assets::viewPixels(resource.data(), resource.size());
}

QImage pixelsDecodedAtBuild(const QString &codedResource)
{
    return pixelsAt(inFolder(codedResource, kPixelsFolder));
}

void releasePixelsDecodedAtBuild()
{
    // The system brings in more of the block than is read: all of it goes.
    static const auto block = blockOf(resourceFolder(kPixelsFolder), true);
    release(block);
}

void releaseCodedPictures()
{
    static const auto natural = blockOf(resourceFolder(), false);
    static const auto large = blockOf(resourceFolder(kDoubleSizeFolder), false);
    release(natural);
    release(large);
}

QImage keyedByBottomLeft(const QImage &canvas)
{
    if (canvas.isNull())
        return canvas;
    return applyKey(canvas, canvas.pixel(0, canvas.height() - 1));
}

} // namespace bench
