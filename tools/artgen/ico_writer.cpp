#include "ico_writer.h"

#include <QByteArray>
#include <QFile>

namespace art {

namespace {
void put16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}
void put32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}
} // namespace

bool writeIco(const QString &path, const QImage &picture, QString *error)
{
    constexpr int kSide = 48;
    if (picture.width() != kSide || picture.height() != kSide) {
        *error = QStringLiteral("icon must be 48 x 48, got %1 x %2").arg(picture.width()).arg(picture.height());
        return false;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    constexpr int kRowBytes = kSide * 3;              // 144, already a multiple of 4
    constexpr int kMaskRowBytes = ((kSide + 31) / 32) * 4; // 1 bit a pixel, rows padded to 4 bytes
    constexpr int kHeader = 40;
    constexpr int kBitmapBytes = kHeader + kRowBytes * kSide + kMaskRowBytes * kSide;

    QByteArray out;
    // ICONDIR
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, 1); // one image
    // ICONDIRENTRY
    out.append(char(kSide));
    out.append(char(kSide));
    out.append(char(0)); // no palette
    out.append(char(0));
    put16(out, 1);  // planes
    put16(out, 24); // bits per pixel
    put32(out, kBitmapBytes);
    put32(out, 6 + 16);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    put32(out, kHeader);
    put32(out, kSide);
    put32(out, kSide * 2);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // BI_RGB
    put32(out, kRowBytes * kSide + kMaskRowBytes * kSide);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Colour rows, bottom up, blue-green-red.
    for (int y = kSide - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < kSide; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
    }
    // AND mask all clear: every pixel opaque.
    out.append(QByteArray(kMaskRowBytes * kSide, '\0'));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace art
