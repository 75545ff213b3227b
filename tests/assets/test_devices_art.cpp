// The switch, lamp and battery drawings: sizes, see-through areas and the
// points where the bench's wires end.
#include "tools/artgen/art.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

bool isKey(QRgb p) { return (p & 0xffffff) == 0; }

bool isGlow(QRgb p) { return qRed(p) > 150 && qRed(p) - qBlue(p) > 80; }

// Light, colourless metal: the lamp's legs.
bool isLegMetal(QRgb p)
{
    const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
    const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
    return lo > 100 && hi - lo < 20;
}

int brightness(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}); }

QRect inkBounds(const QImage &img, const QRect &area, const std::function<bool(QRgb)> &ink)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(img.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class TestDevicesArt : public QObject {
    Q_OBJECT

private slots:
    void sizesAndFormat_data();
    void sizesAndFormat();
    void keyedPicturesAvoidAmbiguousInk_data();
    void keyedPicturesAvoidAmbiguousInk();

    void lampSeeThroughAroundDiscAndLegs_data();
    void lampSeeThroughAroundDiscAndLegs();
    void lampDiscAndLegsDrawn();
    void lampGlowIsOrangeAndInsideItsBox();
    void unlitOverlayHidesGlowAndContinuesLegs();

    void switchWireEndsOnMarginAtPlateEdge_data();
    void switchWireEndsOnMarginAtPlateEdge();
    void switchButtonColour_data();
    void switchButtonColour();
    void switchLabelFillsItsBox_data();
    void switchLabelFillsItsBox();

    void batteryPostsEndWhereWiresLeave_data();
    void batteryPostsEndWhereWiresLeave();
    void batteryCornersSeeThrough();
    void batteryRedCapOnRightPostOnly();
};

void TestDevicesArt::sizesAndFormat_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Img_vk0") << art::switchPlate(false) << QSize(103, 103);
    QTest::newRow("Img_vk1") << art::switchPlate(true) << QSize(103, 103);
    QTest::newRow("Img_lamp") << art::lamp() << QSize(123, 138);
    QTest::newRow("Img_l") << art::unlitLamp() << QSize(59, 71);
    QTest::newRow("Img_akum") << art::battery() << QSize(166, 146);
}

void TestDevicesArt::sizesAndFormat()
{
    QFETCH(QImage, image);
    QFETCH(QSize, size);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);
}

void TestDevicesArt::keyedPicturesAvoidAmbiguousInk_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("Img_lamp") << art::lamp();
    QTest::newRow("Img_akum") << art::battery();
}

void TestDevicesArt::keyedPicturesAvoidAmbiguousInk()
{
    // (1,1,1) is neither key nor safe ink: the coder could not keep it apart.
    QFETCH(QImage, image);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == 0x010101)
                QFAIL(qPrintable(QStringLiteral("(1,1,1) at %1,%2").arg(x).arg(y)));
}

void TestDevicesArt::lampSeeThroughAroundDiscAndLegs_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::newRow("top-left corner") << QPoint(0, 0);
    QTest::newRow("top-right corner") << QPoint(122, 0);
    QTest::newRow("bottom-left corner") << QPoint(0, 137);
    QTest::newRow("bottom-right corner") << QPoint(122, 137);
    QTest::newRow("left of left leg") << QPoint(50, 130);
    QTest::newRow("right of right leg") << QPoint(72, 130);
    QTest::newRow("between legs, just under disc") << QPoint(61, 124);
    QTest::newRow("between legs, last row") << QPoint(61, 137);
    for (int x = 55; x <= 67; ++x)
        QTest::addRow("gap between legs, row 130, x %d", x) << QPoint(x, 130);
}

void TestDevicesArt::lampSeeThroughAroundDiscAndLegs()
{
    static const QImage img = art::lamp();
    QFETCH(QPoint, point);
    QCOMPARE(img.pixel(point) & 0xffffff, 0u);
}

void TestDevicesArt::lampDiscAndLegsDrawn()
{
    const QImage img = art::lamp();
    // The disc, well clear of the diode, is the dark grey of the description.
    QCOMPARE(img.pixel(20, 61) & 0xffffff, qRgb(22, 22, 22) & 0xffffff);
    QCOMPARE(img.pixel(61, 110) & 0xffffff, qRgb(22, 22, 22) & 0xffffff);
    // Its rim is lighter than the disc and reaches the top, left and right edges.
    for (const QPoint p : {QPoint(61, 0), QPoint(0, 61), QPoint(122, 61)})
        QVERIFY2(brightness(img.pixel(p)) > 40, qPrintable(QStringLiteral("rim at %1,%2").arg(p.x()).arg(p.y())));
    // The legs run unbroken from the diode's collar to the last row.
    for (int y = 80; y <= 137; ++y)
        for (const int x : {51, 52, 53, 69, 70, 71})
            QVERIFY2(isLegMetal(img.pixel(x, y)), qPrintable(QStringLiteral("leg at %1,%2").arg(x).arg(y)));
    // The wires end on the legs' lower ends.
    QVERIFY(isLegMetal(img.pixel(52, 136)));
    QVERIFY(isLegMetal(img.pixel(71, 136)));
}

void TestDevicesArt::lampGlowIsOrangeAndInsideItsBox()
{
    const QImage img = art::lamp();
    const QRect glowBox(QPoint(43, 30), QPoint(79, 83));
    const QRect glow = inkBounds(img, img.rect(), isGlow);
    QVERIFY(!glow.isEmpty());
    QVERIFY2(glowBox.contains(glow), qPrintable(QStringLiteral("glow spans %1,%2..%3,%4")
                                                    .arg(glow.left()).arg(glow.top())
                                                    .arg(glow.right()).arg(glow.bottom())));
    // A real glow, not a speck: most of the diode's body shines.
    int lit = 0;
    for (int y = glowBox.top(); y <= glowBox.bottom(); ++y)
        for (int x = glowBox.left(); x <= glowBox.right(); ++x)
            lit += isGlow(img.pixel(x, y));
    QVERIFY2(lit > 600, qPrintable(QString::number(lit)));
    // Orange: red over green over blue in the body.
    const QRgb body = img.pixel(58, 64);
    QVERIFY(qRed(body) > 200);
    QVERIFY(qGreen(body) > 80 && qGreen(body) < qRed(body) - 40);
    QVERIFY(qBlue(body) < qGreen(body) - 40);
}

void TestDevicesArt::unlitOverlayHidesGlowAndContinuesLegs()
{
    const QImage lit = art::lamp();
    const QImage unlit = art::unlitLamp();

    // Its background is a shade darker than the disc, and still ink.
    for (const QPoint p : {QPoint(0, 0), QPoint(58, 0), QPoint(0, 70), QPoint(58, 70), QPoint(29, 70)}) {
        const int b = brightness(unlit.pixel(p));
        QVERIFY2(b >= 2 && b < 22, qPrintable(QStringLiteral("%1 at %2,%3").arg(b).arg(p.x()).arg(p.y())));
    }

    // Drawn where the bench puts it, it hides every glowing pixel.
    QImage composed = lit;
    {
        QPainter p(&composed);
        p.drawImage(32, 20, unlit);
    }
    QVERIFY(inkBounds(composed, composed.rect(), isGlow).isEmpty());

    // Its bottom rows carry the legs' tops in the lamp's leg columns, the same
    // metal as the legs that continue below it.
    for (int y = 60; y <= 70; ++y)
        for (const int x : {19, 20, 21, 37, 38, 39})
            QVERIFY2(isLegMetal(unlit.pixel(x, y)), qPrintable(QStringLiteral("leg at %1,%2").arg(x).arg(y)));
    for (const int x : {18, 22, 29, 36, 40})
        QVERIFY(brightness(unlit.pixel(x, 70)) < 30);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(unlit.pixel(19 + i, 70), lit.pixel(51 + i, 91));
        QCOMPARE(unlit.pixel(37 + i, 70), lit.pixel(69 + i, 91));
    }
}

void TestDevicesArt::switchWireEndsOnMarginAtPlateEdge_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("Img_vk0") << false;
    QTest::newRow("Img_vk1") << true;
}

void TestDevicesArt::switchWireEndsOnMarginAtPlateEdge()
{
    QFETCH(bool, on);
    const QImage img = art::switchPlate(on);
    // The wires arrive along column 50: white up to their ends...
    for (int y = 0; y <= 4; ++y)
        QVERIFY2(std::min({qRed(img.pixel(50, y)), qGreen(img.pixel(50, y)), qBlue(img.pixel(50, y))}) >= 235,
                 qPrintable(QStringLiteral("row %1").arg(y)));
    for (int y = 97; y <= 102; ++y)
        QVERIFY2(std::min({qRed(img.pixel(50, y)), qGreen(img.pixel(50, y)), qBlue(img.pixel(50, y))}) >= 235,
                 qPrintable(QStringLiteral("row %1").arg(y)));
    // ...and the plate's edge right next to them.
    QVERIFY(brightness(img.pixel(50, 6)) < 200);
    QVERIFY(brightness(img.pixel(50, 96)) < 200);
    // Plate from x 3; white beside it.
    QVERIFY(brightness(img.pixel(3, 50)) < 200);
    QVERIFY(std::min({qRed(img.pixel(1, 50)), qGreen(img.pixel(1, 50)), qBlue(img.pixel(1, 50))}) >= 235);
}

void TestDevicesArt::switchButtonColour_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("off: red") << false;
    QTest::newRow("on: green") << true;
}

void TestDevicesArt::switchButtonColour()
{
    QFETCH(bool, on);
    const QImage img = art::switchPlate(on);
    // The cap, sampled across the part the click target covers.
    for (const QPoint p : {QPoint(51, 51), QPoint(36, 58), QPoint(62, 45), QPoint(51, 65), QPoint(51, 32)}) {
        const QRgb c = img.pixel(p);
        const int lead = on ? qGreen(c) : qRed(c);
        const int other = on ? std::max(qRed(c), qBlue(c)) : std::max(qGreen(c), qBlue(c));
        QVERIFY2(lead > 2 * other && lead > 60,
                 qPrintable(QStringLiteral("%1,%2: %3 %4 %5").arg(p.x()).arg(p.y())
                                .arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c))));
    }
    // The click target's corners lie outside the round button, on steel.
    for (const QPoint p : {QPoint(18, 12), QPoint(82, 12)}) {
        const QRgb c = img.pixel(p);
        QVERIFY(std::abs(qRed(c) - qGreen(c)) < 20);
    }
}

void TestDevicesArt::switchLabelFillsItsBox_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("minWidth");
    QTest::newRow("ВЫКЛ") << false << 24;
    QTest::newRow("ВКЛ") << true << 18;
}

void TestDevicesArt::switchLabelFillsItsBox()
{
    QFETCH(bool, on);
    QFETCH(int, minWidth);
    const QImage img = art::switchPlate(on);
    const auto dark = [](QRgb p) { return brightness(p) < 60; };
    // Search the whole upper plate for dark ink; it must be the label alone,
    // in the plate's top-left corner (x 8..49, y 13..29), starting there.
    const QRect corner(QPoint(8, 13), QPoint(49, 29));
    const QRect ink = inkBounds(img, QRect(QPoint(0, 0), QPoint(102, 32)), dark);
    QVERIFY2(corner.contains(ink), qPrintable(QStringLiteral("ink %1,%2..%3,%4")
                                                  .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())));
    QCOMPARE(ink.topLeft(), corner.topLeft());
    QVERIFY2(ink.height() >= 11 && ink.width() >= minWidth,
             qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));

    // It clears the button's ring: no ink within 30 px of the button's
    // centre (51, 51), and the ring itself, 27.5 px out, is steel all round.
    const QPointF centre(51, 51);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (dark(img.pixel(x, y)))
                QVERIFY2(QLineF(QPointF(x + 0.5, y + 0.5), centre).length() >= 30.0,
                         qPrintable(QStringLiteral("label ink at %1,%2 on the ring").arg(x).arg(y)));
    for (int a = 0; a < 72; ++a) {
        const double t = a * M_PI / 36;
        const QPoint p(int(std::floor(51 + 27.5 * std::cos(t))), int(std::floor(51 + 27.5 * std::sin(t))));
        QVERIFY2(!dark(img.pixel(p)), qPrintable(QStringLiteral("ring at %1,%2").arg(p.x()).arg(p.y())));
    }
}

void TestDevicesArt::batteryPostsEndWhereWiresLeave_data()
{
    QTest::addColumn<int>("postX");
    QTest::addColumn<int>("outward");
    QTest::newRow("left, grey post") << 13 << -1;
    QTest::newRow("right, red-capped post") << 153 << 1;
}

void TestDevicesArt::batteryPostsEndWhereWiresLeave()
{
    QFETCH(int, postX);
    QFETCH(int, outward);
    const QImage img = art::battery();
    // The 3-px wire leaves along rows 42..44: the post is solid to its outer
    // column there, and everything beyond it to the picture's edge is key.
    for (int y = 42; y <= 44; ++y) {
        const QRgb post = img.pixel(postX, y);
        QVERIFY2(!isKey(post) && brightness(post) > 60, qPrintable(QStringLiteral("row %1").arg(y)));
        for (int x = postX + outward; x >= 0 && x < img.width(); x += outward)
            QVERIFY2(isKey(img.pixel(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
}

void TestDevicesArt::batteryCornersSeeThrough()
{
    const QImage img = art::battery();
    for (const QPoint p : {QPoint(0, 0), QPoint(165, 0), QPoint(0, 145), QPoint(165, 145), QPoint(83, 0)})
        QVERIFY(isKey(img.pixel(p)));
    // The case itself is drawn, its face light grey.
    const QRgb face = img.pixel(25, 90);
    QVERIFY(brightness(face) > 150 && std::abs(qRed(face) - qBlue(face)) < 20);
}

void TestDevicesArt::batteryRedCapOnRightPostOnly()
{
    const QImage img = art::battery();
    const auto red = [](QRgb p) { return qRed(p) > 120 && qRed(p) > 2 * qGreen(p) && qRed(p) > 2 * qBlue(p); };
    const QRect capOnRight = inkBounds(img, QRect(QPoint(120, 10), QPoint(150, 40)), red);
    QVERIFY(capOnRight.width() > 10 && capOnRight.height() > 10);
    QVERIFY(inkBounds(img, QRect(QPoint(13, 10), QPoint(50, 50)), red).isEmpty());
}

QTEST_MAIN(TestDevicesArt)
#include "test_devices_art.moc"
