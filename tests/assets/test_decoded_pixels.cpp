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
#include <QResource>
#include <QTest>

namespace {

QString resourcePath(std::string_view resource)
{
    return QString::fromLatin1(resource.data(), qsizetype(resource.size()));
}

// Decoded here, from the coded file the program carries.
QImage decodedNow(const QString &resource, const char *format)
{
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
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList out;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/")) {
            const QString path = QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
            if (!out.contains(path))
                out << path;
        }
    return out;
}

QByteArray validPixels()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    return assets::encodePixels(image);
}

} // namespace

class TestDecodedPixels : public QObject {
    Q_OBJECT

private slots:
    // First, before anything here decodes a file: the window's start and its
    // first screen load no image plugin.
    void firstScreenWithoutImagePlugins()
    {
        testing_support::Lab lab;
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
        QTest::newRow("icon") << resourcePath(bench::kIconResource) << QByteArray("ico");
    }
    void sameAsDecodingNow()
    {
        QFETCH(QString, resource);
        QFETCH(QByteArray, format);
        const QImage expected = decodedNow(resource, format.constData());
        QVERIFY(!expected.isNull());
        const QImage built = bench::pixelsDecodedAtBuild(resource);
        QVERIFY2(!built.isNull(), "no pixels decoded at build time");
        QCOMPARE(built.format(), expected.format());
        QCOMPARE(built.size(), expected.size());
        QVERIFY(built == expected);
        // Used where it lies, not copied.
        const QString name = resource.mid(resource.lastIndexOf(u'/') + 1);
        const QResource pixels(QStringLiteral(":/pictures/pixels/") + name);
        QCOMPARE(static_cast<const void *>(built.constBits()),
                 static_cast<const void *>(pixels.data() + sizeof(assets::PixelsHeader)));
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
        const QImage a = built.bitmap(transparent);
        const QImage b = coded.bitmap(transparent);
        QCOMPARE(a.format(), b.format());
        QVERIFY(a == b);
    }

    // Given back to the system once read, they read the same again.
    void sameAfterGivenBack()
    {
        std::vector<QImage> before;
        std::vector<QByteArray> coded;
        for (const bench::PictureInfo *info : bench::kPictureFiles) {
            const QString path = resourcePath(info->resource);
            before.push_back(bench::pixelsDecodedAtBuild(path).copy());
            coded.push_back(QByteArray(bench::Picture::fromResource(*info).bytes().constData(),
                                       bench::Picture::fromResource(*info).bytes().size()));
        }
        bench::releasePixelsDecodedAtBuild();
        bench::releaseCodedPictures();
        for (size_t i = 0; i < bench::kPictureFiles.size(); ++i) {
            const bench::PictureInfo &info = *bench::kPictureFiles[i];
            QVERIFY(bench::pixelsDecodedAtBuild(resourcePath(info.resource)) == before[i]);
            QCOMPARE(bench::Picture::fromResource(info).bytes(), coded[i]);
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
        const auto withField = [&](int offset, quint32 value) {
            QByteArray d = good;
            std::memcpy(d.data() + offset, &value, sizeof value);
            return d;
        };
        QTest::newRow("zero width") << withField(4, 0);
        QTest::newRow("wider than its lines") << withField(4, 4);
        QTest::newRow("too wide for a picture") << withField(4, 40000);
        QTest::newRow("indexed format") << withField(12, quint32(QImage::Format_Indexed8));
        QTest::newRow("lines shorter than the width") << withField(16, 8);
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
        QByteArray data = ' ' + validPixels();
        QVERIFY(assets::viewPixels(reinterpret_cast<const uchar *>(data.constData()) + 1, data.size() - 1).isNull());
    }

    void wholeRoundTrip()
    {
        const QByteArray data = validPixels();
        const QImage image = assets::viewPixels(reinterpret_cast<const uchar *>(data.constData()), data.size());
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.pixel(0, 0), qRgba(10, 20, 30, 255));
        QCOMPARE(image.pixel(1, 1), qRgba(0, 0, 0, 0));
    }
};

QTEST_MAIN(TestDecodedPixels)
#include "test_decoded_pixels.moc"
