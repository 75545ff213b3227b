// The pictures drawn at twice the size, as the program carries them: each
// keeps every point the bench relies on and every see-through area at twice
// its coordinates, and reduced by half it looks like the picture itself.
#include "tests/support/double_size.h"
#include "tests/support/needle_wedge.h"
#include "picture_probe.h"

#include <QTest>

#include <cmath>

namespace {

// light() and dark() are not opposites: a mid grey such as 150 passes neither, so a smeared edge
// fails whichever of the two is asked for.
bool light(QRgb p) { return qGray(p) > 200; }
bool dark(QRgb p) { return qGray(p) < 90; }
bool white(QRgb p) { return qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225; }
bool pureBlack(QRgb p) { return (p & 0xFFFFFFu) == 0; }
// Takes both ways of marking a see-through area: alpha 0, or pure black as the key colour. A
// near-black such as (3, 3, 3) still counts as drawn.
bool seeThrough(QRgb p) { return qAlpha(p) == 0 || pureBlack(p); }

// Light, colourless metal: the lamp's legs.
bool legMetal(QRgb p)
{
    // The spread between the channels tells metal from colour: (140, 150, 145) has a spread of 10
    // and passes, while (150, 120, 110) is bright enough but its spread of 40 fails. The lower
    // limit also shuts out the black key.
    const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
    const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
    return lo > 100 && hi - lo < 20;
}

// The numbers are printed as given: picture coordinates beside everyPixel(), double-size ones
// where a test reads img.pixel(p) directly.
QString at(int x, int y) { return QStringLiteral("at (%1, %2)").arg(x).arg(y); }

using testing_support::everyPixel;
using testing_support::halved;

} // namespace

// Two coordinate systems run through these tests. Calls of everyPixel() name a pixel of the
// single-size picture, while img.pixel() addresses the double-size drawing, where picture pixel
// (x, y) covers columns 2x and 2x + 1 and rows 2y and 2y + 1. Keep them apart when changing a
// position: picture column 50 is column 100 or 101 of the drawing.
class TestArt2x : public QObject {
    Q_OBJECT

private slots:
    void halvedLooksLikeTheSingleSize_data();
    void halvedLooksLikeTheSingleSize();

    void scaleTicks_data();
    void scaleTicks();
    void instrumentTerminals_data();
    void instrumentTerminals();
    void needleWedge();
    void lampLegsAndSeeThrough();
    void unlitLampLegs();
    void switchWireEnds_data();
    void switchWireEnds();
    void rheostatDisplayAndButtons();
    void rheostatTerminals_data();
    void rheostatTerminals();
    void batteryPostEnds_data();
    void batteryPostEnds();
    void litButtonCorners();
    void pagesSeeThrough_data();
    void pagesSeeThrough();
    void titleLines();
    void sheetTableRules();
};

void TestArt2x::halvedLooksLikeTheSingleSize_data()
{
    QTest::addColumn<QString>("control");
    for (const char *c : {"Image1", "Image2", "Image3", "Img_sh1", "Img_akum", "Img_reo", "Img_kn", "Img_c0", "Img_c1",
                          "Img_c2", "Img_c3", "Img_c4", "Img_c8", "Img_c9", "Img_vk0", "Img_vk1", "Img_lamp", "Img_l",
                          "Img_amp", "Img_volt", "Img_str"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void TestArt2x::halvedLooksLikeTheSingleSize()
{
    QFETCH(QString, control);
    const QImage single = probe::embeddedPicture(control.toStdString());
    const QImage large = probe::embeddedPicture(control.toStdString(), 2);
    // Has to hold before the loop, which uses the single picture's coordinates on the reduced one.
    QCOMPARE(large.size(), single.size() * 2);
    const QImage reduced = halved(large);
    long long total = 0;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x) {
            QRgb a = single.pixel(x, y);
            // The colour stored under a transparent pixel is never seen, so it is compared as
            // white.
            if (qAlpha(a) == 0)
                a = qRgb(255, 255, 255);
            const QRgb b = reduced.pixel(x, y);
            // Adds the largest difference of the three channels, so a change of hue at equal
            // brightness counts too: (200, 100, 50) against (190, 130, 50) adds 30.
            total += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                               std::abs(qBlue(a) - qBlue(b))});
        }
    // Edges and grain fall differently at two sizes; a drawing one pixel
    // out of place, or another drawing, differs by far more.
    const double mean = double(total) / (single.width() * single.height());
    // Were both pictures empty, their sizes would still agree, but the mean would be 0 / 0, which
    // is not a number and not below 6, so the check would fail all the same.
    QVERIFY2(mean < 6.0, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
}

void TestArt2x::scaleTicks_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("ammeter") << QStringLiteral("Img_amp");
    QTest::newRow("voltmeter") << QStringLiteral("Img_volt");
}

void TestArt2x::scaleTicks()
{
    QFETCH(QString, control);
    const QImage img = probe::embeddedPicture(control.toStdString(), 2);
    QCOMPARE(img.size(), QSize(394, 318));
    // The scale line: picture row 45 from x 24 to 174, the face above it.
    for (int x = 24; x <= 174; ++x) {
        QVERIFY2(everyPixel(img, x, 45, dark), qPrintable(at(x, 45)));
        QVERIFY2(everyPixel(img, x, 44, light), qPrintable(at(x, 44)));
    }
    // The columns just outside the line must be clear face, which pins both of its ends: a line
    // one picture pixel too long fails here.
    QVERIFY(everyPixel(img, 23, 45, light));
    QVERIFY(everyPixel(img, 175, 45, light));
    // 26 ticks at x 24 + 6k, rows 45..54 (long) or 45..49 (short), one
    // picture pixel wide.
    for (int k = 0; k < 26; ++k) {
        // The first tick is at 24 and the last at 24 + 6 * 25 = 174, the two ends of the scale
        // line.
        const int x = 24 + 6 * k;
        // Each fifth tick is long: k = 5 stands at x 54 and runs to row 54, while k = 6 stands at
        // x 60 and stops at row 49.
        const int end = k % 5 == 0 ? 54 : 49;
        for (int y = 45; y <= end; ++y)
            QVERIFY2(everyPixel(img, x, y, dark), qPrintable(QStringLiteral("tick %1 ").arg(k) + at(x, y)));
        // Checks that the tick stops where it should: rows 50..55 are clear under a short one, row
        // 55 under a long one.
        for (int y = end + 1; y <= 55; ++y)
            QVERIFY2(everyPixel(img, x, y, light), qPrintable(QStringLiteral("tick %1 ").arg(k) + at(x, y)));
        // Starts below the scale line because on row 45 the neighbouring columns belong to the
        // line and are dark; row 46, touching it, is left out as well.
        for (int y = 47; y <= end; ++y) {
            QVERIFY2(everyPixel(img, x - 1, y, light), qPrintable(at(x - 1, y)));
            QVERIFY2(everyPixel(img, x + 1, y, light), qPrintable(at(x + 1, y)));
        }
    }
    // The needle's band, rows 56..97 of x 20..179, is clear face but for
    // the unit letter (rows 81..93 near x 100).
    for (int y = 56; y <= 97; ++y)
        for (int x = 20; x <= 179; ++x)
            if (!(y >= 79 && y <= 95 && x >= 85 && x <= 115))
                QVERIFY2(everyPixel(img, x, y, white), qPrintable(at(x, y)));
}

void TestArt2x::instrumentTerminals_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("centre");
    for (const char *c : {"Img_amp", "Img_volt"}) {
        QTest::addRow("%s minus", c) << QString::fromLatin1(c) << QPoint(45, 133);
        QTest::addRow("%s plus", c) << QString::fromLatin1(c) << QPoint(151, 133);
    }
}

void TestArt2x::instrumentTerminals()
{
    QFETCH(QString, control);
    QFETCH(QPoint, centre);
    const QImage img = probe::embeddedPicture(control.toStdString(), 2);
    // The wire ends on the terminal's dark centre, a white ring round it.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            QVERIFY2(everyPixel(img, centre.x() + dx, centre.y() + dy, dark),
                     qPrintable(at(centre.x() + dx, centre.y() + dy)));
    // The middle of a picture pixel is the corner shared by its four double-size pixels: (45, 133)
    // gives (91, 267).
    const QPointF c = QPointF(centre) * 2 + QPointF(1, 1);
    // 32 steps of a sixteenth of pi go once round the circle. Its radius of 16 is 8 picture
    // pixels, so for the centre (91, 267) the first point is (107, 267).
    for (int a = 0; a < 32; ++a) {
        const double t = a * M_PI / 16;
        const QPoint p = (c + QPointF(16 * std::cos(t), 16 * std::sin(t))).toPoint();
        QVERIFY2(light(img.pixel(p)), qPrintable(at(p.x(), p.y())));
    }
}

void TestArt2x::needleWedge()
{
    const QImage img = probe::embeddedPicture("Img_str", 2);
    QCOMPARE(img.size(), QSize(20, 84));
    for (int y = 0; y < 84; ++y) {
        // Integer halving gives both double-size rows of a picture row the same wedge limits: rows
        // 82 and 83 both ask for row 41.
        const auto [left, right] = testing_support::needleWedge(y / 2);
        for (int x = 0; x < 20; ++x) {
            const QRgb p = img.pixel(x, y);
            QCOMPARE(qAlpha(p), 255); // the marked index is used by no pixel
            const bool inside = x / 2 >= left && x / 2 <= right;
            // Comparing the two truths tests both directions at once: a black pixel inside the
            // wedge fails, and so does a drawn one outside it.
            QVERIFY2(inside == !pureBlack(p), qPrintable(at(x, y)));
            if (inside)
                QVERIFY2((p & 0xFFFFFFu) != 0x010101u, qPrintable(at(x, y)));
        }
        // Columns 8..11 are picture columns 4 and 5, the needle's core, which has one exact
        // colour: nearly black, yet distinct from the key. The last picture row, 41, is exempt.
        if (y < 82)
            for (int x = 8; x <= 11; ++x)
                QCOMPARE(img.pixel(x, y), qRgb(3, 3, 3));
    }
}

void TestArt2x::lampLegsAndSeeThrough()
{
    const QImage img = probe::embeddedPicture("Img_lamp", 2);
    QCOMPARE(img.size(), QSize(246, 276));
    // The legs, 3 picture pixels wide at x 51..53 and 69..71, run from the
    // disc to the last row; the wires end at (52, 136) and (71, 136).
    for (int y = 124; y <= 137; ++y)
        for (const int x : {51, 52, 53, 69, 70, 71})
            QVERIFY2(everyPixel(img, x, y, legMetal), qPrintable(at(x, y)));
    // Beside and between the legs, and in the corners, the key colour.
    for (int y = 125; y <= 137; ++y)
        for (const int x : {49, 50, 54, 55, 61, 67, 68, 72, 73})
            QVERIFY2(everyPixel(img, x, y, seeThrough), qPrintable(at(x, y)));
    // The first four are the corner pixels of the 123 x 138 picture, so its last column is 122 and
    // its last row 137.
    for (const QPoint p : {QPoint(0, 0), QPoint(122, 0), QPoint(0, 137), QPoint(122, 137), QPoint(3, 110)})
        QVERIFY2(everyPixel(img, p.x(), p.y(), seeThrough), qPrintable(at(p.x(), p.y())));
    // The disc is drawn, dark grey (22, 22, 22), touching the top, left and right edges.
    QCOMPARE(img.pixel(40, 122) & 0xFFFFFFu, qRgb(22, 22, 22) & 0xFFFFFFu);
    // These are double-size pixels: y 1 lies in the top picture row, x 1 in the first picture
    // column and x 244 in the last one, 122.
    for (const QPoint p : {QPoint(122, 1), QPoint(1, 122), QPoint(244, 122)})
        QVERIFY2(!seeThrough(img.pixel(p)), qPrintable(at(p.x(), p.y())));
}

void TestArt2x::unlitLampLegs()
{
    // Drawn at (32, 20) over the lamp, its bottom rows carry the legs' tops.
    const QImage img = probe::embeddedPicture("Img_l", 2);
    QCOMPARE(img.size(), QSize(118, 142));
    // With the offset of (32, 20), columns 19..21 and 37..39 fall on 51..53 and 69..71 of the
    // lamp, the very columns lampLegsAndSeeThrough() checks. Moving the legs in one picture alone
    // would break them at the seam.
    for (int y = 62; y <= 70; ++y)
        for (const int x : {19, 20, 21, 37, 38, 39})
            QVERIFY2(everyPixel(img, x, y, [](QRgb p) { return qGray(p) > 90; }), qPrintable(at(x, y)));
    // Beside and between the legs the last row has to be dark; x 29 falls on the lamp's column 61,
    // midway between them.
    for (const int x : {16, 29, 42})
        QVERIFY2(everyPixel(img, x, 70, [](QRgb p) { return qGray(p) < 40; }), qPrintable(at(x, 70)));
}

void TestArt2x::switchWireEnds_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("off") << QStringLiteral("Img_vk0");
    QTest::newRow("on") << QStringLiteral("Img_vk1");
}

void TestArt2x::switchWireEnds()
{
    QFETCH(QString, control);
    const QImage img = probe::embeddedPicture(control.toStdString(), 2);
    QCOMPARE(img.size(), QSize(206, 206));
    // White above (50, 4) and below (50, 97), the plate's edge next to them.
    const auto margin = [](QRgb p) { return std::min({qRed(p), qGreen(p), qBlue(p)}) >= 230; };
    for (int y = 0; y <= 4; ++y)
        QVERIFY2(everyPixel(img, 50, y, margin), qPrintable(at(50, y)));
    for (int y = 97; y <= 102; ++y)
        QVERIFY2(everyPixel(img, 50, y, margin), qPrintable(at(50, y)));
    // Double-size pixels again: (101, 13) is picture pixel (50, 6) and (101, 192) is (50, 96), the
    // row directly above the lower margin.
    QVERIFY(qGray(img.pixel(101, 13)) < 200);
    QVERIFY(qGray(img.pixel(101, 192)) < 200);
    // The round button under the click target (x 18..82, y 12..71): red off, green on.
    const QRgb cap = img.pixel(102, 102);
    // A ratio is used so that the brightness of the button does not matter: (200, 60, 50) passes
    // as red, while (200, 150, 50) is neither red nor green.
    QVERIFY(control == "Img_vk1" ? qGreen(cap) > 2 * qRed(cap) : qRed(cap) > 2 * qGreen(cap));
}

void TestArt2x::rheostatDisplayAndButtons()
{
    const QImage img = probe::embeddedPicture("Img_reo", 2);
    QCOMPARE(img.size(), QSize(284, 240));
    // The display window: border at x 10 and 105, y 12 and 53; white inside.
    for (int x = 10; x <= 105; ++x) {
        QVERIFY2(everyPixel(img, x, 12, dark), qPrintable(at(x, 12)));
        QVERIFY2(everyPixel(img, x, 53, dark), qPrintable(at(x, 53)));
    }
    for (int y = 12; y <= 53; ++y) {
        QVERIFY2(everyPixel(img, 10, y, dark), qPrintable(at(10, y)));
        QVERIFY2(everyPixel(img, 105, y, dark), qPrintable(at(105, y)));
    }
    for (int y = 13; y <= 52; ++y)
        for (int x = 11; x <= 104; ++x)
            QVERIFY2(everyPixel(img, x, y, white), qPrintable(at(x, y)));
    // The five beige buttons, 16 x 16 at (10 + 26k, 61), where the lit one is laid.
    const auto beige = [](QRgb p) { return qRed(p) > 200 && qRed(p) - qBlue(p) > 25; };
    for (int k = 0; k < 5; ++k) {
        // The buttons start at x 10, 36, 62, 88 and 114. Only the inner 10 x 10 pixels of each are
        // tested, which leaves its rim free to be shaded.
        const int x0 = 10 + 26 * k;
        for (int y = 61 + 3; y <= 61 + 12; ++y)
            for (int x = x0 + 3; x <= x0 + 12; ++x)
                QVERIFY2(everyPixel(img, x, y, beige), qPrintable(at(x, y)));
        // The gaps on either side must not be beige, which keeps the button from spreading: for k
        // = 0 these are x 8 and x 27, and the next button begins at 36.
        QVERIFY2(!beige(img.pixel(2 * (x0 - 2), 2 * 69)), qPrintable(at(x0 - 2, 69)));
        QVERIFY2(!beige(img.pixel(2 * (x0 + 17), 2 * 69)), qPrintable(at(x0 + 17, 69)));
    }
}

void TestArt2x::rheostatTerminals_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("left") << QPoint(24, 102);
    QTest::newRow("right") << QPoint(117, 102);
}

void TestArt2x::rheostatTerminals()
{
    QFETCH(QPoint, centre);
    const QImage img = probe::embeddedPicture("Img_reo", 2);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            QVERIFY(everyPixel(img, centre.x() + dx, centre.y() + dy, dark));
    // The same ring test as for the instruments, with a radius of 7 picture pixels: the centre
    // (24, 102) becomes (49, 205) and the first point (63, 205). The limit of 160 is looser than
    // that of light().
    const QPointF c = QPointF(centre) * 2 + QPointF(1, 1);
    for (int a = 0; a < 32; ++a) {
        const double t = a * M_PI / 16;
        const QPoint p = (c + QPointF(14 * std::cos(t), 14 * std::sin(t))).toPoint();
        QVERIFY2(qGray(img.pixel(p)) > 160, qPrintable(at(p.x(), p.y())));
    }
}

void TestArt2x::batteryPostEnds_data()
{
    QTest::addColumn<int>("postX");
    QTest::addColumn<int>("outward");
    // outward is the step that leads away from the battery: -1 towards column 0, 1 towards column
    // 165.
    QTest::newRow("left, grey post") << 13 << -1;
    QTest::newRow("right, red-capped post") << 153 << 1;
}

void TestArt2x::batteryPostEnds()
{
    QFETCH(int, postX);
    QFETCH(int, outward);
    const QImage img = probe::embeddedPicture("Img_akum", 2);
    QCOMPARE(img.size(), QSize(332, 292));
    // The wire leaves sideways along rows 42..44 from the post's outer side.
    for (int y = 42; y <= 44; ++y) {
        // The post itself must be drawn right up to this column, or a gap would show between it
        // and the wire.
        QVERIFY2(everyPixel(img, postX, y, [](QRgb p) { return !seeThrough(p) && qGray(p) > 60; }),
                 qPrintable(at(postX, y)));
        // Testing both bounds lets one loop serve both directions: it runs from 12 down to 0 for
        // the left post and from 154 up to 165 for the right one.
        for (int x = postX + outward; x >= 0 && x < 166; x += outward)
            QVERIFY2(everyPixel(img, x, y, seeThrough), qPrintable(at(x, y)));
    }
    for (const QPoint p : {QPoint(0, 0), QPoint(165, 0), QPoint(0, 145), QPoint(165, 145)})
        QVERIFY(everyPixel(img, p.x(), p.y(), seeThrough));
}

void TestArt2x::litButtonCorners()
{
    const QImage img = probe::embeddedPicture("Img_kn", 2);
    QCOMPARE(img.size(), QSize(32, 32));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Just the four single corner pixels are see-through. The comparison below also
            // demands the reverse, so a transparent pixel anywhere else fails, as does a drawn
            // corner.
            const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
            QVERIFY2(everyPixel(img, x, y, [corner](QRgb p) { return (qAlpha(p) == 0) == corner; }),
                     qPrintable(at(x, y)));
        }
}

void TestArt2x::pagesSeeThrough_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<QPoint>>("background");
    QTest::addColumn<int>("minInk"); // visible pixels, at least
    // minInk counts pixels of the double-size drawing. It catches a blank picture, which would
    // satisfy all the other checks of pagesSeeThrough().
    QTest::newRow("title lettering") << QStringLiteral("Image1") << QList<QPoint>{{0, 0}, {490, 124}, {245, 44}} << 20000;
    QTest::newRow("procedure sheet") << QStringLiteral("Image3") << QList<QPoint>{{0, 0}, {715, 477}, {10, 300}} << 40000;
    QTest::newRow("circuit diagram") << QStringLiteral("Img_sh1") << QList<QPoint>{{0, 0}, {292, 173}, {100, 100}} << 3000;
}

void TestArt2x::pagesSeeThrough()
{
    QFETCH(QString, control);
    QFETCH(QList<QPoint>, background);
    QFETCH(int, minInk);
    const QImage single = probe::embeddedPicture(control.toStdString());
    const QImage img = probe::embeddedPicture(control.toStdString(), 2);
    QCOMPARE(img.size(), single.size() * 2);
    for (const QPoint p : background)
        QVERIFY2(everyPixel(img, p.x(), p.y(), [](QRgb c) { return qAlpha(c) == 0; }), qPrintable(at(p.x(), p.y())));
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) != 0) {
                ++ink;
                // Visible ink must avoid pure black, which seeThrough() takes for the key colour,
                // and (1, 1, 1) as well.
                QVERIFY2((p & 0xFFFFFFu) != 0 && (p & 0xFFFFFFu) != 0x010101u, qPrintable(at(x, y)));
            }
        }
    QVERIFY2(ink >= minInk, qPrintable(QString::number(ink)));
}

void TestArt2x::titleLines()
{
    // The three lines of the title occupy rows 1..36, 52..80 and 96..124.
    const QImage img = probe::embeddedPicture("Image1", 2);
    QCOMPARE(img.size(), QSize(982, 250));
    // One visible pixel is enough for a row to count as inked.
    const auto inkRow = [&](int y) {
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                return true;
        return false;
    };
    QList<std::pair<int, int>> lines;
    for (int y = 0; y < img.height(); ++y)
        if (inkRow(y)) {
            // Gathers neighbouring inked rows into runs: a row directly after the last run
            // lengthens it, and any other opens a new one, so a single blank row splits a line in
            // two.
            if (lines.isEmpty() || lines.back().second != y - 1)
                lines.push_back({y, y});
            else
                lines.back().second = y;
        }
    const QList<std::pair<int, int>> expected{{1, 36}, {52, 80}, {96, 124}};
    // Guards the indexing of expected below; a stray mark between the lines makes an additional
    // run and fails here.
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Picture rows 1..36 become 2 * 1 = 2 to 2 * 36 + 1 = 73, since the last picture row
        // covers two rows. One double-size row of play is allowed at either end.
        QVERIFY2(std::abs(lines[i].first - 2 * expected[i].first) <= 1,
                 qPrintable(QStringLiteral("line %1 from row %2").arg(i).arg(lines[i].first)));
        QVERIFY2(std::abs(lines[i].second - (2 * expected[i].second + 1)) <= 1,
                 qPrintable(QStringLiteral("line %1 to row %2").arg(i).arg(lines[i].second)));
    }
}

void TestArt2x::sheetTableRules()
{
    // The table's rules: x 27, 184, 366, 539, 690 between rows 352 and 419;
    // y 352, 375, 397, 419 between columns 27 and 690. One picture pixel wide.
    const QImage img = probe::embeddedPicture("Image3", 2);
    const auto ink = [](QRgb p) { return qAlpha(p) != 0 && qGray(p) < 60; };
    for (const int x : {27, 184, 366, 539, 690})
        for (int y = 352; y <= 419; ++y) {
            QVERIFY2(everyPixel(img, x, y, ink), qPrintable(at(x, y)));
            // On these rows the horizontal rules cross, so the pixels beside the vertical one may
            // be inked.
            if (y == 352 || y == 375 || y == 397 || y == 419)
                continue;
            // Clear pixels on both sides prove the rule no wider than one picture pixel.
            for (const int side : {x - 1, x + 1})
                QVERIFY2(everyPixel(img, side, y, [](QRgb p) { return qAlpha(p) == 0; }), qPrintable(at(side, y)));
        }
    // The horizontal rules run without a break, crossings included, from the first vertical rule
    // to the last.
    for (const int y : {352, 375, 397, 419})
        for (int x = 27; x <= 690; ++x)
            QVERIFY2(everyPixel(img, x, y, ink), qPrintable(at(x, y)));
}

// QImage needs no window system, so the test can run without a display.
QTEST_GUILESS_MAIN(TestArt2x)
#include "test_art_2x.moc"
