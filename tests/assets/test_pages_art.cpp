// The page drawings: sizes, see-through areas, the title's rows, the sheet's
// margins, fraction and table rules, the diagram's lines and the photograph.
#include "tools/artgen/art.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

using Drawing = QImage (*)();

// Masks off alpha, so only the colour decides: opaque and transparent black are both key, while
// (1,0,0) already counts as ink.
bool isKey(QRgb p) { return (p & 0xffffff) == 0; }
bool isInk(QRgb p) { return !isKey(p); }
// Tests the brightest channel, so a strong colour fails even when its other channels are dark:
// (0,0,41) is out. The key's black passes too, so a caller that wants ink alone must also ask
// isKey.
bool isNearBlack(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) <= 40; }

// Unites a one-pixel rectangle for each pixel that passes the test. The edges are inclusive, so
// right() is the last matching column, and the result is a null rectangle when nothing matches.
// The area must lie inside the picture, because pixel() is not valid beyond it.
QRect inkBounds(const QImage &img, const QRect &area, const std::function<bool(QRgb)> &ink = isInk)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(img.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Like inkBounds, walks an inclusive area that must lie inside the picture, but returns how many
// pixels pass.
int count(const QImage &img, const QRect &area, const std::function<bool(QRgb)> &pred)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Looks at columns x0 to x1 inclusive; a negative x1 stands for the last column, so the short call
// checks the whole row.
bool rowIsKey(const QImage &img, int y, int x0 = 0, int x1 = -1)
{
    if (x1 < 0)
        x1 = img.width() - 1;
    for (int x = x0; x <= x1; ++x)
        if (!isKey(img.pixel(x, y)))
            return false;
    return true;
}

// Key pixels that no path of key pixels joins to the picture's border:
// the holes inside letters.
int enclosedKeyPixels(const QImage &img)
{
    const int w = img.width(), h = img.height();
    // A pixel is marked when it is pushed, not when it is popped, so it can enter the stack only
    // once and the fill is sure to end.
    std::vector<char> seen(std::size_t(w) * h, 0);
    std::vector<QPoint> stack;
    // Drops points outside the picture, ink and pixels already marked, so the callers can pass
    // neighbours and border points without checking them.
    const auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        char &s = seen[std::size_t(y) * w + x];
        if (s || !isKey(img.pixel(x, y)))
            return;
        s = 1;
        stack.push_back({x, y});
    };
    // The fill starts from all four borders at once. Corners are offered twice and the second
    // offer is ignored.
    for (int x = 0; x < w; ++x) {
        push(x, 0);
        push(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        push(0, y);
        push(w - 1, y);
    }
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // Only the four direct neighbours are followed. A hole whose outline is closed by pixels
        // touching at their corners therefore still counts as enclosed.
        push(p.x() + 1, p.y());
        push(p.x() - 1, p.y());
        push(p.x(), p.y() + 1);
        push(p.x(), p.y() - 1);
    }
    int enclosed = 0;
    // Key that the fill never reached is shut in by ink.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            enclosed += (isKey(img.pixel(x, y)) && !seen[std::size_t(y) * w + x]) ? 1 : 0;
    return enclosed;
}

// The x of the five upright rules, from left to right. Neighbouring entries bound a table column
// and the first and last are the box's sides, so the order matters: the tests index into it.
constexpr int kRuleColumns[] = {27, 184, 366, 539, 690};
// The y of the four level rules, from top to bottom, bounding three table rows. The first cell's
// inside is thus x 28 to 183 and y 353 to 374.
constexpr int kRuleRows[] = {352, 375, 397, 419};

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot's _data partner first to
// fill its rows. Each check draws its own picture, so none relies on what another left behind.
class TestPagesArt : public QObject {
    Q_OBJECT

private slots:
    void sizesAndFormat_data();
    void sizesAndFormat();
    void drawnTheSameEveryTime_data();
    void drawnTheSameEveryTime();
    void keyedPicturesAvoidAmbiguousInk_data();
    void keyedPicturesAvoidAmbiguousInk();

    void titleInkOnlyInItsRows();
    void titleLettersAreBlueFromLightToDeep();
    void titleLetterHolesAreSeeThrough();

    void sheetIsGreyInkOnSeeThroughPage();
    void sheetTextStaysInsideMargins();
    void sheetJustifiedLinesReachBothMargins_data();
    void sheetJustifiedLinesReachBothMargins();
    void sheetDiagramFillsItsBox();
    void sheetFractionRows();
    void sheetTableRulesAreCrisp();
    void sheetTableHasNoRuleOutsideItsBox();

    void diagramLinesAreNearBlackAndTwoPixelsWide();
    void diagramVoltmeterLetterIsPurple();

    void photographWhiteCornersDarkDisc();
    void photographDiodesInTheirQuadrants();
    void photographRimIsGreyBlue();
};

void TestPagesArt::sizesAndFormat_data()
{
    // The drawing travels as void * because a test column needs a type that Qt's meta-type system
    // knows, and a plain function pointer type is not registered here.
    QTest::addColumn<void *>("draw");
    QTest::addColumn<QSize>("size");
    // The unary plus turns the captureless lambda into an ordinary function pointer, which
    // reinterpret_cast needs. Its type must match Drawing exactly, since the tests cast it back to
    // that before calling.
    QTest::newRow("Image1") << reinterpret_cast<void *>(+[] { return art::titleLettering(); }) << QSize(491, 125);
    QTest::newRow("Image2") << reinterpret_cast<void *>(+[] { return art::photograph(); }) << QSize(211, 212);
    QTest::newRow("Image3") << reinterpret_cast<void *>(+[] { return art::procedureSheet(); }) << QSize(716, 478);
    QTest::newRow("Img_sh1") << reinterpret_cast<void *>(+[] { return art::circuitDiagram(); }) << QSize(293, 174);
    QTest::newRow("icon") << reinterpret_cast<void *>(&art::icon) << QSize(48, 48);
}

void TestPagesArt::sizesAndFormat()
{
    QFETCH(void *, draw);
    QFETCH(QSize, size);
    const QImage img = reinterpret_cast<Drawing>(draw)();
    QCOMPARE(img.size(), size);
    // Both formats hold 32 bits a pixel. Format_RGB32 always reads back as alpha 255, so the loop
    // below matters for Format_ARGB32, where a see-through pixel could slip in.
    QVERIFY(img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QCOMPARE(qAlpha(img.pixel(x, y)), 255);
}

// Borrows the same rows, so a picture added there is checked here as well; the size column is
// simply not fetched.
void TestPagesArt::drawnTheSameEveryTime_data() { sizesAndFormat_data(); }

// The generated files are committed; a drawing that changed from run to run
// would churn them.
void TestPagesArt::drawnTheSameEveryTime()
{
    QFETCH(void *, draw);
    const Drawing d = reinterpret_cast<Drawing>(draw);
    // Draws twice within one run. Converting both results to one format leaves only size and
    // colours to compare.
    QCOMPARE(d().convertToFormat(QImage::Format_RGB32), d().convertToFormat(QImage::Format_RGB32));
}

void TestPagesArt::keyedPicturesAvoidAmbiguousInk_data()
{
    QTest::addColumn<void *>("draw");
    // The least part of the picture that must be key. For Image3 that is 0.75 of 716 x 478 =
    // 342248 pixels, or 256686.
    QTest::addColumn<double>("minKeyShare");
    QTest::newRow("Image1") << reinterpret_cast<void *>(+[] { return art::titleLettering(); }) << 0.35;
    QTest::newRow("Image3") << reinterpret_cast<void *>(+[] { return art::procedureSheet(); }) << 0.75;
    QTest::newRow("Img_sh1") << reinterpret_cast<void *>(+[] { return art::circuitDiagram(); }) << 0.80;
}

// Pixels are either exactly the key or visible ink of at least (2,2,2); the
// background is mostly key.
void TestPagesArt::keyedPicturesAvoidAmbiguousInk()
{
    QFETCH(void *, draw);
    QFETCH(double, minKeyShare);
    const QImage img = reinterpret_cast<Drawing>(draw)();
    int keys = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (isKey(p)) {
                ++keys;
                continue;
            }
            // Takes the darkest channel, so every channel has to reach 2: (0,200,200) fails
            // although it is bright.
            if (std::min({qRed(p), qGreen(p), qBlue(p)}) < 2)
                QFAIL(qPrintable(QStringLiteral("ink darker than (2,2,2) at %1,%2").arg(x).arg(y)));
        }
    QVERIFY2(keys >= minKeyShare * img.width() * img.height(), qPrintable(QString::number(keys)));
    // An entirely blank picture would pass the share test above, so some ink is required too.
    QVERIFY(keys < img.width() * img.height());
}

void TestPagesArt::titleInkOnlyInItsRows()
{
    const QImage img = art::titleLettering();
    // First and last row of each line of lettering, both inclusive. The rows left over, 0, 37 to
    // 51 and 81 to 95, must be pure key; the last band ends on the picture's bottom row, 124.
    const int bands[][2] = {{1, 36}, {52, 80}, {96, 124}};
    std::vector<bool> inBand(img.height(), false);
    for (const auto &b : bands) {
        for (int y = b[0]; y <= b[1]; ++y)
            inBand[y] = true;
        // The letters reach both ends of their rows.
        QVERIFY2(!rowIsKey(img, b[0]), qPrintable(QString::number(b[0])));
        QVERIFY2(!rowIsKey(img, b[1]), qPrintable(QString::number(b[1])));
    }
    for (int y = 0; y < img.height(); ++y)
        if (!inBand[y])
            QVERIFY2(rowIsKey(img, y), qPrintable(QString::number(y)));
    // The first, longest line spans nearly the whole width.
    const QRect first = inkBounds(img, QRect(0, 1, img.width(), 36));
    // Allows 12 columns in all for the two side gaps: at a width of 491 the ink must span at least
    // 479.
    QVERIFY(first.width() >= img.width() - 12);
}

void TestPagesArt::titleLettersAreBlueFromLightToDeep()
{
    const QImage img = art::titleLettering();
    // Solid letter pixels, not the soft edges: clearly saturated.
    const auto solid = [](QRgb p) { return !isKey(p) && qBlue(p) - qRed(p) > 60; };
    // Sums over all ink, soft edges included; only the relation between the three totals is used,
    // so they need no division by n.
    long long r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (isKey(p))
                continue;
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    QVERIFY(n > 0);
    QVERIFY(b > r && b > g);
    QVERIFY(count(img, img.rect(), solid) > n / 2);

    // Light above, deep below, within the first line.
    const auto meanBrightness = [&](int y0, int y1) {
        long long sum = 0;
        int m = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (const QRgb p = img.pixel(x, y); solid(p)) {
                    sum += qRed(p) + qGreen(p) + qBlue(p);
                    ++m;
                }
        // With no solid pixel in the rows the mean is 0, which avoids dividing by zero.
        return m ? double(sum) / m : 0.0;
    };
    QVERIFY(meanBrightness(4, 12) > meanBrightness(26, 34) + 60);
}

void TestPagesArt::titleLetterHolesAreSeeThrough()
{
    // "о", "е", "р", "а", "ю" ... leave many enclosed holes; they are key, not paper.
    QVERIFY(enclosedKeyPixels(art::titleLettering()) > 300);
}

void TestPagesArt::sheetIsGreyInkOnSeeThroughPage()
{
    const QImage img = art::procedureSheet();
    // The key has equal channels as well, so the count must come to the whole picture; one tinted
    // pixel fails it.
    const int grey = count(img, img.rect(), [](QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p); });
    QCOMPARE(grey, img.width() * img.height());
    // The commonest ink is the solid near-black; the greys are its soft edges.
    std::map<QRgb, int> shades;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const QRgb p = img.pixel(x, y); isInk(p))
                ++shades[p];
    // Compares the counts, not the colours; the map is ordered by colour, so a plain last or first
    // entry would say nothing about frequency.
    const auto commonest = std::max_element(shades.begin(), shades.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QCOMPARE(commonest->first, qRgb(2, 2, 2));
}

// The second check covers columns 329 to 346 and rows 76 to 261, the strip between the diagram's
// last column, 328, and the text's first, 347. Ink there means that one of them has grown into the
// other.
void TestPagesArt::sheetTextStaysInsideMargins()
{
    const QImage img = art::procedureSheet();
    const QRect ink = inkBounds(img, img.rect());
    QVERIFY2(ink.left() >= 22 && ink.right() <= 696, qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
    // Beside the diagram the text keeps to its column.
    QVERIFY(inkBounds(img, QRect(329, 76, 347 - 329, 186)).isEmpty());
}

void TestPagesArt::sheetJustifiedLinesReachBothMargins_data()
{
    // The y of the text's baseline, and beside it the x where that line should begin: 22 for the
    // full width, 347 next to the diagram, 50 for an indented line.
    QTest::addColumn<int>("baseline");
    QTest::addColumn<int>("left");
    QTest::newRow("aim, 2nd line") << 44 << 22;
    QTest::newRow("column, 2nd line") << 116 << 347;
    QTest::newRow("column, 4th line") << 164 << 347;
    QTest::newRow("column, 7th line, из-") << 236 << 347;
    QTest::newRow("conclusion, 1st line") << 446 << 50;
}

void TestPagesArt::sheetJustifiedLinesReachBothMargins()
{
    QFETCH(int, baseline);
    QFETCH(int, left);
    const QImage img = art::procedureSheet();
    // Covers the 14 rows just above the baseline, from two columns before the line's start up to
    // column 696. For baseline 44 and left 22 that is x 20 to 696 and y 30 to 43.
    const QRect ink = inkBounds(img, QRect(left - 2, baseline - 14, 696 - left + 3, 14));
    // Has to come before the edge checks: a null rectangle has left() 0, which would pass the
    // first of them.
    QVERIFY(!ink.isNull());
    QVERIFY2(ink.left() <= left + 2, qPrintable(QString::number(ink.left())));
    QVERIFY2(ink.right() >= 692, qPrintable(QString::number(ink.right())));
}

// The searched area is larger than the expected box, so stray ink around the diagram widens the
// bounds and fails as surely as a diagram that is too small. The corner points are inclusive,
// making the box 274 by 186.
void TestPagesArt::sheetDiagramFillsItsBox()
{
    const QImage img = art::procedureSheet();
    // Left of the text column and between the aim and the formula line.
    QCOMPARE(inkBounds(img, QRect(QPoint(22, 74), QPoint(340, 262))), QRect(QPoint(55, 76), QPoint(328, 261)));
}

// The fraction U over I stands alone in rows 263 and 294; nothing touches
// the rows just outside it.
void TestPagesArt::sheetFractionRows()
{
    const QImage img = art::procedureSheet();
    QVERIFY(rowIsKey(img, 262));
    QVERIFY(rowIsKey(img, 295));
    // A strip one row high gives the extent of all ink in that row. The width limit below
    // therefore also catches other text that strays into it.
    const QRect top = inkBounds(img, QRect(0, 263, img.width(), 1));
    const QRect bottom = inkBounds(img, QRect(0, 294, img.width(), 1));
    QVERIFY(!top.isNull() && !bottom.isNull());
    QVERIFY(top.width() < 20 && bottom.width() < 20);
    // The numerator's top and the denominator's foot must sit over each other, less than 8 columns
    // apart.
    QVERIFY(std::abs(top.center().x() - bottom.center().x()) < 8);
}

void TestPagesArt::sheetTableRulesAreCrisp()
{
    const QImage img = art::procedureSheet();
    const QRgb ink = qRgb(2, 2, 2);
    // Where two rules cross, the pixels beside one rule belong to the other, as at (184,375), so
    // the neighbour checks skip those places.
    const auto isRuleRow = [](int y) { return std::find(std::begin(kRuleRows), std::end(kRuleRows), y) != std::end(kRuleRows); };
    const auto isRuleColumn = [](int x) { return std::find(std::begin(kRuleColumns), std::end(kRuleColumns), x) != std::end(kRuleColumns); };
    for (int x : kRuleColumns)
        for (int y = kRuleRows[0]; y <= kRuleRows[3]; ++y) {
            // An exact match rules out soft edges: a rule drawn between two pixel columns would
            // come out as greys.
            QCOMPARE(img.pixel(x, y), ink);
            if (!isRuleRow(y))
                QVERIFY2(isKey(img.pixel(x - 1, y)) && isKey(img.pixel(x + 1, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    for (int y : kRuleRows)
        for (int x = kRuleColumns[0]; x <= kRuleColumns[4]; ++x) {
            QCOMPARE(img.pixel(x, y), ink);
            if (!isRuleColumn(x))
                QVERIFY2(isKey(img.pixel(x, y - 1)) && isKey(img.pixel(x, y + 1)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
}

void TestPagesArt::sheetTableHasNoRuleOutsideItsBox()
{
    const QImage img = art::procedureSheet();
    // Every cell holds centred text that stays clear of the rules, and no
    // long dark run exists in the table apart from the rules themselves.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // The cell without its rules: one pixel in from each side, so the rules' own ink
            // cannot count as text.
            const QRect cell(QPoint(kRuleColumns[col] + 1, kRuleRows[row] + 1), QPoint(kRuleColumns[col + 1] - 1, kRuleRows[row + 1] - 1));
            const QRect text = inkBounds(img, cell);
            QVERIFY2(!text.isNull(), qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(col)));
            QVERIFY(text.left() > cell.left() + 5 && text.right() < cell.right() - 5);
            // Compares sums of the edges, which avoids halving; a difference of 4 is 2 pixels off
            // centre. The first cell's edges add up to 28 + 183 = 211, so the text's must give 207
            // to 215.
            QVERIFY(std::abs((text.left() + text.right()) - (cell.left() + cell.right())) <= 4);
        }
    // Columns 26 and 691, just outside the box, must be key from one row above it to one below, so
    // no level rule sticks out at the sides.
    for (int y = kRuleRows[0] - 1; y <= kRuleRows[3] + 1; ++y) {
        QVERIFY(isKey(img.pixel(kRuleColumns[0] - 1, y)));
        QVERIFY(isKey(img.pixel(kRuleColumns[4] + 1, y)));
    }
}

void TestPagesArt::diagramLinesAreNearBlackAndTwoPixelsWide()
{
    const QImage img = art::circuitDiagram();
    const int ink = count(img, img.rect(), isInk);
    QVERIFY(count(img, img.rect(), isNearBlack) > ink / 2);

    // The longest horizontal wire: a straight run two rows thick.
    int bestLen = 0, bestY = 0, bestX = 0;
    for (int y = 0; y < img.height(); ++y) {
        int run = 0;
        for (int x = 0; x < img.width(); ++x) {
            // The key is black and passes isNearBlack, so it must be excluded here, or the empty
            // background would win as the longest run.
            run = isNearBlack(img.pixel(x, y)) && !isKey(img.pixel(x, y)) ? run + 1 : 0;
            // Strictly longer, so of two equal rows the upper one is kept.
            if (run > bestLen) {
                bestLen = run;
                bestY = y;
                // Steps back from the run's current end to its start: a run of 5 that ends at x 14
                // began at 10.
                bestX = x - run + 1;
            }
        }
    }
    QVERIFY2(bestLen >= 40, qPrintable(QString::number(bestLen)));
    // Measures halfway along, away from the ends where other lines may join and add to the
    // thickness.
    const int mid = bestX + bestLen / 2;
    int thickness = 0;
    for (int y = bestY; y < img.height() && isNearBlack(img.pixel(mid, y)) && !isKey(img.pixel(mid, y)); ++y)
        ++thickness;
    // Starts one row above, because the loop before it has already counted bestY.
    for (int y = bestY - 1; y >= 0 && isNearBlack(img.pixel(mid, y)) && !isKey(img.pixel(mid, y)); --y)
        ++thickness;
    QCOMPARE(thickness, 2);

    // A closed loop: ink on both sides reaches near the edges.
    const QRect bounds = inkBounds(img, img.rect());
    QVERIFY(bounds.width() > 250 && bounds.height() > 140);
    QVERIFY(bounds.bottom() < img.height());
}

void TestPagesArt::diagramVoltmeterLetterIsPurple()
{
    const QImage img = art::circuitDiagram();
    // Wants red and blue together with little green, so the wires' near-black and its soft greys
    // both fail.
    const auto purple = [](QRgb p) { return !isKey(p) && qRed(p) > 70 && qBlue(p) > 100 && qGreen(p) < 80; };
    // Searches the whole diagram, so a purple pixel anywhere else stretches the bounds past the
    // letter's 20 by 20 limit.
    const QRect v = inkBounds(img, img.rect(), purple);
    QVERIFY(!v.isNull());
    QVERIFY(count(img, v, purple) >= 15);
    // One letter, in the upper part of the diagram.
    QVERIFY(v.width() <= 20 && v.height() <= 20);
    QVERIFY(v.bottom() < img.height() / 3);
}

void TestPagesArt::photographWhiteCornersDarkDisc()
{
    const QImage img = art::photograph();
    const auto white = [](QRgb p) { return qRed(p) >= 250 && qGreen(p) >= 250 && qBlue(p) >= 250; };
    // The last two points lie inside the picture but still off the disc: (12,12) is about 132 from
    // the centre, against a radius of some 103.
    for (const QPoint c : {QPoint(0, 0), QPoint(210, 0), QPoint(0, 211), QPoint(210, 211), QPoint(12, 12), QPoint(198, 199)})
        QVERIFY2(white(img.pixel(c)), qPrintable(QStringLiteral("%1,%2").arg(c.x()).arg(c.y())));
    // About 207 across: the middle row and column leave the disc within a few pixels of the edges.
    QVERIFY(!white(img.pixel(4, 106)) && !white(img.pixel(206, 106)));
    QVERIFY(!white(img.pixel(105, 4)) && !white(img.pixel(105, 207)));
    // Mostly dark inside: black round the two lights.
    int disc = 0, dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The centre of a 211 by 212 picture: columns 0 to 210 meet at 105 and rows 0 to 211
            // at 105.5. The radius of 98 keeps the lighter rim out of the count.
            const double dx = x - 105, dy = y - 105.5;
            if (dx * dx + dy * dy > 98.0 * 98.0)
                continue;
            ++disc;
            const QRgb p = img.pixel(x, y);
            dark += std::max({qRed(p), qGreen(p), qBlue(p)}) < 60 ? 1 : 0;
        }
    QVERIFY2(dark > disc / 2, qPrintable(QStringLiteral("%1 of %2").arg(dark).arg(disc)));
}

void TestPagesArt::photographDiodesInTheirQuadrants()
{
    const QImage img = art::photograph();
    // The green range keeps out pure red on one side and yellow or white on the other.
    const auto orange = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 70 && qGreen(p) < 200 && qBlue(p) < 90; };
    const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 140 && qBlue(p) - qRed(p) > 90; };
    // The quadrants are 105 by 106 pixels. Column 105, the middle one of 211, belongs to neither
    // side, while the rows split evenly at 106.
    const QRect lowerLeft(0, 106, 105, 106), upperRight(106, 0, 105, 106);
    const QRect upperLeft(0, 0, 105, 106), lowerRight(106, 106, 105, 106);
    QVERIFY(count(img, lowerLeft, orange) >= 30);
    QVERIFY(count(img, upperRight, blue) >= 30);
    // Neither light's colour may show in the other's quadrant, so swapped or mirrored lights fail.
    QCOMPARE(count(img, upperRight, orange), 0);
    QCOMPARE(count(img, lowerLeft, blue), 0);
    QCOMPARE(count(img, upperLeft, orange) + count(img, upperLeft, blue), 0);
}

void TestPagesArt::photographRimIsGreyBlue()
{
    const QImage img = art::photograph();
    // Along the rim, left, top and right: a mid grey with a blue cast.
    for (const QPoint c : {QPoint(3, 106), QPoint(105, 3), QPoint(208, 106)}) {
        const QRgb p = img.pixel(c);
        // Blue has to lead red by more than 15: red 100 needs blue 116 or more. The outer limits
        // keep out the black inside and the white page.
        QVERIFY2(qBlue(p) > qRed(p) + 15 && qRed(p) > 60 && qBlue(p) < 230,
                 qPrintable(QStringLiteral("%1,%2: %3").arg(c.x()).arg(c.y()).arg(p, 8, 16)));
    }
}

// This main creates a GUI application object when Qt Gui is linked in, which Qt needs before fonts
// can be used.
QTEST_MAIN(TestPagesArt)
#include "test_pages_art.moc"
