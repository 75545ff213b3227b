// Decodes pictures at build time into the pixel files the lab reads at start:
// the same decoder the lab would run, so the pixels are the ones it would get,
// and the lab itself loads no image plugin to show its first screen.
//
//   ohm_decode_pictures OUT_DIR FILE...
//
// Writes OUT_DIR/<file name> for each FILE (.gif, .jpg or .ico; an icon's
// first image), in the layout of assets/decoded_pixels.h, and OUT_DIR/sizes
// with a line "<file name> <width> <height>" for each: the sizes are asked
// for long before the pixels, and one small file answers them all.
// A FILE of the toolkit's own resources (":/...", read as the toolkit reads
// it, its format guessed) goes to OUT_DIR/style/<its path>, with a copy of
// its coded bytes beside it (<its path>.coded), by which the lab knows that
// its toolkit still carries the same picture.
#include "assets/decoded_pixels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

QByteArray formatFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"gif")
        return "gif";
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "jpeg";
    if (suffix == u"ico")
        return "ico";
    return {};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size() && out.flush();
}

// The same pixels with a colour table, where there are few enough colours:
// a quarter of the memory where they are read.
QImage indexedIfFew(const QImage &image)
{
    if (image.depth() != 32)
        return image;
    QList<QRgb> table;
    QHash<QRgb, uchar> index;
    QImage out(image.size(), QImage::Format_Indexed8);
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *line = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            auto found = index.constFind(in[x]);
            if (found == index.constEnd()) {
                if (table.size() == assets::kTableColours)
                    return image;
                found = index.insert(in[x], uchar(table.size()));
                table.push_back(in[x]);
            }
            line[x] = *found;
        }
    }
    out.setColorTable(table);
    return out;
}

bool write(const QString &path, const QImage &image)
{
    const QByteArray pixels = assets::encodePixels(image);
    return !pixels.isEmpty() && writeFile(path, pixels);
}

bool writeToolkitPicture(const QString &out, const QString &in)
{
    QFile coded(in);
    QImageReader reader(in);
    const QImage image = reader.read();
    if (!coded.open(QIODevice::ReadOnly) || image.isNull()) {
        std::fprintf(stderr, "%s: cannot read\n", qPrintable(in));
        return false;
    }
    if (!QDir().mkpath(QFileInfo(out).path()) || !write(out, image)
        || !writeFile(out + QStringLiteral(".coded"), coded.readAll())) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(out));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR FILE...\n", argv[0]);
        return 2;
    }
    // The widgets library carries the style's pictures; naming something of
    // it keeps it linked, so that they are there to read.
    (void)QWidget::staticMetaObject.className();
    const QString outDir = QFile::decodeName(argv[1]);
    QByteArray sizes;
    for (int i = 2; i < argc; ++i) {
        const QString in = QFile::decodeName(argv[i]);
        if (in.startsWith(u":/")) {
            if (!writeToolkitPicture(outDir + QStringLiteral("/style/") + in.mid(2), in))
                return 1;
            continue;
        }
        QImageReader reader(in, formatFor(in));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(reader.errorString()));
            return 1;
        }
        const QString out = outDir + u'/' + QFileInfo(in).fileName();
        // A GIF's colours fit a table, as they did in its file.
        if (!write(out, formatFor(in) == "gif" ? indexedIfFew(image) : image)) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(out));
            return 1;
        }
        sizes += QFileInfo(in).fileName().toUtf8() + ' ' + QByteArray::number(image.width()) + ' '
                 + QByteArray::number(image.height()) + '\n';
    }
    if (!writeFile(outDir + QStringLiteral("/sizes"), sizes)) {
        std::fprintf(stderr, "%s/sizes: cannot write\n", qPrintable(outDir));
        return 1;
    }
    return 0;
}
