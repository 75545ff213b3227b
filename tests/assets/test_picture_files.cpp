// The coded files of the picture set as the program carries them: every
// control finds its bytes, and each file is coded the way the table says.
#include "picture_probe.h"

#include <QBuffer>
#include <QTest>

class TestPictureFiles : public QObject {
    Q_OBJECT

private slots:
    void codedAsListed_data();
    void codedAsListed();
    void keyColourLayout_data();
    void keyColourLayout();
    void windowIcon();
};

void TestPictureFiles::codedAsListed_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(bench::kPictureSet.size()); ++i)
        QTest::newRow(bench::kPictureSet[i].control.data()) << i;
}

void TestPictureFiles::codedAsListed()
{
    QFETCH(int, row);
    const bench::PictureInfo &info = bench::kPictureSet[row];
    const QString resource = QString::fromLatin1(info.resource.data(), qsizetype(info.resource.size()));
    const QByteArray bytes = probe::embeddedBytes(resource);
    QVERIFY2(!bytes.isEmpty(), qPrintable(resource + " is not embedded"));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.width(), info.width);
    QCOMPARE(image.height(), info.height);

    if (info.coding == bench::Coding::Gif) {
        QCOMPARE(bytes.left(6), QByteArray("GIF89a"));
        const probe::GifHeader gif = probe::readGifHeader(bytes);
        QVERIFY(gif.valid);
        QCOMPARE(gif.width, info.width);
        QCOMPARE(gif.height, info.height);
        QCOMPARE(gif.images, 1);
        QVERIFY(!gif.applicationBlock);
        QCOMPARE(gif.palette.size(), info.colours);
        QCOMPARE(gif.transparentIndex >= 0, info.keyed);
    } else {
        QCOMPARE(bytes.left(3), QByteArray("\xFF\xD8\xFF"));
        const int expected = info.control == "Img_volt" ? 0xC2 : 0xC0;
        QCOMPARE(probe::jpegFrameMarker(bytes), expected);
    }
}

void TestPictureFiles::keyColourLayout_data()
{
    // How many palette entries are pure black, and whether the marked
    // transparent index is left unused by every pixel.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRgb>("keyColour");
    QTest::addColumn<int>("blackEntries");
    QTest::addColumn<bool>("keyUnused");
    for (const auto &p : bench::kPictureSet) {
        if (p.coding != bench::Coding::Gif || !p.keyed)
            continue;
        const QString name = QString::fromLatin1(p.control.data());
        if (!p.transparent)
            QTest::newRow(p.control.data()) << name << qRgb(0, 128, 255) << 0 << true;
        else if (p.control == "Img_str" || p.control == "Img_str1" || p.control == "Img_lamp")
            QTest::newRow(p.control.data()) << name << qRgb(0, 0, 0) << 2 << true;
        else
            QTest::newRow(p.control.data()) << name << qRgb(0, 0, 0) << 1 << false;
    }
}

void TestPictureFiles::keyColourLayout()
{
    QFETCH(QString, control);
    QFETCH(QRgb, keyColour);
    QFETCH(int, blackEntries);
    QFETCH(bool, keyUnused);
    const QByteArray bytes = probe::embeddedBytes(probe::resourceOf(control.toStdString()));
    const probe::GifHeader gif = probe::readGifHeader(bytes);
    QVERIFY(gif.transparentIndex >= 0 && gif.transparentIndex < gif.palette.size());
    QCOMPARE(gif.palette.at(gif.transparentIndex), keyColour);

    int black = 0;
    for (const QRgb c : gif.palette) {
        black += c == qRgb(0, 0, 0);
        QVERIFY2(c != qRgb(1, 1, 1), "(1,1,1) is too close to the key colour");
    }
    QCOMPARE(black, blackEntries);

    const QImage image = probe::embeddedPicture(control.toStdString());
    int keyed = 0, opaqueBlack = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            keyed += qAlpha(p) == 0;
            opaqueBlack += p == qRgba(0, 0, 0, 255);
        }
    if (keyUnused) {
        QCOMPARE(keyed, 0);
        // The needle and the lamp draw their surroundings in black under a
        // second index: only keying by colour makes them see-through.
        if (blackEntries == 2)
            QVERIFY(opaqueBlack > 0);
    } else {
        QCOMPARE(opaqueBlack, 0);
    }
}

void TestPictureFiles::windowIcon()
{
    const QByteArray bytes =
        probe::embeddedBytes(QString::fromLatin1(bench::kIconResource.data(), qsizetype(bench::kIconResource.size())));
    QCOMPARE(bytes.size(), 7358);
    auto u16 = [&](int i) { return int(uchar(bytes[i]) | uchar(bytes[i + 1]) << 8); };
    auto u32 = [&](int i) { return u16(i) | u16(i + 2) << 16; };
    QCOMPARE(u16(0), 0);
    QCOMPARE(u16(2), 1);  // icon
    QCOMPARE(u16(4), 1);  // one image
    QCOMPARE(int(uchar(bytes[6])), 48);
    QCOMPARE(int(uchar(bytes[7])), 48);
    QCOMPARE(u16(12), 24);
    QCOMPARE(u32(18), 22);      // image data right after the directory
    QCOMPARE(u32(22), 40);      // BITMAPINFOHEADER
    QCOMPARE(u32(26), 48);
    QCOMPARE(u32(30), 96);      // colour rows and mask rows
    QCOMPARE(u16(36), 24);
    // The AND mask, 48 rows of 8 bytes at the end, keeps every pixel.
    QCOMPARE(bytes.right(48 * 8), QByteArray(48 * 8, '\0'));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(48, 48));
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            QCOMPARE(qAlpha(argb.pixel(x, y)), 255);
}

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "test_picture_files.moc"
