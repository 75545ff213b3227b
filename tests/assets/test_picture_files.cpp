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
    // Coding, size, palette size and whether the GIF names a transparent
    // index, for every picture control, as the picture set lists them.
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("gif");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<bool>("progressive");
    const auto gif = [](const char *control, QSize size, int colours, bool keyed) {
        QTest::newRow(control) << QString::fromLatin1(control) << true << size << colours << keyed << false;
    };
    const auto jpeg = [](const char *control, QSize size, bool progressive = false) {
        QTest::newRow(control) << QString::fromLatin1(control) << false << size << 0 << false << progressive;
    };
    gif("Image1", {491, 125}, 32, true);
    jpeg("Image2", {211, 212});
    gif("Image3", {716, 478}, 8, true);
    gif("Img_sh1", {293, 174}, 16, true);
    gif("Img_akum", {166, 146}, 32, true);
    jpeg("Img_reo", {142, 120});
    gif("Img_kn", {16, 16}, 32, true);
    gif("Img_c0", {19, 33}, 16, true);
    gif("Img_c1", {19, 33}, 16, true);
    for (const char *c : {"Img_c2", "Img_c3", "Img_c4", "Img_c8", "Img_c9"})
        gif(c, {19, 33}, 16, false);
    jpeg("Img_vk0", {103, 103});
    jpeg("Img_vk1", {103, 103});
    gif("Img_lamp", {123, 138}, 256, true);
    jpeg("Img_l", {59, 71});
    jpeg("Img_amp", {197, 159});
    jpeg("Img_volt", {197, 159}, true);
    gif("Img_str", {10, 42}, 64, true);
    gif("Img_str1", {10, 42}, 64, true);
}

void TestPictureFiles::codedAsListed()
{
    QFETCH(QString, control);
    QFETCH(bool, gif);
    QFETCH(QSize, size);
    QFETCH(int, colours);
    QFETCH(bool, keyed);
    QFETCH(bool, progressive);
    const layout::Control *row = testing_support::layoutRow(control.toStdString());
    QVERIFY(row);
    const bench::PictureInfo *info = row->picture;
    QVERIFY(info);
    QCOMPARE(info->coding == bench::Coding::Gif, gif);
    // The picture at its own size and at twice it, coded alike.
    for (const int scale : {1, 2}) {
        const QString resource = probe::resourceOf(control.toStdString(), scale);
        const QByteArray bytes = probe::embeddedBytes(resource);
        QVERIFY2(!bytes.isEmpty(), qPrintable(resource + " is not embedded"));
        const QSize expected = size * scale;

        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), expected);

        if (gif) {
            QCOMPARE(bytes.left(6), QByteArray("GIF89a"));
            const probe::GifHeader header = probe::readGifHeader(bytes);
            QVERIFY(header.valid);
            QCOMPARE(QSize(header.width, header.height), expected);
            QCOMPARE(header.images, 1);
            QVERIFY(!header.applicationBlock);
            QCOMPARE(header.palette.size(), colours);
            QCOMPARE(header.transparentIndex >= 0, keyed);
        } else {
            QCOMPARE(bytes.left(3), QByteArray("\xFF\xD8\xFF"));
            QCOMPARE(probe::jpegFrameMarker(bytes), progressive ? 0xC2 : 0xC0);
        }
    }
}

void TestPictureFiles::keyColourLayout_data()
{
    // How many palette entries are pure black, and whether the marked
    // transparent index is left unused by every pixel.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRgb>("keyColour");
    QTest::addColumn<int>("blackEntries");
    QTest::addColumn<bool>("keyUnused");
    for (const int scale : {1, 2}) {
        const auto row = [scale](const char *control, QRgb key, int black, bool unused) {
            QTest::addRow("%s at %dx", control, scale) << QString::fromLatin1(control) << scale << key << black << unused;
        };
        for (const char *c : {"Image1", "Image3", "Img_sh1", "Img_akum", "Img_kn"})
            row(c, qRgb(0, 0, 0), 1, false);
        // The digits' controls are not transparent: their key is a colour no pixel has.
        row("Img_c0", qRgb(0, 128, 255), 0, true);
        row("Img_c1", qRgb(0, 128, 255), 0, true);
        for (const char *c : {"Img_str", "Img_str1", "Img_lamp"})
            row(c, qRgb(0, 0, 0), 2, true);
    }
}

void TestPictureFiles::keyColourLayout()
{
    QFETCH(QString, control);
    QFETCH(int, scale);
    QFETCH(QRgb, keyColour);
    QFETCH(int, blackEntries);
    QFETCH(bool, keyUnused);
    const QByteArray bytes = probe::embeddedBytes(probe::resourceOf(control.toStdString(), scale));
    const probe::GifHeader gif = probe::readGifHeader(bytes);
    QVERIFY(gif.transparentIndex >= 0 && gif.transparentIndex < gif.palette.size());
    QCOMPARE(gif.palette.at(gif.transparentIndex), keyColour);

    int black = 0;
    for (const QRgb c : gif.palette) {
        black += c == qRgb(0, 0, 0);
        QVERIFY2(c != qRgb(1, 1, 1), "(1,1,1) is too close to the key colour");
    }
    QCOMPARE(black, blackEntries);

    const QImage image = probe::embeddedPicture(control.toStdString(), scale);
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
