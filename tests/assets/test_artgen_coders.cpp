// The coders of the artwork generator: palette reduction with its key-colour
// rule, and the GIF, JPEG and icon files they write.
#include "tests/support/layout_table.h"

#include "gif_writer.h"
#include "ico_writer.h"
#include "jpeg_writer.h"
#include "picture_probe.h"
#include "picture_writer.h"
#include "quantize.h"

#include <QTemporaryDir>
#include <QTest>

using art::KeyLayout;

// The test tables hold their cells by meta type, so the layout needs this declaration before it
// can be a column or be read back with QFETCH. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(art::KeyLayout)

namespace {

// A soft gradient with pure black, (1,1,1) and (2,2,2) pixels in it: the
// colours a drawing's see-through area, its near-black ink and its
// antialiased edges give.
QImage mixedPicture()
{
    QImage image(48, 40, QImage::Format_RGB32);
    // No channel leaves 0..255 here: red ends at 47 * 5 = 235, green at 39 * 6 = 234, and blue
    // falls no lower than 255 - 94 - 39 = 122. With that much blue the gradient itself holds no
    // black, so the black pixels are just those set below.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 5, y * 6, 255 - x * 2 - y));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 48; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // Three full rows a level or two away from black. They are the hard cases for keyRule, since a
    // nearest-colour search could easily merge them with the black rows above.
    for (int x = 0; x < 48; ++x) {
        image.setPixel(x, 6, qRgb(1, 1, 1));
        image.setPixel(x, 7, qRgb(2, 2, 2));
        image.setPixel(x, 8, qRgb(0, 0, 1));
    }
    return image;
}

// The colour a pixel gets after reduction. Pixels are stored row by row, one palette index each,
// so (x, y) lies at y * width + x; y is widened first so that the product is taken in size_t.
QRgb entry(const art::IndexedImage &q, int x, int y)
{
    return q.palette[q.pixels[std::size_t(y) * q.width + x]];
}

} // namespace

// Slots ending in _data fill a table, and the slot of the same name then runs once for each row of
// it. The slots share no state: each draws its own picture, and those that write files use a
// temporary directory that goes away with the slot.
class TestArtgenCoders : public QObject {
    Q_OBJECT

private slots:
    void keyRule_data();
    void keyRule();
    void fewColoursKeptExactly();
    void gifRoundTrip_data();
    void gifRoundTrip();
    void jpegCoding_data();
    void jpegCoding();
    void iconFile();
    void writerChecksTheTable_data();
    void writerChecksTheTable();
};

void TestArtgenCoders::keyRule_data()
{
    QTest::addColumn<KeyLayout>("layout");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blackEntries");
    QTest::addColumn<QRgb>("keyColour"); // of the transparent index, if any
    // Without a key there is no transparent index, so the colour in this row is a filler that
    // keyRule does not compare.
    QTest::newRow("no key, 16") << KeyLayout::None << 16 << 1 << QRgb(0);
    QTest::newRow("black key, 8") << KeyLayout::Black << 8 << 1 << qRgb(0, 0, 0);
    QTest::newRow("black key, 32") << KeyLayout::Black << 32 << 1 << qRgb(0, 0, 0);
    // Two black entries: one is the key, which no pixel may use, the other carries the picture's
    // own black. With a single entry the black pixels would turn see-through.
    QTest::newRow("unused black key, 64") << KeyLayout::BlackUnused << 64 << 2 << qRgb(0, 0, 0);
    QTest::newRow("unused black key, 256") << KeyLayout::BlackUnused << 256 << 2 << qRgb(0, 0, 0);
    QTest::newRow("unused blue key, 16") << KeyLayout::UnusedBlue << 16 << 1 << qRgb(0, 128, 255);
}

void TestArtgenCoders::keyRule()
{
    QFETCH(KeyLayout, layout);
    QFETCH(int, size);
    QFETCH(int, blackEntries);
    QFETCH(QRgb, keyColour);
    const QImage picture = mixedPicture();
    const art::IndexedImage q = art::quantize(picture, size, layout);
    QCOMPARE(int(q.palette.size()), size);
    QCOMPARE(q.width, picture.width());
    QCOMPARE(q.height, picture.height());
    // qRgb sets alpha to 255, so the count finds only entries stored as opaque black.
    QCOMPARE(int(std::count(q.palette.begin(), q.palette.end(), qRgb(0, 0, 0))), blackEntries);
    // The picture has a whole row of (1,1,1), so this colour has to be moved to another entry, and
    // the pixel loop below rules out black as that entry.
    QCOMPARE(int(std::count(q.palette.begin(), q.palette.end(), qRgb(1, 1, 1))), 0);
    // A negative index stands for no key. The comparison works both ways: a layout with a key must
    // report one, and None must not.
    QCOMPARE(q.transparentIndex >= 0, layout != KeyLayout::None);
    if (q.transparentIndex >= 0)
        QCOMPARE(q.palette[q.transparentIndex], keyColour);

    double error = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb source = picture.pixel(x, y);
            const int index = q.pixels[std::size_t(y) * q.width + x];
            const bool black = source == qRgb(0, 0, 0);
            // Comparing the two truths checks both directions: black stays black, and nothing
            // else, such as the (0,0,1) row, may become black.
            QVERIFY2(black == (entry(q, x, y) == qRgb(0, 0, 0)), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            QVERIFY(entry(q, x, y) != qRgb(1, 1, 1));
            // Only the plain black key is ever used by pixels.
            if (index == q.transparentIndex)
                QVERIFY(layout == KeyLayout::Black && black);
            // The differences of the three channels are added, so a mean of 60 is about 20 levels
            // a channel.
            error += std::abs(qRed(source) - qRed(entry(q, x, y))) + std::abs(qGreen(source) - qGreen(entry(q, x, y))) +
                     std::abs(qBlue(source) - qBlue(entry(q, x, y)));
        }
    // Enough colours follow the gradient closely.
    const double mean = error / (picture.width() * picture.height());
    // The small palettes of 8 and 16 entries get the loose limit of 60, those from 32 entries up
    // the limit of 20.
    QVERIFY2(mean < (size >= 32 ? 20 : 60), qPrintable(QString::number(mean)));

    // The same picture always gives the same file.
    const art::IndexedImage again = art::quantize(picture, size, layout);
    QVERIFY(again.palette == q.palette);
    QVERIFY(again.pixels == q.pixels);
}

void TestArtgenCoders::fewColoursKeptExactly()
{
    QImage picture(10, 10, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(3, 3, 3), qRgb(238, 238, 238), qRgb(200, 30, 40), qRgb(255, 255, 255)};
    // Going one pixel right moves one colour on and going one row down moves two, so each row
    // holds all five colours twice and each colour covers 20 pixels.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, colours[(x + 2 * y) % 5]);
    // Five colours fit easily into 64 entries, so none may be shifted, not even (3,3,3) beside
    // black. Only colours are compared here; which of the two black entries a pixel uses is the
    // concern of keyRule.
    const art::IndexedImage q = art::quantize(picture, 64, KeyLayout::BlackUnused);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            QCOMPARE(entry(q, x, y), picture.pixel(x, y));
}

void TestArtgenCoders::gifRoundTrip_data()
{
    QTest::addColumn<KeyLayout>("layout");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("dither");
    // Palettes of 8, 16, 32 and 256 entries need 3, 4, 5 and 8 bits an index, so the coder is run
    // with several code widths up to the widest the format has.
    QTest::newRow("plain") << KeyLayout::None << 16 << false;
    QTest::newRow("black key") << KeyLayout::Black << 32 << false;
    QTest::newRow("black key, dithered") << KeyLayout::Black << 8 << true;
    QTest::newRow("unused black key") << KeyLayout::BlackUnused << 256 << false;
    QTest::newRow("unused blue key") << KeyLayout::UnusedBlue << 16 << false;
}

void TestArtgenCoders::gifRoundTrip()
{
    QFETCH(KeyLayout, layout);
    QFETCH(int, size);
    QFETCH(bool, dither);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.gif");
    const art::IndexedImage q = art::quantize(mixedPicture(), size, layout, dither);
    QString error;
    QVERIFY2(art::writeGif(path, q, &error), qPrintable(error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(6), QByteArray("GIF89a"));
    const probe::GifHeader header = probe::readGifHeader(bytes);
    QVERIFY(header.valid);
    QCOMPARE(header.images, 1);
    QCOMPARE(header.palette.size(), size);
    // With KeyLayout::None both sides are negative, so this also checks that no transparent index
    // is written when there is no key.
    QCOMPARE(header.transparentIndex, q.transparentIndex);
    for (int i = 0; i < size; ++i)
        QCOMPARE(header.palette[i], q.palette[i]);

    // The file is decoded by Qt, independently of the writer. ARGB32 keeps the alpha channel,
    // which the see-through test below reads.
    const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.size(), QSize(q.width, q.height));
    for (int y = 0; y < q.height; ++y)
        for (int x = 0; x < q.width; ++x) {
            // The expected colour comes from the indexed image and not from the drawing, because
            // quantize has already changed colours by then. In the undithered black key row the
            // pixels of rows 0 to 5 hold the key and must come back with alpha 0.
            const int index = q.pixels[std::size_t(y) * q.width + x];
            if (index == q.transparentIndex)
                QCOMPARE(qAlpha(back.pixel(x, y)), 0);
            else
                QCOMPARE(back.pixel(x, y), q.palette[index]);
        }
}

void TestArtgenCoders::jpegCoding_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("marker");
    // These are the second bytes of the JPEG start-of-frame markers: SOF0 for baseline, SOF2 for
    // progressive.
    QTest::newRow("baseline") << false << 0xC0;
    QTest::newRow("progressive") << true << 0xC2;
}

void TestArtgenCoders::jpegCoding()
{
    QFETCH(bool, progressive);
    QFETCH(int, marker);
    // A 1-pixel dark line on the light grey face must stay sharp.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(238, 238, 238));
    // The line in row 20 and the one in column 30 run through the inside of 8 x 8 coding blocks
    // (rows 16..23, columns 24..31), so coarse coding would leave ripples on the face pixels near
    // them.
    for (int x = 4; x < 60; ++x)
        picture.setPixel(x, 20, qRgb(22, 22, 24));
    for (int y = 20; y < 30; ++y)
        picture.setPixel(30, y, qRgb(22, 22, 24));
    QTemporaryDir dir;
    QString error;
    // The same picture is written twice so that the bytes can be compared: nothing that varies
    // between runs may enter the file.
    QVERIFY2(art::writeJpeg(dir.filePath("a.jpg"), picture, progressive, &error), qPrintable(error));
    QVERIFY2(art::writeJpeg(dir.filePath("b.jpg"), picture, progressive, &error), qPrintable(error));
    QFile a(dir.filePath("a.jpg")), b(dir.filePath("b.jpg"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    QCOMPARE(bytes, b.readAll());
    QCOMPARE(probe::jpegFrameMarker(bytes), marker);

    const QImage back(dir.filePath("a.jpg"));
    // The range stays two pixels inside the line's ends at 4 and 59. Row 18 is two rows above the
    // line but in the same block row, where ripples would show.
    for (int x = 6; x < 58; ++x) {
        QVERIFY2(qGray(back.pixel(x, 20)) < 60, qPrintable(QString::number(x)));
        QVERIFY2(qGray(back.pixel(x, 18)) > 225, qPrintable(QString::number(x)));
    }
    // Starts two rows below the horizontal line and stops before the stroke's last row, 29, so
    // that neither the joint nor the end is judged.
    for (int y = 22; y < 29; ++y) {
        QVERIFY(qGray(back.pixel(30, y)) < 60);
        QVERIFY(qGray(back.pixel(28, y)) > 225 && qGray(back.pixel(32, y)) > 225);
    }
}

void TestArtgenCoders::iconFile()
{
    QImage picture(48, 48, QImage::Format_RGB32);
    // Red changes with x and green with y, so a mirrored or upside-down picture cannot pass the
    // pixel comparison below.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 5, 100));
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath("icon.ico");
    QVERIFY2(art::writeIco(path, picture, &error), qPrintable(error));
    // The size fits one 24-bit image: 6 + 16 bytes of directory, a 40-byte header, 48 * 48 * 3 =
    // 6912 bytes of colour, and a 1-bit mask of 48 rows padded to 8 bytes, 384 in all. Together
    // 7358.
    QCOMPARE(QFileInfo(path).size(), 7358);
    QImageReader reader(path, "ico");
    const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.size(), QSize(48, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            QCOMPARE(back.pixel(x, y), picture.pixel(x, y)); // opaque, top row first

    // This image is not filled, as its size alone must make the writer refuse it. The message has
    // to name the size that is wanted.
    QVERIFY(!art::writeIco(dir.filePath("small.ico"), QImage(32, 32, QImage::Format_RGB32), &error));
    QVERIFY(error.contains("48"));
}

void TestArtgenCoders::writerChecksTheTable_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("doubleSize");
    QTest::addColumn<bool>("seeThrough");
    QTest::addColumn<QString>("file"); // empty: refused
    QTest::newRow("ammeter") << "Img_amp" << QSize(197, 159) << QSize(394, 318) << false << "Img_amp.jpg";
    // Both needle controls share one file, so the name returned is not the control's own.
    QTest::newRow("second needle, shared file") << "Img_str1" << QSize(10, 42) << QSize(20, 84) << false
                                                << "Img_str.gif";
    // The right double is 394 x 318; one row less must already be refused.
    QTest::newRow("double size a row short") << "Img_amp" << QSize(197, 159) << QSize(394, 317) << false << QString();
    QTest::newRow("double size swapped") << "Img_str" << QSize(10, 42) << QSize(84, 20) << false << QString();
    QTest::newRow("double size the same") << "Img_kn" << QSize(16, 16) << QSize(16, 16) << false << QString();
    QTest::newRow("see-through pixel") << "Img_kn" << QSize(16, 16) << QSize(32, 32) << true << QString();
    // 1282 x 946 is the exact double, so the refusal cannot come from the sizes.
    QTest::newRow("not a picture of the set") << "Img_osn" << QSize(641, 473) << QSize(1282, 946) << false
                                              << QString();
}

void TestArtgenCoders::writerChecksTheTable()
{
    QFETCH(QString, control);
    QFETCH(QSize, size);
    QFETCH(QSize, doubleSize);
    QFETCH(bool, seeThrough);
    QFETCH(QString, file);
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(qRgb(200, 200, 200));
    QImage large(doubleSize, QImage::Format_ARGB32);
    large.fill(qRgb(200, 200, 200));
    // Only the large picture gets the see-through pixel, so checking the normal size alone would
    // miss it.
    if (seeThrough)
        large.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QTemporaryDir dir;
    QString error;
    const layout::Control *row = testing_support::layoutRow(control.toStdString());
    QVERIFY(row);
    // The returned name is empty on refusal, which is what an empty file column expects.
    const QString written = art::writePicture(QDir(dir.path()), row->picture, picture, large, false, &error);
    QCOMPARE(written, file);
    if (file.isEmpty()) {
        // Named by its file, where it has one.
        QVERIFY(!error.isEmpty());
        QVERIFY(!row->picture || error.contains(control.startsWith(u"Img_str") ? QStringLiteral("Img_str") : control));
        // A refusal must leave nothing behind. The check counts directories too, so even an empty
        // 2x would fail it.
        QVERIFY(QDir(dir.path()).isEmpty());
    } else {
        QCOMPARE(QImage(dir.filePath(file)).size(), size);
        QCOMPARE(QImage(dir.filePath(QStringLiteral("2x/") + file)).size(), doubleSize);
    }
}

// Pictures are coded and decoded without any window, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestArtgenCoders)
#include "test_artgen_coders.moc"
