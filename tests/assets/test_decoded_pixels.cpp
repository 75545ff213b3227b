// The pictures decoded when the program is built: each gives exactly what
// decoding its coded file now gives, the lab draws its first screen without
// an image plugin, and a damaged copy is refused rather than drawn.
#include "assets/decoded_pixels.h"
#include "bench/picture.h"
#include "bench/picture_set.h"
#include "window/form1.h"
#include "tests/support/lab_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QTest>

namespace {

QString resourcePath(std::string_view resource)
{
    // The view carries its own length and need not end in a zero, so the size is passed along with
    // the pointer.
    return QString::fromLatin1(resource.data(), qsizetype(resource.size()));
}

// Decoded here, from the coded file the program carries.
QImage decodedNow(const QString &resource, const char *format)
{
    // A file that won't open and bytes that won't decode both come back as a null image, so
    // callers check for null before comparing.
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QBuffer buffer;
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, format).read();
}

// Image-format plugins this process has loaded.
QStringList loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A list with one entry, not an empty one: the caller expects an empty list, so being unable
    // to look must not pass as nothing loaded.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList out;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/")) {
            // The mapped file's path is the last field of the line. One library is usually mapped
            // in several pieces, each on its own line, so repeats are dropped.
            const QString path = QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
            if (!out.contains(path))
                out << path;
        }
    return out;
}

// A small sound picture that the tests below damage or read back: 3 x 2 pixels of 4 bytes, so 12
// bytes a line and 24 in all after the header. One clear pixel among opaque ones shows whether
// alpha survives.
QByteArray validPixels()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    return assets::encodePixels(image);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot named with _data supplies the
// rows for its namesake. The order matters for the first test: a plugin loaded by a later one
// would normally stay mapped and show up in its list.
class TestDecodedPixels : public QObject {
    Q_OBJECT

private slots:
    // First, before anything here decodes a file: the window's start and its
    // first screen load no image plugin.
    void firstScreenWithoutImagePlugins()
    {
        testing_support::Lab lab;
        // Grabbing renders the form into a pixmap, so its painting code runs even though the test
        // never shows the window itself.
        lab.form->grab();
        QCOMPARE(loadedImagePlugins(), QStringList());
    }

    void sameAsDecodingNow_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QByteArray>("format");
        for (const bench::PictureInfo *info : bench::kPictureFiles) {
            const QString path = resourcePath(info->resource);
            QTest::newRow(qPrintable(path)) << path
                                            << QByteArray(info->coding == bench::Coding::Gif ? "gif" : "jpeg");
        }
        // The icon has a row of its own and takes the same path as the JPEGs: the decoder's own
        // pixel format is expected, with no colour table before the pixels.
        QTest::newRow("icon") << resourcePath(bench::kIconResource) << QByteArray("ico");
    }
    void sameAsDecodingNow()
    {
        QFETCH(QString, resource);
        QFETCH(QByteArray, format);
        const QImage expected = decodedNow(resource, format.constData());
        // Without a picture decoded now there is nothing to compare with, so a missing file or
        // decoder stops the row here.
        QVERIFY(!expected.isNull());
        const QImage built = bench::pixelsDecodedAtBuild(resource);
        QVERIFY2(!built.isNull(), "no pixels decoded at build time");
        QCOMPARE(built.size(), expected.size());
        // A GIF's few colours are kept in a table, each pixel the same colour.
        if (format == "gif")
            QCOMPARE(built.format(), QImage::Format_Indexed8);
        else
            QCOMPARE(built.format(), expected.format());
        // For a GIF this turns table indexes back into the decoder's format, so colours are
        // compared and not index numbers. For the others the formats already match and nothing
        // changes.
        QVERIFY(built.convertToFormat(expected.format()) == expected);
        // Used where it lies, not copied.
        const QString name = resource.mid(resource.lastIndexOf(u'/') + 1);
        const QResource pixels(QStringLiteral(":/pictures/pixels/") + name);
        // The first pixel follows the header and, for a GIF, 256 table entries of 4 bytes: 20 +
        // 1024 = 1044 bytes in. constBits() is needed because bits() may detach the image and give
        // the address of a fresh copy.
        QCOMPARE(static_cast<const void *>(built.constBits()),
                 static_cast<const void *>(pixels.data() + sizeof(assets::PixelsHeader)
                                           + (format == "gif" ? 256 * 4 : 0)));
    }

    // What a control draws is the same whether its pixels were decoded at
    // build time or from its coded bytes now, keyed or not.
    void bitmapsAsFromCodedBytes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("transparent");
        for (int i = 0; i < int(bench::kPictureFiles.size()); ++i)
            for (const bool transparent : {false, true})
                QTest::newRow(qPrintable(resourcePath(bench::kPictureFiles[size_t(i)]->resource)
                                         + (transparent ? QStringLiteral(" keyed") : QStringLiteral(" opaque"))))
                    << i << transparent;
    }
    void bitmapsAsFromCodedBytes()
    {
        QFETCH(int, index);
        QFETCH(bool, transparent);
        const bench::PictureInfo &info = *bench::kPictureFiles[size_t(index)];
        const bench::Picture built = bench::Picture::fromResource(info);
        QFile file(resourcePath(info.resource));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const bench::Picture coded(file.readAll(), info.coding);
        QCOMPARE(built.size(), coded.bitmap(transparent).size());
        // Drawn over a colour that no picture has, so that what is left out shows.
        const auto drawn = [&](const bench::Picture &picture) {
            // RGB32 keeps no alpha, so only the visible result is compared, whatever format each
            // picture holds inside.
            QImage out(picture.size(), QImage::Format_RGB32);
            out.fill(qRgb(1, 254, 3));
            QPainter p(&out);
            picture.draw(p, {0, 0}, transparent);
            return out;
        };
        QVERIFY(drawn(built) == drawn(coded));
    }

    // Given back to the system once read, they read the same again.
    void sameAfterGivenBack()
    {
        std::vector<QImage> before;
        std::vector<QByteArray> coded;
        for (const bench::PictureInfo *info : bench::kPictureFiles) {
            const QString path = resourcePath(info->resource);
            // A deep copy, since the image otherwise points into the very memory released below
            // and would be compared with itself.
            before.push_back(bench::pixelsDecodedAtBuild(path).copy());
            // Building from pointer and length copies the bytes; assigning the array could merely
            // share them. The length is needed because coded data may contain zeros.
            coded.push_back(QByteArray(bench::Picture::fromResource(*info).bytes().constData(),
                                       bench::Picture::fromResource(*info).bytes().size()));
        }
        bench::releasePixelsDecodedAtBuild();
        bench::releaseCodedPictures();
        for (size_t i = 0; i < bench::kPictureFiles.size(); ++i) {
            const bench::PictureInfo &info = *bench::kPictureFiles[i];
            QVERIFY(bench::pixelsDecodedAtBuild(resourcePath(info.resource)) == before[i]);
            QCOMPARE(bench::Picture::fromResource(info).bytes(), coded[i]);
            // Two empty arrays would compare equal, so the bytes must also be there.
            QVERIFY(!coded[i].isEmpty());
        }
    }

    void damagedRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = validPixels();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header cut") << good.left(10);
        QTest::newRow("last byte missing") << good.left(good.size() - 1);
        QTest::newRow("a byte too many") << good + 'x';
        QByteArray magic = good;
        magic[0] = 'X';
        QTest::newRow("wrong magic") << magic;
        // Overwrites one 32-bit header field in a copy; d.data() detaches it, so the good bytes
        // stay whole for the next row. The offsets used are 4 for width, 8 for height, 12 for
        // format and 16 for bytes per line.
        const auto withField = [&](int offset, quint32 value) {
            QByteArray d = good;
            std::memcpy(d.data() + offset, &value, sizeof value);
            return d;
        };
        QTest::newRow("zero width") << withField(4, 0);
        // Four pixels need 16 bytes, but the header still gives 12 per line.
        QTest::newRow("wider than its lines") << withField(4, 4);
        QTest::newRow("too wide for a picture") << withField(4, 40000);
        // The table alone would take 1024 bytes, far more than this data holds.
        QTest::newRow("indexed, no colour table") << withField(12, quint32(QImage::Format_Indexed8));
        // At 2 bytes a pixel the width needs only 6 of the 12 bytes per line, so size alone gives
        // no reason to refuse; the format must.
        QTest::newRow("another format") << withField(12, quint32(QImage::Format_RGB16));
        // Three pixels of 4 bytes need 12.
        QTest::newRow("lines shorter than the width") << withField(16, 8);
        // Three lines of 12 bytes make 36, and only 24 follow the header.
        QTest::newRow("height past the data") << withField(8, 3);
    }
    void damagedRefused()
    {
        QFETCH(QByteArray, data);
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        QVERIFY(!assets::pixelsHeader(bytes, data.size()));
        QVERIFY(assets::viewPixels(bytes, data.size()).isNull());
    }

    void misplacedRefused()
    {
        // The picture is intact but begins one byte into the array, off a word boundary, while
        // QImage needs 32-bit aligned data.
        QByteArray data = ' ' + validPixels();
        QVERIFY(assets::viewPixels(reinterpret_cast<const uchar *>(data.constData()) + 1, data.size() - 1).isNull());
    }

    void wholeRoundTrip()
    {
        // Kept in a named array because the image views these bytes in place; they must outlive
        // it.
        const QByteArray data = validPixels();
        const QImage image = assets::viewPixels(reinterpret_cast<const uchar *>(data.constData()), data.size());
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.pixel(0, 0), qRgba(10, 20, 30, 255));
        QCOMPARE(image.pixel(1, 1), qRgba(0, 0, 0, 0));
    }

    void indexedRoundTrip()
    {
        // Three colours on lines of 5 pixels, padded to 8 bytes; the table
        // is padded to 256 colours, so the lines start on a word.
        QImage indexed(5, 2, QImage::Format_Indexed8);
        // The table goes in before the pixels, as setPixel() rejects an index that has no entry.
        // The first line then holds 0, 1, 2, 0, 1.
        indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(200, 100, 50), qRgb(1, 2, 3)});
        for (int x = 0; x < 5; ++x) {
            indexed.setPixel(x, 0, uint(x % 3));
            indexed.setPixel(x, 1, 2);
        }
        const QByteArray data = assets::encodePixels(indexed);
        // 20 + 1024 + 16 = 1060 bytes, although only three colours and ten pixels are in use.
        QCOMPARE(data.size(), 20 + 256 * 4 + 8 * 2);
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        const QImage image = assets::viewPixels(bytes, data.size());
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(static_cast<const void *>(image.constBits()), static_cast<const void *>(bytes + 20 + 256 * 4));
        QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0, 0));
        QCOMPARE(image.pixel(1, 0), qRgb(200, 100, 50));
        QCOMPARE(image.pixel(2, 0), qRgb(1, 2, 3));
        QCOMPARE(image.pixel(4, 1), qRgb(1, 2, 3));
        // A table cut short is refused.
        QVERIFY(assets::viewPixels(bytes, data.size() - 8).isNull());
    }
};

// Supplies main() with the application object that the form and its painting need.
QTEST_MAIN(TestDecodedPixels)
#include "test_decoded_pixels.moc"
