// The colour-key rule: which pixels of a picture are left out when drawn.
#include "window/widgets/picture_box.h"
#include "bench/picture.h"
#include "bench/picture_set.h"
#include "tests/support/layout_table.h"
#include "tests/support/needle_wedge.h"

#include <QPainter>
#include <QTest>

using namespace bench;

namespace {

// Finds the picture through the layout table, by the control's name. The name must have a row with
// a picture in that table, since the result is dereferenced after the assertion.
Picture load(std::string_view control)
{
    const layout::Control *row = testing_support::layoutRow(control);
    Q_ASSERT(row && row->picture);
    return Picture::fromResource(*row->picture);
}

using testing_support::needleWedge;

// Stops at the first pixel that is not fully opaque. An image without pixels also counts as
// opaque.
bool allOpaque(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 255)
                return false;
    return true;
}

} // namespace

// Follows the key colour through its stages: read from the GIF bytes, applied to a picture's
// bitmap, painted by a control over its parent, and taken from a canvas's own bottom-left pixel.
class TestPictureRule : public QObject {
    Q_OBJECT
private slots:
    void keyColours_data()
    {
        // The key column counts only where keyed is true; the rows without a key carry 0 as a
        // filler.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<uint>("key");
        QTest::newRow("needle") << "Img_str" << true << uint(qRgb(0, 0, 0));
        QTest::newRow("lamp") << "Img_lamp" << true << uint(qRgb(0, 0, 0));
        QTest::newRow("sheet") << "Image3" << true << uint(qRgb(0, 0, 0));
        QTest::newRow("digit 0 names an unused colour") << "Img_c0" << true << uint(qRgb(0, 128, 255));
        QTest::newRow("digit 2 names none") << "Img_c2" << false << 0u;
        QTest::newRow("a JPEG has none") << "Img_amp" << false << 0u;
    }
    void keyColours()
    {
        QFETCH(QString, control);
        QFETCH(bool, keyed);
        QFETCH(uint, key);
        const Picture p = load(control.toStdString());
        QVERIFY(!p.isEmpty());
        // This comparison also guards the next one, because the optional may be dereferenced only
        // when it holds a value.
        QCOMPARE(p.keyColour().has_value(), keyed);
        if (keyed)
            QCOMPARE(*p.keyColour() & 0xFFFFFFu, key & 0xFFFFFFu);
    }

    void damagedGifsHaveNoKey_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The lengths are given because the bytes contain zeros. Without the 13, the header row
        // would end at its first zero byte, after 7 bytes.
        QTest::newRow("not a GIF") << QByteArray("\xFF\xD8\xFF\xE0 JFIF", 10);
        QTest::newRow("header only") << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
        QByteArray cut = load("Img_str").bytes();
        cut.truncate(cut.size() / 3);
        QTest::newRow("cut short") << cut;
    }
    void damagedGifsHaveNoKey()
    {
        QFETCH(QByteArray, bytes);
        const auto key = gifKeyColour(bytes);
        // Tells the shortened needle file from the handmade rows, which have 0, 10 and 13 bytes.
        if (bytes.size() > 100)
            QVERIFY(!key || *key == qRgb(0, 0, 0)); // the key may come before the cut
        else
            QVERIFY(!key);
    }

    void needleLeavesOutEverythingOutsideTheWedge()
    {
        const Picture needle = load("Img_str");
        const QImage drawn = needle.bitmap(true);
        QCOMPARE(drawn.size(), QSize(10, 42));
        for (int y = 0; y < 42; ++y) {
            // The wedge is given as the first and last column of the needle in row y, both
            // included, so the test below uses >= and <=.
            const auto [l, r] = needleWedge(y);
            for (int x = 0; x < 10; ++x) {
                // Compared for equality, so the test fails both for a needle pixel left out and
                // for a surrounding pixel left in.
                const bool inside = x >= l && x <= r;
                QVERIFY2((qAlpha(drawn.pixel(x, y)) == 255) == inside,
                         qPrintable(QStringLiteral("needle pixel %1,%2").arg(x).arg(y)));
            }
        }
        // The file's own transparent index is used by no pixel: the black
        // surroundings are left out by their colour.
        QVERIFY(allOpaque(needle.bitmap(false)));
    }

    void lampCornersAndLegGapSeeThrough_data()
    {
        // Positions are in the picture's own pixels; the four corners are those of a picture 123
        // wide and 138 high.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("seeThrough");
        QTest::newRow("top-left corner") << QPoint(0, 0) << true;
        QTest::newRow("top-right corner") << QPoint(122, 0) << true;
        QTest::newRow("bottom-left corner") << QPoint(0, 137) << true;
        QTest::newRow("bottom-right corner") << QPoint(122, 137) << true;
        QTest::newRow("between the legs") << QPoint(61, 132) << true;
        QTest::newRow("beside the left leg") << QPoint(48, 132) << true;
        QTest::newRow("disc centre") << QPoint(61, 61) << false;
        QTest::newRow("left leg") << QPoint(52, 136) << false;
        QTest::newRow("right leg") << QPoint(70, 136) << false;
    }
    void lampCornersAndLegGapSeeThrough()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, seeThrough);
        const QImage drawn = load("Img_lamp").bitmap(true);
        QCOMPARE(qAlpha(drawn.pixel(at)) == 0, seeThrough);
    }

    void nearBlackInkStays_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("procedure sheet") << "Image3";
        QTest::newRow("circuit diagram") << "Img_sh1";
    }
    // Shows that the key is matched exactly. A pixel of (2,2,2) has to stay and counts as ink,
    // while (0,0,0) has to disappear.
    void nearBlackInkStays()
    {
        QFETCH(QString, control);
        const Picture p = load(control.toStdString());
        const QImage opaque = p.bitmap(false);
        const QImage drawn = p.bitmap(true);
        int ink = 0;
        for (int y = 0; y < opaque.height(); ++y) {
            for (int x = 0; x < opaque.width(); ++x) {
                // The alpha byte is cut off, so that pure black compares equal to 0.
                const QRgb c = opaque.pixel(x, y) & 0xFFFFFF;
                const bool pureBlack = c == 0;
                QCOMPARE(qAlpha(drawn.pixel(x, y)) == 0, pureBlack);
                if (!pureBlack && qRed(c) <= 3 && qGreen(c) <= 3 && qBlue(c) <= 3)
                    ++ink;
            }
        }
        // Without near-black pixels the loop would pass without testing the rule for them.
        QVERIFY2(ink > 100, "the near-black ink is missing");
    }

    void opaqueWhereTheRuleSaysSo_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("transparent");
        // Every JPEG covers its rectangle whatever its control's flag, and so
        // does every picture of a control that is not transparent.
        for (const char *jpeg : {"Image2", "Img_reo", "Img_vk0", "Img_vk1", "Img_l", "Img_amp", "Img_volt"})
            QTest::newRow(jpeg) << QString::fromLatin1(jpeg) << (qstrcmp(jpeg, "Image2") != 0);
        for (const char *digit : {"Img_c0", "Img_c1", "Img_c2", "Img_c3", "Img_c4", "Img_c8", "Img_c9"})
            QTest::newRow(digit) << QString::fromLatin1(digit) << false;
    }
    void opaqueWhereTheRuleSaysSo()
    {
        QFETCH(QString, control);
        QFETCH(bool, transparent);
        const Picture p = load(control.toStdString());
        QVERIFY(allOpaque(p.bitmap(transparent)));
        // The 2.0 bitmap checked next is asked for only once the picture is known to have a
        // double-size form, which must be just as opaque.
        QVERIFY(p.hasDoubleSize());
        QVERIFY(allOpaque(p.bitmap(transparent, 2.0)));
    }

    // Paints the control over a parent of a known colour and reads the result back. The parent
    // fills its own background, so that colour shows wherever the needle is left out.
    void pictureControlShowsWhatLiesBeneath()
    {
        QWidget parent;
        parent.resize(30, 50);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(200, 30, 30));
        parent.setPalette(pal);
        // The parent deletes the box, so there is no delete here.
        auto *box = new PictureBox(&parent);
        box->setTransparent(true);
        // Takes the control to the picture's size of 10 by 42, which the size check below relies
        // on.
        box->setAutoSize(true);
        box->setPicture(load("Img_str"));
        box->move(5, 4);
        QCOMPARE(box->size(), QSize(10, 42));
        const QImage shot = parent.grab().toImage();
        // Added up as the box's position plus the pixel within the needle, because the shot is of
        // the parent.
        QCOMPARE(QColor(shot.pixel(5 + 0, 4 + 0)), QColor(200, 30, 30)); // outside the wedge
        QVERIFY(QColor(shot.pixel(5 + 4, 4 + 1)) != QColor(200, 30, 30)); // the tip
        box->setTransparent(false);
        const QImage opaque = parent.grab().toImage();
        // With the flag off, the same pixel shows the picture's black surroundings instead of the
        // parent.
        QCOMPARE(QColor(opaque.pixel(5, 4)), QColor(0, 0, 0));
    }

    void canvasKeyedByItsBottomLeftPixel()
    {
        // Rows run from 0 to 9, so the bottom-left pixel that supplies the key is (0, 9).
        QImage canvas(20, 10, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        canvas.setPixel(3, 3, qRgb(2, 2, 2));
        // Differs from white by one step of red. It must stay visible, as the key allows no
        // tolerance.
        canvas.setPixel(4, 3, qRgb(254, 255, 255));
        const QImage shown = keyedByBottomLeft(canvas);
        QCOMPARE(qAlpha(shown.pixel(0, 9)), 0);
        QCOMPARE(qAlpha(shown.pixel(10, 5)), 0);
        QCOMPARE(qAlpha(shown.pixel(3, 3)), 255);
        QCOMPARE(qAlpha(shown.pixel(4, 3)), 255);
    }
};

QTEST_MAIN(TestPictureRule)
#include "test_picture_rule.moc"
